/*
 * Runs the full-screen extras window. Its main page has six hot areas, and each opens the page of
 * its index. The shop, music and achievement pages are drawn from their own clips, the wallpapers
 * and gallery are clip widgets, and one area starts a separate extras game. OnMouseMove hit-tests
 * the current page into hover fields that Update, Draw and OnMouseUp then read. Shop state and
 * candies are worked on in the window and written to the current profile by StoreAndRelease or a
 * completed set. Back and Escape return to the main page, close from there, and move the tutorial
 * steps on the way.
 */
#include "game/frontend/ExtrasWindow.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "anim/ClipObjectIterator.h"
#include "anim/TextObject.h"
#include "app/Application.h"
#include "core/Color.h"
#include "core/StringTable.h"
#include "core/TimeSystem.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameWindow.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "gui/ClipWidget.h"
#include "gui/GuiServices.h"
#include "gui/InputDispatcher.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace game {

// The file's own helpers, named apart from the folder's other files (one unity build).
namespace extraswin {

// This is the width the page art is laid out for; on a narrower screen, points are shifted right
// by half the difference before hit tests (ShiftX).
constexpr s32 kDesignWidth = 1366;
constexpr float kBackButtonInset = 144;
constexpr float kBackButtonTop = 6;
constexpr u32 kHiddenDisabled = lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled;
constexpr s32 kTooltipWidth = 440;
constexpr s32 kTooltipHeight = 350;
constexpr s32 kTitleFlags = 0x48;
constexpr s32 kDescriptionFlags = 0x48;
constexpr s32 kEarnedDescriptionFlags = 0x248;
constexpr s32 kFirstTitleId = 344;
constexpr s32 kTooFewCandiesMessage = 260;
constexpr s32 kBuyQuestion = 261;
// This is the largest frame delta added to the award animation per update, so one long frame
// advances it by at most this much.
constexpr s32 kMaxAnimationStep = 100;
// The tutorial steps of the game window the window takes part in.
constexpr s32 kStepShopShown = 13;
constexpr s32 kStepExtrasOpened = 15;
constexpr s32 kStepShopLeft = 16;
constexpr s32 kStepAfterExtras = 8;
// Every bought bit of the shop state: rows 1 and 2 of the three columns.
constexpr u16 kAllBought = 0xCCC;
constexpr s32 kShopAchievement = 4;

const char* const kTrackNames[CExtrasWindow::kTrackCount] = {"main_menu", "cutscene01", "cutscene02", "cutscene03"};
// Each track has two centres: index 2j while it is not the playing one, and 2j + 1 while it is.
const CVector2 kTrackPoints[2 * CExtrasWindow::kTrackCount] = {
    {1000, 298}, {1050, 301}, {998, 344}, {1048, 346}, {994, 393}, {1043, 395}, {990, 437}, {1041, 439},
};
const CVector2 kMedalPoints[CExtrasWindow::kAchievementCount] = {
    {483, 306}, {569, 187}, {573, 425}, {798, 273}, {592, 581}, {872, 383}, {697, 145}, {747, 421},
    {633, 280}, {880, 188}, {807, 555}, {912, 616}, {987, 418}, {410, 373}, {497, 530},
};
// The main page's hot areas are in design coordinates; index i opens page i.
const CIntRect kAreas[CExtrasWindow::kAreaCount] = {
    {380, 210, 235, 100}, {620, 160, 230, 100}, {445, 365, 225, 95},
    {685, 325, 225, 75},  {500, 510, 245, 110}, {740, 480, 250, 90},
};
// Row 0 is the description shown before the award is earned, and row 1 the one shown after.
const s32 kTextIds[2][CExtrasWindow::kAchievementCount] = {
    {440, 442, 444, 446, 448, 450, 452, 517, 522, 526, 528, 532, 534, 536, 538},
    {441, 443, 445, 447, 449, 451, 516, 521, 523, 527, 531, 533, 535, 537, 539},
};

CPoint2i DesignSize()
{
    return lv::gui::CGuiServices::Instance().GetScreenSize();
}

SProfileValues* CurrentValues()
{
    CProfileManager* profiles = CProfileManager::Instance();
    return profiles ? profiles->GetCurrentValues() : nullptr;
}

void SaveProfiles()
{
    if (CProfileManager* profiles = CProfileManager::Instance())
        profiles->Save();
}

// A page turned under a still pointer: what lies under it is asked anew, as after a move.
void RefreshPointer()
{
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->GetInputDispatcher().RequestPointerRefresh();
}

std::unique_ptr<CClip> LoadClip(const char* name)
{
    auto clip = std::make_unique<CClip>();
    clip->Load(name, true);
    return clip;
}

// The clip's object of that name, switched on or off; a clip that failed to load has none.
void SetObjectActive(CClip* clip, const char* name, bool active)
{
    if (!clip)
        return;
    if (lv::misc::anim::CClipObject* object = clip->FindObject(name))
        object->SetActive(active);
}

// The 1-based digit at index i of the name as a 0-based index below 3, -1 when there is none.
s32 DigitAt(std::string_view name, size_t i)
{
    // For "sold_2_3", i 5 gives 1 and i 7 gives 2; '0', '4' or a letter gives -1.
    if (i >= name.size() || name[i] < '1' || name[i] > '3')
        return -1;
    return name[i] - '1';
}

const WChar* Text(s32 id)
{
    const WChar* text = lv::core::CStringTable::Instance().GetString(id);
    // A missing string is drawn as empty text rather than passing null to the renderer.
    return text ? text : u"";
}

void DrawText(lv::graphics::CRenderer& renderer, const lv::graphics::CFont* font, const WChar* text,
              const CFloatRect& rect, s32 flags)
{
    const CColor white(0xFFFFFFFFu), none(0u);
    renderer.RenderText(font, text,
                        CIntRect(static_cast<s32>(rect.X), static_cast<s32>(rect.Y), static_cast<s32>(rect.Width),
                                 static_cast<s32>(rect.Height)),
                        flags, 0, white, none, none, none, -1, -1);
}

} // namespace extraswin

