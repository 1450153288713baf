// The demo's windows in each of its languages, reached by clicking as a player of that language
// reaches them: every button shows its whole label inside its picture with room on both sides and
// stands off the screen's edges, and the extras' pages and the tour in German look as their golden
// frames show.
#include "GameDemoTestSupport.h"

#include "anim/Clip.h"
#include "anim/ClipObjectIterator.h"
#include "core/FileSystem.h"
#include "core/NoticeTexts.h"
#include "core/SaveFailureNotice.h"
#include "core/StringTable.h"
#include "core/TextConvert.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "gui/BaseWindow.h"
#include "gui/ButtonWidget.h"
#include "gui/LabelWidget.h"
#include "platform/DisplayEnvironment.h"
#include "platform/MessageBox.h"
#include "support/ShellQuote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using lv::gui::CBaseWidget;
using lv::gui::CBaseWindow;

// The room a label keeps inside its button's picture on the left and on the right, and a button's
// picture off the screen's left and right edges, in design pixels.
constexpr float kLabelRoom = 8.0f;
constexpr float kScreenEdgeRoom = 4.0f;

// A box on the design screen; empty until something is put in it.
struct SDesignBox
{
    float Left = 1e9f, Top = 1e9f, Right = -1e9f, Bottom = -1e9f;
    bool IsEmpty() const { return Right < Left; }
};

class DemoWindowLanguages : public gamedemotest::GameDemoFixture
{
protected:
    void TearDown() override
    {
        // The next test reads the English strings; the language's file system goes after the table
        // no longer holds its views.
        lv::core::CStringTable::Instance().Load();
        m_Language.reset();
        GameDemoFixture::TearDown();
    }

    // The game's strings from the language's copy ("" for English), as that player's game reads
    // them. Windows and clips made afterwards show them.
    void UseLanguage(const std::string& code)
    {
        if (code.empty()) {
            lv::core::CStringTable::Instance().Load();
            return;
        }
        auto language = std::make_unique<lv::core::CFileSystem>(code.c_str());
        ASSERT_TRUE(language->MountPack(GAME_DEMO_PACK)) << code;
        lv::core::CStringTable::Instance().Load(*language);
        m_Language = std::move(language);
    }

