#pragma once
// Small quests made from a seed, played through the game window by generated player input, and
// every image the game builds on the way continued as the player continues it: the image is the
// save file, a fresh game window starts as Play starts it, and it is given the same input from
// the image's moment on (the rest of that frame, then every later frame with the same times).
// The two games are compared at every frame until both have settled (no tree runs, no scene
// change is under way), and from then on wherever either has settled: the blocks, the trees and
// where they stand, what is ready, the objects, the scene stack, the scene change under way, the
// HUD's mode, cursor item and saved pieces (the inventory, the hint's charge, the notes, the
// tasks, the map, the guide's pages, the searches), the minigames and the autosave countdown. An
// image that held what a load drops (an item on the cursor, a HUD mode) is compared with the game
// played again that dropped the same at the image's moment. At every frame end of the game
// played on where the scripts are idle, the last image must hold the game as it stands. The
// game-play test and the fuzz target share it; it reports instead of asserting.
#include "app/Application.h"
#include "core/FixedString.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/TextConvert.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/play/GameCommands.h"
#include "game/play/GameWindow.h"
#include "game/play/Minigame.h"
#include "game/play/MinigameManager.h"
#include "game/play/MinisceneView.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "gui/InputDispatcher.h"
#include "platform/SystemInfo.h"
#include "qe/ActionBlock.h"
#include "qe/BlockBase.h"
#include "qe/BlockInputSet.h"
#include "qe/CommandBase.h"
#include "qe/HintIndex.h"
#include "qe/MinigameBlock.h"
#include "qe/MinigameFactory.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneBlock.h"
#include "qe/SceneEventBlock.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptData.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptSet.h"
#include "support/GameWindowServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gameplay {

// Random choices: the given bytes first (a fuzzer steers through them), then a generator seeded
// by the seed and those bytes.
class CPlayChoices
{
public:
    explicit CPlayChoices(u64 seed, const u8* bytes = nullptr, size_t size = 0) : m_Bytes(bytes), m_Size(size)
    {
        m_State = seed ^ 0x243F6A8885A308D3ull;
        for (size_t i = 0; i < size; ++i)
            m_State = (m_State ^ bytes[i]) * 0x100000001B3ull;
    }
    u32 Next()
    {
        if (m_At < m_Size)
            return m_Bytes[m_At++];
        m_State += 0x9E3779B97F4A7C15ull;
        u64 z = m_State;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<u32>((z ^ (z >> 31)) >> 8);
    }
    u32 Below(u32 n) { return n == 0 ? 0 : Next() % n; }
    bool Chance(u32 percent) { return Below(100) < percent; }
    template <typename T> const T& Pick(const std::vector<T>& from)
    {
        return from[Below(static_cast<u32>(from.size()))];
    }

private:
    const u8* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    u64 m_State;
};

// The first word of a state line: the part of the state it tells.
inline std::string PartOf(const std::string& line)
{
    return line.substr(0, line.find_first_of(": "));
}

// The state without the lines of those parts.
inline std::string WithoutParts(const std::string& state, const std::set<std::string>& skip)
{
    if (skip.empty())
        return state;
    std::string out;
    std::stringstream stream(state);
    for (std::string line; std::getline(stream, line);)
        if (skip.count(PartOf(line)) == 0)
            out += line + "\n";
    return out;
}

// The lines of each that the other lacks (- the first's, + the second's); `kind` gets the parts
// they belong to.
inline std::string StateDifference(const std::string& played, const std::string& continued, std::string& kind)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::stringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            out.push_back(line);
        return out;
    };
    const std::vector<std::string> a = lines(played), b = lines(continued);
    std::set<std::string> parts;
    std::string out = "--- the lines that differ:\n";
    for (const std::string& line : a)
        if (std::find(b.begin(), b.end(), line) == b.end()) {
            out += "- " + line + "\n";
            parts.insert(PartOf(line));
        }
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end()) {
            out += "+ " + line + "\n";
            parts.insert(PartOf(line));
        }
    for (const std::string& p : parts)
        kind += (kind.empty() ? "" : "+") + p;
    return out;
}

// ---- the quest ----

constexpr s32 kAreas = 4;
constexpr s32 kItems = 2;
// A close-up's size and where its view lies on the 1366 x 768 screen.
constexpr s32 kCloseUpWidth = 600;
constexpr s32 kCloseUpHeight = 400;
// Outside every close-up's frame and away from the objects, the HUD and the menu button.
constexpr s32 kOutsideX = 60;
constexpr s32 kOutsideY = 400;

struct SPlayObject
{
    std::string name;
    bool item = false;
    s32 x = 0, y = 0; // the centre, in scene coordinates
};

struct SPlayScene
{
    std::string name;
    bool closeUp = false;
    bool puzzle = false; // has a minigame block: its spot "pz" solves it
    // Else the area whose release solves it (the press goes on to the scene).
    std::string release;
    std::vector<SPlayObject> objects;
    // The objects the scene's blocks are used through, and the puzzle's spot.
    std::vector<std::string> used;
    // The objects of the scene's inventory search, as XML (see CPlayContentMaker::AddSearch).
    std::string searchObjects;
};

// A quest's content: its scenes, and the quest XML the game's loaders build it from.
struct SPlayContent
{
    std::vector<SPlayScene> scenes;
    std::string xml;
    std::string description;
    // Made with the HUD's commands and played with clicks on the HUD (see CPlayContentMaker).
    bool hud = false;
};

// The map's locations the main scenes are named after (with `hud`), from two chapters and none
// visited at the start; the special objects the map counts for each, by the scenes they lie in.
inline const char* const kPlayMapScenes[] = {"POND", "BRIDGE", "USHER"};
inline const char* PlaySymbols()
{
    return R"(<?xml version="1.0"?>
<symbols>
  <location id="POND"><symbol id="POND"/><symbol id="c0"/></location>
  <location id="BRIDGE"><symbol id="BRIDGE"/><symbol id="c1"/></location>
  <location id="USHER"><symbol id="USHER"/></location>
</symbols>)";
}

class CPlayContentMaker
{
public:
    // `shapes`: besides the random blocks, now and then the small shapes below that random lists
    // seldom make (see AddShapes); the seeds the fixed rows name were found without them.
    // `hud`: the main scenes are the map's locations, the trees also add and remove tasks, add
    // numbered notes and collect special objects, half the puzzles are solved by a release over
    // an area, whose press goes on to the scene, and now and then a press and a release fire in
    // one click (see AddPressAndRelease); the fixed rows' seeds were found without.
    // `searches` (with `hud`): now and then a scene holds an inventory search (see AddSearch).
    explicit CPlayContentMaker(CPlayChoices& choices, bool shapes = false, bool hud = false,
                               bool searches = false)
        : m_In(choices), m_Shapes(shapes), m_Hud(hud), m_Searches(searches && hud)
    {
    }

    SPlayContent Make()
    {
        SPlayContent content;
        content.hud = m_Hud;
        const s32 mains = 2 + static_cast<s32>(m_In.Below(2));
        const s32 closeUps = 1 + static_cast<s32>(m_In.Below(2));
        for (s32 i = 0; i < mains + closeUps; ++i) {
            SPlayScene scene;
            scene.closeUp = i >= mains;
            scene.name = (scene.closeUp ? "c" : "m") + std::to_string(scene.closeUp ? i - mains : i);
            if (m_Hud && !scene.closeUp)
                scene.name = kPlayMapScenes[i];
            content.scenes.push_back(scene);
        }
        m_Scenes = &content.scenes;
        // Every block's kind first, so that any list may name any block of the quest.
        for (size_t s = 0; s < content.scenes.size(); ++s) {
            const s32 count = content.scenes[s].closeUp ? 1 + static_cast<s32>(m_In.Below(3))
                                                        : 2 + static_cast<s32>(m_In.Below(5));
            for (s32 b = 0; b < count; ++b) {
                static constexpr EKind kKinds[] = {
                    EKind::Action,     EKind::Action, EKind::Action, EKind::Environment, EKind::AutoAction,
                    EKind::AutoAction, EKind::Scene,  EKind::Scene,  EKind::Minigame,    EKind::SceneEvent,
                    EKind::SceneEvent, EKind::Group,  EKind::Cycle,  EKind::Cycle,       EKind::Or};
                m_Kinds.push_back(kKinds[m_In.Below(static_cast<u32>(std::size(kKinds)))]);
                m_SceneOf.push_back(static_cast<s32>(s));
                if (m_Kinds.back() == EKind::Minigame && !content.scenes[s].puzzle) {
                    SPlayScene& scene = content.scenes[s];
                    scene.puzzle = true;
                    if (m_Hud && m_In.Chance(50))
                        scene.release = "a" + std::to_string(m_In.Below(kAreas));
                    scene.used.push_back(scene.release.empty() ? "pz" : scene.release);
                }
            }
        }
        for (SPlayScene& scene : content.scenes)
            PlaceObjects(scene);
        std::vector<std::string> scripts(content.scenes.size());
        for (size_t b = 0; b < m_Kinds.size(); ++b) {
            std::string line;
            scripts[static_cast<size_t>(m_SceneOf[b])] += MakeBlock(static_cast<u32>(b), line);
            content.description += line + "\n";
        }
        if (m_Shapes)
            AddShapes(scripts, content.description);
        if (m_Hud)
            AddPressAndRelease(scripts, content.description);
        if (m_Searches)
            AddSearch(scripts, content.description);
        content.xml = QuestXml(content.scenes, scripts);
        return content;
    }

    // The objects of a scene at their places: areas a0..a3 in a row, the items it0 and it1 (images,
    // taken by commands) below them, and the puzzle's spot "pz" where the scene has a puzzle.
    static void PlaceObjects(SPlayScene& scene)
    {
        const s32 left = scene.closeUp ? 90 : 300, step = scene.closeUp ? 140 : 220;
        const s32 top = scene.closeUp ? 120 : 300;
        for (s32 a = 0; a < kAreas; ++a)
            scene.objects.push_back({"a" + std::to_string(a), false, left + step * a, top});
        for (s32 i = 0; i < kItems; ++i)
            scene.objects.push_back({"it" + std::to_string(i), true, left + step * i, top + 130});
        if (scene.puzzle && scene.release.empty())
            scene.objects.push_back({"pz", false, scene.closeUp ? 500 : 1100, scene.closeUp ? 320 : 520});
    }

    // The quest XML of those scenes and their blocks' XML.
    static std::string QuestXml(const std::vector<SPlayScene>& scenes,
                                const std::vector<std::string>& scripts)
    {
        std::string structure, contents;
        for (size_t s = 0; s < scenes.size(); ++s) {
            const SPlayScene& scene = scenes[s];
            const std::string guid = "S" + std::to_string(s);
            const std::string size =
                scene.closeUp ? std::to_string(kCloseUpWidth) + " " + std::to_string(kCloseUpHeight)
                              : "1366 768";
            structure += "<scene id=\"" + scene.name + "\" guid=\"" + guid + "\" flags=\"" +
                         (scene.closeUp ? "2" : (s == 0 ? "1" : "0")) + "\" size=\"" + size +
                         "\" work_area=\"0 0 " + size + "\"/>";
            std::string objects;
            for (size_t o = 0; o < scene.objects.size(); ++o) {
                const SPlayObject& object = scene.objects[o];
                const std::string id = "O" + std::to_string(s) + "x" + std::to_string(o);
                const std::string at = std::to_string(object.x) + " " + std::to_string(object.y);
                if (object.item) {
                    objects += "<image id=\"" + object.name + "\" guid=\"" + id +
                               "\" image_id=\"gameplay_item\" color=\"-1\" offset=\"" + at +
                               "\" size=\"30 30\"/>";
                    continue;
                }
                const std::string l = std::to_string(object.x - 20), r = std::to_string(object.x + 20),
                                  t = std::to_string(object.y - 20), b = std::to_string(object.y + 20);
                objects += "<area id=\"" + object.name + "\" guid=\"" + id + "\" offset=\"" + at +
                           "\" size=\"40 40\"><point offset=\"" + l + " " + t + "\"/><point offset=\"" + r +
                           " " + t + "\"/><point offset=\"" + r + " " + b + "\"/><point offset=\"" + l + " " +
                           b + "\"/></area>";
            }
            objects += scene.searchObjects;
            contents += "<scene_content guid=\"" + guid + "\"><objects>" + objects + "</objects><scripts>" +
                        (s < scripts.size() ? scripts[s] : std::string()) + "</scripts></scene_content>";
        }
        return "<?xml version=\"1.0\"?><quest_data><Structure><quest id=\"q0\">" + structure +
               "</quest></Structure>" + contents + "</quest_data>";
    }

private:
    enum class EKind
    {
        Action,
        Environment,
        AutoAction,
        Scene,
        Minigame,
        SceneEvent,
        Group,
        Cycle,
        Or,
    };

