// The demo's built content, read from the game.pack the build puts beside the program, through
// the game's own loaders: every name the game's code asks for is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../core/TempFolder.h"
#include "support/DemoStringTables.h"
#include "anim/ClipManager.h"
#include "content/PackWriter.h"
#include "anim/ParticleDefinition.h"
#include "anim/ParticleFlags.h"
#include "anim/ParticleManager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/StringBlock.h"
#include "core/StringTable.h"
#include "core/TextConvert.h"
#include "graphics/DeclarationSet.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/WidgetFactory.h"
#include "gui/Window.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/ScriptData.h"
#include "sound/SoundDeclarationRecord.h"
#include "sound/SoundDeclarations.h"

namespace {

using demostrings::CLanguageTable;
using demostrings::DemoLanguages;
using demostrings::DemoSource;

// The game reads "game.pack" from its working folder.
class DemoContent : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::error_code ec;
        std::filesystem::current_path(GAME_PROGRAM_FOLDER, ec);
        ASSERT_FALSE(ec) << GAME_PROGRAM_FOLDER;
        ASSERT_TRUE(std::filesystem::exists("game.pack")) << "build the demo_content target";
        // The process's file system mounts the pack of the working folder it was made in: a test
        // before these may have made it elsewhere, or mounted a "game.pack" of another folder.
        lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
        files.UnmountPack("game.pack");
        ASSERT_TRUE(files.MountPack("game.pack"));
    }

    static std::string Text(const char* path)
    {
        u32 size = 0;
        const u8* data = lv::core::CFileSystem::Instance().LoadFile(path, &size);
        return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    }

    // The "GUITemplates" and "GUI" sections, loaded as the game loads them: after the strings,
    // which the widgets' texts name (a test before this one may have loaded the fonts, and a
    // label sized to a missing string's placeholder would widen its button).
    static void LoadGui(lv::core::CSettings& settings)
    {
        lv::core::CStringTable::Instance().Load();
        ASSERT_TRUE(settings.LoadXmlText(Text("properties/guitemplates.xml")));
        ASSERT_TRUE(settings.LoadXmlText(Text("properties/gui.xml")));
    }

    static void LoadImages()
    {
        lv::graphics::CTextureDeclarations& declarations = lv::graphics::CTextureDeclarations::Instance();
        ASSERT_TRUE(declarations.Load());
        lv::graphics::CTextureManager::Instance().Init(&declarations);
    }
};

struct CWindowCase
{
    const char* id;
    std::vector<const char*> children;
};

using Group = lv::core::CSettingsGroup;

bool NameIs(const Group& element, const char* name)
{
    return element.GetName().CompareText(name) == 0;
}

// The guids an input list ("unblock_inputs", "block_inputs") of a block names.
std::set<std::string> Inputs(const Group& block, const char* list)
{
    std::set<std::string> guids;
    if (const Group* inputs = block.FindChild(list))
        for (const Group::Ptr& input : inputs->GetChildren())
            guids.insert(input->GetAttribute("guid"));
    return guids;
}

// The commands of a block in the order they run (a sequence's commands one after another).
void Commands(const Group& element, std::vector<const Group*>& out)
{
    for (const Group::Ptr& child : element.GetChildren()) {
        if (NameIs(*child, "sequence"))
            Commands(*child, out);
        else
            out.push_back(child.get());
    }
}

// What is wrong with one answer block of a solved puzzle, or nothing. The answer says a line of
// the string table; shows a seal ("solved_seal", hidden until then) on the plaque in the scene
// the player came from; and when the puzzle is a close-up, lets the solved board stand a moment
// (1 to 2 s) and then closes that close-up.
struct SStoryQuest
{
    std::map<std::string, std::string> sceneOfGuid;           // scene guid -> scene id
    std::set<std::string> closeUps;                           // scene ids opened over another scene
    std::map<std::string, const Group*> objects;              // "scene/object" -> object element
    std::vector<std::pair<std::string, const Group*>> blocks; // (scene id, block element)
    std::set<s32> strings;