    // The application's frame, read back.
    std::vector<u32> DrawnFrame()
    {
        std::vector<u32> pixels;
        DrawnBy(pixels, m_Width, m_Height, [this](lv::graphics::CRenderer& renderer) {
            m_Application->GetRootWidget()->Draw(renderer);
        });
        return pixels;
    }
    // The frame's pixel at the design point, kept inside the frame. The renderer maps the design
    // screen (narrower on a narrow full screen) into the frame.
    std::pair<u32, u32> ToPixel(float x, float y) const
    {
        const lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        const CVector2& scale = *renderer.GetAspectScale();
        const CFloatRect area = renderer.GetViewportRect();
        return {static_cast<u32>(std::clamp(x * scale.X + area.X, 0.0f, static_cast<float>(m_Width))),
                static_cast<u32>(std::clamp(y * scale.Y + area.Y, 0.0f, static_cast<float>(m_Height)))};
    }
    // Grows the box by the design-screen area of the frame's pixel (x, y).
    void AddPixel(SDesignBox& box, u32 x, u32 y) const
    {
        const lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        const CVector2& scale = *renderer.GetAspectScale();
        const CFloatRect area = renderer.GetViewportRect();
        box.Left = std::min(box.Left, (x - area.X) / scale.X);
        box.Right = std::max(box.Right, (x + 1 - area.X) / scale.X);
        box.Top = std::min(box.Top, (y - area.Y) / scale.Y);
        box.Bottom = std::max(box.Bottom, (y + 1 - area.Y) / scale.Y);
    }
    // The design-screen box of the pixels that differ between two frames, looked for over the
    // widget's rectangle and a few pixels around it.
    SDesignBox Differing(const std::vector<u32>& a, const std::vector<u32>& b,
                         const CBaseWidget& widget) const
    {
        SDesignBox box;
        if (a.size() != b.size() || a.size() != static_cast<size_t>(m_Width) * m_Height)
            return box;
        const CVector2 at = widget.GetPosition(true), size = widget.GetSize();
        const auto [x0, y0] = ToPixel(at.X - 4, at.Y - 4);
        const auto [x1, y1] = ToPixel(at.X + size.X + 4, at.Y + size.Y + 4);
        for (u32 y = y0; y < y1; ++y)
            for (u32 x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y) * m_Width + x;
                if ((a[i] | 0xFF000000u) != (b[i] | 0xFF000000u))
                    AddPixel(box, x, y);
            }
        return box;
    }
    static void CollectButtons(CBaseWidget& widget, std::vector<lv::gui::CButtonWidget*>& buttons)
    {
        for (const CBaseWidget::Ptr& child : widget.GetChildren()) {
            if (!child || (child->GetFlags() & (CBaseWidget::Hidden | CBaseWidget::Closed)) != 0)
                continue;
            if (auto* button = dynamic_cast<lv::gui::CButtonWidget*>(child.get())) {
                // A button kept off the screen is none the player sees.
                const CVector2 at = button->GetPosition(true), size = button->GetSize();
                const bool onScreen = at.X < 1366 && at.Y < 768 && at.X + size.X > 0 && at.Y + size.Y > 0;
                if (onScreen && button->GetLabel() && !button->GetLabel()->GetText().empty())
                    buttons.push_back(button);
                continue;
            }
            CollectButtons(*child, buttons);
        }
    }
    // The text lies inside the area with room on the left and right and clear of its top and
    // bottom.
    static void ExpectInside(const SDesignBox& text, const SDesignBox& area, const std::string& what)
    {
        ASSERT_FALSE(text.IsEmpty()) << what << " draws nothing";
        EXPECT_GE(text.Left - area.Left, kLabelRoom)
            << what << ": the text starts at " << text.Left << ", its area at " << area.Left;
        EXPECT_GE(area.Right - text.Right, kLabelRoom)
            << what << ": the text ends at " << text.Right << ", its area at " << area.Right;
        EXPECT_GT(text.Top, area.Top) << what;
        EXPECT_LT(text.Bottom, area.Bottom) << what;
    }
    // Every button of the top window with a label, as drawn: its picture (what drawing the button
    // adds to the frame) holds the label's ink (what drawing the label adds) with room on both
    // sides and above and below it, and stands off the screen's left and right edges.
    void ExpectButtonLabelsFit(const std::string& where)
    {
        CBaseWindow* top = TopWindow();
        ASSERT_NE(top, nullptr) << where;
        std::vector<lv::gui::CButtonWidget*> buttons;
        CollectButtons(*top, buttons);
        ASSERT_FALSE(buttons.empty()) << where;
        const std::vector<u32> shown = DrawnFrame();
        for (lv::gui::CButtonWidget* button : buttons) {
            lv::gui::CLabelWidget* label = button->GetLabel();
            const std::string what =
                where + ": " + button->GetName().GetText() + " \"" + WideToUtf8(label->GetText()) + "\"";
            button->AddFlags(CBaseWidget::Hidden);
            const std::vector<u32> without = DrawnFrame();
            button->RemoveFlags(CBaseWidget::Hidden);
            label->AddFlags(CBaseWidget::Hidden);
            const std::vector<u32> bare = DrawnFrame();
            label->RemoveFlags(CBaseWidget::Hidden);
            const SDesignBox picture = Differing(shown, without, *button);
            const SDesignBox ink = Differing(shown, bare, *button);
            ASSERT_FALSE(picture.IsEmpty()) << what << " is not drawn";
            ASSERT_NO_FATAL_FAILURE(ExpectInside(ink, picture, what));
            EXPECT_GE(picture.Left, kScreenEdgeRoom) << what << " starts at the screen's left edge";
            EXPECT_LE(picture.Right, 1366 - kScreenEdgeRoom)
                << what << " ends at " << picture.Right << ", at the screen's right edge";
            ++m_Measured;
        }
    }
    // A clip of the extras window loaded as the window loads it, centred on the design screen.
    static std::unique_ptr<CClip> ExtrasClip(const char* name)
    {
        auto clip = std::make_unique<CClip>();
        EXPECT_TRUE(clip->Load(name, true)) << name;
        clip->SetPosition(CVector2(683, 384));
        return clip;
    }
    // Where the clip's object lies on the design screen, by its corners.
    static SDesignBox Extent(const CClip& clip, const std::string& name)
    {
        SDesignBox box;
        const lv::misc::anim::CClipObject* object = clip.FindObject(name.c_str());
        EXPECT_NE(object, nullptr) << name;
        if (!object)
            return box;
        const CVector2 at = clip.GetPosition() + object->GetPosition();
        for (const CVector2& corner : object->GetCorners().Corners) {
            box.Left = std::min(box.Left, at.X + corner.X);
            box.Top = std::min(box.Top, at.Y + corner.Y);
            box.Right = std::max(box.Right, at.X + corner.X);
            box.Bottom = std::max(box.Bottom, at.Y + corner.Y);
        }
        return box;
    }
    // The frame of what the clip draws of the objects the test picks alone, on kBlank.
    static constexpr u32 kBlank = 0xFFFF00FFu;
    template <typename Pick> std::vector<u32> DrawnObjects(CClip& clip, Pick pick)
    {
        std::vector<bool> active;
        for (CClipObjectIterator it = clip.GetObjectIterator(); !it.IsAtEnd(); it++) {
            active.push_back((*it)->IsVisible());
            (*it)->SetActive(pick(**it));
        }
        std::vector<u32> pixels;
        DrawnBy(
            pixels, m_Width, m_Height, [&clip](lv::graphics::CRenderer& renderer) { clip.Draw(renderer); },
            kBlank);
        size_t index = 0;
        for (CClipObjectIterator it = clip.GetObjectIterator(); !it.IsAtEnd(); it++)
            (*it)->SetActive(active[index++]);
        return pixels;
    }
    // What the clip draws of its object alone, as a box on the design screen, looked for within
    // 100 pixels of the area (what runs further out of it fails all the same).
    SDesignBox Ink(CClip& clip, const std::string& name, const SDesignBox& area)
    {
        EXPECT_NE(clip.FindObject(name.c_str()), nullptr) << name;
        const std::vector<u32> pixels = DrawnObjects(
            clip, [&name](const lv::misc::anim::CClipObject& object) { return name == object.GetName().GetText(); });
        SDesignBox box;
        const auto [x0, y0] = ToPixel(area.Left - 100, area.Top - 100);
        const auto [x1, y1] = ToPixel(area.Right + 100, area.Bottom + 100);
        for (u32 y = y0; y < y1; ++y)
            for (u32 x = x0; x < x1; ++x)
                if ((pixels[static_cast<size_t>(y) * m_Width + x] | 0xFF000000u) != kBlank)
                    AddPixel(box, x, y);
        return box;
    }
    // The extras' clickable places that show words: each plaque of the main page holds its label,
    // and each cell of the shop its look's name and its mark or price; and each tip the tour shows
    // over the extras holds its line.
    void ExpectExtrasLabelsFit()
    {
        for (const char* tip : {"tutorial_14", "tutorial_16", "tutorial_17"}) {
            const std::unique_ptr<CClip> clip = ExtrasClip(tip);
            const SDesignBox area = Extent(*clip, "tip");
            ExpectInside(Ink(*clip, "line", area), area, std::string("the extras' tip ") + tip);
            ++m_Measured;
        }
        const std::unique_ptr<CClip> main = ExtrasClip("extras_main");
        for (s32 i = 0; i < game::CExtrasWindow::kAreaCount; ++i) {
            const std::string index = std::to_string(i);
            const SDesignBox plaque = Extent(*main, "plaque_" + index);
            ExpectInside(Ink(*main, "label_" + index, plaque), plaque, "the extras' plaque " + index);
            ++m_Measured;
        }
        const std::unique_ptr<CClip> cells = ExtrasClip("shop_back");
        const std::unique_ptr<CClip> items = ExtrasClip("shop_data");
        for (s32 k = 1; k <= 3; ++k)
            for (s32 r = 1; r <= 3; ++r) {
                const std::string cell = std::to_string(k) + "_" + std::to_string(r);
                const SDesignBox area = Extent(*cells, "cell_" + cell);
                for (const char* part : {"name_", "sold_", "price_"})
                    if (items->FindObject((part + cell).c_str()))
                        ExpectInside(Ink(*items, part + cell, area), area,
                                     "the shop's " + std::string(part) + cell);
                ++m_Measured;
            }
    }

    std::unique_ptr<lv::core::CFileSystem> m_Language;
    u32 m_Width = 0, m_Height = 0;
    s32 m_Measured = 0;
};