    static std::string Guid(u32 index) { return "B" + std::to_string(index + 1); }
    const SPlayScene& SceneAt(s32 s) const { return (*m_Scenes)[static_cast<size_t>(s)]; }
    std::string AnyArea() { return "a" + std::to_string(m_In.Below(kAreas)); }
    // An area that a block of the scene is used through, noted for the player's clicks.
    std::string UsedArea(s32 scene)
    {
        const std::string area = AnyArea();
        std::vector<std::string>& used = (*m_Scenes)[static_cast<size_t>(scene)].used;
        if (std::find(used.begin(), used.end(), area) == used.end())
            used.push_back(area);
        return area;
    }
    std::string AnyItemName() { return "it" + std::to_string(m_In.Below(kItems)); }
    s32 AnyScene() { return static_cast<s32>(m_In.Below(static_cast<u32>(m_Scenes->size()))); }
    // An item's path as the cursor names it: "scene/item"; mostly one of the scene's own, which
    // its commands put on the cursor.
    std::string AnyItemPath(s32 scene)
    {
        const std::string where = SceneAt(m_In.Chance(60) ? scene : AnyScene()).name;
        return where + "/" + AnyItemName();
    }
    s32 AnyOtherScene(s32 scene, bool closeUpsMostly)
    {
        std::vector<s32> targets;
        for (size_t s = 0; s < m_Scenes->size(); ++s)
            if (static_cast<s32>(s) != scene &&
                (!closeUpsMostly || (*m_Scenes)[s].closeUp || m_In.Chance(30)))
                targets.push_back(static_cast<s32>(s));
        return targets.empty() ? -1 : m_In.Pick(targets);
    }

    // 0 to max guids of blocks of the quest (now and then the block's own).
    std::string List(const char* name, u32 max, std::string& line)
    {
        const u32 count = m_In.Below(max + 1);
        if (count == 0)
            return "";
        std::string xml = std::string("<") + name + ">";
        line += std::string(" ") + name + "{";
        for (u32 i = 0; i < count; ++i) {
            const std::string guid = Guid(m_In.Below(static_cast<u32>(m_Kinds.size())));
            xml += "<i guid=\"" + guid + "\"/>";
            line += (i ? "," : "") + guid;
        }
        line += "}";
        return xml + "</" + name + ">";
    }
    std::string Members(u32 max, std::string& line)
    {
        const u32 count = 1 + m_In.Below(max);
        std::string xml = "<column>";
        line += " members{";
        for (u32 i = 0; i < count; ++i) {
            const std::string guid = Guid(m_In.Below(static_cast<u32>(m_Kinds.size())));
            xml += "<i guid=\"" + guid + "\"/>";
            line += (i ? "," : "") + guid;
        }
        line += "}";
        return xml + "</column>";
    }

    // One command of a tree run in that scene, as XML and as its line.
    std::string Command(s32 scene, std::string& line)
    {
        const auto named = [&line](const std::string& name, const std::vector<std::string>& arguments) {
            std::string xml = "<" + name;
            line += name;
            for (size_t a = 0; a < arguments.size(); ++a) {
                xml += " a" + std::to_string(a + 1) + "=\"" + arguments[a] + "\"";
                line += " " + (arguments[a].empty() ? std::string("''") : arguments[a]);
            }
            line += ";";
            return xml + "/>";
        };
        const std::string where = SceneAt(AnyScene()).name;
        switch (m_In.Below(m_Hud ? 24 : 20)) {
        case 0:
        case 1:
            return named("show", {where + "/" + (m_In.Chance(60) ? AnyArea() : AnyItemName())});
        case 2:
        case 3:
            return named("hide", {where + "/" + (m_In.Chance(60) ? AnyArea() : AnyItemName())});
        case 4:
        case 5:
        case 6: {
            // Waits timed by the clock: a frame, a few frames, up to most of a second.
            static const s32 kWaits[] = {16, 20, 50, 100, 170, 300, 600};
            return named("sleep", {std::to_string(kWaits[m_In.Below(static_cast<u32>(std::size(kWaits)))])});
        }
        case 7:
        case 8:
            return named("take", {where + "/" + AnyItemName()});
        case 9:
            return named("take_to_cursor", {"", AnyItemName()});
        case 10:
            return named("clear_cursor", {});
        case 11:
            return named("remove", {where + "/" + AnyItemName()});
        case 12:
        case 13:
        case 14: {
            const s32 target = AnyOtherScene(scene, !m_In.Chance(40));
            if (target < 0)
                return named("sleep", {"16"});
            return named("open_scene", {SceneAt(target).name});
        }
        case 15: {
            const s32 target = AnyOtherScene(scene, false);
            if (target < 0)
                return named("sleep", {"16"});
            return named("open_scene_no_fade", {SceneAt(target).name, "false"});
        }
        case 16: {
            std::vector<s32> closeUps;
            for (size_t s = 0; s < m_Scenes->size(); ++s)
                if ((*m_Scenes)[s].closeUp)
                    closeUps.push_back(static_cast<s32>(s));
            return named("close_miniscene", {SceneAt(m_In.Pick(closeUps)).name});
        }
        case 17:
            return named("add_note", {"note" + std::to_string(m_In.Below(3))});
        case 18:
            return named("lock_map_scene", {SceneAt(AnyScene()).name, m_In.Chance(50) ? "true" : "false"});
        case 19:
            // Rare: the HUD hidden for good, and a save asked for by the command itself.
            if (m_In.Chance(30))
                return named("disable_hide_hud", {});
            return named("sleep", {"33"});
        case 20:
        case 21:
            return named("add_task", {m_In.Chance(70) ? "true" : "false", std::to_string(1 + m_In.Below(4))});
        case 22:
            // The map counts it for the location of the command's scene.
            return named("take_special", {AnyItemName()});
        default:
            return named("add_note", {std::to_string(1 + m_In.Below(9))});
        }
    }

    // Empty now and then; otherwise one command or a sequence of two to four.
    std::string Tree(s32 scene, u32 emptyPercent, std::string& line, const char* name)
    {
        if (m_In.Chance(emptyPercent))
            return "";
        line += std::string(" ") + name + "[";
        const u32 count = 1 + m_In.Below(4);
        std::string xml;
        if (count == 1)
            xml = Command(scene, line);
        else {
            xml = "<sequence>";
            for (u32 i = 0; i < count; ++i)
                xml += Command(scene, line);
            xml += "</sequence>";
        }
        line += "]";
        return xml;
    }
    std::string Wrapped(const char* element, const std::string& tree)
    {
        return tree.empty() ? "" : std::string("<") + element + ">" + tree + "</" + element + ">";
    }

    std::string MakeBlock(u32 index, std::string& line)
    {
        const s32 scene = m_SceneOf[index];
        const std::string guid = Guid(index);
        const std::string head = "guid=\"" + guid + "\" id=\"b" + std::to_string(index + 1) + "\"";
        line = "b" + std::to_string(index + 1) + " (" + guid + ") in " + SceneAt(scene).name + ":";
        switch (m_Kinds[index]) {
        case EKind::Action: {
            const std::string object = UsedArea(scene);
            const std::string item = m_In.Chance(30) ? AnyItemPath(scene) : "";
            line += " action on " + object + (item.empty() ? "" : " with " + item);
            std::string xml =
                "<action_block " + head + " object=\"" + object + "\" active_object=\"" + item + "\">";
            xml += List("condition_inputs", 2, line);
            xml += List("unblock_inputs", 1, line);
            xml += Wrapped("correct_commands", Tree(scene, 10, line, "correct"));
            if (m_In.Chance(30))
                xml += Wrapped("incorrect_commands", Tree(scene, 0, line, "incorrect"));
            if (m_In.Chance(25)) {
                const std::string other = m_In.Chance(50) ? AnyItemPath(scene) : "";
                line += " set(" + other + ")";
                xml +=
                    "<commands active_object=\"" + other + "\">" + Tree(scene, 0, line, "") + "</commands>";
            }
            return xml + "</action_block>";
        }
        case EKind::Environment: {
            const std::string object = UsedArea(scene);
            const std::string item = m_In.Chance(70) ? "" : AnyItemPath(scene);
            line += " environment on " + object;
            std::string xml = "<environment_block " + head + " object=\"" + object + "\">";
            xml += List("block_inputs", 2, line);
            xml += List("unblock_inputs", 2, line);
            line += " set(" + item + ")";
            xml += "<commands active_object=\"" + item + "\">" + Tree(scene, 30, line, "") + "</commands>";
            return xml + "</environment_block>";
        }
        case EKind::AutoAction: {
            line += " auto";
            std::string xml = "<auto_action_block " + head + ">" + List("unblock_inputs", 2, line);
            xml += Wrapped("commands", Tree(scene, 20, line, "commands"));
            return xml + "</auto_action_block>";
        }
        case EKind::Scene: {
            const std::string object = UsedArea(scene);
            s32 target = AnyOtherScene(scene, false);
            if (target < 0)
                target = scene;
            line += " door on " + object + " to " + SceneAt(target).name;
            std::string xml =
                "<scene_block " + head + " object=\"" + object + "\" scene=\"" + SceneAt(target).name + "\">";
            xml += List("block_inputs", 2, line);
            xml += List("unblock_inputs", 2, line);
            if (m_In.Chance(25))
                xml += Wrapped("preopen_commands", Tree(scene, 0, line, "pre"));
            if (m_In.Chance(50))
                xml += Wrapped("postopen_commands", Tree(scene, 0, line, "post"));
            return xml + "</scene_block>";
        }
        case EKind::Minigame: {
            const std::string& release = SceneAt(scene).release;
            line += release.empty() ? " puzzle" : " puzzle solved by a release over " + release;
            std::string xml = "<minigame_block " + head + " minigame=\"" +
                              (release.empty() ? "gameplay_puzzle" : "gameplay_release_" + release) + "\">";
            xml += List("unblock_inputs", 2, line);
            xml += List("condition_inputs", 1, line);
            if (m_In.Chance(30))
                xml += Wrapped("commands", Tree(scene, 0, line, "commands"));
            return xml + "</minigame_block>";
        }
        case EKind::SceneEvent: {
            const bool open = m_In.Chance(60);
            line += open ? " opened" : " closed";
            std::string xml = "<scene_event_block " + head + " event=\"" + (open ? "open" : "close") + "\">";
            xml += List("unblock_inputs", 1, line);
            xml += Wrapped("commands", Tree(scene, 40, line, "commands"));
            return xml + "</scene_event_block>";
        }
        case EKind::Group: {
            line += " group";
            std::string xml = "<group " + head + ">";
            // One choice after the other: the operands of + are evaluated in no set order.
            xml += List("block_inputs", 1, line);
            xml += List("unblock_inputs", 2, line);
            xml += Members(2, line);
            return xml + "</group>";
        }
        case EKind::Cycle: {
            line += " cycle";
            std::string xml = "<cycle " + head + ">";
            xml += List("block_inputs", 1, line);
            xml += List("unblock_inputs", 1, line);
            xml += List("loop_blocks", 2, line);
            xml += Members(2, line);
            return xml + "</cycle>";
        }
        case EKind::Or:
            line += " or";
            return "<or_block " + head + ">" + List("inputs", 3, line) + "</or_block>";
        }
        return "";
    }

