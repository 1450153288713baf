// Every string id the game asks the table for is in every language's table of the demo: an id a
// language lacks shows the player "! string N is not found !". The ids are what reaches the table:
// the ones the game's code hands over at its call sites, the ones the content hands over (the
// quest's commands and minigame arguments, the clips, the windows and their templates, the
// searches' popups), and every id the table is asked for while the demo runs: the extras window
// with each award hovered, a game in the hall with its empty task list and its first candy, every
// item the quest gives in the open inventory under the pointer, and every scene of the story
// opened and drawn (the level's minigames are made as it starts). The run finds what reaches the
// table through a variable, whatever its constant is named, and the items' names that the
// inventory's label reads as ids.
#include "GameDemoTestSupport.h"

#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/SystemIntegration.h"
#include "game/frontend/ExtrasWindow.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/hud/Hud.h"
#include "game/hud/HudInventory.h"
#include "game/hud/HudTaskList.h"
#include "game/play/SceneStack.h"
#include "gui/BaseWindow.h"
#include "gui/CursorManager.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "support/DemoStringTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Group = lv::core::CSettingsGroup;

bool NameIs(const Group& element, const char* name)
{
    return element.GetName().CompareText(name) == 0;
}

// Where each string id is asked for: "file: what asks" for every id.
using AskedIds = std::map<s32, std::set<std::string>>;

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The game's sources, by their paths below "src/game".
std::map<std::string, std::string> GameSources()
{
    std::map<std::string, std::string> sources;
    const std::filesystem::path root = std::filesystem::path(GAME_TESTS_DIR) / "../src/game";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        sources[std::filesystem::relative(entry.path(), root).generic_string()] =
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return sources;
}

// The named integer constants of the sources ("constexpr s32 kName = 12;"), every value a name has.
std::map<std::string, std::set<s32>> SourceConstants(const std::map<std::string, std::string>& sources)
{
    std::map<std::string, std::set<s32>> constants;
    const std::string declaration = "constexpr s32 ";
    for (const auto& [path, text] : sources) {
        for (size_t at = text.find(declaration); at != std::string::npos; at = text.find(declaration, at + 1)) {
            const size_t name = at + declaration.size();
            size_t end = name;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            const size_t semicolon = text.find(';', end);
            std::string_view value = std::string_view(text).substr(end, semicolon - end);
            if (value.substr(0, 3) != " = ")
                continue;
            value = Trimmed(value.substr(3));
            if (IsNumber(value))
                constants[text.substr(name, end - name)].insert(std::atoi(std::string(value).c_str()));
        }
    }
    return constants;
}

// The integers of an array's initializer at its rows' own level ("kTable[2][3] = {{1, 2}, ...}",
// or rows of fields such as "{{x, y}, {rectangle}, 12, 13}" give 12 and 13); none is -1.
std::vector<s32> RowIntegers(const std::string& text, const std::string& name)
{
    std::vector<s32> values;
    const size_t at = text.find(" " + name + "[");
    if (at == std::string::npos)
        return values;
    s32 depth = 0;
    for (size_t i = text.find('{', at); i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}') {
            if (--depth == 0)
                break;
        } else if (depth == 2 && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-') &&
                   !IsNameChar(text[i - 1])) {
            size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const s32 value = std::atoi(text.substr(i, end - i).c_str());
            if (value >= 0)
                values.push_back(value);
            i = end - 1;
        }
    }
    return values;
}