// The tests below run once in each of the demo's languages, each language a test of its own
// (they take long, and run side by side): the parameter is the language's code, "" for English.
class DemoWindowInLanguage : public DemoWindowLanguages, public testing::WithParamInterface<std::string>
{
};

std::string LanguageTestName(const testing::TestParamInfo<std::string>& info)
{
    return info.param.empty() ? "English" : info.param;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Languages, DemoWindowInLanguage, testing::Values("", "de"), LanguageTestName);

// Every window the demo's menus and its game open by a click, in English and in German.
TEST_P(DemoWindowInLanguage, EveryButtonsLabelFitsInsideItWithRoom)
{
    const std::string code = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseLanguage(code));
    game::CMainMenuWindow* menu = NewMainMenu();
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the main menu"));
    // The menu's windows, each left by its own button.
    struct SOpened
    {
        const char* Opener;
        const char* Close;
    };
    for (const SOpened& c :
         {SOpened{"options_button", "cancel_button"}, SOpened{"credits_btn", "back_btn"},
          SOpened{"play_button", "cancel"}, SOpened{"quit_button", "no_button"},
          SOpened{"more_games_button", "button_close"}}) {
        ASSERT_NO_FATAL_FAILURE(ClickOn(c.Opener));
        ASSERT_NE(menu->GetModalWindow(), nullptr) << c.Opener;
        ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit(std::string("the main menu's ") + c.Opener));
        ASSERT_NO_FATAL_FAILURE(ClickOn(c.Close));
        ASSERT_EQ(menu->GetModalWindow(), nullptr) << c.Close;
    }
    // The players, and the name's window over them.
    ASSERT_NO_FATAL_FAILURE(ClickOn("change_player_button"));
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the players' window"));
    ASSERT_NO_FATAL_FAILURE(ClickOn("new"));
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the players' window's new"));
    ASSERT_NO_FATAL_FAILURE(ClickOn("cancel"));
    ASSERT_NO_FATAL_FAILURE(ClickOn("ok"));
    ASSERT_EQ(menu->GetModalWindow(), nullptr);
    // The extras: the back button and the main page's plaques.
    ASSERT_NO_FATAL_FAILURE(ClickOn("extras_button"));
    const auto* extras = dynamic_cast<const game::CExtrasWindow*>(menu->GetModalWindow().get());
    ASSERT_NE(extras, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the extras"));
    ASSERT_NO_FATAL_FAILURE(ExpectExtrasLabelsFit());
    ASSERT_NO_FATAL_FAILURE(ClickOn("back_btn"));
    ASSERT_EQ(menu->GetModalWindow(), nullptr);

    // A first game: the tour with its skip button, its question, and the game's menu.
    ASSERT_NO_FATAL_FAILURE(StartHall(true));
    ASSERT_GE(m_Window->GetTutorialStep(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the tour"));
    ASSERT_NO_FATAL_FAILURE(ClickOn("skip_tutorial"));
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the tour's skip question"));
    ASSERT_NO_FATAL_FAILURE(ClickOn("no_button"));
    ASSERT_EQ(m_Window->GetModalWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickOn("menu_button"));
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the game's menu"));
    // The extras from the game's menu, and the extras game their first plaque starts.
    ASSERT_NO_FATAL_FAILURE(ClickOn("extras_btn"));
    ASSERT_NE(dynamic_cast<game::CExtrasWindow*>(TopWindow()), nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(CPoint2i(497, 260)));
    auto* extrasGame = dynamic_cast<game::CGameWindow*>(m_Application->GetRootWidget().get());
    ASSERT_NE(extrasGame, nullptr);
    ASSERT_NE(extrasGame, m_Window.get()) << "the extras game did not start";
    ASSERT_NO_FATAL_FAILURE(ExpectButtonLabelsFit("the extras game"));
    EXPECT_GE(m_Measured, 30) << "every window's buttons are measured";
}

// Every place's name on the map's chapter stands on the bare paper, in every language: no pixel of
// the chapter's picture or of a place's fog patch lies under its letters or within a few pixels of
// them.
TEST_P(DemoWindowInLanguage, EveryPlaceNameOnTheMapStandsClearOfThePictures)
{
    constexpr float kNameRoom = 3.0f;
    const std::string code = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseLanguage(code));
    // Loaded and placed as the map shows its chapter.
    auto clip = std::make_unique<CClip>();
    ASSERT_TRUE(clip->Load("map_1", true));
    clip->SetPosition(CVector2(683, 384));
    const std::vector<u32> pictures = DrawnObjects(*clip, [](const lv::misc::anim::CClipObject& object) {
        return std::string(object.GetName().GetText()).rfind("name_", 0) != 0;
    });
    for (const char* name : {"name_home", "name_pond", "name_usher"}) {
        // Looked for over the whole screen: the chapter's objects stand at screen points.
        const SDesignBox letters = Ink(*clip, name, SDesignBox{100, 100, 1266, 668});
        ASSERT_FALSE(letters.IsEmpty()) << name;
        const auto [x0, y0] = ToPixel(letters.Left - kNameRoom, letters.Top - kNameRoom);
        const auto [x1, y1] = ToPixel(letters.Right + kNameRoom, letters.Bottom + kNameRoom);
        SDesignBox under;
        for (u32 y = y0; y < y1; ++y)
            for (u32 x = x0; x < x1; ++x)
                if ((pictures[static_cast<size_t>(y) * m_Width + x] | 0xFF000000u) != kBlank)
                    AddPixel(under, x, y);
        EXPECT_TRUE(under.IsEmpty()) << name << " (" << letters.Left << ", " << letters.Top << ") to ("
                                     << letters.Right << ", " << letters.Bottom << ") has a picture from ("
                                     << under.Left << ", " << under.Top << ") to (" << under.Right << ", "
                                     << under.Bottom << ") under it or beside it";
    }
}

// The extras' pages and the tour as a German player sees them, reached by clicking: every text is
// German, and every label stays inside its plaque, cell or frame.
TEST_F(DemoWindowLanguages, TheExtrasAndTheTourInGermanGoldenFrames)
{
    ASSERT_NO_FATAL_FAILURE(UseLanguage("de"));
    game::CMainMenuWindow* menu = NewMainMenu();
    ASSERT_NO_FATAL_FAILURE(ClickOn("extras_button"));
    auto* extras = dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get());
    ASSERT_NE(extras, nullptr);
    lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
    // The areas' centres (the main page's hot rectangles).
    struct SPage
    {
        s32 Page, X, Y;
        const char* Golden;
    };
    for (const SPage& page :
         {SPage{game::CExtrasWindow::kMainPage, 0, 0, "extras_main_page_german"},
          SPage{1, 735, 210, "extras_achievements_page_german"},
          SPage{2, 557, 412, "extras_wallpapers_page_german"}, SPage{3, 797, 362, "extras_music_page_german"},
          SPage{4, 622, 565, "extras_shop_page_german"}, SPage{5, 865, 525, "extras_gallery_page_german"}}) {
        SCOPED_TRACE(page.Golden);
        if (page.Page != game::CExtrasWindow::kMainPage) {
            ASSERT_NO_FATAL_FAILURE(Click(CPoint2i(page.X, page.Y)));
            ASSERT_EQ(extras->GetPage(), page.Page);
        }
        dispatcher.DispatchMouseMove(CPoint2i(20, 740), 0, 0);
        dispatcher.Update();
        Compare(page.Golden, false, menu);
        if (page.Page != game::CExtrasWindow::kMainPage) {
            ASSERT_NO_FATAL_FAILURE(ClickOn("back_btn"));
            ASSERT_EQ(extras->GetPage(), game::CExtrasWindow::kMainPage);
        }
    }
    ASSERT_NO_FATAL_FAILURE(ClickOn("back_btn"));
    ASSERT_EQ(menu->GetModalWindow(), nullptr);

    // The tour's first tip with its skip button.
    ASSERT_NO_FATAL_FAILURE(StartHall(true));
    ASSERT_EQ(m_Window->GetTutorialStep(), 0);
    dispatcher.DispatchMouseMove(CPoint2i(20, 740), 0, 0);
    Frame(16);
    Compare("tour_first_tip_german");
}