    // A puzzle ended by leaving its close-up (no board to solve, such as notes read) stands no
    // solved board: its close-up may close at once.
    std::string AnswerFault(const std::string& scene, const Group& answer, bool endedByLeaving) const
    {
        std::vector<const Group*> commands;
        if (const Group* list = answer.FindChild("commands"))
            Commands(*list, commands);
        bool line = false, seal = false, closed = false;
        s32 slept = 0;
        for (const Group* command : commands) {
            const std::string value = command->GetAttribute("a1");
            if (NameIs(*command, "say")) {
                line = line || strings.count(std::atoi(value.c_str())) != 0;
            } else if (NameIs(*command, "show")) {
                const auto object = objects.find(value);
                seal = seal || (object != objects.end() && NameIs(*object->second, "image") &&
                                object->second->GetAttribute("image_id") == "solved_seal" &&
                                (object->second->GetInt("object_flags") & 2) != 0);
            } else if (NameIs(*command, "sleep") && !closed) {
                slept += std::atoi(value.c_str());
            } else if (NameIs(*command, "close_miniscene")) {
                closed = closed || value == scene;
            }
        }
        std::string fault;
        if (!line)
            fault += " no line of the string table said;";
        if (!seal)
            fault += " no hidden \"solved_seal\" shown;";
        if (closeUps.count(scene) && !closed)
            fault += " its close-up is not closed;";
        if (closeUps.count(scene) && !endedByLeaving && (slept < 1000 || slept > 2000))
            fault += " the solved board stands " + std::to_string(slept) + " ms, not 1 to 2 s;";
        return fault;
    }
};

} // namespace

TEST_F(DemoContent, HoldsTheFixedStringsInEveryLanguage)
{
    lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
    strings.Load();
    for (s32 id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 272, 453, 1883}) {
        const WChar* text = strings.GetString(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_NE(text[0], 0) << id;
    }
    // The players' windows' texts (a missing id reads as a "not found" text).
    for (s32 id : {12, 13, 14, 15, 2913, 2914, 2915, 2916, 2917, 2918, 2919, 2920})
        EXPECT_EQ(std::u16string(strings.GetString(id)).find(u"not found"), std::u16string::npos) << id;
    // The extras window's: the shop's messages, the achievements' titles and descriptions.
    for (s32 id : {260, 261, 344, 358, 440, 441, 452, 516, 517, 521, 522, 523, 526, 527, 528, 531, 532, 539})
        EXPECT_EQ(std::u16string(strings.GetString(id)).find(u"not found"), std::u16string::npos) << id;
    // The first candy's message tells what candies are for: the candy shop's looks (the extras are
    // open from the start, nothing unlocks them).
    const std::u16string candy = strings.GetString(815);
    EXPECT_NE(candy.find(u"candy shop"), std::u16string::npos);
    EXPECT_EQ(candy.find(u"unlock"), std::u16string::npos);
    EXPECT_TRUE(lv::core::CFileSystem::Instance().FileExists("!langs/de/properties/strings.bindump"));
}

namespace {

// What a text hands to the code that shows it: its format fields ("%s"), its references to other
// strings ("$12") and its line breaks, in their order.
std::vector<std::u16string> Fields(const std::u16string& text)
{
    std::vector<std::u16string> fields;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            fields.push_back(u"\n");
        } else if (text[i] == u'%' && i + 1 < text.size()) {
            fields.push_back(text.substr(i, 2));
            ++i;
        } else if (text[i] == u'$') {
            size_t end = i + 1;
            while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
                ++end;
            fields.push_back(text.substr(i, end - i));
            i = end - 1;
        }
    }
    return fields;
}

} // namespace

// A language's copy of the string table replaces the English one whole: an id it lacks shows the
// player "! string N is not found !". Every copy holds every English id, with the same format
// fields, references and line breaks, and no id the English table has dropped.
TEST_F(DemoContent, EveryLanguageHoldsEveryStringOfTheEnglishTable)
{
    const CLanguageTable english("");
    const std::vector<s32> ids = english.Ids();
    ASSERT_GT(ids.size(), 200u);
    const std::vector<std::string> codes = DemoLanguages();
    ASSERT_FALSE(codes.empty());
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(lv::core::CFileSystem::Instance().FileExists(
            ("!langs/" + code + "/properties/strings.bindump").c_str()));
        const CLanguageTable language(code.c_str());
        for (s32 id : ids) {
            if (!language.Has(id)) {
                ADD_FAILURE() << "string " << id << " is missing";
                continue;
            }
            EXPECT_EQ(Fields(language.Text(id)), Fields(english.Text(id))) << "string " << id;
        }
        for (s32 id : language.Ids())
            EXPECT_TRUE(english.Has(id)) << "string " << id << " is not in the English table";
    }
}

