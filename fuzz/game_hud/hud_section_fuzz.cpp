// The HUD section of a saved game read from arbitrary bytes against a small quest whose scene
// "hall" holds an image "key", a group "box" with its "__inv" picture and the images
// "1001".."1020"; the search scenes "hog_1_hidden".."hog_3_hidden" hold a "Text_hog_" group and
// 20 "Action_hog" groups each (with "__inv" and "outline"), and "room" is a scene an item opens.
// Every panel's piece is read in its turn (the inventory with its search slots and interactive
// items, the cursor item, the notepad, the task list, the map and the guide among them); a section that loads runs a
// frame and must save again within the reserved size.
//
// HUD_SECTION_FUZZ_SEED=<file> writes the largest state (three text searches, three action
// searches of 20 entries, 20 interactive items, a carried object) to <file> as a seed.
#include "core/MessageBox.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/hud/HudInventory.h"
#include "game/play/SceneStack.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string HudFuzzImage(const std::string& id, const std::string& guid)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"none\"/>";
}

std::string HudFuzzQuest()
{
    std::string hall = HudFuzzImage("key", "2") + "<group id=\"box\" guid=\"3\">" + HudFuzzImage("__inv", "4") + "</group>";
    for (int i = 1; i <= 20; ++i)
        hall += HudFuzzImage(std::to_string(1000 + i), "i" + std::to_string(i));
    std::string structure, contents;
    for (int s = 1; s <= 3; ++s) {
        const std::string tag = std::to_string(s), guid = std::to_string(10 + s);
        structure += "<scene id=\"hog_" + tag + "_hidden\" guid=\"" + guid +
                     "\" flags=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
        std::string objects = "<group id=\"Text_hog_" + tag + "_5_820\" guid=\"t" + tag + "\"/>";
        for (int i = 1; i <= 20; ++i) {
            const std::string g = "g" + tag + "_" + std::to_string(i);
            objects += "<group id=\"Action_hog_" + std::to_string(i) + "\" guid=\"" + g + "\">" +
                       HudFuzzImage("__inv", g + "i") + HudFuzzImage("outline", g + "o") + "</group>";
        }
        contents += "<scene_content guid=\"" + guid + "\"><objects>" + objects + "</objects></scene_content>";
    }
    return R"(<?xml version="1.0"?>
<quest_data>
  <Structure><quest id="main"><scene id="hall" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
  <scene id="room" guid="5" flags="2" size="1366 768" work_area="0 0 1366 768"/>)" +
           structure + R"(</quest></Structure>
  <scene_content guid="1"><objects>)" +
           hall + R"(</objects></scene_content>
  <scene_content guid="5"><objects/></scene_content>)" +
           contents + "\n</quest_data>\n";
}

// The largest state the HUD can save, written to `path`.
void WriteLargestHudState(game::CHud& hud, qe::CQuest& quest, const char* path)
{
    game::CHudInventory& inventory = hud.GetInventory();
    for (const char* scene : {"hog_1_hidden", "hog_2_hidden", "hog_3_hidden"})
        inventory.SetMode(game::CHudInventory::kModeTextSearch, scene);
    for (const char* scene : {"hog_1_hidden", "hog_2_hidden", "hog_3_hidden"})
        inventory.SetMode(game::CHudInventory::kModeActionSearch, scene);
    for (int i = 1; i <= 20; ++i)
        inventory.AddInteractiveItem(quest.FindObjectByPath(("hall/" + std::to_string(1000 + i)).c_str()),
                                     CFixedString("room"));
    hud.GetCursorItem().TakeObject(quest.FindObjectByPath("hall/key"), true);
    qe::CByteBuffer saved;
    saved.Allocate(hud.GetSaveSize());
    hud.Save(saved);
    if (FILE* file = std::fopen(path, "wb")) {
        std::fwrite(saved.GetData(), 1, saved.GetLength(), file);
        std::fclose(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qe::CQuestData* questData = [] {
        lv::core::SetQuietMessageBoxes(true);
        auto* built = new qe::CQuestData();
        built->BuildFromXmlText(HudFuzzQuest().c_str());
        return built;
    }();
    static std::unique_ptr<qe::CQuest> quest(questData->CreateQuest("main", nullptr, nullptr));
    static game::CHud hud;
    static game::CSceneStack stack;
    if (!quest)
        return 0;
    // Attached over the hall as in a game, so that searches find their scenes.
    static const bool attached = [] {
        stack.SetQuest(quest.get(), nullptr);
        stack.OpenScene("hall");
        hud.Attach(&stack);
        if (const char* seed = std::getenv("HUD_SECTION_FUZZ_SEED"))
            WriteLargestHudState(hud, *quest, seed);
        return true;
    }();
    (void)attached;
    hud.ResetForLevel();
    while (hud.GetModeDepth() > 1)
        hud.PopMode();
    qe::CBinaryReader reader(data, static_cast<s32>(size));
    if (!hud.Load(reader, *quest))
        return 0;
    hud.Update();
    qe::CByteBuffer saved;
    saved.Allocate(hud.GetSaveSize());
    hud.Save(saved);
    if (saved.HasOverflowed())
        __builtin_trap();
    return 0;
}