namespace extraswin {

// The shop dialog's answers: the dialog hands its window back as the user data.
void CloseShopDialog(CGenericDialog*, void* user)
{
    // Only flags are set here; Update removes the dialog on a later frame, outside its own
    // handler.
    if (user)
        static_cast<CExtrasWindow*>(user)->EndShopDialog();
}

void BuyFromShopDialog(CGenericDialog* dialog, void* user)
{
    // The dialog is marked ended whether or not the purchase then goes through.
    CloseShopDialog(dialog, user);
    if (user)
        static_cast<CExtrasWindow*>(user)->BuyHoveredCell();
}

} // namespace extraswin


CExtrasWindow::CExtrasWindow(bool openedFromGame, bool skipUpdate)
    : m_SkipUpdate(skipUpdate), m_OpenedFromGame(openedFromGame)
{
    LoadWindow("extras_window");
    m_MainClip = extraswin::LoadClip("extras_main");
    // Time 0 is the picture with nothing hovered. Update moves to (area + 1) * 1000 while an area
    // is hovered, so area 2 shows time 3000.
    m_MainClip->SetTime(0);
    std::copy(std::begin(extraswin::kAreas), std::end(extraswin::kAreas), m_Areas);

    m_ShopBackClip = extraswin::LoadClip("shop_back");
    m_ShopItemsClip = extraswin::LoadClip("shop_data");
    // These are copies: purchases and candies change only them until StoreAndRelease or a
    // completed set writes them back. Without a current profile they keep their initial values.
    if (const SProfileValues* values = extraswin::CurrentValues()) {
        m_ShopState = values->Styles;
        m_Candies = values->Candies;
    }

    m_MusicClip = extraswin::LoadClip("extras_music");
    for (s32 j = 0; j < kTrackCount; ++j) {
        const std::string name = "active_" + std::to_string(j + 1);
        // The objects active_1 to active_4 mark the playing track; only the first starts switched
        // on.
        extraswin::SetObjectActive(m_MusicClip.get(), name.c_str(), j == 0);
        m_Tracks[j] = CFixedString(extraswin::kTrackNames[j]);
    }
    std::copy(std::begin(extraswin::kTrackPoints), std::end(extraswin::kTrackPoints), m_TrackPoints);

    m_AchievementsClip = extraswin::LoadClip("extras_achievements");
    // Unearned medals are hidden, so only the medal_NN objects of earned awards show (h 0 is
    // medal_01).
    for (s32 h = 0; h < kAchievementCount; ++h)
        if (!IsAchievementEarned(h)) {
            char name[24];
            std::snprintf(name, sizeof(name), "medal_%02d", h + 1);
            extraswin::SetObjectActive(m_AchievementsClip.get(), name, false);
        }

    m_TooltipImage = lv::graphics::CTextureManager::Instance().GetImage("windows_window_titled");
    if (lv::core::CFontManager* fonts = lv::core::CFontManager::Instance()) {
        m_Font16 = fonts->FindFont("font_16");
        m_Font20 = fonts->FindFont("font_20");
    }

    for (const char* name : {"wallpaper_ok", "wallpaper_ok_locked", "wallpaper_cancel", "lock_ok"})
        if (const lv::gui::CBaseWidget::Ptr widget = FindChild(CFixedString(name), true))
            widget->SetFlags(extraswin::kHiddenDisabled);

    std::copy(std::begin(extraswin::kMedalPoints), std::end(extraswin::kMedalPoints), m_MedalPoints);
    for (s32 h = 0; h < kAchievementCount; ++h) {
        const CVector2 medal = m_MedalPoints[h];
        // Tooltips open away from the centre of a 1366 by 768 screen. A medal at (798, 273) gets x
        // 798 - 520 = 278 and y 273 - 30 = 243; one at (592, 581) gets x 632 and y 306.
        const float x = medal.X > 683 ? medal.X - (extraswin::kTooltipWidth + 80) : medal.X + 40;
        const float y = medal.Y < 384 ? medal.Y - 30 : medal.Y - 275;
        m_TooltipRects[h] = CFloatRect(x, y, extraswin::kTooltipWidth, extraswin::kTooltipHeight);
    }

    // The shop objects are set from the copied state before the first draw; then the page widgets
    // are added and all but the current page hidden.
    RefreshShop();
    AddPageChildren();
    ShowPageChildren();
    // The tutorial clip exists only when the game is at step 15. Later code treats a non-null
    // m_TutorialClip as the tutorial running in this window.
    if (const CGameWindow* game = CGameWindow::GetInstance(); game && game->GetTutorialStep() == extraswin::kStepExtrasOpened) {
        m_TutorialClip = std::make_unique<CClip>();
        m_TutorialClip->Load("tutorial_16", true);
    }
    ApplyLayout();
}