    // A block added after the random ones, whose lists only the shapes' own blocks name.
    std::string Added(EKind kind, s32 scene, std::string& guid)
    {
        m_Kinds.push_back(kind);
        m_SceneOf.push_back(scene);
        guid = Guid(static_cast<u32>(m_Kinds.size() - 1));
        return "guid=\"" + guid + "\" id=\"b" + std::to_string(m_Kinds.size()) + "\"";
    }
    static std::string Inputs(const char* name, const std::vector<std::string>& guids)
    {
        std::string xml = std::string("<") + name + ">";
        for (const std::string& guid : guids)
            xml += "<i guid=\"" + guid + "\"/>";
        return xml + "</" + name + ">";
    }
    std::string Sleep(std::string& line)
    {
        static const s32 kWaits[] = {50, 100, 170, 300};
        const std::string ms = std::to_string(kWaits[m_In.Below(static_cast<u32>(std::size(kWaits)))]);
        line += " sleep " + ms + ";";
        return "<sleep a1=\"" + ms + "\"/>";
    }

    // Shapes of a few blocks each, put in now and then:
    // - A block that runs again in its own notice: an auto action (a wait and a command) started by
    //   the first refresh, and a cycle that resets it when it is done, so that it starts its
    //   commands again from inside the update that ended them; a later scene's auto action, done
    //   when the first run is, blocks it then, so it runs twice. The image of its first end is
    //   built in the middle of the frame's pass over the blocks, with a tree started behind the
    //   pass and at the block that built it.
    // - A close-up whose close event goes through three event blocks, each freed by the one before:
    //   the first (no commands) fires and is imaged while the event has yet to reach the other
    //   two, the second fires and frees the third, which runs commands. A door from a main scene
    //   leads to the close-up, which the player leaves by a click outside.
    void AddShapes(std::vector<std::string>& scripts, std::string& description)
    {
        const s32 scenes = static_cast<s32>(m_Scenes->size());
        if (m_In.Chance(50)) {
            // Any scene but the last, whose set comes after it: the cycle hears of the run first.
            const s32 scene = static_cast<s32>(m_In.Below(static_cast<u32>(scenes - 1)));
            const s32 later = scene + 1 + static_cast<s32>(m_In.Below(static_cast<u32>(scenes - scene - 1)));
            std::string runs, cycle, stop;
            std::string line = "shape: runs twice in " + SceneAt(scene).name + ":";
            const std::string runsHead = Added(EKind::AutoAction, scene, runs);
            std::string tree = Sleep(line);
            std::string command;
            tree += Command(scene, command);
            line += " " + command;
            scripts[static_cast<size_t>(scene)] +=
                "<auto_action_block " + runsHead + "><commands><sequence>" + tree + "</sequence></commands></auto_action_block>";
            const std::string cycleHead = Added(EKind::Cycle, scene, cycle);
            const std::string stopHead = Added(EKind::AutoAction, later, stop);
            scripts[static_cast<size_t>(scene)] += "<cycle " + cycleHead + ">" + Inputs("block_inputs", {stop}) +
                                                   Inputs("loop_blocks", {runs}) + "<column><i guid=\"" + runs +
                                                   "\"/></column></cycle>";
            scripts[static_cast<size_t>(later)] +=
                "<auto_action_block " + stopHead + ">" + Inputs("unblock_inputs", {runs}) + "</auto_action_block>";
            description += line + " " + runs + ", cycle " + cycle + ", stop " + stop + " in " + SceneAt(later).name + "\n";
        }
        std::vector<s32> closeUps;
        for (s32 s = 0; s < scenes; ++s)
            if (SceneAt(s).closeUp)
                closeUps.push_back(s);
        if (!closeUps.empty() && m_In.Chance(50)) {
            const s32 closeUp = m_In.Pick(closeUps);
            const s32 main = static_cast<s32>(m_In.Below(static_cast<u32>(closeUps.front())));
            std::string first, second, third, door;
            std::string line = "shape: close chain in " + SceneAt(closeUp).name + ":";
            const std::string firstHead = Added(EKind::SceneEvent, closeUp, first);
            const std::string secondHead = Added(EKind::SceneEvent, closeUp, second);
            const std::string thirdHead = Added(EKind::SceneEvent, closeUp, third);
            std::string tree;
            if (m_In.Chance(50))
                tree = Sleep(line);
            std::string command;
            tree += Command(closeUp, command);
            line += " " + command;
            scripts[static_cast<size_t>(closeUp)] +=
                "<scene_event_block " + firstHead + " event=\"close\"></scene_event_block>" +
                "<scene_event_block " + secondHead + " event=\"close\">" + Inputs("unblock_inputs", {first}) +
                "</scene_event_block>" + "<scene_event_block " + thirdHead + " event=\"close\">" +
                Inputs("unblock_inputs", {second}) + "<commands><sequence>" + tree +
                "</sequence></commands></scene_event_block>";
            const std::string doorHead = Added(EKind::Scene, main, door);
            const std::string object = UsedArea(main);
            scripts[static_cast<size_t>(main)] += "<scene_block " + doorHead + " object=\"" + object +
                                                  "\" scene=\"" + SceneAt(closeUp).name + "\"></scene_block>";
            description += line + " " + first + ", " + second + ", " + third + "; door " + door + " on " +
                           SceneAt(main).name + "/" + object + "\n";
        }
    }

    // Now and then a press and a release in one click: an action on an area of a scene without a
    // puzzle, whose one command finishes as its tree is built and which another block hears, so
    // that the press fires it and builds its two images; and a puzzle of that scene, ready from
    // the start and heard too, solved by the release over the same area in the same click (its
    // block fires in the next update, as every solve's does: the scripts wait for it meanwhile).
    // An image of the press is thus continued with the release. Until its use the action is also
    // what the hint shows.
    void AddPressAndRelease(std::vector<std::string>& scripts, std::string& description)
    {
        std::vector<s32> free;
        for (s32 s = 0; s < static_cast<s32>(m_Scenes->size()); ++s)
            if (!SceneAt(s).puzzle)
                free.push_back(s);
        if (free.empty() || !m_In.Chance(60))
            return;
        const s32 scene = m_In.Pick(free);
        SPlayScene& at = (*m_Scenes)[static_cast<size_t>(scene)];
        at.puzzle = true;
        at.release = "a" + std::to_string(m_In.Below(kAreas));
        if (std::find(at.used.begin(), at.used.end(), at.release) == at.used.end())
            at.used.push_back(at.release);
        std::string action, heard, puzzle, solved;
        const std::string actionHead = Added(EKind::Action, scene, action);
        const std::string heardHead = Added(EKind::AutoAction, scene, heard);
        const std::string puzzleHead = Added(EKind::Minigame, scene, puzzle);
        const std::string solvedHead = Added(EKind::AutoAction, scene, solved);
        const std::string item = at.name + "/" + AnyItemName();
        static const char* const kInstant[] = {"show", "hide", "add_note", "add_task"};
        const std::string kind = kInstant[m_In.Below(static_cast<u32>(std::size(kInstant)))];
        const std::string argument = kind == "add_note" ? " a1=\"" + std::to_string(1 + m_In.Below(9)) + "\""
                                     : kind == "add_task"
                                         ? " a1=\"true\" a2=\"" + std::to_string(1 + m_In.Below(4)) + "\""
                                         : " a1=\"" + item + "\"";
        scripts[static_cast<size_t>(scene)] +=
            "<action_block " + actionHead + " object=\"" + at.release +
            "\" active_object=\"\"><correct_commands><" + kind + argument +
            "/></correct_commands></action_block><auto_action_block " + heardHead + ">" +
            Inputs("unblock_inputs", {action}) + "</auto_action_block><minigame_block " + puzzleHead +
            " minigame=\"gameplay_release_" + at.release + "\"/><auto_action_block " + solvedHead + ">" +
            Inputs("unblock_inputs", {puzzle}) + "</auto_action_block>";
        description += "shape: press and release on " + at.name + "/" + at.release + ": action " + action +
                       " (" + kind + argument + ") heard by " + heard + ", puzzle " + puzzle + " heard by " +
                       solved + "\n";
    }

    // Now and then a main scene holds an inventory search with two or three areas to find below
    // its other objects: a text search (a group names its count) or an action search (groups of a
    // found picture, hidden, and an outline beside each area). An action freed by the search's start
    // finds each area: it counts the text search down, or takes the action search's group; then
    // hides the area. A click on one of the scene's areas starts the search, or takes it up again,
    // and one on another leaves it (the inventory's normal mode), until everything is found: then
    // the mode is normal (a text search is over; an action search stays, its groups found).
    void AddSearch(std::vector<std::string>& scripts, std::string& description)
    {
        if (!m_In.Chance(50))
            return;
        std::vector<s32> mains;
        for (s32 s = 0; s < static_cast<s32>(m_Scenes->size()); ++s)
            if (!SceneAt(s).closeUp)
                mains.push_back(s);
        const s32 scene = m_In.Pick(mains);
        SPlayScene& at = (*m_Scenes)[static_cast<size_t>(scene)];
        const bool text = m_In.Chance(60);
        const s32 count = 2 + static_cast<s32>(m_In.Below(2));
        const std::string start = UsedArea(scene);
        const std::string leave =
            "a" + std::to_string((start[1] - '0' + 1 + static_cast<s32>(m_In.Below(kAreas - 1))) % kAreas);
        if (std::find(at.used.begin(), at.used.end(), leave) == at.used.end())
            at.used.push_back(leave);
        // The start waits for the game's first refresh (an auto action without inputs fires then).
        std::string set, starter, leaver, done;
        const std::string setHead = Added(EKind::AutoAction, scene, set);
        const std::string starterHead = Added(EKind::Environment, scene, starter);
        const std::string leaverHead = Added(EKind::Environment, scene, leaver);
        const std::string doneHead = Added(EKind::AutoAction, scene, done);
        if (text)
            at.searchObjects = "<group id=\"Text_hog_t_" + std::to_string(count) + "_7\" guid=\"T0\"/>";
        std::vector<std::string> finds;
        std::string line = std::string("shape: ") + (text ? "text" : "action") + " search in " + at.name +
                           ": started on " + start + " by " + starter + ", left on " + leave + " by " + leaver +
                           ", ended by " + done + "; finds";
        for (s32 i = 0; i < count; ++i) {
            const std::string area = "f" + std::to_string(i), n = std::to_string(i);
            const s32 x = 300 + 220 * i;
            constexpr s32 y = 180;
            at.objects.push_back({area, false, x, y});
            at.used.push_back(area);
            const auto image = [x](const char* id, const std::string& guid, s32 flags) {
                return std::string("<image id=\"") + id + "\" guid=\"" + guid +
                       "\" image_id=\"gameplay_item\" color=\"-1\" offset=\"" + std::to_string(x + 80) + " " +
                       std::to_string(y) + "\" size=\"30 30\" object_flags=\"" + std::to_string(flags) + "\"/>";
            };
            if (!text)
                at.searchObjects += "<group id=\"Action_hog_" + n + "\" guid=\"T" + n + "\">" +
                                    image("__inv", "T" + n + "i", 2) + image("outline", "T" + n + "o", 0) + "</group>";
            std::string find;
            const std::string findHead = Added(EKind::Action, scene, find);
            finds.push_back(find);
            scripts[static_cast<size_t>(scene)] +=
                "<action_block " + findHead + " object=\"" + area + "\" active_object=\"\">" +
                Inputs("unblock_inputs", {starter}) + "<correct_commands><sequence>" +
                (text ? "<text_hog_decrement/>" : "<take a1=\"" + at.name + "/Action_hog_" + n + "\"/>") +
                "<hide a1=\"" + at.name + "/" + area + "\"/></sequence></correct_commands></action_block>";
            line += " " + find + " on " + area;
        }
        const auto mode = [](const std::string& arguments) {
            return "<commands active_object=\"\"><set_inventory_mode " + arguments + "/></commands>";
        };
        scripts[static_cast<size_t>(scene)] +=
            "<auto_action_block " + setHead + "/><environment_block " + starterHead + " object=\"" + start + "\">" +
            Inputs("block_inputs", {done}) + Inputs("unblock_inputs", {set}) +
            mode(std::string("a1=\"") + (text ? "hog_text" : "hog_action") + "\" a2=\"" + at.name + "\"") +
            "</environment_block><environment_block " + leaverHead + " object=\"" + leave + "\">" +
            Inputs("block_inputs", {done}) + mode("a1=\"normal\"") + "</environment_block><auto_action_block " +
            doneHead + ">" + Inputs("unblock_inputs", finds) +
            "<commands><set_inventory_mode a1=\"normal\"/></commands></auto_action_block>";
        description += line + "\n";
    }