// The extras window's achievements page describes each of the fifteen awards before it is earned
// (string ids below, in the order of the profile's a1..a15). The game's code earns six of them;
// the quest awards the others by name ("recieve_achive"). An award nothing gives says so, in
// one text shared by all such awards, and an award something gives never shows that text.
TEST_F(DemoContent, EveryAwardThatNothingGivesSaysSo)
{
    struct SAward
    {
        const char* id;
        s32 description;
    };
    const SAward awards[] = {{"collector", 440}, {"eagle_eye", 442},     {"detective", 444},
                             {"geniy", 446},     {"shopogolik", 448},    {"thinker", 450},
                             {"champion", 452},  {"explorer", 517},      {"rescuer", 522},
                             {"ranger", 526},    {"runner", 528},        {"csatle_enter", 532},
                             {"alchemist", 534}, {"spider_winner", 536}, {"engineer", 538}};
    // Candies counted, searches without a wrong click or a hint, the puzzles' hint uses, the
    // shop's looks bought, a quick solve.
    const std::set<std::string> byCode = {"collector", "eagle_eye",  "detective",
                                          "geniy",     "shopogolik", "thinker"};
    const std::string quest = DemoSource("properties/quest.xml");
    ASSERT_FALSE(quest.empty());
    const auto given = [&](const std::string& id) {
        return byCode.count(id) != 0 || quest.find("<recieve_achive a1=\"" + id + "\"") != std::string::npos;
    };
    std::vector<std::string> codes = DemoLanguages();
    codes.insert(codes.begin(), "");
    for (const std::string& code : codes) {
        SCOPED_TRACE(code.empty() ? "English" : code);
        const CLanguageTable table(code.c_str());
        std::set<std::u16string> nothingGives;
        for (const SAward& award : awards) {
            if (!given(award.id))
                nothingGives.insert(table.Text(award.description));
        }
        EXPECT_LE(nothingGives.size(), 1u) << "the awards nothing gives say so in one text";
        for (const SAward& award : awards) {
            if (given(award.id)) {
                EXPECT_EQ(nothingGives.count(table.Text(award.description)), 0u)
                    << award.id << " is given, yet its description says nothing gives it";
            }
        }
    }
}

namespace {

// The attributes whose values a player reads: a clip's text object ("tx"), a widget's caption and
// tool tip, the program window's title.
bool IsPlayerTextAttribute(const std::string& name)
{
    return name == "tx" || name == "text" || name == "tool_tip_text" || name == "window_title";
}

// The text with its string references ("$12", "$$" for a '$') left out: what the content says in
// words of its own. Only letters count as words: a count, a price or a sign such as "?" reads
// alike in every language.
std::u16string OwnWords(const std::u16string& text)
{
    std::u16string words;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'$') {
            if (i + 1 < text.size() && text[i + 1] == u'$') {
                ++i;
                continue;
            }
            while (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')
                ++i;
            continue;
        }
        const char16_t c = text[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                            (c >= 0xC0 && c != 0xD7 && c != 0xF7 && (c < 0x2000 || c > 0x2BFF));
        if (letter)
            words += c;
    }
    return words;
}

struct SPlayerText
{
    std::string where;
    std::string font; // the clip text's font; empty for a widget's, whose template gives it
    std::u16string text;
};

void CollectPlayerTexts(const Group& element, const std::string& file, std::vector<SPlayerText>& out)
{
    for (const Group::CAttribute& attribute : element.GetAttributes()) {
        const std::string name = attribute.Name->GetText();
        if (!IsPlayerTextAttribute(name))
            continue;
        std::string where = file + " <" + element.GetName().GetText();
        if (const std::string& id = element.GetAttribute("id"); !id.empty())
            where += " id=\"" + id + "\"";
        for (const Group* parent = element.GetParent(); parent; parent = parent->GetParent())
            if (const std::string& id = parent->GetAttribute("id"); !id.empty()) {
                where += " in \"" + id + "\"";
                break;
            }
        out.push_back(
            {where + "> " + name, element.GetAttribute("ft"), Utf8ToWide(attribute.Value.GetString())});
    }
    for (const Group::Ptr& child : element.GetChildren())
        if (child)
            CollectPlayerTexts(*child, file, out);
}

} // namespace