// The main menu's title stands in the middle of the panel behind the menu on every screen the game
// takes, in every language: a full screen narrower than the design shows the design's middle and
// lays the menu out anew. The menu on a 4:3 screen, letterboxed, as its golden frame shows it.
TEST_P(DemoWindowInLanguage, TheMainMenusTitleStandsInTheMiddleOfItsPanelOnEveryScreen)
{
    const struct
    {
        s32 Width, Height;
    } screens[] = {{1024, 768}, {1152, 864}, {1280, 1024}, {1366, 768}, {1920, 1080}};
    const std::string code = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseLanguage(code));
    game::CMainMenuWindow* menu = NewMainMenu();
    CBaseWidget* title = menu->FindChild(CFixedString("title_label"), false).get();
    ASSERT_NE(title, nullptr);
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.Width) + "x" + std::to_string(screen.Height));
        m_Application->OnScreenModeChanged(true, false, screen.Width, screen.Height);
        const float width = static_cast<float>(m_Application->GetRenderer().GetSourceSize().X);
        DispatcherFrames(1);
        const std::vector<u32> shown = DrawnFrame();
        title->AddFlags(CBaseWidget::Hidden);
        const std::vector<u32> without = DrawnFrame();
        title->RemoveFlags(CBaseWidget::Hidden);
        const SDesignBox letters = Differing(shown, without, *title);
        ASSERT_FALSE(letters.IsEmpty()) << "the title draws nothing";
        // The panel darkens the backdrop's sky, whose every row is one colour from side to
        // side: on the title's middle row it is what differs from the screen's left end.
        const float row = (letters.Top + letters.Bottom) / 2;
        const auto [left, y] = ToPixel(0, row);
        const u32 right = ToPixel(width, row).first;
        const u32 sky = without[static_cast<size_t>(y) * m_Width + left];
        const auto darkened = [sky](u32 pixel) {
            for (const u32 shift : {0u, 8u, 16u}) {
                const s32 a = static_cast<s32>((pixel >> shift) & 0xFF), b = static_cast<s32>((sky >> shift) & 0xFF);
                if (std::abs(a - b) > 8)
                    return true;
            }
            return false;
        };
        SDesignBox panel;
        for (u32 x = left; x < right; ++x)
            if (darkened(without[static_cast<size_t>(y) * m_Width + x]))
                AddPixel(panel, x, y);
        ASSERT_FALSE(panel.IsEmpty()) << "no panel on the title's row";
        EXPECT_NEAR((panel.Left + panel.Right) / 2, width / 2, 1.0f) << "the panel is off the screen's middle";
        EXPECT_NEAR((letters.Left + letters.Right) / 2, (panel.Left + panel.Right) / 2, 2.0f)
            << "the title runs from " << letters.Left << " to " << letters.Right << ", its panel from "
            << panel.Left << " to " << panel.Right;
        EXPECT_GT(letters.Left, panel.Left);
        EXPECT_LT(letters.Right, panel.Right);
    }
    if (code.empty()) {
        m_Application->OnScreenModeChanged(true, false, 1024, 768);
        DispatcherFrames(1);
        Compare("main_menu_1024", true, menu);
    }
}