    CPlayChoices& m_In;
    bool m_Shapes = false;
    bool m_Hud = false;
    bool m_Searches = false;
    std::vector<SPlayScene>* m_Scenes = nullptr;
    std::vector<EKind> m_Kinds;
    std::vector<s32> m_SceneOf;
};

// ---- the puzzle ----

// Solved by a click on its scene's spot "pz" while its scene is on top; any other click goes on
// to the scene. A release puzzle is solved by the release over its area instead, and leaves
// every press to the scene: a click there uses the area's blocks, then solves the puzzle.
class CPlayPuzzle : public game::CMinigame
{
public:
    static constexpr const char* kReleaseName = "gameplay_release_";

    explicit CPlayPuzzle(std::string release) : m_Release(std::move(release)) {}
    void Load() override {}
    bool OnMouseDown(const CPoint2i& point) override { return m_Release.empty() && Solve(point, "pz"); }
    bool OnMouseUp(const CPoint2i& point) override
    {
        return !m_Release.empty() && Solve(point, m_Release.c_str());
    }
    bool OnMouseMove(const CPoint2i&) override { return false; }

private:
    bool Solve(const CPoint2i& point, const char* spotName)
    {
        game::CGameWindow* window = game::CGameWindow::GetInstance();
        qe::CScene* scene = GetScene();
        if (window == nullptr || scene == nullptr || IsFinished())
            return false;
        game::CSceneStack& stack = window->GetSceneStack();
        if (stack.GetTopView()->GetScene() != scene)
            return false;
        qe::CSceneObject* spot = scene->FindObject(spotName);
        if (spot == nullptr || !spot->HitTest(stack.ToScene(point)))
            return false;
        Complete();
        return true;
    }

    std::string m_Release;
};

inline qe::CMinigameBase* MakePlayPuzzle(const char* name)
{
    const size_t prefix = std::strlen(CPlayPuzzle::kReleaseName);
    const bool release = name && std::strncmp(name, CPlayPuzzle::kReleaseName, prefix) == 0;
    return new CPlayPuzzle(release ? name + prefix : "");
}

// ---- the world the game windows run in ----

// The game window's template: its menu button, and the pause menu's buttons each at a place of
// its own, so that clicks reach each.
inline const char* PlayGui()
{
    return R"(<?xml version="1.0"?>
<root>
<GUI>
  <window id="main_game_window">
    <button_widget id="skip_tutorial" width="120" height="30"/>
    <button_widget id="skip_btn" width="100" height="40"/>
    <button_widget id="menu_button" x="1260" y="8" width="90" height="50"/>
    <button_widget id="back_button" width="110" height="44"/>
  </window>
  <window id="game_menu_window" width="400" height="300">
    <button_widget id="resume_btn" x="150" y="30" width="100" height="30"/>
    <button_widget id="options_btn" x="150" y="80" width="100" height="30"/>
    <button_widget id="extras_btn" x="150" y="130" width="100" height="30"/>
    <button_widget id="main_menu_btn" x="150" y="180" width="100" height="30"/>
  </window>
</GUI>
<GUITemplates/>
</root>)";
}

class CPlayApplication : public lv::core::CApplication
{
};

// What game windows need of the process, set up without a test framework: a folder of their
// own as the working folder (`stay`; else only while the application is made, for a caller that
// writes files relative to its own), an application (the input dispatcher), the GUI services on
// a hand-driven clock, a profile store with one player, the game's commands and the puzzle.
class CPlayWorld
{
public:
    explicit CPlayWorld(bool stay = true)
    {
        lv::core::SetQuietMessageBoxes(true);
        game::CGameWindow::SetKeptSaveCheck(true);
        std::random_device random;
        const char* root = std::getenv("GAME_TEST_TMP");
        m_Folder =
            std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) /
            ("game-play-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_Folder / "program");
        std::filesystem::create_directories(m_Folder / "saves");
        std::ofstream(m_Folder / "program" / "game.xml")
            << "<?xml version=\"1.0\"?><settings company=\"Lumivane\" product=\"Play Test\" version=\"100\" "
               "debug=\"0\"/>";
        m_SavedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder / "program");
        lv::platform::SetEnvironmentValue("XDG_DATA_HOME", (m_Folder / "data").c_str());
        Application = std::make_unique<CPlayApplication>();
        if (!stay)
            std::filesystem::current_path(m_SavedDirectory);
        m_Installed = Services.Install(PlayGui());
        game::CProfileManager* profiles = game::CProfileManager::CreateInstance(
            game::CProfileManager::Folder(Utf8ToWide((m_Folder / "saves").string()).c_str()));
        profiles->SetCurrentProfile(profiles->AddProfile(u"Player"));
        game::RegisterGameCommands();
        qe::CMinigameFactory::Instance().Register("gameplay_puzzle", MakePlayPuzzle);
        for (s32 a = 0; a < kAreas; ++a)
            qe::CMinigameFactory::Instance().Register(ReleasePuzzleName(a).c_str(), MakePlayPuzzle);
        Services.Clock.Tick();
    }
    ~CPlayWorld()
    {
        game::CSaveFileWriter::Instance().HoldWrites(false);
        game::CSaveFileWriter::Instance().Wait();
        Dispatcher().SetRoot(nullptr);
        Dispatcher().Release();
        Application.reset();
        qe::CMinigameFactory::Instance().Unregister("gameplay_puzzle");
        for (s32 a = 0; a < kAreas; ++a)
            qe::CMinigameFactory::Instance().Unregister(ReleasePuzzleName(a).c_str());
        lv::core::CLog::Instance().Close();
        testsupport::CGameWindowServices::ReleaseQuests();
        game::CProfileManager::DestroyInstance();
        Services.Uninstall();
        game::CGameWindow::SetKeptSaveCheck(false);
        std::error_code error;
        std::filesystem::current_path(m_SavedDirectory, error);
        std::filesystem::remove_all(m_Folder, error);
    }
    CPlayWorld(const CPlayWorld&) = delete;
    CPlayWorld& operator=(const CPlayWorld&) = delete;

    bool IsValid() const { return m_Installed && Application != nullptr; }
    const std::filesystem::path& Folder() const { return m_Folder; }
    lv::gui::CInputDispatcher& Dispatcher() { return Application->GetInputDispatcher(); }

    // The quest data and scripts of that quest XML, in place of the ones loaded before.
    bool LoadQuest(const std::string& xml)
    {
        testsupport::CGameWindowServices::ReleaseQuests();
        if (!qe::CQuestData::Instance().BuildFromXmlText(xml))
            return false;
        // A settings tree of its own: loaded again, one tree would keep the first quest's root.
        m_Scripts = std::make_unique<lv::core::CSettings>();
        if (!m_Scripts->LoadXmlText(xml))
            return false;
        qe::CScriptData::Instance().Compile(m_Scripts->GetFirstChild());
        return true;
    }

    std::string SavePath() const
    {
        game::CProfileManager* profiles = game::CProfileManager::Instance();
        WChar buffer[game::CProfileManager::kPathCapacity];
        if (!profiles->GetSaveFilePath(profiles->GetCurrentProfile(), buffer,
                                       game::CProfileManager::kPathCapacity))
            return "";
        return WideToUtf8(WString(buffer));
    }
    // The save file (and its backup) gone, or holding those bytes.
    void SetSaveFile(const std::vector<u8>* bytes)
    {
        game::CSaveFileWriter::Instance().Wait();
        const std::string path = SavePath();
        std::error_code error;
        std::filesystem::remove(path + ".bp", error);
        std::filesystem::remove(path, error);
        if (bytes)
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes->data()),
                       static_cast<std::streamsize>(bytes->size()));
    }

    // Where the log ends now, and what it got since such a place.
    size_t LogEnd() const
    {
        lv::core::CLog::Instance().Flush();
        std::error_code error;
        const auto size = std::filesystem::file_size(LogPath(), error);
        return error ? 0 : static_cast<size_t>(size);
    }
    std::string LogSince(size_t from) const
    {
        lv::core::CLog::Instance().Flush();
        std::ifstream in(LogPath(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return from < text.size() ? text.substr(from) : std::string();
    }

    double Now = 0.0;
    testsupport::CGameWindowServices Services{[this] { return Now; }};
    std::unique_ptr<lv::core::CApplication> Application;

private:
    static std::string ReleasePuzzleName(s32 area)
    {
        return CPlayPuzzle::kReleaseName + std::string("a") + std::to_string(area);
    }
    // The application's log, in its data folder.
    std::filesystem::path LogPath() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Folder / "data", error))
            if (entry.path().filename() == "log.lvlog")
                return entry.path();
        return {};
    }

    std::filesystem::path m_Folder;
    std::filesystem::path m_SavedDirectory;
    std::unique_ptr<lv::core::CSettings> m_Scripts;
    bool m_Installed = false;
};

// ---- the player's input ----

struct SPlayEvent
{
    enum class EKind
    {
        Click, // at point
        Quit,  // the application's quit: the running game written as it stands
        Menu,  // the menu button, then the pause menu's main-menu button (at point2)
    };
    EKind kind = EKind::Click;
    CPoint2i point;
    CPoint2i point2;
    std::string what; // what the click was aimed at, for the report
    std::string Text() const
    {
        const auto at = [](const CPoint2i& p) {
            return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
        };
        switch (kind) {
        case EKind::Click:
            return "click " + what + " " + at(point);
        case EKind::Quit:
            return "quit";
        case EKind::Menu:
            return "menu " + at(point) + " then main menu " + at(point2);
        }
        return "";
    }
};

struct SPlayFrame
{
    s32 delta = 16;
    std::vector<SPlayEvent> events;
};