// Every text a player reads comes from the string table, so that each language shows its own:
// the texts of the demo's content hold string references and no words of their own, each
// reference names a string of the English table, and a clip's font writes every letter of the
// text in every language.
TEST_F(DemoContent, EveryTextThePlayerReadsComesFromTheStringTable)
{
    std::vector<SPlayerText> texts;
    const std::filesystem::path demo = std::filesystem::path(GAME_TESTS_DIR) / "../demo";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(demo)) {
        const std::string file = std::filesystem::relative(entry.path(), demo).generic_string();
        // The string tables themselves are what the texts refer to.
        if (!entry.is_regular_file() || entry.path().extension() != ".xml" || file.rfind("!langs/", 0) == 0 ||
            file == "properties/strings.xml")
            continue;
        lv::core::CSettings content;
        ASSERT_TRUE(content.LoadXmlText(DemoSource(file.c_str()))) << file;
        CollectPlayerTexts(content.GetFirstChild(), file, texts);
    }
    ASSERT_GT(texts.size(), 100u) << "the clips' and the windows' texts are found";
    for (const SPlayerText& text : texts) {
        const std::u16string words = OwnWords(text.text);
        EXPECT_TRUE(words.empty()) << text.where << " says \"" << WideToUtf8(text.text)
                                   << "\" itself, not from the string table";
    }

    LoadImages();
    std::unique_ptr<lv::graphics::CDeclarationSet> fonts = lv::graphics::CDeclarationSet::Create();
    fonts->LoadFile("properties/fonts.xml", nullptr);
    lv::core::CFontManager::Instance()->LoadAll(*fonts, nullptr);
    std::vector<std::string> codes = DemoLanguages();
    codes.insert(codes.begin(), "");
    for (const std::string& code : codes) {
        SCOPED_TRACE(code.empty() ? "English" : code);
        const CLanguageTable table(code.c_str());
        for (const SPlayerText& text : texts) {
            WString shown;
            table.table.ExpandReferences(shown, text.text);
            EXPECT_EQ(shown.find(u"not found"), WString::npos) << text.where << ": " << WideToUtf8(shown);
            if (text.font.empty())
                continue;
            const lv::graphics::CFont* font = lv::core::CFontManager::Instance()->FindFont(text.font.c_str());
            ASSERT_NE(font, nullptr) << text.where << ": " << text.font;
            for (const WChar letter : shown)
                EXPECT_TRUE(letter <= u' ' || font->FindGlyph(letter))
                    << text.where << ": " << text.font << " has no " << WideToUtf8(WString(1, letter))
                    << " for \"" << WideToUtf8(shown) << "\"";
        }
    }
}