// The string ids the game's code hands to the table at its call sites: every number or named
// constant given to a call that takes a string id, and the tables of ids. An id that reaches the
// table through a variable is found by the run below, whatever its constant is named.
AskedIds CodeStringIds(std::vector<std::string>& faults)
{
    const std::map<std::string, std::string> sources = GameSources();
    const std::map<std::string, std::set<s32>> constants = SourceConstants(sources);
    AskedIds asked;
    const auto ask = [&](const std::string& name, const std::string& where) {
        if (IsNumber(name)) {
            asked[std::atoi(name.c_str())].insert(where);
            return;
        }
        const auto constant = constants.find(name);
        if (constant == constants.end()) {
            faults.push_back(where + ": no constant " + name + " is declared");
            return;
        }
        for (s32 id : constant->second)
            asked[id].insert(where + " " + name);
    };
    // The calls that take a string id as their first argument; a full-screen puzzle's say-hint
    // of 0 is its "no text".
    const struct
    {
        const char* name;
        bool zeroIsNone;
    } takers[] = {{"GetString", false},       {"SayStringId", false},   {"ShowStringId", false},
                  {"SaySpeechBubble", false}, {"ToggleSpeechBubble", false}, {"SetMessage", false},
                  {"SetTitle", false},        {"ShowOkMessage", false}, {"SetSayHint", true},
                  {"SetFeedbackText", false}, {"SetTextId", false},     {"ShopString", false},
                  {"Text", false}};
    for (const auto& [path, text] : sources) {
        for (const auto& [taker, zeroIsNone] : takers) {
            const std::string call = std::string(taker) + "(";
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                if (at > 0 && IsNameChar(text[at - 1]))
                    continue;
                const size_t first = at + call.size();
                const size_t end = text.find_first_of(",)", first);
                std::string_view argument = Trimmed(std::string_view(text).substr(first, end - first));
                const size_t scope = argument.rfind("::");
                if (scope != std::string_view::npos)
                    argument.remove_prefix(scope + 2);
                const bool constant = argument.size() > 1 && argument[0] == 'k' &&
                                      std::isupper(static_cast<unsigned char>(argument[1])) &&
                                      std::all_of(argument.begin(), argument.end(), IsNameChar);
                if (zeroIsNone && argument == "0")
                    continue;
                if (constant || IsNumber(argument))
                    ask(std::string(argument), path + " " + taker);
            }
        }
    }
    // Tables of ids: the awards' descriptions, the shop's cups' texts.
    const struct
    {
        const char* path;
        const char* name;
        size_t count;
    } tables[] = {{"frontend/ExtrasWindow.cpp", "kTextIds", 30}, {"frontend/ShopWindow.cpp", "kCups", 29}};
    for (const auto& table : tables) {
        const auto source = sources.find(table.path);
        const std::vector<s32> ids =
            source == sources.end() ? std::vector<s32>() : RowIntegers(source->second, table.name);
        if (ids.size() != table.count)
            faults.push_back(std::string(table.path) + ": " + table.name + " holds " + std::to_string(ids.size()) +
                             " ids, not " + std::to_string(table.count));
        for (s32 id : ids)
            asked[id].insert(std::string(table.path) + " " + table.name);
    }
    return asked;
}

// Every '$' reference of a text, as the table expands it ("$$" is a '$', a '$' before no digit
// names string 0).
void References(const std::string& text, const std::string& where, AskedIds& asked)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '$') {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        asked[std::atoi(text.substr(i + 1, end - i - 1).c_str())].insert(where);
        i = end - 1;
    }
}

// The string ids an element and its children ask for: the '$' references of every attribute,
// and in the quest the lines said, the tasks, the minigames' hint and answer lines, and the
// searched objects' names.
void ContentIds(const Group& element, const std::string& file, AskedIds& asked)
{
    const std::string where = file + " <" + element.GetName().GetText() + ">";
    for (const Group::CAttribute& attribute : element.GetAttributes())
        References(attribute.Value.GetString(), where, asked);
    const auto number = [&](const char* attribute) {
        const std::string& value = element.GetAttribute(attribute);
        if (IsNumber(value))
            asked[std::atoi(value.c_str())].insert(where + " " + attribute);
    };
    if (NameIs(element, "say") || NameIs(element, "say_bubble"))
        number("a1");
    if (NameIs(element, "add_task"))
        number("a2");
    if (NameIs(element, "argument")) {
        const std::string& key = element.GetAttribute("key");
        if (key.rfind("say_", 0) == 0 || key.find("feedback") != std::string::npos)
            number("value");
    }
    number("hint");
    number("sayID");
    const std::string name = element.GetAttribute("id");
    if (name.find("Text_hog_") != std::string::npos)
        asked[std::atoi(name.substr(name.rfind('_') + 1).c_str())].insert(where + " " + name);
    for (const Group::Ptr& child : element.GetChildren())
        ContentIds(*child, file, asked);
}

// The ids the table is asked for while the run records them, each with the steps that asked.
AskedIds* g_RunAsked = nullptr;
std::string g_RunStep;

void RecordAsked(s32 id)
{
    if (g_RunAsked)
        (*g_RunAsked)[id].insert("the run: " + g_RunStep);
}