CExtrasWindow::~CExtrasWindow()
{
    StoreAndRelease();
}

s32 CExtrasWindow::ShiftX()
{
    // A 1024-wide screen gives (1366 - 1024) / 2 = 171; 1366 or wider gives 0.
    const s32 width = extraswin::DesignSize().X;
    return width < extraswin::kDesignWidth ? (extraswin::kDesignWidth - width) / 2 : 0;
}

bool CExtrasWindow::IsOwned(u16 state, s32 k, s32 r)
{
    // Column k owns the four bits from 4k. The low two bits hold the selected row, bit 4k + 2
    // marks row 1 bought and bit 4k + 3 marks row 2. Row 0 needs no purchase and is always owned;
    // for example, state 0x0080 owns row 2 of column 1.
    return r == 0 || ((state >> (4 * k + 2)) & r) != 0;
}

bool CExtrasWindow::IsAchievementEarned(s32 h)
{
    const SProfileValues* values = extraswin::CurrentValues();
    // Out-of-range indices and a missing profile count as not earned.
    return values && h >= 0 && h < kAchievementCount && SProfileValues::IsEarned(values->Achievements[h]);
}

s32 CExtrasWindow::GetAchievementTextId(s32 h)
{
    if (h < 0 || h >= kAchievementCount)
        return 0;
    return extraswin::kTextIds[IsAchievementEarned(h) ? 1 : 0][h];
}

void CExtrasWindow::StoreAndRelease()
{
    // This runs from PressBack and again from the destructor; resetting the clips makes later
    // Update and Draw calls skip them.
    if (SProfileValues* values = extraswin::CurrentValues()) {
        values->Styles = m_ShopState;
        values->Candies = m_Candies;
        extraswin::SaveProfiles();
    }
    m_MainClip.reset();
    m_TutorialClip.reset();
    m_MusicClip.reset();
    m_AchievementsClip.reset();
    m_AnimationClip.reset();
    m_ShopBackClip.reset();
    m_ShopItemsClip.reset();
}

void CExtrasWindow::OnActivate()
{
    LayoutToScreen();
}

void CExtrasWindow::LayoutToScreen()
{
    const CPoint2i screen = extraswin::DesignSize();
    CVector2 parent;
    if (lv::gui::CBaseWidget* listener = GetListener())
        parent = listener->GetPosition(true);
    // The window is placed at minus the listener's absolute position, so its origin lands on the
    // screen's top left whatever it is shown over.
    SetPosition(-parent.X, -parent.Y);
    if (const lv::gui::CBaseWidget::Ptr back = FindChild(CFixedString("back_btn"), true))
        back->SetPosition(static_cast<float>(screen.X) - extraswin::kBackButtonInset, extraswin::kBackButtonTop);
    // Every clip is drawn around the screen centre, so its art stays centred whatever the width.
    const CVector2 centre(screen.X / 2.0f, screen.Y / 2.0f);
    for (CClip* clip : {m_MainClip.get(), m_AchievementsClip.get(), m_ShopBackClip.get(), m_ShopItemsClip.get(),
                        m_MusicClip.get(), m_TutorialClip.get(), m_AnimationClip.get()})
        if (clip)
            clip->SetPosition(centre);
}