TEST_F(DemoContent, DeclaresTheFontsImagesAndSoundsTheGameAsksFor)
{
    LoadImages();
    // The menus' and dialogs', the game window's, the HUD's and the cursors' images.
    for (const char* image : {"main_menu_bg",
                              "window_bg",
                              "windows_button",
                              "small_button",
                              "windows_window_standart",
                              "hall_bg",
                              "room2_bg",
                              "lamp",
                              "font_font_16",
                              "font_font_14",
                              "font_cheatfont",
                              "game_menu_button",
                              "skip_button",
                              "menu_back_1",
                              "menu_back_2",
                              "menu_back_3",
                              "gui_park_inventory_inventory_interact",
                              "gui_cursors_pointer",
                              "gui_cursors_hand",
                              "gui_cursors_text",
                              "gui_cursors_hourglass",
                              "gui_cursors_pointer_item",
                              "gui_cursors_pointer_gear",
                              "gui_cursors_magnifier",
                              "gui_cursors_magnifier_puzzle",
                              "gui_cursors_arrow",
                              "gui_cursors_empty",
                              "gui_cursors_icon_gear",
                              "gui_cursors_icon_gear_anim",
                              "gui_cursors_icon_magnifier",
                              "gui_cursors_icon_puzzle",
                              "gui_cursors_icon_empty",
                              "gui_cursors_pointer_item_ring",
                              "option_box",
                              "option_check",
                              "option_box_gray",
                              "option_check_gray",
                              "slider_track",
                              "slider_thumb",
                              "profile_edit_field",
                              "profile_edit_caret",
                              "profiles_list",
                              "windows_window_titled",
                              "font_font_20"}) {
        lv::graphics::CImageHandle* handle = lv::graphics::CTextureManager::Instance().GetImage(image);
        EXPECT_NE(handle, nullptr) << image;
    }

    std::unique_ptr<lv::graphics::CDeclarationSet> fonts = lv::graphics::CDeclarationSet::Create();
    fonts->LoadFile("properties/fonts.xml", nullptr);
    lv::core::CFontManager::Instance()->LoadAll(*fonts, nullptr);
    for (const char* font : {"font_16", "font_14", "cheatfont", "font_20"})
        EXPECT_NE(lv::core::CFontManager::Instance()->FindFont(font), nullptr) << font;
    // The interface fonts also write the German texts.
    for (const char* font : {"font_16", "font_14"}) {
        const lv::graphics::CFont* loaded = lv::core::CFontManager::Instance()->FindFont(font);
        ASSERT_NE(loaded, nullptr) << font;
        for (const WChar letter : {u'A', u'z', u'\'', u'&', u'<', u'\u00FC', u'\u00DF', u'\u00C4'})
            EXPECT_NE(loaded->FindGlyph(letter), nullptr) << font << " " << int(letter);
    }

    lv::sound::CSoundDeclarations sounds;
    ASSERT_TRUE(sounds.Load());
    std::set<std::string> declared;
    for (u32 i = 0; i < sounds.GetCount(); ++i) {
        lv::sound::CSoundDeclarationRecord record;
        ASSERT_TRUE(sounds.GetRecord(i, record));
        declared.insert(record.m_Id.GetText());
        EXPECT_TRUE(lv::core::CFileSystem::Instance().FileExists(record.m_File.GetText()))
            << record.m_File.GetText();
    }
    for (const char* sound :
         {"gui_button_press", "gui_window_open_close", "main_menu_options", "gui_mini_game_completed",
          "main_menu", "gui_inv_show_hide", "gui_add_to_inventory", "gui_take_cursor", "gui_notepad_add",
          "gui_gui_click", "gui_extras_open", "cutscene01", "cutscene02", "cutscene03"})
        EXPECT_TRUE(declared.count(sound)) << sound;

    // The inventory's skins in the four interface looks, the band behind its items and the
    // tutorial's first tip.
    lv::misc::anim::CClipManager& clips = lv::misc::anim::CClipManager::Instance();
    ASSERT_TRUE(clips.Load());
    for (const char* clip : {"game_inventory_1", "game_inventory_2", "game_inventory_3", "game_inventory_4",
                             "game_inventory_back", "tutorial_0", "sprite_bounce", "credits"})
        EXPECT_NE(clips.FindClip(clip), nullptr) << clip;
    // The extras window's pages, its shop, its tutorial tips and the HUD's extras button.
    for (const char* clip : {"extras_main", "extras_music", "extras_achievements", "shop_back", "shop_data",
                             "achive_shopogolik", "tutorial_14", "tutorial_16", "tutorial_17", "extras_normal",
                             "extras_over"})
        EXPECT_NE(clips.FindClip(clip), nullptr) << clip;
    // Every award's popup ("achive_" and its id; "thinker" had none), and the detective popups.
    for (const char* award : {"collector", "eagle_eye", "detective", "geniy", "shopogolik", "thinker",
                              "champion", "explorer", "rescuer", "ranger", "runner", "csatle_enter",
                              "alchemist", "spider_winner", "engineer", "sniper", "detective_sniper"})
        EXPECT_NE(clips.FindClip((std::string("achive_") + award).c_str()), nullptr) << award;
}