// The scene paths ("scene/object") of the items the quest's commands give the inventory.
std::vector<std::string> GivenItems(const Group& quest)
{
    std::map<std::string, std::string> sceneOfGuid;
    const std::function<void(const Group&)> scenes = [&](const Group& element) {
        if (NameIs(element, "scene"))
            sceneOfGuid[element.GetAttribute("guid")] = element.GetAttribute("id");
        for (const Group::Ptr& child : element.GetChildren())
            scenes(*child);
    };
    scenes(quest);
    std::vector<std::string> items;
    const std::function<void(const Group&, const std::string&)> gives = [&](const Group& element,
                                                                            const std::string& scene) {
        for (const char* command : {"take", "take_to_cursor", "take_special", "take_interactive"})
            if (NameIs(element, command)) {
                const std::string& item = element.GetAttribute("a1");
                items.push_back(item.find('/') == std::string::npos ? scene + "/" + item : item);
            }
        for (const Group::Ptr& child : element.GetChildren())
            gives(*child, scene);
    };
    for (const Group::Ptr& child : quest.GetChildren())
        if (NameIs(*child, "scene_content"))
            gives(*child, sceneOfGuid[child->GetAttribute("guid")]);
    return items;
}

class DemoContent : public gamedemotest::GameDemoFixture
{
protected:
    void TearDown() override
    {
        lv::core::CStringTable::SetLookupObserver(nullptr);
        g_RunAsked = nullptr;
        GameDemoFixture::TearDown();
    }
    // One frame of the widget drawn.
    void DrawOnce(lv::gui::CBaseWidget& widget)
    {
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(0xFF000000u));
        widget.Draw(renderer);
        renderer.Flush();
        renderer.EndFrame();
    }
    // The pointer moved to a design point: the system's cursor in the window (which the HUD
    // reads), the cursor manager and the dispatcher.
    void MoveTo(const CPoint2i& point)
    {
        if (lv::core::CSystemIntegration* platform = lv::core::CSystemIntegration::Current()) {
            lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
            const CVector2 scale = *renderer.GetAspectScale();
            const CFloatRect view = renderer.GetViewportRect();
            CPoint2i screen(static_cast<s32>(view.X + static_cast<float>(point.X) * scale.X + 0.5f),
                            static_cast<s32>(view.Y + static_cast<float>(point.Y) * scale.Y + 0.5f));
            platform->ClientToScreen(screen);
            platform->SetCursorPos(screen);
        }
        lv::gui::CCursorManager::Instance().SetMousePosition(point);
        m_Application->GetInputDispatcher().DispatchMouseMove(point, 0, 0);
    }
    void ClickAt(const CPoint2i& point)
    {
        lv::gui::CInputDispatcher& dispatcher = m_Application->GetInputDispatcher();
        dispatcher.DispatchMouseMove(point, 0, 0);
        dispatcher.DispatchMouseDown(point, 0, 0, 0);
        dispatcher.DispatchMouseUp(point, 0, 0, 0);
        dispatcher.Update();
    }

    // The extras window opened from the main menu, its awards' page, each award under the pointer.
    void RunTheExtras()
    {
        g_RunStep = "the extras' awards";
        const game::CMainMenuWindow::Ptr menu(new game::CMainMenuWindow(true, false, false, false));
        m_Application->SetRootWidget(menu);
        m_Application->GetInputDispatcher().Update();
        const lv::gui::CBaseWidget::Ptr button = menu->FindChild(CFixedString("extras_button"), true);
        ASSERT_TRUE(button);
        const CVector2 at = button->GetPosition(true) + button->GetSize() * 0.5f;
        ClickAt(CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y)));
        auto* extras = dynamic_cast<game::CExtrasWindow*>(menu->GetModalWindow().get());
        ASSERT_NE(extras, nullptr);
        ClickAt(CPoint2i(735, 210));
        ASSERT_EQ(extras->GetPage(), game::CExtrasWindow::kPageAchievements);
        std::set<s32> hovered;
        for (s32 y = 0; y < 768; y += 10)
            for (s32 x = 0; x < 1366; x += 10) {
                MoveTo(CPoint2i(x, y));
                const s32 award = extras->GetHoveredAchievement();
                if (award >= 0 && hovered.insert(award).second)
                    DrawOnce(*extras);
            }
        EXPECT_EQ(hovered.size(), static_cast<size_t>(game::CExtrasWindow::kAchievementCount));
    }

    // A game in the hall: the task list before any task, the first candy's message, every item the
    // quest gives in the open inventory under the pointer, every scene of the story opened.
    void RunTheGame(const std::vector<std::string>& items)
    {
        g_RunStep = "the hall";
        StartHall();
        ASSERT_FALSE(HasFatalFailure());
        game::CHud& hud = m_Window->GetHud();
        g_RunStep = "the task list before any task";
        hud.GetTaskList().ShowBox(2000);
        Frame(16);
        DrawOnce(*m_Window);
        g_RunStep = "the first candy";
        qe::CQuest* quest = m_Window->GetQuest();
        const s32 candies = hud.GetSymbolCounter().GetShownCount();
        // The hall's bunch of candies at (1000, 600).
        DispatchClick(CPoint2i(1000, 600));
        EXPECT_GT(hud.GetSymbolCounter().GetShownCount(), candies) << "the candy is not counted";
        for (s32 i = 0; i < 150; ++i)
            Frame(16);
        DrawOnce(*m_Window);
        // The message, then its OK.
        const lv::gui::CBaseWindow::Ptr message = m_Window->GetModalWindow();
        ASSERT_TRUE(message) << "no message for the first candy";
        DrawOnce(*message);
        const lv::gui::CBaseWidget::Ptr ok = message->FindChild(CFixedString("ok_button"), true);
        ASSERT_TRUE(ok);
        message->OnEvent("pressed", ok.get());
        for (s32 i = 0; i < 60 && m_Window->GetModalWindow(); ++i)
            Frame(16);
        ASSERT_FALSE(m_Window->GetModalWindow());

        g_RunStep = "the inventory's label over each item";
        game::CHudInventory& inventory = hud.GetInventory();
        for (const std::string& path : items) {
            qe::CSceneObject* item = quest->FindObjectByPath(path.c_str());
            EXPECT_NE(item, nullptr) << path;
            if (item)
                inventory.AddItem(item, false);
        }
        inventory.Open(true);
        for (s32 i = 0; i < 40; ++i)
            Frame(16);
        ASSERT_EQ(inventory.GetState(), game::CHudInventory::kOpen);
        for (s32 i = 0; i < inventory.GetShownCount(); ++i) {
            const CVector2 cell = inventory.GetCellScreenPosition(i);
            // Drawn before the next update: this move puts the system's pointer on the nearest
            // window pixel, which may lie in the design pixel beside the dispatched one, and the
            // update drops the hover when the pointer is found elsewhere.
            MoveTo(CPoint2i(static_cast<s32>(cell.X), static_cast<s32>(cell.Y)));
            DrawOnce(*m_Window);
        }
        inventory.Close();

        for (s32 i = 0; i < quest->GetSceneCount(); ++i) {
            qe::CScene* scene = quest->GetScene(i);
            const std::string name = scene->GetName().GetText();
            g_RunStep = "the scene " + name;
            m_Window->OpenScene(name.c_str(), false, false);
            for (s32 f = 0; f < kFadeFrames; ++f)
                Frame(16);
            DrawOnce(*m_Window);
            if (scene->HasFlags(qe::CScene::kMiniscene))
                m_Window->GetSceneStack().CloseScene(name.c_str());
        }
    }
};

} // namespace