void CExtrasWindow::ShowTutorialTip(const char* name)
{
    // One clip is reused for every tip, so loading a new name replaces the previous tip.
    if (!m_TutorialClip)
        m_TutorialClip = std::make_unique<CClip>();
    m_TutorialClip->Load(name, true);
    LayoutToScreen();
}

bool CExtrasWindow::OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    // These are cleared first so that moving off every target drops the hover; each page's own
    // fields are set below.
    m_Hover = false;
    m_HoveredArea = -1;
    // While the shop dialog is open nothing is hit-tested, and m_HoveredCell keeps the clicked
    // cell for the yes answer.
    if (!m_DialogOpen) {
        const CPoint2i shifted(point.X + ShiftX(), point.Y);
        if (m_Page == kMainPage) {
            // There is no break, so where areas overlap the last one holding the point wins.
            for (s32 i = 0; i < kAreaCount; ++i)
                if (m_Areas[i].Contains(shifted.X, shifted.Y)) {
                    m_Hover = true;
                    m_HoveredArea = i;
                }
        } else if (m_Page == kPageAchievements) {
            // m_Hover stays false on this page, so a medal gets a tooltip but no hand cursor and
            // no click.
            m_HoveredAchievement = HitTestMedal(point);
        } else if (m_Page == kPageShop) {
            HitTestShopCell(point);
            // A cell is clickable only when it is not already the column's selected row.
            if (m_HoveredCell.X >= 0)
                m_Hover = m_HoveredCell.Y != SelectedRow(m_ShopState, m_HoveredCell.X);
        } else if (m_Page == kPageMusic) {
            m_HoveredTrack = -1;
            const s32 width = extraswin::DesignSize().X;
            // This is the same shift as ShiftX but kept fractional: width 1023 gives 171.5.
            const float dx = width < extraswin::kDesignWidth ? (extraswin::kDesignWidth - width) * 0.5f : 0.0f;
            const CVector2 mouse(static_cast<float>(point.X) + dx, static_cast<float>(point.Y));
            for (s32 j = 0; j < kTrackCount; ++j) {
                const CVector2 button = m_TrackPoints[2 * j + (j == m_CurrentTrack ? 1 : 0)];
                // A button counts within 15 units of its centre, and the first track in order
                // wins.
                if (std::hypot(button.X - mouse.X, button.Y - mouse.Y) < 15.0f) {
                    m_Hover = true;
                    m_HoveredTrack = j;
                    break;
                }
            }
        }
    }
    return lv::gui::CBaseWindow::OnMouseMove(point, keyFlags, pass);
}

s32 CExtrasWindow::HitTestMedal(const CPoint2i& point) const
{
    const float x = static_cast<float>(point.X + ShiftX());
    const float y = static_cast<float>(point.Y);
    // A point counts within 40 units of a medal's centre, and the first medal in table order wins.
    for (s32 h = 0; h < kAchievementCount; ++h)
        if (std::hypot(m_MedalPoints[h].X - x, m_MedalPoints[h].Y - y) < 40.0f)
            return h;
    return -1;
}

void CExtrasWindow::HitTestShopCell(const CPoint2i& point)
{
    m_HoveredCell = CPoint2i(-1, -1);
    const s32 px = point.X + ShiftX() - m_ShopOrigin.X;
    const s32 py = point.Y - m_ShopOrigin.Y;
    if (px < 0 || py < 0)
        return;
    // u and v count cell pitches (cell plus gap) from the grid origin.
    const float u = static_cast<float>(px) / static_cast<float>(m_CellSize.X + m_CellGap.X);
    const float v = static_cast<float>(py) / static_cast<float>(m_CellSize.Y + m_CellGap.Y);
    if (!(u < kShopSize && v < kShopSize))
        return;
    const float column = std::floor(u), row = std::floor(v);
    // The fraction past the cell start must stay under 1 - gap / cell. With cells 100 wide and
    // gaps 20, px 200 gives u 1.67 and fraction 0.67 < 0.8, so column 1; px 230 gives fraction
    // 0.92 and no cell.
    if (u - column < 1.0f - static_cast<float>(m_CellGap.X) / static_cast<float>(m_CellSize.X) &&
        v - row < 1.0f - static_cast<float>(m_CellGap.Y) / static_cast<float>(m_CellSize.Y))
        m_HoveredCell = CPoint2i(static_cast<s32>(column), static_cast<s32>(row));
}