TEST_F(DemoContent, BuildsEveryWindowWithItsNamedWidgets)
{
    LoadImages();
    lv::gui::CWidgetFactory::RegisterWidgetTypes();
    lv::core::CSettings settings;
    LoadGui(settings);
    const CWindowCase windows[] = {
        {"main_menu_window",
         {"play_button", "quit_button", "options_button", "extras_button", "welcome_label", "credits_btn"}},
        {"generic_dialog_without_title",
         {"message_label", "ok_button", "cancel_button", "yes_button", "no_button"}},
        {"generic_dialog_with_title",
         {"title_label", "message_label", "ok_button", "cancel_button", "yes_button", "no_button"}},
        {"options_window",
         {"ok_button", "cancel_button", "music_volume_slider", "sound_volume_slider", "full_screen_checkbox",
          "custom_cursor_checkbox", "preserve_aspect_ratio_checkbox"}},
        {"credits_window", {"back_btn"}},
        {"extras_window", {"back_btn", "wallpaper_ok", "wallpaper_ok_locked", "wallpaper_cancel", "lock_ok"}},
        {"main_game_window",
         {"skip_tutorial", "skip_btn", "menu_button", "menu_back_1", "menu_back_2", "menu_back_3",
          "back_button"}},
        {"game_menu_window", {"resume_btn", "options_btn", "extras_btn", "main_menu_btn"}},
        {"user_profiles", {"profiles_list", "new", "rename", "delete", "ok"}},
        {"edit_profile", {"edit", "ok", "cancel"}},
    };
    for (const CWindowCase& c : windows) {
        lv::gui::CWindow::Ptr window(new lv::gui::CWindow());
        ASSERT_TRUE(
            window->LoadWindow(settings.GetChild("GUI", true), settings.GetChild("GUITemplates", true), c.id))
            << c.id;
        for (const char* child : c.children)
            EXPECT_NE(window->FindChild(CFixedString(child), true), nullptr) << c.id << " / " << child;
    }
    // A window's buttons take their look, frames and sound from the template.
    lv::gui::CWindow::Ptr menu(new lv::gui::CWindow());
    ASSERT_TRUE(menu->LoadWindow(settings.GetChild("GUI", true), settings.GetChild("GUITemplates", true),
                                 "main_menu_window"));
    const lv::gui::CBaseWidget::Ptr play = menu->FindChild(CFixedString("play_button"), true);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetSize().X, 134.0f);
    EXPECT_EQ(play->GetSize().Y, 56.0f);
}

TEST_F(DemoContent, TheDemoQuestStartsInTheHall)
{
    LoadImages();
    qe::CQuestData& data = qe::CQuestData::Instance();
    ASSERT_TRUE(data.Load());
    ASSERT_GE(data.GetQuestCount(), 1);
    ASSERT_FALSE(data.IsBuiltFromXml()) << "the content build compiles the quest";
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("demo", nullptr, nullptr));
    ASSERT_NE(quest, nullptr);
    const qe::CScene* hall = quest->GetStartScene();
    ASSERT_NE(hall, nullptr);
    EXPECT_STREQ(hall->GetName().GetText(), "hall");
    EXPECT_EQ(hall->GetSize().X, 1366);
    EXPECT_EQ(hall->GetSize().Y, 768);
    EXPECT_EQ(hall->GetWorkArea(), CIntRect(171, 0, 1024, 768));
    ASSERT_GE(hall->GetObjectCount(), 1);
    // The first object is the nearest; the background lies behind all.
    EXPECT_STREQ(hall->GetObject(hall->GetObjectCount() - 1)->GetName().GetText(), "background");

    qe::CScriptData& scripts = qe::CScriptData::Instance();
    ASSERT_TRUE(scripts.Load());
    EXPECT_TRUE(scripts.FindQuest(CFixedString("demo")).IsValid());
}

// A player clicks what a scene shows: no two doors of a scene lie over each other, so a click
// on one never takes the player through another.
TEST_F(DemoContent, NoTwoDoorsOfASceneOverlap)
{
    LoadImages();
    qe::CQuestData& data = qe::CQuestData::Instance();
    ASSERT_TRUE(data.Load());
    std::unique_ptr<qe::CQuest> quest(data.CreateQuest("demo", nullptr, nullptr));
    ASSERT_NE(quest, nullptr);
    int doors = 0;
    for (s32 i = 0; i < quest->GetSceneCount(); ++i) {
        const qe::CScene* scene = quest->GetScene(i);
        std::vector<const qe::CSceneObject*> found;
        for (s32 j = 0; j < scene->GetObjectCount(); ++j) {
            const qe::CSceneObject* object = scene->GetObject(j);
            if (std::string(object->GetNameCStr()).rfind("door", 0) == 0)
                found.push_back(object);
        }
        doors += static_cast<int>(found.size());
        // Objects are placed by their centres.
        for (size_t a = 0; a < found.size(); ++a) {
            for (size_t b = a + 1; b < found.size(); ++b) {
                const CVector2 d = found[a]->GetPosition() + found[b]->GetPosition() * -1.0f;
                const CVector2 reach = (found[a]->GetSize() + found[b]->GetSize()) * 0.5f;
                EXPECT_FALSE(std::abs(d.X) < reach.X && std::abs(d.Y) < reach.Y)
                    << scene->GetName().GetText() << ": " << found[a]->GetNameCStr() << " and "
                    << found[b]->GetNameCStr();
            }
        }
    }
    EXPECT_GE(doors, 5) << "the hall's doors are found";
}