// An image the game built, and its moment: while event `event` of frame `frame` was handled, or
// (event -1) during that frame's update.
struct SPlayImage
{
    std::vector<u8> bytes;
    size_t frame = 0;
    s32 event = -1;
    CPoint2i pointer;
    bool hasPointer = false;
    // What the game stood in when it was built.
    bool inSceneChange = false;
    bool withCloseUp = false;
    bool byAutosave = false;
    // An inventory search was open (text searches with objects left, action searches).
    bool searching = false;
    // The game held what a load does not bring back: an item on the cursor (put back where it
    // came from), a search's mode, or a HUD mode other than the normal one and the search's
    // message popup. The continued game stands otherwise by design: it is compared with the game
    // played on that dropped the same at the image's moment.
    bool dropsAtLoad = false;
    // The window's count of built images with this one.
    s32 build = 0;
    // Built while the press of its click was handled: the release is still to come.
    bool atPress = false;
    std::string Moment() const
    {
        return event < 0 ? "during the update of frame " + std::to_string(frame)
                         : std::string("while ") + (atPress ? "the press of " : "") + "event " +
                               std::to_string(event) + " of frame " + std::to_string(frame) + " was handled";
    }
};

// The scripts' state as text: every block (flags, what its input sets heard) and the scenes'
// objects; and of a running game (`running`) the environment's counters, where each block's tree
// stands, its puzzle and what each scene offers.
inline void DescribeScripts(const qe::scripts::CScriptEnvironment& scripts, std::string& out, bool running,
                            const std::set<std::string>& leftOut = {})
{
    using namespace qe::scripts;
    char line[160];
    std::snprintf(line, sizeof line, "scripts: paused %d held %d save asked %d\n", scripts.GetPauseCount(),
                  scripts.IsHeld() ? 1 : 0, scripts.IsSaveDeferred() ? 1 : 0);
    if (running)
        out += line;
    for (u32 s = 0; s < scripts.GetSetCount(); ++s) {
        CScriptSet& set = *scripts.GetSet(s);
        for (u32 b = 0; b < set.GetBlockCount(); ++b) {
            CBlockBase& block = *set.GetBlocks()[b];
            u8 flags = block.GetFlags();
            // A scene's event on its way to an event block that it then reaches and that does
            // nothing with it (blocked, done, or waiting for its inputs) asks for no image: the
            // last image may still have it on its way, and a continue brings it there to the same
            // end.
            if (!running && block.GetKind() == EBlockKind::SceneEvent)
                flags = static_cast<u8>(flags & ~CSceneEventBlock::kEventPending);
            std::snprintf(line, sizeof line, "block %s: flags %02x", block.GetId(), flags);
            out += line;
            CBlockBase::SInputSets sets;
            block.GetInputSets(sets);
            for (u32 i = 0; i < sets.Count; ++i) {
                out += " {";
                for (const u64 guid : sets.Set[i]->GetReceived())
                    out += std::to_string(guid) + ",";
                out += "}";
            }
            const CCommandBase* tree = block.GetTree();
            if (tree && running) {
                out += " tree ";
                tree->DescribeState(out);
            }
            if (auto* minigame = dynamic_cast<CMinigameBlock*>(&block))
                out += running && minigame->IsReady() && minigame->GetMinigame() ? " playing" : "";
            out += "\n";
        }
        if (!running)
            continue;
        out += "ready:";
        for (const CActionBlock* action : set.GetHintIndex().GetReadyActions())
            out += std::string(" ") + action->GetId();
        for (u32 d = 0; d < set.GetHintIndex().GetAvailableSceneBlockCount(); ++d)
            out += std::string(" ") + set.GetHintIndex().GetAvailableSceneBlocks()[d]->GetId();
        out += " puzzles " + std::to_string(set.GetHintIndex().GetReadyMinigameCount()) + "\n";
    }
    for (u32 s = 0; s < scripts.GetSetCount(); ++s) {
        if (const qe::CScene* scene = scripts.GetSet(s)->GetScene()) {
            const std::string name = scene->GetName().GetText();
            out += "objects " + name + ":";
            for (const qe::CSceneObject* object : scene->GetObjects())
                if (leftOut.count(name + "/" + object->GetNameCStr()) == 0)
                    out +=
                        std::string(" ") + object->GetNameCStr() + "=" + std::to_string(object->GetFlags());
            out += "\n";
        }
    }
}

// The blocks and objects a save image's quest section holds, loaded into a quest of its own (the
// quest's refresh is not run: what is ready is not told). `refreshed`: whether the game had had
// its first refresh (its cycles' first firing) when the image was built.
inline std::string DescribeImageQuest(const std::vector<u8>& image, const std::set<std::string>& leftOut = {},
                                      bool* refreshed = nullptr)
{
    const size_t header = static_cast<size_t>(game::CGameWindow::kSaveHeaderSize);
    if (image.size() <= header)
        return "(no image)\n";
    const char* name = reinterpret_cast<const char*>(image.data() + 8);
    std::unique_ptr<qe::CQuest> quest(qe::CQuestData::Instance().CreateQuest(name, nullptr, nullptr));
    if (!quest || !quest->Load(image.data() + header, static_cast<s32>(image.size() - header)))
        return "(the quest section does not load)\n";
    std::string out;
    if (quest->GetScriptEnvironment())
        DescribeScripts(*quest->GetScriptEnvironment(), out, false, leftOut);
    if (refreshed)
        *refreshed = quest->GetScriptEnvironment() && quest->GetScriptEnvironment()->IsRefreshed();
    return out;
}

// The pieces of the HUD's section besides the inventory's items and the cursor, each part on a
// line of its own: the hint's charge, the notes and the notebook's news, the tasks, the map (its
// current chapter, what is visited, locked and left to find), the guide's pages and the
// inventory's searches.
inline void DescribeHudPieces(game::CHud& hud, std::string& out)
{
    const game::CHudHint& hint = hud.GetHint();
    out += "hint: phase " + std::to_string(hint.GetPhase()) + " time " + std::to_string(hint.GetPhaseTime()) +
           "\n";
    const game::CHudNotepad& notepad = hud.GetNotepad();
    out += "notes: spread " + std::to_string(notepad.GetCurrentSpread()) + " news " +
           std::to_string(hud.GetNotebookButton().HasNews() ? 1 : 0) + ":";
    for (s32 i = 0; i < game::CHudNotepad::kEntryCount; ++i)
        if (notepad.GetNote(i) != -1)
            out += " " + std::to_string(notepad.GetNote(i));
    const game::CHudTaskList& tasks = hud.GetTaskList();
    out += "\ntasks: new " + std::to_string(tasks.HasNewTask() ? 1 : 0) + ":";
    for (s32 i = 0; i < game::CHudTaskList::kSlotCount; ++i)
        out += " " + std::to_string(tasks.GetTask(i));
    const game::CHudMap& map = hud.GetMap();
    // The current location is not saved (the load takes it from the top scene, when that is a
    // location): only its chapter is.
    out += "\nmap: chapter " + std::to_string(map.GetCurrentChapter()) + ":";
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c) {
        const game::CHudMap::SChapter& chapter = map.GetChapter(c);
        for (s32 i = 0; i < chapter.LocationCount; ++i)
            if (chapter.Visited[i] || chapter.Locked[i] || chapter.SymbolCounts[i] != -1)
                out += std::string(" ") + chapter.Names[i].GetText() +
                       (chapter.Visited[i] ? " visited" : "") + (chapter.Locked[i] ? " locked" : "") +
                       (chapter.SymbolCounts[i] != -1 ? " left " + std::to_string(chapter.SymbolCounts[i])
                                                      : "") +
                       ";";
    }
    out += "\nguide: page " + std::to_string(hud.GetGuide().GetPage()) + " symbols " +
           std::to_string(hud.GetGuide().GetSymbolPage()) + "\n";
    const game::CHudInventory& inventory = hud.GetInventory();
    out += "searches: mode " + std::to_string(inventory.GetMode()) + " finished '" +
           inventory.GetFinishedObjectPath().GetText() + "' '" + inventory.GetFinishedScene().GetText() +
           "' text " + std::to_string(inventory.GetCurrentTextSearch()) + ":";
    for (s32 i = 0; i < game::CHudInventory::kSearchSlots; ++i)
        if (inventory.GetTextSearch(i).Remaining > 0)
            out += std::string(" ") + inventory.GetTextSearch(i).Scene.GetText() + "x" +
                   std::to_string(inventory.GetTextSearch(i).Remaining);
    out += " action " + std::to_string(inventory.GetCurrentActionSearch()) + ":";
    for (s32 i = 0; i < game::CHudInventory::kSearchSlots; ++i) {
        const game::CHudInventory::CActionSearch& search = inventory.GetActionSearch(i);
        if (search.Scene.IsEmpty())
            continue;
        out += std::string(" ") + search.Scene.GetText() + "{";
        for (s32 j = 0; j < search.EntryCount; ++j)
            out += std::string(search.Entries[j].Name.GetText()) + ",";
        out += "}";
    }
    out += "\n";
}

// ---- the game window ----

// The load marks on the map where the saved game stood: its top scene, then the scene a change
// under way goes to. The game played on marks a scene only when a command opens it or the map is
// opened there: every game here has its map marked so at every image it builds (at the image's
// moment, as its load will), after each event and at each frame's end (as a player who looks at
// the map all the time finds it), so that a continued game's map compares with the game played
// on's.
inline void MarkMapAsTheLoadDoes(game::CGameWindow& window)
{
    if (window.GetQuest() == nullptr)
        return;
    game::CHudMap& map = window.GetHud().GetMap();
    const qe::CSceneView* top = window.GetSceneStack().GetTopView();
    map.SetCurrentLocation(top && top->GetScene() ? top->GetScene()->GetName().GetText() : "");
    if (window.GetOpenCountdown() != 0 || window.GetFadeOutStart() != -1)
        map.SetCurrentLocation(window.GetPendingSceneName().GetText());
}

// Whether the inventory is in a search's mode, which the load takes back only where the game was
// saved in a hidden-object scene (named so): none is here.
inline bool InSearchMode(game::CHud& hud)
{
    const s32 mode = hud.GetInventory().GetMode();
    return mode == game::CHudInventory::kModeTextSearch || mode == game::CHudInventory::kModeActionSearch;
}

// What a load drops: an item on the cursor, a search's mode, or a HUD mode other than the normal
// one and the search's message popup.
inline bool HoldsWhatALoadDrops(game::CHud& hud)
{
    return !hud.GetCursorItem().IsEmpty() || InSearchMode(hud) ||
           !(hud.GetModeDepth() == 1 || (hud.GetModeDepth() == 2 && hud.GetMode() == game::CHud::kModePopup));
}

// What a load leaves out of the game it continues, dropped from a running game as the load drops
// it: the item on the cursor goes back into its scene (by the cursor's own release, which the
// load's reading of that piece ends with); a search's mode goes (the searches stay); the notepad,
// open, closes; the HUD's modes go but for the search's message popup, which the load brings
// back, and the HUD shows again.
inline void DropWhatALoadDrops(game::CGameWindow& window)
{
    game::CHud& hud = window.GetHud();
    hud.GetCursorItem().Release();
    if (InSearchMode(hud))
        hud.GetInventory().SetModeValue(game::CHudInventory::kModeNormal);
    const bool popup = hud.GetMode() == game::CHud::kModePopup;
    if (hud.GetModeDepth() == 1 || (popup && hud.GetModeDepth() == 2))
        return;
    if (hud.GetNotepad().IsOpen())
        hud.GetNotepad().Close();
    while (hud.GetModeDepth() > 1)
        hud.PopMode();
    if (popup)
        hud.PushMode(game::CHud::kModePopup);
    hud.SetAlpha(255);
}