bool CExtrasWindow::OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    // With the dialog up or nothing hovered, the click goes to the child widgets as usual.
    if (m_DialogOpen || !m_Hover)
        return lv::gui::CBaseWindow::OnMouseUp(point, button, keyFlags, pass);
    m_Hover = false;
    // Starting the extras game may replace the whole window tree.
    const Ptr self(this);
    CGameWindow* game = CGameWindow::GetInstance();
    const s32 step = game ? game->GetTutorialStep() : -1;
    // While a tutorial tip is shown at any other step, the targets on the pages ignore the click.
    if (game && m_TutorialClip && step >= 0 && step != extraswin::kStepExtrasOpened)
        return lv::gui::CBaseWindow::OnMouseUp(point, button, keyFlags, pass);

    if (m_Page == kMainPage) {
        if (game && m_TutorialClip && step == extraswin::kStepExtrasOpened) {
            // At step 15 only the shop area opens, moving the tutorial to step 13 and its next
            // tip; any other area swallows the click.
            if (m_HoveredArea != kPageShop)
                return true;
            game->SetTutorialStep(extraswin::kStepShopShown);
            ShowTutorialTip("tutorial_14");
        }
        // The hovered area's index becomes the page.
        m_Page = m_HoveredArea;
        m_HoveredArea = -1;
        ShowPageChildren();
        // Except on the game page, the new page is asked what lies under the still pointer.
        if (m_Page != kPageGame)
            extraswin::RefreshPointer();
        if (m_Page == kPageGame) {
            // A failed start leaves the window on its empty page and the game that was running
            // (if any) the current one.
            CGameWindow* previous = CGameWindow::GetInstance();
            // The extras game takes the running game's place: what was played since the quest
            // last asked for a save is written first, as leaving for the main menu does.
            if (previous)
                previous->WriteFreshSaveFile();
            boost::intrusive_ptr<CGameWindow> extrasGame(new CGameWindow());
            if (extrasGame->StartGame(false, true, false, true)) {
                if (lv::core::CApplication* application = lv::core::CApplication::Instance())
                    application->SetRootWidget(extrasGame);
            } else {
                extrasGame.reset();
                CGameWindow::SetInstance(previous);
            }
        }
        return true;
    }
    if (m_Page == kPageMusic && m_HoveredTrack >= 0) {
        const s32 track = m_HoveredTrack;
        // Pressing the playing track stops it and leaves none playing; pressing another stops the
        // current one first and then plays the new one.
        if (m_CurrentTrack >= 0) {
            CGameWindow::GetAudio().StopSoundsByName(m_Tracks[m_CurrentTrack].GetText(), 0.0f);
            if (track == m_CurrentTrack)
                m_CurrentTrack = -1;
            else
                PlayTrack(track);
        } else {
            PlayTrack(track);
        }
        // The active_N marks follow m_CurrentTrack, and all are off when nothing plays.
        for (s32 j = 0; j < kTrackCount; ++j) {
            const std::string name = "active_" + std::to_string(j + 1);
            extraswin::SetObjectActive(m_MusicClip.get(), name.c_str(), j == m_CurrentTrack);
        }
        return true;
    }
    if (m_Page == kPageShop && m_HoveredCell.X >= 0) {
        const s32 k = m_HoveredCell.X, r = m_HoveredCell.Y;
        if (IsOwned(m_ShopState, k, r)) {
            // The cell is already owned, so only the selection changes. Row r replaces the
            // column's two low bits; for example, column 1, row 2 on 0x0081 gives 0x00A1.
            m_ShopState = static_cast<u16>((m_ShopState & ~(3u << (4 * k))) | (static_cast<u32>(r) << (4 * k)));
            RefreshShop();
            return true;
        }
        // The cell is not owned, so a dialog offers it or says the candies are too few.
        OpenShopDialog(k);
        return true;
    }
    m_HoveredArea = -1;
    return lv::gui::CBaseWindow::OnMouseUp(point, button, keyFlags, pass);
}

void CExtrasWindow::PlayTrack(s32 track)
{
    m_CurrentTrack = track;
    // The sound's declared balance, as the main menu plays "main_menu".
    CGameWindow::GetAudio().Play(m_Tracks[track].GetText(), -2.0f, -2.0f, -2, -2, -2.0f);
}

void CExtrasWindow::EndShopDialog()
{
    // Update sees this pair on its next run and removes the dialog there.
    m_DialogOpen = false;
    m_DialogClosed = true;
}