// The pack format promises no alignment: the demo quest read from a pack written without
// padding, its image at an odd offset, builds every scene and object as from the built pack.
TEST_F(DemoContent, TheDemoQuestReadsFromAnUnpaddedPackAtAnOddOffset)
{
    LoadImages();
    const auto describe = [](const qe::CQuestData& data) {
        std::unique_ptr<qe::CQuest> quest(data.CreateQuest("demo", nullptr, nullptr));
        EXPECT_NE(quest, nullptr);
        std::string text;
        for (s32 i = 0; quest && i < quest->GetSceneCount(); ++i) {
            const qe::CScene* scene = quest->GetScene(i);
            text += std::string(scene->GetName().GetText()) + ":";
            for (s32 j = 0; j < scene->GetObjectCount(); ++j) {
                const qe::CSceneObject* object = scene->GetObject(j);
                const char* hint = object->GetHintText();
                text += std::string(object->GetNameCStr()) + "/" + (hint ? hint : "") + "/" +
                        std::to_string(object->GetType()) + "/" + std::to_string(object->GetPosition().X) + ",";
            }
            text += "\n";
        }
        return text;
    };
    qe::CQuestData built;
    ASSERT_TRUE(built.Load());
    const std::string expected = describe(built);
    ASSERT_NE(expected.find("hall:"), std::string::npos) << expected;

    const std::string image = Text("properties/quest.bindump");
    ASSERT_FALSE(image.empty());
    CTempFolder tmp;
    lv::content::CPackWriter writer;
    writer.SetPadding(false);
    // One byte before it puts the image at an odd offset.
    ASSERT_TRUE(writer.AddFile("a", std::string("x")));
    ASSERT_TRUE(writer.AddFile("properties/quest.bindump", image));
    const std::string pack = (tmp.Path() / "odd.pack").string();
    ASSERT_TRUE(writer.WriteFile(pack));
    lv::core::CFileSystem files("");
    ASSERT_TRUE(files.MountPack(pack.c_str()));
    u32 size = 0;
    const u8* data = files.LoadFile("properties/quest.bindump", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 2, 1u);
    files.FreeFile(data);

    qe::CQuestData odd;
    ASSERT_TRUE(odd.Load(files));
    EXPECT_EQ(describe(odd), expected);
}

TEST_F(DemoContent, HoldsTheParticleEffectsTheSearchShows)
{
    LoadImages();
    lv::misc::anim::CParticleManager& particles = lv::misc::anim::CParticleManager::Instance();
    ASSERT_TRUE(particles.Load());
    // A found item's sparks and smoke: each draws a declared image and ends by itself (the
    // item list waits for the smoke to finish).
    for (const char* name : {"sparks", "hog_take_sparks", "02_05_lamp_explosion_smoke copy"}) {
        const lv::misc::anim::ParticleDefinition* definition = particles.FindParticle(name);
        ASSERT_NE(definition, nullptr) << name;
        EXPECT_NE(lv::graphics::CTextureManager::Instance().GetImage(definition->tex_id.GetText()), nullptr) << name;
        EXPECT_EQ(definition->flags & lv::misc::anim::PF_ENDLESS, 0u) << name;
        EXPECT_GT(definition->emission, 0.0f) << name;
    }
}