// The game window every game here runs in: each image it builds where the game asks for one marks
// its map as the image's load will. One made to drop what a load drops at an image's moment
// (`dropAt`: its count of built images with that one) drops it right after the image is built
// where the game asked for it, else (the window's own images: the autosave, a quit, the return to
// the menu) once the event or the update that built it has ended (DropIfDue).
class CPlayWindow : public game::CGameWindow
{
public:
    explicit CPlayWindow(s32 dropAt = -1) : m_DropAt(dropAt) {}
    bool SaveState() override
    {
        const s32 before = GetImageBuildCount();
        const bool built = CGameWindow::SaveState();
        if (GetImageBuildCount() != before)
            MarkMapAsTheLoadDoes(*this);
        DropIfDue();
        return built;
    }
    void DropIfDue()
    {
        if (m_DropAt < 0 || m_Dropped || GetImageBuildCount() < m_DropAt)
            return;
        m_Dropped = true;
        DropWhatALoadDrops(*this);
    }

private:
    s32 m_DropAt;
    bool m_Dropped = false;
};

// ---- one game window driven as the player drives it ----

class CPlayDriver
{
public:
    explicit CPlayDriver(CPlayWorld& world) : m_World(world) {}
    ~CPlayDriver() { Close(); }
    CPlayDriver(const CPlayDriver&) = delete;
    CPlayDriver& operator=(const CPlayDriver&) = delete;

    // A fresh game window made the root (not yet started), the window before it gone first; the
    // given one (the driver owns it) or one that drops nothing. Its map counts the quests' special
    // objects.
    void Open(CPlayWindow* window = nullptr)
    {
        Close();
        m_Window.reset(window ? window : new CPlayWindow());
        m_Window->GetHud().GetMap().ReadSymbolText(PlaySymbols());
        m_World.Dispatcher().SetRoot(m_Window);
        m_World.Dispatcher().Update();
    }
    // The window gone: nothing but the driver held it after the root moved on.
    void Close()
    {
        if (!m_Window)
            return;
        game::CSaveFileWriter::Instance().Wait();
        m_World.Dispatcher().SetRoot(lv::gui::CBaseWindow::Ptr(new lv::gui::CBaseWindow(CFixedString(""))));
        m_World.Dispatcher().Update();
        m_Window.reset();
    }
    // Started as Play starts it: the profile's save continued, or a new game without one.
    bool Start()
    {
        return m_Window->StartGame(false, false, false, false) && m_Window->GetQuest() != nullptr;
    }

    // The clock moved on by one frame.
    void Tick(s32 delta)
    {
        m_World.Now += delta;
        m_World.Services.Clock.Tick();
    }
    // The frame's update: the dispatcher updates the root (and switches roots, and moves the
    // pointer again where the windows changed), then the audio.
    void Update()
    {
        m_World.Dispatcher().Update();
        m_World.Services.Audio.Update();
        MarkMap();
    }
    void MarkMap()
    {
        if (m_Window)
            MarkMapAsTheLoadDoes(*m_Window);
    }
    void MovePointer(const CPoint2i& point)
    {
        m_World.Dispatcher().DispatchMouseMove(point, 0, 0);
        m_Pointer = point;
        m_HasPointer = true;
    }
    void Press(const CPoint2i& point)
    {
        MovePointer(point);
        m_World.Dispatcher().DispatchMouseDown(point, 0, 0, 0);
    }
    void Release(const CPoint2i& point) { m_World.Dispatcher().DispatchMouseUp(point, 0, 0, 0); }
    void Click(const CPoint2i& point)
    {
        Press(point);
        Release(point);
    }
    void Dispatch(const SPlayEvent& event)
    {
        switch (event.kind) {
        case SPlayEvent::EKind::Click:
            Click(event.point);
            break;
        case SPlayEvent::EKind::Quit:
            m_Window->WriteFreshSaveFile();
            break;
        case SPlayEvent::EKind::Menu:
            Click(event.point);
            Click(event.point2);
            ComeBack();
            break;
        }
        MarkMap();
    }
    // After the return to the main menu the game goes on as if the player had come back at
    // once: what it does from there is what a game continued from the image the menu wrote must
    // do.
    void ComeBack() { m_World.Dispatcher().SetRoot(m_Window); }

    game::CGameWindow& Window() const { return *m_Window; }
    qe::scripts::CScriptEnvironment* Scripts() const
    {
        return m_Window && m_Window->GetQuest() ? m_Window->GetQuest()->GetScriptEnvironment() : nullptr;
    }
    const CPoint2i& Pointer() const { return m_Pointer; }
    bool HasPointer() const { return m_HasPointer; }
    s32 Builds() const { return m_Window ? m_Window->GetImageBuildCount() : 0; }
    void LastImage(std::vector<u8>& out) const
    {
        const qe::CByteBuffer& image = m_Window->GetSaveImage();
        out.assign(image.GetData(), image.GetData() + image.GetCapacity());
    }

    // After each event and update, for CheckLastImage: where a step built an image, the scenes
    // and the count of images asked for then; and which items were on the cursor since the step
    // before it (the cursor drops its item back into the scene and asks for no image).
    void NoteStep()
    {
        const std::string cursor = m_Window->GetHud().GetCursorItem().GetObjectName().GetText();
        if (m_StepBuilds != Builds()) {
            m_StepBuilds = Builds();
            m_Cursors = {m_Cursor};
            m_ScenesAtBuild = SceneStackText();
            m_RequestsAtBuild = m_Window->GetSaveRequestCount();
        }
        m_Cursors.insert(cursor);
        m_Cursor = cursor;
    }

    // No tree runs and no scene change is under way.
    bool Settled() const
    {
        const qe::scripts::CScriptEnvironment* scripts = Scripts();
        if (scripts == nullptr || m_Window->IsTransitionRunning() || scripts->IsPaused() || scripts->IsHeld())
            return scripts == nullptr;
        for (u32 s = 0; s < scripts->GetSetCount(); ++s) {
            const qe::scripts::CScriptSet& set = *scripts->GetSet(s);
            for (u32 b = 0; b < set.GetBlockCount(); ++b)
                if (set.GetBlocks()[b]->GetTree())
                    return false;
        }
        return true;
    }

    // Everything that decides what the game does next, as text: each line starts with its part.
    std::string State() const
    {
        std::string out;
        const game::CGameWindow& window = *m_Window;
        const s32 now = m_World.Services.Clock.GetTime();
        if (const qe::scripts::CScriptEnvironment* scripts = Scripts())
            DescribeScripts(*scripts, out, true);
        out += "scenes: " + SceneStackText() + "\n";
        out += "transition: countdown " + std::to_string(window.GetOpenCountdown());
        out += " fade-out " + (window.GetFadeOutStart() < 0
                                   ? std::string("-")
                                   : std::to_string(now - window.GetFadeOutStart()) + " ms");
        out += " fade-in " + (window.GetFadeInStart() < 0
                                  ? std::string("-")
                                  : std::to_string(now - window.GetFadeInStart()) + " ms");
        if (window.IsTransitionRunning())
            out += std::string(" to ") + window.GetPendingSceneName().GetText();
        out += "\n";
        game::CHud& hud = window.GetHud();
        out += "hud: mode " + std::to_string(hud.GetMode()) + " depth " + std::to_string(hud.GetModeDepth()) +
               "\n";
        out += "inventory:";
        for (s32 i = 0; i < game::CHudInventory::kCellCount; ++i)
            if (const game::CHudInventory::CCell* cell = hud.GetInventory().GetCellAt(i))
                if (cell->Object) {
                    CFixedString path;
                    cell->Object->GetPath(path);
                    out +=
                        std::string(" ") + path.GetText() +
                        (cell->Count > 1 ? "x" + std::to_string(cell->Count) : "") +
                        (cell->Kind != game::CHudInventory::kKindOrdinary ? ":" + std::to_string(cell->Kind)
                                                                          : "");
                }
        out += "\ncursor: " + std::string(hud.GetCursorItem().GetObjectName().GetText()) + "\n";
        DescribeHudPieces(hud, out);
        game::CMinigameManager& host = window.GetMinigameHost();
        out += "puzzles:";
        for (s32 i = 0; i < host.GetLiveCount(); ++i) {
            const qe::scripts::CMinigameBlock* block = host.GetLive(i)->GetBlock();
            out += std::string(" ") + (block ? block->GetId() : "?");
            for (s32 a = 0; a < host.GetActiveCount(); ++a)
                out += host.GetActive(a) == host.GetLive(i) ? "(active)" : "";
        }
        out += "\nautosave: " + std::to_string(window.GetAutosaveCountdown()) + "\n";
        out += "window: paused " + std::to_string(window.IsGamePaused() ? 1 : 0) + " level done " +
               std::to_string(window.IsLevelCompleted() ? 1 : 0) + " tutorial " +
               std::to_string(window.GetTutorialStep()) + "\n";
        return out;
    }

    // Whether every image the game asked for was built, and the last one holds the scripts and
    // the objects as they stand: where the scripts are idle (no tree runs, no step is half done)
    // and no save waits to be built, every change they made asked for an image. Empty when so, or
    // when that cannot be asked now. What asks for no image is not compared: a scene change (its
    // scene events mark and unmark the event blocks), the pass position (the image's moment), and
    // the item on the cursor, which a click that nothing takes drops back into its scene.
    std::string CheckLastImage()
    {
        const qe::scripts::CScriptEnvironment* scripts = Scripts();
        if (scripts == nullptr || scripts->IsPaused() || scripts->IsHeld() || scripts->IsSaveDeferred() ||
            !m_Window->IsSaveImageReady())
            return "";
        for (u32 s = 0; s < scripts->GetSetCount(); ++s)
            for (u32 b = 0; b < scripts->GetSet(s)->GetBlockCount(); ++b)
                if (scripts->GetSet(s)->GetBlocks()[b]->GetTree())
                    return "";
        NoteStep();
        if (m_LastBuilds != Builds() || m_LastLeftOut != m_Cursors) {
            m_LastBuilds = Builds();
            m_LastLeftOut = m_Cursors;
            LastImage(m_Last);
            m_LastText = DescribeImageQuest(m_Last, m_Cursors, &m_LastRefreshed);
        }
        std::string now, parts;
        DescribeScripts(*scripts, now, false, m_Cursors);
        const std::string shown = StateDifference(m_LastText, now, parts) + "--- the last image:\n" +
                                  m_LastText + "--- the game:\n" + now;
        const s32 asked = m_Window->GetSaveRequestCount() - m_RequestsAtBuild;
        if (asked > 0)
            return "the game asked for " + std::to_string(asked) +
                   " image(s) after the last one was built, and none was built\n" + shown;
        // Built before the game's first refresh, the image continues with that refresh, which
        // asks for no image of its own.
        if (SceneStackText() != m_ScenesAtBuild || !m_LastRefreshed || now == m_LastText)
            return "";
        return "the last image does not hold the scripts as they stand\n" + shown;
    }

    // The main scene and the close-ups over it, in order.
    std::string SceneStackText() const
    {
        game::CSceneStack& stack = m_Window->GetSceneStack();
        const auto nameOf = [](const qe::CSceneView* view) {
            return std::string(view && view->GetScene() ? view->GetScene()->GetName().GetText() : "-");
        };
        std::string out = nameOf(stack.GetMainView());
        for (s32 i = 0; i < stack.GetMinisceneCount(); ++i)
            out += " / " + nameOf(stack.GetMinisceneView(i));
        return out;
    }

private:
    CPlayWorld& m_World;
    game::CGameWindow::Ptr m_Window;
    CPoint2i m_Pointer;
    bool m_HasPointer = false;
    std::vector<u8> m_Last;
    std::string m_LastText;
    std::set<std::string> m_LastLeftOut;
    bool m_LastRefreshed = false;
    s32 m_LastBuilds = -1;
    // The items on the cursor since the step in which the last image was built.
    std::set<std::string> m_Cursors;
    std::string m_Cursor;
    s32 m_StepBuilds = -1;
    std::string m_ScenesAtBuild;
    s32 m_RequestsAtBuild = 0;
};