void CExtrasWindow::OpenShopDialog(s32 column)
{
    m_DialogOpen = true;
    CGenericDialog::Ptr dialog;
    // With too few candies, a notice appears whose ok only closes it; otherwise yes buys and no
    // closes.
    if (m_Candies < Price(column)) {
        dialog = CGenericDialog::Create(CGenericDialog::ModeOk);
        dialog->SetMessage(extraswin::kTooFewCandiesMessage);
        dialog->SetOkHandler(&extraswin::CloseShopDialog);
    } else {
        dialog = CGenericDialog::Create(CGenericDialog::ModeYesNo);
        dialog->SetMessage(extraswin::kBuyQuestion);
        dialog->SetYesHandler(&extraswin::BuyFromShopDialog);
        dialog->SetNoHandler(&extraswin::CloseShopDialog);
    }
    // The handlers get this window back as user data and act on it.
    dialog->SetUserData(this);
    m_ShopDialog = dialog;
    ShowModal(dialog);
    RefreshShop();
}

void CExtrasWindow::BuyHoveredCell()
{
    const s32 k = m_HoveredCell.X, r = m_HoveredCell.Y;
    // Row 0 is never bought, and a hover that left the grid buys nothing.
    if (k < 0 || k >= kShopSize || r < 1 || r >= kShopSize)
        return;
    const s32 price = Price(k);
    // Offered only from the price up; never let the count wrap.
    if (m_Candies < price)
        return;
    // Row 1 sets bit 4k + 2 and row 2 sets bit 4k + 3, the bits IsOwned reads. The bought row also
    // becomes the selected one, so buying row 2 of column 0 on state 0 gives 0x000A.
    m_ShopState = static_cast<u16>(m_ShopState | (1u << (r + 4 * k + 1)));
    m_Candies = static_cast<u16>(m_Candies - price);
    m_ShopState = static_cast<u16>((m_ShopState & ~(3u << (4 * k))) | (static_cast<u32>(r) << (4 * k)));
    RefreshShop();

    SProfileValues* values = extraswin::CurrentValues();
    // The shop award is given once, when every bit in kAllBought is set.
    if ((m_ShopState & extraswin::kAllBought) != extraswin::kAllBought || !values ||
        SProfileValues::IsEarned(values->Achievements[extraswin::kShopAchievement]))
        return;
    values->Achievements[extraswin::kShopAchievement] = SProfileValues::kAchievementEarned;
    m_AnimationClip = std::make_unique<CClip>();
    if (!m_AnimationClip->Load("achive_shopogolik", true)) {
        m_AnimationClip.reset();
        return;
    }
    m_AnimationActive = true;
    m_AnimationElapsed = 0;
    m_AnimationDuration = kAnimationDuration;
    const CPoint2i screen = extraswin::DesignSize();
    m_AnimationClip->SetPosition(CVector2(static_cast<float>(screen.X / 2), static_cast<float>(screen.Y / 2)));
    m_AnimationClip->SetTime(0);
    m_AnimationClip->Play();
    m_AnimationClip->Update();
    // The saved achievement must never be ahead of the purchases that earned it.
    values->Styles = m_ShopState;
    values->Candies = m_Candies;
    extraswin::SaveProfiles();
}

void CExtrasWindow::RefreshShop()
{
    if (!m_ShopItemsClip)
        return;
    // Each shop object is matched by name, and the cell digits follow the prefix; for example,
    // "over_1_2" is column 0, row 1.
    for (CClipObjectIterator it = m_ShopItemsClip->GetObjectIterator(); !it.IsAtEnd(); it++) {
        lv::misc::anim::CClipObject* object = *it;
        const std::string_view name(object->GetName().GetText());
        const auto has = [&](const char* part) { return name.find(part) != std::string_view::npos; };
        // Column and row from their fixed places; a name without them is left alone.
        const auto cell = [&](size_t at, s32& k, s32& r) {
            k = extraswin::DigitAt(name, at);
            r = extraswin::DigitAt(name, at + 2);
            return k >= 0 && r >= 0;
        };
        s32 k = -1, r = -1;
        if (has("sold_")) {
            // Sold marks show for every owned cell, row 0 included.
            if (cell(5, k, r))
                object->SetActive(IsOwned(m_ShopState, k, r));
        } else if (has("price_") || has("candy_")) {
            // Price and candy marks show while the row's bought bit is clear.
            if (cell(6, k, r))
                object->SetActive(((m_ShopState >> (4 * k + 2)) & r) == 0);
        } else if (has("symb_text")) {
            if (auto* text = dynamic_cast<lv::misc::anim::CTextObject*>(object)) {
                const std::string count = std::to_string(m_Candies);
                // The candy count is written as ASCII digits widened to wide characters.
                text->SetText(WString(count.begin(), count.end()));
            }
        } else if (has("over_")) {
            if (cell(5, k, r))
                object->SetActive(m_HoveredCell.X == k && m_HoveredCell.Y == r && r != SelectedRow(m_ShopState, k));
        } else if (has("selected_")) {
            // "selected_" is nine characters long, so the digits sit at 9 and 11.
            if (cell(9, k, r))
                object->SetActive(r == SelectedRow(m_ShopState, k));
        }
    }
}