// The boxes the game itself shows (its folder cannot be written, a save failed, a start that
// cannot go on) speak the game's language, in their titles too; their lines on standard error and
// in the log stay English. Without the texts in its table, a game says them in English. The box's
// stand-in records the title and the text it was asked to show.
TEST_F(DemoWindowLanguages, TheGamesOwnBoxesSpeakTheGamesLanguage)
{
    using lv::core::CSaveFailureNotice;
    using lv::core::ENoticeText;
    using lv::core::NoticeText;
    const std::string folder = "/home/p/.local/share/Co/Game";
    ASSERT_NO_FATAL_FAILURE(UseLanguage("de"));
    EXPECT_EQ(CSaveFailureNotice::FolderBoxText(folder, "Not a directory"),
              "Das Spiel kann nicht in seinen Ordner schreiben:\n" + folder +
                  "\n(Not a directory)\n\nDu kannst spielen, aber dein Fortschritt und deine Einstellungen "
                  "werden nicht gespeichert.");
    EXPECT_EQ(CSaveFailureNotice::SaveBoxText(folder + "/saves", ""),
              "Dein Fortschritt konnte nicht im Ordner gespeichert werden:\n" + folder +
                  "/saves\n\nDer letzte Spielstand bleibt erhalten. Das Spiel versucht es bei jedem Speichern "
                  "erneut,\nwarnt aber nur einmal, bis das Speichern wieder gelingt.");
    EXPECT_EQ(CSaveFailureNotice::SaveBoxText(folder + "/saves", "", CSaveFailureNotice::EMoment::AtQuit),
              "Dein Fortschritt konnte nicht im Ordner gespeichert werden:\n" + folder +
                  "/saves\n\nDer letzte Spielstand bleibt erhalten.");
    EXPECT_EQ(NoticeText(ENoticeText::ScreenTooSmall),
              "Das Spiel kann mit deiner aktuellen Bildschirmauflösung nicht laufen.");
    EXPECT_EQ(NoticeText(ENoticeText::CannotStart), "Das Spiel kann nicht starten:");
    // The title of a start's failure; the program's tests look for its box by it.
    EXPECT_EQ(NoticeText(ENoticeText::ErrorTitle), "Fehler");
    {
        const std::string record = m_Folder / "boxes";
        const std::string box = m_Folder / "box";
        m_Folder.Write("box", "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> " + testsupport::ShellQuoted(record) + "\n");
        std::filesystem::permissions(box, std::filesystem::perms::owner_all);
        platformtest::CDisplayEnvironment display;
        display.Set(":0", nullptr, nullptr);
        struct SRestore
        {
            ~SRestore() { lv::platform::SetMessageBoxProgram(""); }
        } const restore;
        lv::platform::SetMessageBoxProgram(box);
        lv::core::CSaveFailureNotice::Instance().Reset();
        testing::internal::CaptureStderr();
        lv::core::CSaveFailureNotice::Instance().TellFolderNotWritable(folder, "Not a directory");
        testing::internal::GetCapturedStderr();
        lv::core::CSaveFailureNotice::Instance().Reset();
        EXPECT_EQ(m_Folder.Read("boxes"), "Warnung|" + CSaveFailureNotice::FolderBoxText(folder, "Not a directory") + "\n");
    }
    EXPECT_EQ(CSaveFailureNotice::FolderLine(folder, "Not a directory"),
              "Warning: the game cannot write to its folder \"" + folder +
                  "\" (Not a directory). You can play, but your progress and settings will not be kept.");

    ASSERT_NO_FATAL_FAILURE(UseLanguage(""));
    const std::string english = CSaveFailureNotice::SaveBoxText(folder, "No space left on device");
    lv::core::CStringTable::Instance().Release();
    EXPECT_EQ(CSaveFailureNotice::SaveBoxText(folder, "No space left on device"), english);
    EXPECT_EQ(english, "Your progress could not be saved in the folder\n" + folder +
                           "\n(No space left on device)\n\nThe last save is kept. The game tries again at every "
                           "save,\nbut warns only once until saving works again.");
}