TEST_F(DemoContent, EveryLanguageHoldsEveryStringTheGameAsksFor)
{
    std::vector<std::string> faults;
    AskedIds asked = CodeStringIds(faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    ASSERT_GT(asked.size(), 30u) << "the code's string ids are found";
    lv::core::CSettings quest;
    for (const char* file : {"game.xml", "properties/quest.xml", "properties/clips.xml", "properties/gui.xml",
                             "properties/guitemplates.xml", "properties/hog_popup_commnds.xml",
                             "properties/cutscenes.xml", "properties/symbols.xml", "properties/tracks.xml"}) {
        lv::core::CSettings content;
        ASSERT_TRUE(content.LoadXmlText(demostrings::DemoSource(file))) << file;
        ContentIds(content.GetFirstChild(), file, asked);
    }
    ASSERT_TRUE(quest.LoadXmlText(demostrings::DemoSource("properties/quest.xml")));
    const std::vector<std::string> items = GivenItems(quest.GetFirstChild());
    ASSERT_FALSE(items.empty());

    g_RunAsked = &asked;
    lv::core::CStringTable::SetLookupObserver(RecordAsked);
    ASSERT_NO_FATAL_FAILURE(RunTheExtras());
    ASSERT_NO_FATAL_FAILURE(RunTheGame(items));
    lv::core::CStringTable::SetLookupObserver(nullptr);
    g_RunAsked = nullptr;

    std::vector<std::string> codes = demostrings::DemoLanguages();
    codes.insert(codes.begin(), "");
    for (const std::string& code : codes) {
        const demostrings::CLanguageTable table(code.c_str(), GAME_DEMO_PACK);
        for (const auto& [id, where] : asked) {
            if (table.Has(id))
                continue;
            std::string askers;
            for (const std::string& one : where)
                askers += "\n  " + one;
            ADD_FAILURE() << (code.empty() ? "English" : code) << " lacks string " << id
                          << ", asked for by:" << askers;
        }
    }
}