void CExtrasWindow::Update()
{
    // When asked for, the first update after construction is skipped.
    if (m_SkipUpdate) {
        m_SkipUpdate = false;
        return;
    }
    // This pair is set by the dialog's handlers; here the dialog is removed and the modal state
    // ended, a frame after the answer.
    if (m_DialogClosed && !m_DialogOpen) {
        m_DialogClosed = false;
        RemoveClosedChildren();
        CloseModal();
        m_ShopDialog.reset();
    }
    if (m_Page == kMainPage && m_MainClip) {
        // The clip is redrawn from the hover state every frame, so the highlight follows
        // OnMouseMove without events.
        m_MainClip->SetTime(m_Hover ? (m_HoveredArea + 1) * 1000 : 0);
        m_MainClip->Update();
    }
    if (m_Page == kPageShop) {
        // The shop is refreshed every frame so the hover marks and the candy count follow the
        // fields directly.
        RefreshShop();
        if (m_ShopItemsClip)
            m_ShopItemsClip->Update();
        if (m_AnimationActive) {
            // Negative deltas add nothing and long frames add at most kMaxAnimationStep; the clip
            // is dropped once the elapsed time reaches the duration.
            m_AnimationElapsed += std::clamp(CGameWindow::GetClock().GetFrameDelta(), 0, extraswin::kMaxAnimationStep);
            if (m_AnimationClip)
                m_AnimationClip->Update();
            if (m_AnimationElapsed >= m_AnimationDuration) {
                m_AnimationActive = false;
                m_AnimationClip.reset();
            }
        }
    }
    if (m_TutorialClip)
        m_TutorialClip->Update();
    if (m_Hover)
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kHand);
}

void CExtrasWindow::Draw(lv::graphics::CRenderer& renderer)
{
    // Page art is drawn first, then the award animation and tutorial tip, and the window's widgets
    // last, so the back button stays on top.
    if (m_Page == kMainPage) {
        if (m_MainClip)
            m_MainClip->Draw(renderer);
    } else if (m_Page == kPageShop) {
        if (m_ShopBackClip)
            m_ShopBackClip->Draw(renderer);
        if (m_ShopItemsClip)
            m_ShopItemsClip->Draw(renderer);
    } else if (m_Page == kPageMusic) {
        if (m_MusicClip)
            m_MusicClip->Draw(renderer);
    } else if (m_Page == kPageAchievements) {
        if (m_AchievementsClip)
            m_AchievementsClip->Draw(renderer);
        if (m_HoveredAchievement >= 0)
            DrawTooltip(renderer, m_HoveredAchievement);
    }
    if (m_AnimationActive && m_AnimationClip)
        m_AnimationClip->Draw(renderer);
    if (m_TutorialClip)
        m_TutorialClip->Draw(renderer);
    lv::gui::CWindow::Draw(renderer);
}

void CExtrasWindow::DrawTooltip(lv::graphics::CRenderer& renderer, s32 h)
{
    const bool earned = IsAchievementEarned(h);
    CFloatRect rect = m_TooltipRects[h];
    // Stored rects are in design coordinates; subtracting ShiftX brings them to the screen.
    rect.X -= static_cast<float>(ShiftX());
    // An earned award's tooltip takes the frame image's own height instead of the stored 350.
    if (earned && m_TooltipImage)
        rect.Height = m_TooltipImage->GetHeight();
    if (m_TooltipImage)
        renderer.DrawTiledFrame(m_TooltipImage, rect, static_cast<u32>(-1), CColor(0xFFFFFFFFu));
    // The title sits 15 below the frame top, and the description starts a further 45 (earned) or
    // 70 down, inset 35 on each side. Unearned, the description gets 350 - 170 = 180 in height,
    // and the progress line goes just below that box.
    rect.Y += 15;
    extraswin::DrawText(renderer, m_Font20, extraswin::Text(extraswin::kFirstTitleId + h), rect, extraswin::kTitleFlags);
    const float inset = earned ? 45.0f : 70.0f;
    rect.Y += inset;
    rect.X += 35;
    rect.Width -= 70;
    rect.Height -= inset + 100;
    extraswin::DrawText(renderer, m_Font16, extraswin::Text(GetAchievementTextId(h)), rect,
             earned ? extraswin::kEarnedDescriptionFlags : extraswin::kDescriptionFlags);
    const WString progress = GetProgressText(h);
    if (!progress.empty()) {
        rect.Y += rect.Height;
        extraswin::DrawText(renderer, m_Font16, progress.c_str(), rect, extraswin::kDescriptionFlags);
    }
}