// ---- generated input ----

// The screen point of an object of the top scene, through the top view.
inline CPoint2i ScreenPointOf(game::CGameWindow& window, const SPlayObject& object)
{
    game::CSceneStack& stack = window.GetSceneStack();
    const CVector2 at =
        stack.GetTopView()->SceneToView(CVector2(static_cast<float>(object.x), static_cast<float>(object.y)));
    return CPoint2i(static_cast<s32>(at.X) - game::CSceneStack::GetSceneShift(), static_cast<s32>(at.Y));
}

inline CPoint2i CentreOf(const lv::gui::CBaseWidget& widget)
{
    const CVector2 at = widget.GetPosition(true) + widget.GetSize() * 0.5f;
    return CPoint2i(static_cast<s32>(at.X), static_cast<s32>(at.Y));
}

// The next event, chosen from what the game shows now.
inline SPlayEvent NextEvent(CPlayChoices& in, CPlayDriver& driver, const SPlayContent& content)
{
    game::CGameWindow& window = driver.Window();
    game::CSceneStack& stack = window.GetSceneStack();
    SPlayEvent event;
    if (content.hud) {
        game::CHud& hud = window.GetHud();
        // The notepad open: mostly a turn of its pages (a click on either half) or its close (a
        // click below the book).
        if (hud.GetMode() == game::CHud::kModeNotepad && in.Chance(70)) {
            static const char* const kWhere[] = {"the notepad's left page", "the notepad's right page",
                                                 "below the notepad"};
            const u32 where = in.Below(3);
            event.point = where == 0   ? CPoint2i(400, 400)
                          : where == 1 ? CPoint2i(960, 400)
                                       : CPoint2i(683, 740);
            event.what = kWhere[where];
            return event;
        }
        // Now and then the HUD's buttons: the hint, the task list and the notebook.
        if (in.Chance(8)) {
            const u32 which = in.Below(4);
            const CIntRect rect = which < 2    ? hud.GetHint().GetButtonRect()
                                  : which == 2 ? hud.GetTaskList().GetRect()
                                               : hud.GetNotebookButton().GetRect();
            event.point = CPoint2i(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
            event.what = which < 2 ? "the hint" : which == 2 ? "the task list" : "the notebook";
            return event;
        }
    }
    const u32 roll = in.Below(100);
    const bool closeUp = stack.GetMinisceneCount() > 0;
    if (roll < 12 && closeUp) {
        event.point = CPoint2i(kOutsideX, kOutsideY);
        event.what = "outside the close-up";
        return event;
    }
    if (roll >= 90) {
        event.kind = SPlayEvent::EKind::Quit;
        return event;
    }
    if (roll >= 86) {
        event.kind = SPlayEvent::EKind::Menu;
        if (lv::gui::CBaseWidget::Ptr button = window.FindChild(CFixedString("menu_button"), true))
            event.point = CentreOf(*button);
        // The pause menu's button where the menu puts it: one is opened and closed to see.
        event.point2 = CPoint2i(kOutsideX, kOutsideY);
        return event;
    }
    const qe::CScene* top = stack.GetTopView()->GetScene();
    const SPlayScene* scene = nullptr;
    for (const SPlayScene& s : content.scenes)
        if (top && s.name == top->GetName().GetText())
            scene = &s;
    if (scene == nullptr) {
        event.point = CPoint2i(kOutsideX, kOutsideY);
        event.what = "nothing";
        return event;
    }
    // Mostly what the scene's blocks are used through (a player clicks what answers); else any
    // area or the puzzle's spot, now and then an item's place.
    std::vector<const SPlayObject*> targets;
    const bool used = !scene->used.empty() && in.Chance(75);
    for (const SPlayObject& object : scene->objects)
        if (used ? std::find(scene->used.begin(), scene->used.end(), object.name) != scene->used.end()
                 : !object.item || in.Chance(15))
            targets.push_back(&object);
    const SPlayObject& target = *in.Pick(targets);
    event.point = ScreenPointOf(window, target);
    event.what = scene->name + "/" + target.name;
    return event;
}

// ---- the play and its continues ----

struct SPlayResult
{
    bool ran = false;
    size_t frames = 0;
    size_t images = 0;
    // Of the images: built while input was handled, during a scene change, with a close-up open,
    // by the autosave, with an inventory search open.
    size_t onInput = 0, inSceneChange = 0, withCloseUp = 0, byAutosave = 0, searching = 0;
    size_t continued = 0;
    // Of those, continued again through the game the first continue quit at once.
    size_t chained = 0;
    // Of them, images that held what a load drops: compared with the game played on that dropped
    // it at the image's moment.
    size_t dropped = 0;
    size_t compared = 0;
    std::string failure;
    // The parts of the state that differed first ("scenes", "transition", ...), joined by "+".
    std::string kind;
};

struct SPlaySettings
{
    size_t steps = 24;
    size_t maxImages = 10;
    // The whole game played again from its start first, with the same input: it must go exactly
    // as the first time, or the comparisons after a continue would mean nothing.
    bool replay = true;
    // Parts of the state left out of the comparison ("autosave", "scenes", ...): only to look past
    // a known difference for the next one while hunting; every part is compared unless set.
    std::set<std::string> skip;
    // Quests with the added shapes, and with the HUD's commands and clicks (see CPlayContentMaker).
    bool shapes = false;
    // One continued image in this many is also continued again through the game its continue
    // quit at once (1: every one, 0: none); which ones, the seed chooses.
    size_t chainEvery = 4;
    bool hud = false;
    // With `hud`: quests with inventory searches (see CPlayContentMaker::AddSearch).
    bool searches = false;
};

class CPlay
{
public:
    CPlay(CPlayWorld& world, const SPlayContent& content) : m_World(world), m_Content(content) {}

    // Plays the game by the choices and continues its images; the result says what was found.
    SPlayResult Run(CPlayChoices& in, const SPlaySettings& settings)
    {
        SPlayResult result;
        if (!m_World.LoadQuest(m_Content.xml)) {
            result.failure = "the quest does not load";
            return result;
        }
        m_Skip = settings.skip;
        m_ChainEvery = settings.chainEvery;
        PlayOn(in, settings);
        result.frames = m_Frames.size();
        result.images = m_Images.size();
        for (const SPlayImage& image : m_Images) {
            result.onInput += image.event >= 0;
            result.inSceneChange += image.inSceneChange;
            result.withCloseUp += image.withCloseUp;
            result.byAutosave += image.byAutosave;
            result.searching += image.searching;
        }
        if (!m_Failure.empty()) {
            result.failure = m_Failure;
            result.kind = "image";
            return Report(result, nullptr);
        }
        result.ran = true;
        if (settings.replay) {
            Replay(result);
            if (!result.failure.empty())
                return Report(result, nullptr);
        }
        // Images spread over the whole game when there are more than can be continued.
        const size_t stride = m_Images.size() > settings.maxImages
                                  ? (m_Images.size() + settings.maxImages - 1) / settings.maxImages
                                  : 1;
        for (size_t i = 0; i < m_Images.size() && result.failure.empty(); i += stride) {
            SPlayReference dropped;
            if (m_Images[i].dropsAtLoad) {
                ++result.dropped;
                PlayDropped(m_Images[i], dropped, result);
                if (!result.failure.empty())
                    return Report(result, &m_Images[i]);
            }
            ++result.continued;
            Continue(i, result, m_Images[i].dropsAtLoad ? &dropped : nullptr);
            if (!result.failure.empty())
                return Report(result, &m_Images[i]);
        }
        return result;
    }

    const std::vector<SPlayFrame>& Frames() const { return m_Frames; }
    // Where the share of continued images that are chained begins.
    void SetChainOffset(u64 offset) { m_ChainOffset = offset; }

private:
    // What a continue is compared with, frame by frame: the state at each frame's end and
    // whether the game had settled.
    struct SPlayReference
    {
        std::vector<std::string> states;
        std::vector<bool> settled;
    };

    // The game played on: a new game, then generated steps, each an event (now and then two in
    // one frame) and frames passing.
    void PlayOn(CPlayChoices& in, const SPlaySettings& settings)
    {
        m_World.SetSaveFile(nullptr);
        CPlayDriver driver(m_World);
        driver.Open();
        if (!driver.Start()) {
            m_Failure = "the new game does not start";
            return;
        }
        m_Builds = driver.Builds();
        for (size_t step = 0; step < settings.steps && m_Failure.empty(); ++step) {
            // The step's first frame carries its input.
            PlayFrame(driver, in, true);
            // Then frames pass: mostly 16 ms, now and then longer, now and then a long wait.
            const u32 kind = in.Below(10);
            const s32 frames = kind < 7   ? 1 + static_cast<s32>(in.Below(20))
                               : kind < 9 ? 25 + static_cast<s32>(in.Below(30))
                                          : 8 + static_cast<s32>(in.Below(10));
            for (s32 f = 0; f < frames && m_Failure.empty(); ++f)
                PlayFrame(driver, in, false, kind == 9);
        }
        driver.Close();
    }

    s32 NextDelta(CPlayChoices& in, bool slow)
    {
        if (slow) {
            static const s32 kSlow[] = {250, 400, 600, 900};
            return kSlow[in.Below(static_cast<u32>(std::size(kSlow)))];
        }
        if (in.Chance(85))
            return 16;
        static const s32 kOther[] = {1, 8, 33, 50, 100, 170};
        return kOther[in.Below(static_cast<u32>(std::size(kOther)))];
    }

    void PlayFrame(CPlayDriver& driver, CPlayChoices& in, bool withInput, bool slow = false)
    {
        SPlayFrame frame;
        frame.delta = NextDelta(in, slow);
        const size_t f = m_Frames.size();
        driver.Tick(frame.delta);
        const u32 events = withInput ? (in.Chance(15) ? 2 : 1) : 0;
        for (u32 e = 0; e < events; ++e) {
            SPlayEvent event = NextEvent(in, driver, m_Content);
            if (event.kind == SPlayEvent::EKind::Menu) {
                // The pause menu's main-menu button where the menu opened by the first click puts it.
                driver.Click(event.point);
                if (const lv::gui::CBaseWindow::Ptr pause = driver.Window().GetModalWindow())
                    if (const lv::gui::CBaseWidget::Ptr button =
                            pause->FindChild(CFixedString("main_menu_btn"), true))
                        event.point2 = CentreOf(*button);
                driver.Click(event.point2);
                driver.ComeBack();
                driver.MarkMap();
                if (driver.Window().IsPauseMenuOpen() && m_Failure.empty())
                    m_Failure = "the pause menu stayed open after a click on its main-menu button at (" +
                                std::to_string(event.point2.X) + "," + std::to_string(event.point2.Y) + ")\n";
            } else if (event.kind == SPlayEvent::EKind::Click) {
                // An image of the press is continued with the release.
                driver.Press(event.point);
                Watch(driver, f, static_cast<s32>(e), true);
                driver.Release(event.point);
                driver.MarkMap();
            } else
                driver.Dispatch(event);
            frame.events.push_back(event);
            const size_t before = m_Images.size();
            Watch(driver, f, static_cast<s32>(e));
            if (event.kind != SPlayEvent::EKind::Click && m_Images.size() > before && m_Failure.empty()) {
                // The file the game wrote is the image a continue starts from.
                game::CSaveFileWriter::Instance().Wait();
                std::vector<u8> file;
                if (!game::CSaveFileWriter::ReadSave(Utf8ToWide(m_World.SavePath()), file) ||
                    file != m_Images.back().bytes)
                    m_Failure = "the file the " + event.Text() + " wrote is not the image it built\n";
            }
            // The return to the main menu ends the game there: what came after it in the frame would
            // meet the closed pause menu, which no continued game has.
            if (event.kind == SPlayEvent::EKind::Menu)
                break;
        }
        driver.Update();
        Watch(driver, f, -1);
        m_Frames.push_back(frame);
        m_States.push_back(WithoutParts(driver.State(), m_Skip));
        m_Settled.push_back(driver.Settled());
        const std::string stale = driver.CheckLastImage();
        if (!stale.empty() && m_Failure.empty())
            m_Failure = "at the end of frame " + std::to_string(f) + " " + stale + "\n--- the game:\n" +
                        m_States.back();
    }

    // An image built since the last look is kept with its moment.
    void Watch(CPlayDriver& driver, size_t frame, s32 event, bool atPress = false)
    {
        driver.NoteStep();
        // What a load drops, now or at the last look (the image was built in between).
        game::CHud& hud = driver.Window().GetHud();
        const bool drops = HoldsWhatALoadDrops(hud);
        const bool dropped = drops || m_DropsAtLastLook;
        m_DropsAtLastLook = drops;
        const s32 builds = driver.Builds();
        if (builds == m_Builds)
            return;
        m_Builds = builds;
        SPlayImage image;
        driver.LastImage(image.bytes);
        image.frame = frame;
        image.event = event;
        image.build = builds;
        image.atPress = atPress;
        image.pointer = driver.Pointer();
        image.hasPointer = driver.HasPointer();
        game::CGameWindow& window = driver.Window();
        image.inSceneChange = window.IsTransitionRunning();
        image.withCloseUp = window.GetSceneStack().GetMinisceneCount() > 0;
        image.byAutosave = event < 0 && window.GetAutosaveCountdown() == game::CGameWindow::kAutosaveInterval;
        for (s32 i = 0; i < game::CHudInventory::kSearchSlots; ++i)
            image.searching = image.searching || hud.GetInventory().GetTextSearch(i).Remaining > 0 ||
                              !hud.GetInventory().GetActionSearch(i).Scene.IsEmpty();
        image.dropsAtLoad = dropped;
        m_Images.push_back(std::move(image));
    }

    // The game played again from its start, as a new game, with the same input.
    void Replay(SPlayResult& result)
    {
        m_World.SetSaveFile(nullptr);
        CPlayDriver driver(m_World);
        driver.Open();
        if (!driver.Start()) {
            result.failure = "the game played again does not start\n";
            result.kind = "replay";
            return;
        }
        for (size_t f = 0; f < m_Frames.size(); ++f) {
            driver.Tick(m_Frames[f].delta);
            for (const SPlayEvent& event : m_Frames[f].events)
                driver.Dispatch(event);
            driver.Update();
            const std::string state = WithoutParts(driver.State(), m_Skip);
            if (state == m_States[f])
                continue;
            result.kind = "replay";
            result.failure =
                "the game played again from its start with the same input differs at the end of frame " +
                std::to_string(f) + "\n" + StateDifference(m_States[f], state, result.kind) +
                "--- played first:\n" + m_States[f] + "--- played again:\n" + state;
            result.kind = "replay";
            return;
        }
    }

    // The game played again from its start with the same input, dropping what the load drops at
    // the image's moment: what a game continued from that image is compared with.
    void PlayDropped(const SPlayImage& image, SPlayReference& reference, SPlayResult& result)
    {
        m_World.SetSaveFile(nullptr);
        CPlayDriver driver(m_World);
        CPlayWindow* window = new CPlayWindow(image.build);
        driver.Open(window);
        if (!driver.Start()) {
            result.failure = "the game played again to drop what a load drops does not start\n";
            result.kind = "replay";
            return;
        }
        reference.states.resize(m_Frames.size());
        reference.settled.resize(m_Frames.size());
        for (size_t f = 0; f < m_Frames.size(); ++f) {
            driver.Tick(m_Frames[f].delta);
            for (const SPlayEvent& event : m_Frames[f].events) {
                driver.Dispatch(event);
                window->DropIfDue();
            }
            driver.Update();
            window->DropIfDue();
            const std::string state = WithoutParts(driver.State(), m_Skip);
            if (f < image.frame && state != m_States[f]) {
                result.kind = "replay";
                result.failure =
                    "the game played again to drop what a load drops differs before the image at the end "
                    "of frame " +
                    std::to_string(f) + "\n" + StateDifference(m_States[f], state, result.kind);
                result.kind = "replay";
                return;
            }
            reference.states[f] = state;
            reference.settled[f] = driver.Settled();
        }
    }

    // The image continued as the player continues it, given the same input from its moment on,
    // and compared with the game played on (`dropped`: the one that dropped what the load drops);
    // then, for a share of the images, continued again through the game the first continue quit
    // at once, before its first update (the window closed while the game loads): the file that
    // quit wrote must go on as the image does.
    void Continue(size_t index, SPlayResult& result, const SPlayReference* dropped = nullptr)
    {
        ContinueAndCompare(index, result, false, dropped);
        const u64 ordinal = result.continued + m_ChainOffset;
        if (result.failure.empty() && m_ChainEvery > 0 && ordinal % m_ChainEvery == 0)
            ContinueAndCompare(index, result, true, dropped);
    }

    // Some time later the player presses Play: the frame in which the game was saved goes on with
    // that frame's time. False (and the failure told) when the save does not continue.
    bool StartContinued(CPlayDriver& driver, const SPlayImage& image, SPlayResult& result, const char* what)
    {
        driver.Open();
        driver.Tick(1000);
        driver.Tick(m_Frames[image.frame].delta);
        if (image.hasPointer)
            driver.MovePointer(image.pointer);
        const size_t logAt = m_World.LogEnd();
        if (driver.Start())
            return true;
        result.failure = std::string(what) + " does not continue: StartGame fails; the log:\n" +
                         m_World.LogSince(logAt) + "--- the game played on at the end of that frame:\n" +
                         m_States[image.frame] + "--- the image's quest:\n" + DescribeImageQuest(image.bytes);
        result.kind = "load";
        return false;
    }

    void ContinueAndCompare(size_t index, SPlayResult& result, bool chained, const SPlayReference* dropped)
    {
        const SPlayImage& image = m_Images[index];
        const std::vector<std::string>& states = dropped ? dropped->states : m_States;
        const std::vector<bool>& settledOn = dropped ? dropped->settled : m_Settled;
        m_World.SetSaveFile(&image.bytes);
        CPlayDriver driver(m_World);
        if (!StartContinued(driver, image, result, "the image"))
            return;
        if (chained) {
            // A continue that already holds what a load drops (the loaded notices' delivery pushed
            // a HUD mode) quits to a file whose load drops it, as the game played on never did:
            // not chained.
            if (HoldsWhatALoadDrops(driver.Window().GetHud()))
                return;
            ++result.chained;
            // Quit as the application's quit writes the running game, and continued again.
            driver.Dispatch(SPlayEvent{SPlayEvent::EKind::Quit, {}, {}, ""});
            if (!StartContinued(driver, image, result, "the file its continue's quit wrote"))
                return;
        }
        const std::string continued = chained ? "continued again" : "continued";
        bool bothSettled = false;
        for (size_t f = image.frame; f < m_Frames.size(); ++f) {
            const SPlayFrame& frame = m_Frames[f];
            if (f != image.frame)
                driver.Tick(frame.delta);
            // In the image's frame only the events after the image's (and the release of a click
            // whose press built it): an image built in the update comes after all of them.
            size_t first = 0;
            if (f == image.frame)
                first = image.event < 0 ? frame.events.size() : static_cast<size_t>(image.event) + 1;
            if (f == image.frame && image.atPress) {
                driver.Release(frame.events[static_cast<size_t>(image.event)].point);
                driver.MarkMap();
            }
            for (size_t e = first; e < frame.events.size(); ++e)
                driver.Dispatch(frame.events[e]);
            driver.Update();
            const bool settled = driver.Settled();
            // Every frame until both games have settled; then wherever either has.
            if (bothSettled && !settled && !settledOn[f])
                continue;
            bothSettled = bothSettled || (settled && settledOn[f]);
            ++result.compared;
            const std::string state = WithoutParts(driver.State(), m_Skip);
            if (state == states[f])
                continue;
            result.failure = std::string(chained ? "quit at once and continued again: " : "") +
                             "differs at the end of frame " + std::to_string(f) + " (" +
                             std::to_string(f - image.frame) + " frames after the image's)\n" +
                             StateDifference(states[f], state, result.kind) +
                             (dropped ? "--- played on, what a load drops dropped at the image's moment:\n"
                                      : "--- played on:\n") +
                             states[f] + "--- " + continued + ":\n" + state;
            return;
        }
    }

    SPlayResult& Report(SPlayResult& result, const SPlayImage* image) const
    {
        std::string text;
        if (image) {
            const size_t index = static_cast<size_t>(image - m_Images.data());
            text += "image " + std::to_string(index) + " of " + std::to_string(m_Images.size()) + ", built " +
                    image->Moment() + (image->dropsAtLoad ? " holding what a load drops" : "") +
                    ", continued: ";
        }
        text +=
            result.failure + "--- quest:\n" + m_Content.description + "--- input (frame: time, events):\n";
        size_t quiet = 0;
        const auto flush = [&](size_t f) {
            if (quiet > 0)
                text += "  " + std::to_string(quiet) + " frame(s) to " + std::to_string(f - 1) + "\n";
            quiet = 0;
        };
        for (size_t f = 0; f < m_Frames.size(); ++f) {
            const SPlayFrame& frame = m_Frames[f];
            const bool marked = image && image->frame == f;
            if (frame.events.empty() && frame.delta == 16 && !marked) {
                ++quiet;
                continue;
            }
            flush(f);
            text += std::to_string(f) + ": " + std::to_string(frame.delta) + " ms";
            for (const SPlayEvent& event : frame.events)
                text += "; " + event.Text();
            text += marked ? "   <- the image's frame\n" : "\n";
        }
        flush(m_Frames.size());
        result.failure = text;
        return result;
    }

    CPlayWorld& m_World;
    const SPlayContent& m_Content;
    std::vector<SPlayFrame> m_Frames;
    std::vector<std::string> m_States;
    std::vector<bool> m_Settled;
    std::vector<SPlayImage> m_Images;
    s32 m_Builds = 0;
    std::string m_Failure;
    std::set<std::string> m_Skip;
    size_t m_ChainEvery = 0;
    u64 m_ChainOffset = 0;
    bool m_DropsAtLastLook = false;
};

// A quest made from the seed (and bytes), played by generated input, its images continued.
inline SPlayResult PlaySeed(CPlayWorld& world, u64 seed, const SPlaySettings& settings = {},
                            const u8* bytes = nullptr, size_t size = 0)
{
    CPlayChoices in(seed, bytes, size);
    CPlayContentMaker maker(in, settings.shapes, settings.hud, settings.searches);
    const SPlayContent content = maker.Make();
    CPlay play(world, content);
    play.SetChainOffset(seed);
    SPlayResult result = play.Run(in, settings);
    if (!result.failure.empty())
        result.failure = "seed " + std::to_string(seed) + ": " + result.failure;
    return result;
}

} // namespace gameplay