// Every puzzle of the story answers its solve as the puzzle hall's locks do: a block that runs
// when the puzzle's block is done says a line, shows the seal on the puzzle's plaque and, for a
// close-up, closes it after the solved board has stood a moment; and the plaque's door opens the
// solved close-up no more. A puzzle that fills a room of its own (the colouring, the chain
// reaction, the zombies) is not closed: the player leaves it by the room's way back. Read from
// quest.xml as its author wrote it. Left out, each answering
// in a shape of its own: the hidden-object search ("hog", which the search's own message and the
// task it gives answer), and the blocks of the other quests (the closing screen's button, the
// extras game's replay launcher and its copies of the puzzles, which the launcher answers with
// the time a replay took).
TEST_F(DemoContent, EveryPuzzleOfTheStoryAnswersItsSolve)
{
    lv::core::CSettings quest, strings;
    ASSERT_TRUE(quest.LoadXmlText(DemoSource("properties/quest.xml")));
    ASSERT_TRUE(strings.LoadXmlText(DemoSource("properties/strings.xml")));
    SStoryQuest story;
    for (const Group::Ptr& entry : strings.GetFirstChild().GetChildren())
        story.strings.insert(entry->GetInt("id"));
    const Group& data = quest.GetFirstChild();
    const Group* demo = data.GetChild("Structure").FindChildByAttribute("quest", "id", "demo");
    ASSERT_NE(demo, nullptr);
    for (const Group::Ptr& scene : demo->GetChildren()) {
        story.sceneOfGuid[scene->GetAttribute("guid")] = scene->GetAttribute("id");
        if (scene->GetInt("flags") & 2)
            story.closeUps.insert(scene->GetAttribute("id"));
    }
    for (const Group::Ptr& content : data.GetChildren()) {
        const auto scene = story.sceneOfGuid.find(content->GetAttribute("guid"));
        if (!NameIs(*content, "scene_content") || scene == story.sceneOfGuid.end())
            continue;
        for (const Group::Ptr& object : content->GetChild("objects").GetChildren())
            story.objects[scene->second + "/" + object->GetAttribute("id")] = object.get();
        for (const Group::Ptr& block : content->GetChild("scripts").GetChildren())
            story.blocks.emplace_back(scene->second, block.get());
    }

    int puzzles = 0;
    for (const auto& [scene, puzzle] : story.blocks) {
        if (!NameIs(*puzzle, "minigame_block") || puzzle->GetAttribute("minigame") == "hog")
            continue;
        ++puzzles;
        const std::string guid = puzzle->GetAttribute("guid");
        const std::string name = scene + " (" + puzzle->GetAttribute("minigame") + ")";
        // Other blocks may run at the same time (the labyrinth lights its way again): one of them
        // must be the whole answer.
        // The puzzle is done when its block is, or an "or" of it (the notes are read when their
        // block ends or when the player leaves their close-up).
        std::set<std::string> done = {guid};
        bool endedByLeaving = false;
        for (const auto& [orScene, either] : story.blocks)
            if (orScene == scene && NameIs(*either, "or_block") && Inputs(*either, "inputs").count(guid)) {
                done.insert(either->GetAttribute("guid"));
                for (const auto& [eventScene, event] : story.blocks)
                    endedByLeaving = endedByLeaving ||
                                     (eventScene == scene && NameIs(*event, "scene_event_block") &&
                                      event->GetAttribute("event") == "close" &&
                                      Inputs(*either, "inputs").count(event->GetAttribute("guid")));
            }
        const auto namesDone = [&done](const std::set<std::string>& inputs) {
            return std::any_of(done.begin(), done.end(), [&inputs](const std::string& g) { return inputs.count(g) != 0; });
        };
        std::string fault = " no block runs when it is done;";
        for (const auto& [answerScene, answer] : story.blocks)
            if (!fault.empty() && NameIs(*answer, "auto_action_block") && namesDone(Inputs(*answer, "unblock_inputs")))
                fault = story.AnswerFault(scene, *answer, endedByLeaving);
        if (story.closeUps.count(scene)) {
            bool door = false, kept = true;
            for (const auto& [doorScene, block] : story.blocks)
                if (NameIs(*block, "scene_block") && block->GetAttribute("scene") == scene) {
                    door = true;
                    kept = kept && namesDone(Inputs(*block, "block_inputs"));
                }
            if (door && !kept)
                fault += " its plaque still opens it once solved;";
        }
        EXPECT_EQ(fault, "") << name;
    }
    EXPECT_GE(puzzles, 40) << "the story's puzzles are found";
}