WString CExtrasWindow::GetProgressText(s32 h)
{
    const SProfileValues* values = extraswin::CurrentValues();
    // Shown until the award is earned: at 1000 it still counts towards 1001.
    if (h != 0 || IsAchievementEarned(h) || !values)
        return WString();
    // Counted against the value that earns the award, as its description says: the per-game
    // count of the HUD's counter is another number.
    char progress[32];
    std::snprintf(progress, sizeof(progress), "%d / %d", static_cast<int>(values->Achievements[0]),
                  static_cast<int>(SProfileValues::kAchievementEarned));
    const std::string line(progress);
    return WString(line.begin(), line.end());
}

void CExtrasWindow::PressBack()
{
    // On back, step 15 ignores the press, 13 moves to 16 with its tip, and 16 moves to 8; the page
    // change below still runs for the last two.
    if (CGameWindow* game = CGameWindow::GetInstance(); game && m_TutorialClip && game->GetTutorialStep() > 0) {
        const s32 step = game->GetTutorialStep();
        if (step == extraswin::kStepExtrasOpened)
            return;
        if (step == extraswin::kStepShopShown) {
            game->SetTutorialStep(extraswin::kStepShopLeft);
            ShowTutorialTip("tutorial_17");
        } else if (step == extraswin::kStepShopLeft) {
            game->SetTutorialStep(extraswin::kStepAfterExtras);
        }
    }
    // Any other page first returns to the main page; only back on the main page closes the window.
    if (m_Page != kMainPage) {
        m_Page = kMainPage;
        ShowPageChildren();
        extraswin::RefreshPointer();
        return;
    }
    // Closing writes the shop state, saves, and has the game window refresh its menu buttons.
    StoreAndRelease();
    AddFlags(Closed);
    extraswin::SaveProfiles();
    if (CGameWindow* game = CGameWindow::GetInstance())
        game->RefreshMenuButtons();
}

void CExtrasWindow::AddPageChildren()
{
    // Over the window's other children (the title among them), under the back button.
    // The back button, or the box of the window's that holds it.
    const lv::gui::CBaseWidget::Ptr back = FindChild(CFixedString("back_btn"), true);
    // This climbs from the back button to the direct child of this window that holds it, so the
    // whole box can be raised.
    lv::gui::CBaseWidget* top = back.get();
    while (top && top->GetListener() && top->GetListener() != this)
        top = top->GetListener();
    auto* backButton = dynamic_cast<lv::gui::CWidget*>(top);
    // New page widgets go at the highest layer among the current children (at least 1), and the
    // back box goes one above that.
    u32 layer = 1;
    for (const lv::gui::CBaseWidget::Ptr& child : GetChildren())
        if (auto* widget = dynamic_cast<lv::gui::CWidget*>(child.get()))
            layer = std::max(layer, widget->GetLayer());
    for (const auto& [page, clip] : {std::pair{kPageWallpapers, "extras_page_wallpapers"}, std::pair{kPageGallery, "extras_page_gallery"}}) {
        const std::string name = "page_" + std::to_string(page);
        const lv::gui::CClipWidget::Ptr child(new lv::gui::CClipWidget(CFixedString(name.c_str()), layer, 0));
        // A page whose clip fails to load gets no widget, so ShowPageChildren finds nothing for
        // it.
        if (!child->GetClip().Load(clip, true))
            continue;
        const CVector2 size = child->GetPreferredSize();
        child->SetSize(size.X, size.Y);
        AddChild(child);
    }
    if (backButton)
        backButton->SetLayer(layer + 1);
}

void CExtrasWindow::ShowPageChildren()
{
    // Only the wallpapers and gallery pages are widgets; the others are drawn by Draw.
    for (const s32 page : {kPageWallpapers, kPageGallery}) {
        const std::string name = "page_" + std::to_string(page);
        if (const lv::gui::CBaseWidget::Ptr child = FindChild(CFixedString(name.c_str()), false)) {
            if (page == m_Page)
                child->RemoveFlags(extraswin::kHiddenDisabled);
            else
                child->AddFlags(extraswin::kHiddenDisabled);
        }
    }
}

void CExtrasWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    // Only the back button's press is handled; other events are ignored.
    if (eventName && sender && std::strcmp(eventName, "pressed") == 0 &&
        sender->GetName().CompareText("back_btn") == 0)
        PressBack();
}

bool CExtrasWindow::OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    // Escape acts as the back button: a full-screen window must never trap the player.
    if (key == lv::gui::CInputDispatcher::KeyEscape && !m_DialogOpen) {
        PressBack();
        return true;
    }
    return CWindow::OnKeyDown(key, keyFlags, keyData, pass);
}

} // namespace game
