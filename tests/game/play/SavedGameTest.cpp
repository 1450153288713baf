#include "game/play/MinigameTestSupport.h"
#include "game/hud/HudTestSupport.h"
#include "graphics/LogCapture.h"

#include "content/SaveGameWriter.h"
#include "core/Checksum.h"
#include "core/SaveFailureNotice.h"
#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/MinigameManager.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ChildProcess.h"
#include "qe/BlockBase.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptData.h"
#include "qe/ScriptEnvironment.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using gamewindowtest::GameWindowFixture;
using lv::content::ESaveGameDamage;
using lv::content::SSaveGame;

namespace {

std::string ReadSaveText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteSaveBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

s32 SaveIntAt(const std::string& bytes, size_t at)
{
    return static_cast<s32>(lv::core::ReadU32(reinterpret_cast<const u8*>(bytes.data()) + at));
}

// What one save operation writes, as bytes.
template <typename TSave> std::string SaveSectionText(s32 room, TSave&& save)
{
    qe::CByteBuffer buffer;
    buffer.Allocate(room);
    save(buffer);
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
}

std::string SavedDemoQuestXml()
{
    return ReadSaveText(GAME_SOURCE_FOLDER "/demo/properties/quest.xml");
}

// A quest of one scene "CLOWN" (its start scene) and a hall.
std::string SavedClownQuestXml()
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="circus">
<scene id="CLOWN" guid="71" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="hall" guid="72" size="1366 768" work_area="0 0 1366 768"/>
</quest></Structure><scene_content guid="71"><objects/></scene_content>
<scene_content guid="72"><objects><image id="prize" guid="73" image_id="prize" offset="10 10" size="10 10"/></objects></scene_content></quest_data>)";
}

// The running window's state as the writer's sections.
SSaveGame SaveSectionsOf(game::CGameWindow& window)
{
    SSaveGame save;
    qe::CQuest& quest = *window.GetQuest();
    save.quest = quest.GetName().GetText();
    save.scene = window.GetSceneStack().GetMainView()->GetScene()->GetName().GetText();
    save.tutorialStep = window.GetTutorialStep();
    save.questState = SaveSectionText(quest.GetStateSize(), [&](qe::CByteBuffer& b) { quest.Save(b); });
    save.hudState = SaveSectionText(window.GetHud().GetSaveSize(), [&](qe::CByteBuffer& b) { window.GetHud().Save(b); });
    save.hostState = SaveSectionText(13204, [&](qe::CByteBuffer& b) { window.GetMinigameHost().Save(b); });
    save.ambientState = SaveSectionText(25504, [&](qe::CByteBuffer& b) { window.GetBackgroundSounds().Save(b); });
    save.windowState = SaveSectionText(game::CGameWindow::kWindowStateSize,
                                       [&](qe::CByteBuffer& b) { window.SaveWindowState(b); });
    save.hudSize = window.GetHud().GetSaveSize();
    return save;
}

// What an update that replaced a block by another of its kind leaves in a whole file: the
// quest section holds the old block's guid where this build has the new one's. The block is the
// demo hall's key; its guid stands once in the section.
std::function<void(SSaveGame&)> ChangeABlockGuid(const game::CGameWindow& window)
{
    const qe::scripts::CBlockBase* block = window.GetQuest()->GetScriptEnvironment()->FindBlock("take_key");
    EXPECT_NE(block, nullptr);
    const u64 guid = block ? block->GetGuid() : 0;
    return [guid](SSaveGame& s) {
        std::string bytes(8, '\0'), other(8, '\0');
        for (size_t i = 0; i < 8; ++i)
        {
            bytes[i] = static_cast<char>(guid >> (8 * i));
            other[i] = static_cast<char>(~guid >> (8 * i));
        }
        const size_t at = s.questState.find(bytes);
        ASSERT_NE(at, std::string::npos) << "the key's guid is not in the quest section";
        ASSERT_EQ(s.questState.find(bytes, at + 1), std::string::npos) << "the key's guid stands twice";
        s.questState.replace(at, 8, other);
    };
}

class SavedGame : public GameWindowFixture
{
protected:
    SSaveGame Sections() { return SaveSectionsOf(*Window); }
    std::string Image() const
    {
        const qe::CByteBuffer& image = Window->GetSaveImage();
        return std::string(reinterpret_cast<const char*>(image.GetData()), static_cast<size_t>(image.GetCapacity()));
    }
    // A window in a game of the demo quest (or the given one).
    void StartDemo(const std::string& xml = SavedDemoQuestXml())
    {
        LoadQuests(xml);
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, false));
        Frame(16);
    }
    // The same with the demo's scripts, so that the quest section holds the blocks' state: they
    // are compiled from a settings tree of their own, since the fixture's keeps the quest it was
    // first loaded with.
    void StartScriptedDemo()
    {
        const std::string xml = SavedDemoQuestXml();
        LoadQuests(xml);
        m_DemoScripts = std::make_unique<lv::core::CSettings>();
        ASSERT_TRUE(m_DemoScripts->LoadXmlText(xml));
        qe::CScriptData::Instance().Compile(m_DemoScripts->GetFirstChild());
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(false, false, false, false));
        Frame(16);
        ASSERT_NE(Window->GetQuest()->GetScriptEnvironment(), nullptr);
    }
    // A fresh window without a game, at tutorial step 5, loading the file.
    s32 LoadInFreshWindow(const std::string& path)
    {
        MakeWindow();
        Window->SetTutorialStep(5);
        return Window->LoadSaveFile(Utf8ToWide(path));
    }

    std::unique_ptr<lv::core::CSettings> m_DemoScripts;
};

TEST_F(SavedGame, TheImageHasItsLayoutChecksumAndZeroRestAndEachModeItsOwnFile)
{
    EXPECT_EQ(lv::core::Crc32("abc", 3), 0xCA6598D0u);
    StartDemo();
    Window->SetTutorialStep(4);
    ASSERT_TRUE(Window->SaveState());
    const SSaveGame sections = Sections();
    const std::string image = Image();
    const s32 q = Window->GetQuest()->GetStateSize();
    const s32 h = Window->GetHud().GetSaveSize();
    ASSERT_EQ(image.size(), static_cast<size_t>(216 + q + h + 13204 + 25504 + 712 + 4));
    EXPECT_EQ(SaveIntAt(image, 192), q);
    EXPECT_EQ(SaveIntAt(image, 196), h);
    EXPECT_EQ(SaveIntAt(image, 200), 13204);
    EXPECT_EQ(SaveIntAt(image, 204), 25504);
    EXPECT_EQ(SaveIntAt(image, 208), 4);
    EXPECT_EQ(SaveIntAt(image, 212), 712);
    // Byte for byte what the writer makes of the same sections, checksum and zero rest included
    // (names compared as text: a name's cached hash may or may not be there).
    const std::string written = lv::content::WriteSaveGame(sections);
    ASSERT_EQ(written.size(), image.size());
    EXPECT_STREQ(image.c_str() + 8, "demo");
    EXPECT_STREQ(image.c_str() + 96 + 8, "hall");
    const size_t checksum = lv::content::SaveGameChecksumOffset(sections);
    EXPECT_TRUE(image.compare(192, checksum - 192, written, 192, checksum - 192) == 0);
    EXPECT_TRUE(image.compare(checksum + 4, std::string::npos, written, checksum + 4) == 0);
    EXPECT_EQ(static_cast<u32>(SaveIntAt(image, checksum)), lv::core::Crc32(image.data(), checksum));
    EXPECT_EQ(image.find_first_not_of('\0', checksum + 4), std::string::npos);
    EXPECT_TRUE(game::CGameWindow::IsCompleteSaveImage(reinterpret_cast<const u8*>(image.data()), image.size()));

    Window->WriteSaveFile();
    EXPECT_TRUE(ReadSaveText(SavePathText()) == image);
    const std::string mainSave = ReadSaveText(SavePathText());
    // The other parts' quests are records 2 and 3.
    LoadQuests(gamewindowtest::QuestXml(4));
    for (const char* suffix : {"b", "c"})
    {
        MakeWindow();
        ASSERT_TRUE(Window->StartGame(true, std::string(suffix) == "c", false, false));
        Window->SetTutorialStep(2);
        ASSERT_TRUE(Window->SaveState());
        Window->WriteSaveFile();
        EXPECT_TRUE(ReadSaveText(SavePathText(suffix)) == Image()) << suffix;
        EXPECT_TRUE(ReadSaveText(SavePathText()) == mainSave) << suffix;
    }
}

// The image of a fixed game, checksummed over everything but the two names (whose cached hash
// may or may not be there): the same bytes as the files already on players' disks. Three builds
// in turn, so the trailing rest holds bytes of an earlier one; the hall gets an object out of
// depth order and a hidden one. A change of the demo's quest changes both figures: take the new
// ones from the writer as it stood before any change to it, never from the writer under change.
TEST_F(SavedGame, TheImageOfAFixedGameKeepsItsBytes)
{
    StartDemo();
    Window->SetTutorialStep(1);
    ASSERT_TRUE(Window->SaveState());
    qe::CScene* hall = Window->GetQuest()->FindScene("hall");
    ASSERT_NE(hall, nullptr);
    ASSERT_GE(hall->GetObjectCount(), 3);
    hall->GetObject(hall->GetObjectCount() - 1)->SetDepth(50.0f);
    hall->GetObject(0)->AddFlags(qe::CSceneObject::kHidden);
    Window->SetTutorialStep(2);
    ASSERT_TRUE(Window->SaveState());
    Window->SetTutorialStep(3);
    ASSERT_TRUE(Window->SaveState());
    const std::string image = Image();
    EXPECT_STREQ(image.c_str() + 8, "demo");
    EXPECT_STREQ(image.c_str() + 96 + 8, "hall");
    EXPECT_EQ(image.size(), 84898u);
    EXPECT_EQ(lv::core::Crc32(image.data() + 192, image.size() - 192), 0x9E3BF98Du);
}

TEST_F(SavedGame, TheLoadTableFromWriterMadeFiles)
{
    ASSERT_NO_FATAL_FAILURE(StartScriptedDemo());
    const SSaveGame good = Sections();
    const std::string path = SavePathText();
    const std::string goodBytes = lv::content::WriteSaveGame(good);
    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    ASSERT_NE(values, nullptr);
    struct SRow
    {
        const char* name;
        std::function<std::string()> bytes; // null: no file
        s32 expected;
    };
    const auto damaged = [&good](ESaveGameDamage damage) {
        return [&good, damage] { return lv::content::WriteDamagedSaveGame(good, damage); };
    };
    const auto changed = [&good](std::function<void(SSaveGame&)> change) {
        return [&good, change] {
            SSaveGame save = good;
            change(save);
            return lv::content::WriteSaveGame(save);
        };
    };
    // The same, with a byte of its quest section changed after the checksum was made.
    const auto changedBroken = [&changed](std::function<void(SSaveGame&)> change) {
        return [whole = changed(change)] {
            std::string bytes = whole();
            bytes[lv::content::kSaveGameHeaderSize] =
                static_cast<char>(bytes[lv::content::kSaveGameHeaderSize] ^ 0x5A);
            return bytes;
        };
    };
    const std::vector<SRow> rows = {
        {"missing", nullptr, 0},
        {"good", damaged(ESaveGameDamage::None), 2},
        {"215 bytes", damaged(ESaveGameDamage::HeaderOnly), 1},
        {"one byte short", damaged(ESaveGameDamage::OneByteShort), 1},
        {"one byte long", damaged(ESaveGameDamage::OneByteLong), 1},
        {"other H", changed([](SSaveGame& s) { s.hudSize += 4; }), 3},
        {"other M", changed([](SSaveGame& s) { s.hostSize += 4; }), 3},
        {"other A", changed([](SSaveGame& s) { s.ambientSize = 25500; }), 3},
        // A whole file (its checksum holds) is never damaged: what this build cannot continue
        // in it makes it another build's, refused. A quest or a scene an update renamed, a
        // block it replaced, another build's quest size, state this build cannot read.
        {"unknown quest", changed([](SSaveGame& s) { s.quest = "nobody"; }), 3},
        {"unknown scene", changed([](SSaveGame& s) { s.scene = "nowhere"; }), 3},
        {"another block guid", changed(ChangeABlockGuid(*Window)), 3},
        {"other Q", changed([](SSaveGame& s) { s.questState += std::string(4, '\0'); }), 3},
        // Sized by another build but failing its checksum: damaged.
        {"other Q, checksum failing",
         changedBroken([](SSaveGame& s) { s.questState += std::string(4, '\0'); }), 1},
        {"other H, checksum failing", changedBroken([](SSaveGame& s) { s.hudSize += 4; }), 1},
        {"quest byte", damaged(ESaveGameDamage::QuestByte), 1},
        {"checksum byte", damaged(ESaveGameDamage::ChecksumByte), 1},
        {"rest byte", damaged(ESaveGameDamage::RestByte), 2},
        {"wrapping sizes", damaged(ESaveGameDamage::HugeSizes), 1},
        {"negative Q", damaged(ESaveGameDamage::NegativeSize), 1},
        {"garbage HUD", changed([](SSaveGame& s) { s.hudState = std::string(64, '\xFF'); }), 3},
        // The saved HUD mode 10 is pushed before the rest of the section turns out bad.
        {"HUD popup mode then garbage", changed([](SSaveGame& s) {
             s.hudState = s.hudState.substr(0, 8) + std::string(40, '\x7F');
             lv::core::WriteU32(reinterpret_cast<u8*>(s.hudState.data()), 10);
         }),
         3},
        {"garbage host", changed([](SSaveGame& s) { s.hostState = std::string("\x05\0\0\0", 4); }), 3},
        {"garbage ambient",
         changed([](SSaveGame& s) { s.ambientState = std::string("\x10\0\0\0", 4) + std::string(50, 'x'); }),
         3},
        // The same files with a bit flipped stay damaged.
        {"unknown scene, a bit flipped", changedBroken([](SSaveGame& s) { s.scene = "nowhere"; }), 1},
        {"another block guid, a bit flipped", changedBroken(ChangeABlockGuid(*Window)), 1},
        {"garbage HUD, a bit flipped",
         changedBroken([](SSaveGame& s) { s.hudState = std::string(64, '\xFF'); }), 1},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(path);
        std::string bytes;
        if (row.bytes)
        {
            bytes = row.bytes();
            WriteSaveBytes(path, bytes);
        }
        CScratchLogCapture log;
        EXPECT_EQ(LoadInFreshWindow(path), row.expected);
        if (row.expected == 2)
        {
            ASSERT_NE(Window->GetQuest(), nullptr);
            EXPECT_EQ(Window->GetQuest()->GetName(), CFixedString(good.quest.c_str()));
            EXPECT_EQ(Window->GetTutorialStep(), good.tutorialStep);
            continue;
        }
        EXPECT_EQ(Window->GetQuest(), nullptr);
        EXPECT_FALSE(Window->IsStarted());
        EXPECT_EQ(Window->GetTutorialStep(), 5);
        EXPECT_EQ(Window->GetHud().GetModeDepth(), 1);
        EXPECT_EQ(Window->GetMinigameHost().GetLiveCount(), 0);
        if (row.expected == 1 || row.expected == 3)
        {
            EXPECT_TRUE(log.Contains("saved game:")) << log.Text();
            EXPECT_EQ(log.Contains("written by another build"), row.expected == 3) << log.Text();
        }
        if (row.expected != 3)
            continue;
        // Continued as the player continues it: a good backup beside the refused file takes its
        // place, the awards kept and nothing to tell; without one the player is told that another
        // build wrote it, and the awards stay too.
        for (const bool withBackup : {false, true}) {
            SCOPED_TRACE(withBackup ? "a good backup beside it" : "no backup");
            WriteSaveBytes(path, bytes);
            std::filesystem::remove(path + ".bp");
            if (withBackup)
                WriteSaveBytes(path + ".bp", goodBytes);
            for (u16& value : values->Achievements)
                value = 77;
            MakeWindow();
            EXPECT_EQ(Window->StartGame(false, false, false, false), withBackup);
            EXPECT_EQ(Window->IsSaveRefused(), !withBackup);
            EXPECT_EQ(Window->IsStarted(), withBackup);
            if (withBackup) {
                ASSERT_NE(Window->GetQuest(), nullptr);
                EXPECT_EQ(Window->GetQuest()->GetName(), CFixedString(good.quest.c_str()));
            }
            EXPECT_TRUE(ReadSaveText(path) == (withBackup ? goodBytes : bytes));
            for (u16 value : values->Achievements)
                EXPECT_EQ(value, 77);
        }
        std::filesystem::remove(path + ".bp");
    }
}

// Whether a previous save may become the backup: its declared sizes are added in 64 bits and
// a negative one refuses the file, so neither a wrapping sum nor a size below zero passes.
TEST_F(SavedGame, OnlyACompleteSaveCountsAsOneForTheBackup)
{
    StartDemo();
    const SSaveGame save = Sections();
    const struct
    {
        ESaveGameDamage damage;
        bool complete;
    } rows[] = {{ESaveGameDamage::None, true},           {ESaveGameDamage::RestByte, true},
                {ESaveGameDamage::HugeSizes, false},     {ESaveGameDamage::NegativeSize, false},
                {ESaveGameDamage::ChecksumByte, false},  {ESaveGameDamage::OneByteShort, false},
                {ESaveGameDamage::HeaderOnly, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.damage));
        const std::string bytes = lv::content::WriteDamagedSaveGame(save, row.damage);
        EXPECT_EQ(game::CGameWindow::IsCompleteSaveImage(reinterpret_cast<const u8*>(bytes.data()), bytes.size()),
                  row.complete);
    }
}

TEST_F(SavedGame, AfterALoadTheTutorialStepIsAdjustedAndTheButtonsPlaced)
{
    StartDemo();
    const std::string path = SavePathText();
    const struct
    {
        s32 saved, loaded;
    } steps[] = {{1, 2}, {3, 4}, {8, 9}, {7, 6}, {12, 9}, {13, 9}, {15, 9}, {16, 9}, {14, -1}, {5, 5}, {-1, -1}, {0, 0}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.saved);
        SSaveGame save = Sections();
        save.tutorialStep = step.saved;
        WriteSaveBytes(path, lv::content::WriteSaveGame(save));
        ASSERT_EQ(LoadInFreshWindow(path), 2);
        EXPECT_EQ(Window->GetTutorialStep(), step.loaded);
        EXPECT_EQ(Shown("skip_tutorial"), step.loaded >= 0);
        if (step.loaded >= 0)
        {
            EXPECT_EQ(Child("skip_tutorial")->GetPosition().X, 1366.0f - 120.0f);
        }
        EXPECT_FALSE(Shown("skip_btn"));
        EXPECT_FALSE(Shown("back_button"));
        EXPECT_STREQ(Window->GetSavedSceneName().GetText(), save.scene.c_str());
        EXPECT_TRUE(Window->IsStarted());
        EXPECT_FALSE(Window->IsSaveImageReady());
        EXPECT_EQ(Window->GetSaveImage().GetCapacity(), Window->GetSaveImageSize());
    }
    // Hard difficulty plays without the tutorial.
    game::CProfileManager::Instance()->GetCurrentValues()->Difficulty = 2;
    SSaveGame save = Sections();
    save.tutorialStep = 5;
    WriteSaveBytes(path, lv::content::WriteSaveGame(save));
    ASSERT_EQ(LoadInFreshWindow(path), 2);
    EXPECT_EQ(Window->GetTutorialStep(), -1);
    EXPECT_FALSE(Shown("skip_tutorial"));
}

TEST_F(SavedGame, ASaveIntoTheClownSceneComesBackInNormalHudModeAndTheSavedSceneIsMain)
{
    StartDemo(SavedClownQuestXml());
    ASSERT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "CLOWN");
    // Saved while the HUD showed the message popup (mode 10) of a finished search.
    Window->GetHud().GetInventory().FinishHogMode(Window->GetQuest()->FindObjectByPath("hall/prize"), "hall");
    SSaveGame save = Sections();
    lv::core::WriteU32(reinterpret_cast<u8*>(save.hudState.data()), 10);
    WriteSaveBytes(SavePathText(), lv::content::WriteSaveGame(save));
    ASSERT_EQ(LoadInFreshWindow(SavePathText()), 2);
    EXPECT_EQ(Window->GetHud().GetMode(), game::CHud::kModeNormal);
    EXPECT_EQ(Window->GetHud().GetModeDepth(), 3);
    EXPECT_EQ(Window->GetHud().GetAlpha(), 255);
    EXPECT_STREQ(Window->GetSavedSceneName().GetText(), "CLOWN");

    save.scene = "hall";
    WriteSaveBytes(SavePathText(), lv::content::WriteSaveGame(save));
    ASSERT_EQ(LoadInFreshWindow(SavePathText()), 2);
    EXPECT_EQ(Window->GetHud().GetMode(), game::CHud::kModePopup);
    EXPECT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "hall");
    EXPECT_STREQ(Window->GetSavedSceneName().GetText(), "hall");
}

TEST_F(SavedGame, TheHudPiecesAtTheirLargestComeBackThroughTheFile)
{
    StartDemo();
    game::CHud& hud = Window->GetHud();
    for (const s32 id : {501, 502, 503})
        hud.GetTaskList().AddTask(id);
    hud.GetGuide().SetPages(-2147483647 - 1, 2147483647);
    hud.GetNotebookButton().SetNews(true);
    for (int i = 0; i < 70; ++i)
        hud.GetNotepad().AddNote(std::to_string(100 - i).c_str());
    game::CHudMap& map = hud.GetMap();
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        for (s32 i = 0; i < map.GetChapter(c).LocationCount; ++i) {
            map.SetCurrentLocation(map.GetChapter(c).Names[i].GetText());
            map.SetLocationLocked(map.GetChapter(c).Names[i].GetText(), true);
        }
    // The popup of a finished search (HUD mode 10).
    hud.GetInventory().FinishHogMode(Window->GetQuest()->FindObjectByPath("hall/lamp"), "hall");
    ASSERT_EQ(hud.GetMode(), game::CHud::kModePopup);
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();

    MakeWindow();
    ASSERT_EQ(Window->LoadProfileSave(), 2);
    game::CHud& loaded = Window->GetHud();
    EXPECT_EQ(loaded.GetMode(), game::CHud::kModePopup);
    for (s32 slot = 0; slot < 3; ++slot)
        EXPECT_EQ(loaded.GetTaskList().GetTask(slot), 501 + slot);
    EXPECT_TRUE(loaded.GetTaskList().HasNewTask());
    EXPECT_EQ(loaded.GetTaskList().GetState(), game::CHudTaskList::kStateNew);
    EXPECT_EQ(loaded.GetGuide().GetPage(), -2147483647 - 1);
    EXPECT_EQ(loaded.GetGuide().GetSymbolPage(), 2147483647);
    EXPECT_TRUE(loaded.GetNotebookButton().HasNews());
    EXPECT_EQ(loaded.GetNotepad().GetCurrentSpread(), 69);
    for (s32 i = 0; i < game::CHudNotepad::kEntryCount; ++i)
        EXPECT_EQ(loaded.GetNotepad().GetNote(i), 100 - i) << i;
    // The game window sets the current location from the scene it restores; the bits stay.
    for (s32 c = 0; c < game::CHudMap::kChapterCount; ++c)
        for (s32 i = 0; i < loaded.GetMap().GetChapter(c).LocationCount; ++i) {
            EXPECT_TRUE(loaded.GetMap().GetChapter(c).Visited[i]) << c << "/" << i;
            EXPECT_TRUE(loaded.GetMap().GetChapter(c).Locked[i]) << c << "/" << i;
        }
}

// The HUD tests' quest with the last action-search scene played as a hidden scene, where a
// saved search resumes when the game is loaded.
std::string SavedInventoryQuestXml()
{
    std::string xml = hudtest::HudQuestXml();
    const std::string from = "id=\"hog_many_3\"";
    xml.replace(xml.find(from), from.size(), "id=\"hog_many_3_hidden\"");
    return xml;
}

std::string SavedObjectPath(const qe::CSceneObject* object)
{
    CFixedString path;
    if (object)
        object->GetPath(path);
    return path.GetText();
}

// Every saved part of two inventories: modes, searches, items and the finished search (objects
// by path, as they live in two quests); the carried object is back in its scene.
void ExpectSameInventory(game::CHud& saved, game::CHud& loaded, qe::CQuest& loadedQuest)
{
    const game::CHudInventory& a = saved.GetInventory();
    const game::CHudInventory& b = loaded.GetInventory();
    EXPECT_EQ(b.GetMode(), a.GetMode());
    EXPECT_EQ(b.GetCurrentTextSearch(), a.GetCurrentTextSearch());
    EXPECT_EQ(b.GetCurrentActionSearch(), a.GetCurrentActionSearch());
    for (s32 slot = 0; slot < game::CHudInventory::kSearchSlots; ++slot) {
        EXPECT_EQ(b.GetTextSearch(slot).Remaining, a.GetTextSearch(slot).Remaining) << slot;
        // A finished search (count 0) is a free slot: its scene is not saved.
        if (a.GetTextSearch(slot).Remaining > 0) {
            EXPECT_STREQ(b.GetTextSearch(slot).Scene.GetText(), a.GetTextSearch(slot).Scene.GetText()) << slot;
        }
        const game::CHudInventory::CActionSearch& action = a.GetActionSearch(slot);
        EXPECT_STREQ(b.GetActionSearch(slot).Scene.GetText(), action.Scene.GetText()) << slot;
        ASSERT_EQ(b.GetActionSearch(slot).EntryCount, action.EntryCount) << slot;
        for (s32 i = 0; i < action.EntryCount; ++i)
            EXPECT_EQ(SavedObjectPath(b.GetActionSearch(slot).Entries[i].Object), SavedObjectPath(action.Entries[i].Object));
    }
    ASSERT_EQ(b.GetItemCount(), a.GetItemCount());
    const s32 current = a.GetCurrentActionSearch();
    const s32 first = current >= 0 ? a.GetActionSearch(current).EntryCount : 0;
    for (s32 i = 0; i < static_cast<s32>(a.GetItemCount()); ++i) {
        const game::CHudInventory::CCell* cell = a.GetCellAt(first + i);
        const game::CHudInventory::CCell* copy = b.GetCellAt(first + i);
        ASSERT_TRUE(cell && copy) << i;
        EXPECT_EQ(SavedObjectPath(copy->Object), SavedObjectPath(cell->Object)) << i;
        EXPECT_EQ(copy->Kind, cell->Kind) << i;
        EXPECT_EQ(copy->Count, cell->Count) << i;
        EXPECT_STREQ(copy->Name.GetText(), cell->Name.GetText()) << i;
        EXPECT_EQ(SavedObjectPath(copy->Shown), SavedObjectPath(cell->Shown)) << i;
    }
    EXPECT_STREQ(b.GetFinishedObjectPath().GetText(), a.GetFinishedObjectPath().GetText());
    EXPECT_STREQ(b.GetFinishedScene().GetText(), a.GetFinishedScene().GetText());
    // The carried object comes back shown in its scene, off the cursor.
    ASSERT_NE(saved.GetCursorItem().GetObject(), nullptr);
    EXPECT_TRUE(loaded.GetCursorItem().IsEmpty());
    qe::CSceneObject* source = loadedQuest.FindObjectByPath(SavedObjectPath(saved.GetCursorItem().GetObject()).c_str());
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->HasFlags(qe::CSceneObject::kHidden));
}

// Two text searches, one action search, an interactive item, a carried object and the popup of a
// finished search (HUD mode 10), saved through the file and loaded into a new window. The carried
// object's source was hidden: it is saved, and loading puts it back into its scene.
TEST_F(SavedGame, TheInventoryWithItsSearchesThePopupAndTheCarriedItemComeBackThroughTheFile)
{
    StartDemo(SavedInventoryQuestXml());
    game::CHud& hud = Window->GetHud();
    game::CHudInventory& inventory = hud.GetInventory();
    qe::CQuest& quest = *Window->GetQuest();
    inventory.SetMode(game::CHudInventory::kModeTextSearch, "hog_text");
    inventory.SetMode(game::CHudInventory::kModeTextSearch, "hog_text_2");
    inventory.SetMode(game::CHudInventory::kModeActionSearch, "hog_action");
    inventory.SetMode(game::CHudInventory::kModeTextSearch, "hog_text_3");
    inventory.FinishHogMode(quest.FindObjectByPath("hall/box"), "room");
    inventory.AddInteractiveItem(quest.FindObjectByPath("hall/1001"), CFixedString("room"));
    inventory.LandFlyingItems();
    hud.GetCursorItem().TakeObject(quest.FindObjectByPath("hall/key"), true);
    ASSERT_EQ(hud.GetMode(), game::CHud::kModePopup);
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();

    const game::CGameWindow::Ptr saved = Window;
    MakeWindow();
    ASSERT_EQ(Window->LoadProfileSave(), 2);
    game::CHud& loaded = Window->GetHud();
    EXPECT_EQ(loaded.GetMode(), game::CHud::kModePopup);
    EXPECT_STREQ(loaded.GetPendingScene().GetText(), "room");
    EXPECT_EQ(loaded.GetMessagePopup().GetIcon(), hud.GetMessagePopup().GetIcon());
    ExpectSameInventory(hud, loaded, *Window->GetQuest());
}

// Mended: a file refused after its HUD section was read (here for its checksum), with no backup,
// left that section's searches, items and popup in the HUD; its action searches' entries lay in
// the refused file's quest, which is freed, and a new game's second search of that scene read
// them. The refused file leaves the HUD as it was, and the new game reads nothing of it.
TEST_F(SavedGame, ARefusedFileLeavesTheHudAsItWasAndTheNewGameReadsNothingOfIt)
{
    StartDemo(SavedInventoryQuestXml());
    {
        game::CHudInventory& inventory = Window->GetHud().GetInventory();
        inventory.SetMode(game::CHudInventory::kModeActionSearch, "hog_action");
        inventory.SetMode(game::CHudInventory::kModeActionSearch, "hog_many_2");
        inventory.SetMode(game::CHudInventory::kModeTextSearch, "hog_text");
        inventory.FinishHogMode(Window->GetQuest()->FindObjectByPath("hall/box"), "room");
        inventory.SetMode(game::CHudInventory::kModeTextSearch, "hog_text_2");
        inventory.LandFlyingItems();
        ASSERT_EQ(Window->GetHud().GetMode(), game::CHud::kModePopup);
        ASSERT_EQ(inventory.GetActionSearch(0).EntryCount, 3);
    }
    WriteSaveBytes(SavePathText(), lv::content::WriteDamagedSaveGame(Sections(), ESaveGameDamage::ChecksumByte));

    MakeWindow();
    game::CHud& hud = Window->GetHud();
    const s32 depth = hud.GetModeDepth();
    const s32 mode = hud.GetMode();
    EXPECT_FALSE(Window->StartGame(false, false, false, false));
    EXPECT_EQ(hud.GetModeDepth(), depth);
    EXPECT_EQ(hud.GetMode(), mode);
    const game::CHudInventory& refused = hud.GetInventory();
    EXPECT_EQ(refused.GetItemCount(), 0u);
    EXPECT_TRUE(refused.GetFinishedObjectPath().IsEmpty());
    EXPECT_EQ(refused.GetCurrentTextSearch(), -1);
    for (s32 slot = 0; slot < game::CHudInventory::kSearchSlots; ++slot) {
        EXPECT_TRUE(refused.GetActionSearch(slot).Scene.IsEmpty()) << slot;
        EXPECT_EQ(refused.GetActionSearch(slot).EntryCount, 0) << slot;
        EXPECT_EQ(refused.GetTextSearch(slot).Remaining, 0) << slot;
    }

    // The new game the message's OK starts, and two action searches at once, the second in the
    // scene the refused file had one for: its entries are this quest's.
    Window->StartNewGame();
    Frame(16);
    game::CHudInventory& inventory = Window->GetHud().GetInventory();
    inventory.SetMode(game::CHudInventory::kModeActionSearch, "hog_many_2");
    inventory.SetMode(game::CHudInventory::kModeActionSearch, "hog_action");
    const s32 current = inventory.GetCurrentActionSearch();
    ASSERT_GE(current, 0);
    ASSERT_EQ(inventory.GetActionSearch(current).EntryCount, 3);
    EXPECT_EQ(inventory.GetActionSearch(current).Entries[0].Object, Window->GetQuest()->FindObjectByPath("hog_action/Action_hog_1"));
    EXPECT_EQ(inventory.GetShownCount(), 3);
}

// The largest state the inventory and the cursor item can save fills the HUD section's
// reservation and comes back whole; saved inside a hidden scene, the action search resumes.
TEST_F(SavedGame, TheLargestInventoryAndACarriedItemComeBackThroughTheFile)
{
    StartDemo(SavedInventoryQuestXml());
    Window->OpenScene("hog_many_3_hidden", false, false);
    ASSERT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "hog_many_3_hidden");
    game::CHud& hud = Window->GetHud();
    game::CHudInventory& inventory = hud.GetInventory();
    qe::CQuest& quest = *Window->GetQuest();
    for (const char* scene : {"hog_text", "hog_text_2", "hog_text_3"})
        inventory.SetMode(game::CHudInventory::kModeTextSearch, scene);
    for (const char* scene : {"hog_many", "hog_many_2", "hog_many_3_hidden"})
        inventory.SetMode(game::CHudInventory::kModeActionSearch, scene);
    for (int i = 1; i <= 20; ++i)
        inventory.AddInteractiveItem(quest.FindObjectByPath(("hall/" + std::to_string(1000 + i)).c_str()),
                                     CFixedString("a_scene_with_a_long_name"));
    inventory.LandFlyingItems();
    hud.GetCursorItem().TakeObject(quest.FindObjectByPath("hall/key"), true);
    ASSERT_EQ(inventory.GetItemCount(), 20u);
    ASSERT_EQ(inventory.GetActionSearch(2).EntryCount, 20);
    const std::string section = SaveSectionText(hud.GetSaveSize(), [&](qe::CByteBuffer& b) { hud.Save(b); });
    // Only the other panels' pieces (hint, task list, guide, ...) fall short of their maxima.
    EXPECT_EQ(section.size(), 12u + static_cast<u32>(inventory.GetSaveSize()) + hud.GetCursorItem().GetMaxSaveSize() +
                                  hud.GetHint().GetMaxSaveSize() + hud.GetNotebookButton().GetMaxSaveSize() +
                                  hud.GetTaskList().GetMaxSaveSize() + hud.GetGuide().GetMaxSaveSize() +
                                  hud.GetMap().GetMaxSaveSize() + hud.GetNotepad().GetMaxSaveSize());
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();

    const game::CGameWindow::Ptr saved = Window;
    MakeWindow();
    ASSERT_EQ(Window->LoadProfileSave(), 2);
    ASSERT_STREQ(Window->GetSavedSceneName().GetText(), "hog_many_3_hidden");
    game::CHud& loaded = Window->GetHud();
    EXPECT_EQ(loaded.GetInventory().GetMode(), game::CHudInventory::kModeActionSearch);
    ExpectSameInventory(hud, loaded, *Window->GetQuest());
}

// Saved outside a hidden scene (the main scene exists and its name has no "_hidden"), a running
// search does not resume: the inventory comes back in its normal mode with the search kept.
TEST_F(SavedGame, ASearchSavedOutsideAHiddenSceneComesBackInTheNormalMode)
{
    for (const s32 mode : {game::CHudInventory::kModeTextSearch, game::CHudInventory::kModeActionSearch}) {
        SCOPED_TRACE(mode);
        StartDemo(SavedInventoryQuestXml());
        game::CHudInventory& inventory = Window->GetHud().GetInventory();
        inventory.SetMode(mode, mode == game::CHudInventory::kModeTextSearch ? "hog_text" : "hog_action");
        ASSERT_EQ(inventory.GetMode(), mode);
        ASSERT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "hall");
        ASSERT_TRUE(Window->SaveState());
        Window->WriteSaveFile();

        const game::CGameWindow::Ptr saved = Window;
        MakeWindow();
        ASSERT_EQ(Window->LoadProfileSave(), 2);
        ASSERT_STREQ(Window->GetSavedSceneName().GetText(), "hall");
        const game::CHudInventory& loaded = Window->GetHud().GetInventory();
        EXPECT_EQ(loaded.GetMode(), game::CHudInventory::kModeNormal);
        if (mode == game::CHudInventory::kModeTextSearch)
            EXPECT_STREQ(loaded.GetTextSearch(0).Scene.GetText(), "hog_text");
        else
            EXPECT_STREQ(loaded.GetActionSearch(0).Scene.GetText(), "hog_action");
    }
}

TEST_F(SavedGame, SaveStateRefusesWithoutAQuestWhilePausedAndAfterTheLevelEnded)
{
    MakeWindow();
    EXPECT_FALSE(Window->SaveState());
    EXPECT_FALSE(Window->IsSaveImageReady());

    Window->StartGame(false, false, false, false);
    Frame(16);
    ASSERT_TRUE(Window->SaveState());
    EXPECT_TRUE(Click(320, 120)); // the chest's block sleeps 20 s
    ASSERT_TRUE(Window->GetQuest()->IsScriptPaused());
    const std::string good = Image();
    Window->SetTutorialStep(3);
    EXPECT_FALSE(Window->SaveState());
    EXPECT_TRUE(Image() == good);
    Window->WriteSaveFile();
    EXPECT_TRUE(ReadSaveText(SavePathText()) == good);

    for (int i = 0; i < 300 && Window->GetQuest()->IsScriptPaused(); ++i)
        Frame(100);
    ASSERT_TRUE(Window->SaveState());
    const std::string last = Image();
    EXPECT_TRUE(last != good);
    Window->SetLevelCompleted();
    Window->SetTutorialStep(4);
    EXPECT_FALSE(Window->SaveState());
    EXPECT_TRUE(Image() == last);
}

TEST_F(SavedGame, ALevelStartWritesNothingUntilItsFirstImage)
{
    MakeWindow();
    Window->StartGame(false, false, false, false);
    ASSERT_TRUE(Window->SaveState());
    Window->WriteSaveFile();
    const std::string first = ReadSaveText(SavePathText());
    ASSERT_TRUE(Window->StartQuestByIndex(1));
    Window->WriteSaveFile();
    EXPECT_TRUE(ReadSaveText(SavePathText()) == first);
}

// A minigame whose state is as long as a test wants.
s32 g_FatBytes = 8;

class CFatMinigame : public game::CMinigame
{
public:
    void Load() override {}
    void SaveState(qe::CBinaryWriter& writer) override
    {
        for (s32 i = 0; i < g_FatBytes; ++i)
            writer.WriteByte(i);
    }
};

class SavedGameHost : public minigametest::MinigameFixture
{
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        qe::CMinigameFactory::Instance().Register("fat", [](const char*) -> qe::CMinigameBase* {
            return new CFatMinigame();
        });
        g_FatBytes = 8;
    }
    // Two live probes in states 41 and 42, saved to the file.
    void StartTwoProbesSaved()
    {
        Start(minigametest::Probe("d1", "a") + minigametest::Probe("d2", "b"));
        ASSERT_EQ(Host().GetLiveCount(), 2);
        Live(0)->State = 41;
        Live(1)->State = 42;
        ASSERT_TRUE(Window->SaveState());
        Window->WriteSaveFile();
    }
};

TEST_F(SavedGameHost, AHostSectionOverItsRoomIsRefusedAndTheLastImageStays)
{
    Start(minigametest::Block("d1", "fat", {}));
    ASSERT_EQ(Host().GetLiveCount(), 1);
    ASSERT_TRUE(Window->SaveState());
    const qe::CByteBuffer& image = Window->GetSaveImage();
    const std::string good(reinterpret_cast<const char*>(image.GetData()), static_cast<size_t>(image.GetCapacity()));
    // Still fits the whole image, but not the host's 13204 bytes.
    g_FatBytes = 13204;
    CScratchLogCapture log;
    EXPECT_FALSE(Window->SaveState());
    EXPECT_TRUE(log.Contains("minigame host section does not fit")) << log.Text();
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(image.GetData()), static_cast<size_t>(image.GetCapacity())) == good);
    // Past the whole image: the stream's overflow.
    g_FatBytes = 60000;
    EXPECT_FALSE(Window->SaveState());
    g_FatBytes = 8;
    EXPECT_TRUE(Window->SaveState());
}

TEST_F(SavedGameHost, MinigameStatesComeBackThroughTheFile)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoProbesSaved());
    MakeWindow();
    ASSERT_EQ(Window->LoadProfileSave(), 2);
    ASSERT_EQ(Host().GetLiveCount(), 2);
    EXPECT_EQ(Live(0)->State, 41);
    EXPECT_EQ(Live(1)->State, 42);
}

// Puts a little-endian value of `bytes` bytes at `at`.
void PutLittleEndian(std::string& text, size_t at, u64 value, s32 bytes)
{
    for (s32 i = 0; i < bytes; ++i)
        text[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A whole save whose only fault is a host section the host refuses (another build's minigames)
// is another build's file, not a torn one: it is refused, and no minigame of the refused attempt
// is kept. With a good backup beside it the game continues from the backup, whose minigames come
// back and which becomes the save.
TEST_F(SavedGameHost, ARefusedHostSectionMakesTheSaveAnotherBuildsFile)
{
    ASSERT_NO_FATAL_FAILURE(StartTwoProbesSaved());
    const std::string backup = ReadSaveText(SavePathText());
    Live(0)->State = 51;
    Live(1)->State = 52;
    const SSaveGame later = SaveSectionsOf(*Window);
    // The host's section: the count, then each block's guid and the probe's state.
    ASSERT_EQ(later.hostState.size(), 28u);

    const struct
    {
        const char* name;
        size_t at;
        u64 value;
        s32 bytes;
        const char* logged;
    } cases[] = {
        {"as saved", 0, 2, 4, nullptr},
        {"one minigame more", 0, 3, 4, "written by another build (the minigame host section)"},
        {"one minigame fewer", 0, 1, 4, "written by another build (the minigame host section)"},
        {"a block of no live minigame", 16, 0x7777, 8, "no minigame of block 30583 to load"},
        {"a state the minigame refuses", 12, 0xFFFFFFFFu, 4, "written by another build (the minigame host section)"},
    };
    for (const auto& c : cases)
        for (const bool withBackup : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (withBackup ? ", a good backup beside it" : ""));
            SSaveGame save = later;
            PutLittleEndian(save.hostState, c.at, c.value, c.bytes);
            const std::string bytes = lv::content::WriteSaveGame(save);
            WriteSaveBytes(SavePathText(), bytes);
            std::filesystem::remove(SavePathText(".bp"));
            if (withBackup)
                WriteSaveBytes(SavePathText(".bp"), backup);
            CScratchLogCapture log;
            MakeWindow();
            const bool refused = c.logged != nullptr;
            EXPECT_EQ(Window->StartGame(false, false, false, false), !refused || withBackup);
            EXPECT_EQ(Window->IsSaveRefused(), refused && !withBackup);
            EXPECT_TRUE(ReadSaveText(SavePathText()) == (refused && withBackup ? backup : bytes));
            if (refused) {
                EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
            }
            if (refused && !withBackup) {
                EXPECT_EQ(Host().GetLiveCount(), 0);
                EXPECT_EQ(minigametest::g_Alive, 0);
                continue;
            }
            ASSERT_EQ(Host().GetLiveCount(), 2);
            EXPECT_EQ(minigametest::g_Alive, 2);
            EXPECT_EQ(Live(0)->State, refused ? 41 : 51);
            EXPECT_EQ(Live(1)->State, refused ? 42 : 52);
        }
}

class SavedGameWriting : public SavedGame
{
protected:
    void TearDown() override
    {
        lv::platform::SetAtomicWriteFailAfter(-1);
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        SavedGame::TearDown();
    }
    // A new image of a changed game.
    void Change(s32 step)
    {
        Window->SetTutorialStep(step);
        ASSERT_TRUE(Window->SaveState());
    }
    // The demo started and saved twice, so that both a save and its backup stand; the backup's text.
    std::string StartWithASaveAndItsBackup()
    {
        StartDemo();
        Change(1);
        Window->WriteSaveFile();
        Change(2);
        Window->WriteSaveFile();
        return ReadSaveText(SavePathText(".bp"));
    }
};

TEST_F(SavedGameWriting, AFailingWriteLeavesTheSaveAndItsBackupAsTheyWere)
{
    StartDemo();
    Change(1);
    Window->WriteSaveFile();
    const std::string first = ReadSaveText(SavePathText());
    EXPECT_FALSE(std::filesystem::exists(SavePathText(".bp")));
    Change(2);
    Window->WriteSaveFile();
    const std::string second = ReadSaveText(SavePathText());
    ASSERT_TRUE(second != first);
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == first);

    const s64 size = Window->GetSaveImage().GetCapacity();
    // The log names the step that failed and why; the byte budget stands for a full disk.
    const std::string writing = "][3]: saved game: writing '" + SavePathText() + "' failed; the previous save stays (";
    const struct
    {
        const char* name;
        s64 failAfter;
        lv::platform::EAtomicWriteFault fault;
        std::string logged;
    } faults[] = {
        {"header", 100, lv::platform::EAtomicWriteFault::None, writing + "No space left on device)"},
        {"middle", size / 2, lv::platform::EAtomicWriteFault::None, writing + "No space left on device)"},
        {"fsync", -1, lv::platform::EAtomicWriteFault::Sync, writing + "Input/output error)"},
        {"rename", -1, lv::platform::EAtomicWriteFault::Rename,
         "][3]: saved game: writing the backup '" + SavePathText(".bp") +
             "' failed; the previous save stays (Input/output error)"},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        Change(3);
        lv::platform::SetAtomicWriteFailAfter(fault.failAfter);
        lv::platform::SetAtomicWriteFault(fault.fault);
        CScratchLogCapture log;
        Window->WriteSaveFile();
        EXPECT_TRUE(log.Contains(fault.logged)) << log.Text();
        lv::platform::SetAtomicWriteFailAfter(-1);
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        EXPECT_TRUE(ReadSaveText(SavePathText()) == second);
        EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == first);
        // No temporary file is left behind.
        s32 files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SavePathText()).parent_path()))
            files += entry.path().filename().string().rfind(".lvtmp", 0) == 0 ? 1 : 0;
        EXPECT_EQ(files, 0);
        MakeWindow();
        EXPECT_EQ(Window->LoadProfileSave(), 2);
        EXPECT_EQ(Window->GetTutorialStep(), 2);
    }
    // Without a save to back up, the rename over it is the step that fails; with a file in the
    // saves folder's place, the temporary file cannot even be made.
    const std::filesystem::path saves = std::filesystem::path(SavePathText()).parent_path();
    std::filesystem::remove(SavePathText());
    std::filesystem::remove(SavePathText(".bp"));
    Change(4);
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
    {
        CScratchLogCapture log;
        Window->WriteSaveFile();
        EXPECT_TRUE(log.Contains("][3]: saved game: replacing '" + SavePathText() +
                                 "' failed; the previous save stays (Input/output error)"))
            << log.Text();
    }
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
    std::filesystem::rename(saves, saves.string() + "-away");
    std::ofstream(saves) << "a file in the folder's place";
    {
        CScratchLogCapture log;
        Window->WriteSaveFile();
        EXPECT_TRUE(log.Contains("][3]: saved game: cannot create a file beside '" + SavePathText() +
                                 "' (Not a directory)"))
            << log.Text();
    }
    std::filesystem::remove(saves);
    std::filesystem::rename(saves.string() + "-away", saves);
}

// Lets the held save writer go on, from another thread, once the test's own thread waits for
// it, and tells whether that thread waited.
class CSaveWriteRelease
{
public:
    CSaveWriteRelease()
        : m_Thread([this] {
              // Bounded only so that a caller that never waits fails the test instead of hanging it.
              m_Waited = game::CSaveFileWriter::Instance().AwaitWaiter(60000);
              game::CSaveFileWriter::Instance().HoldWrites(false);
          })
    {
    }
    ~CSaveWriteRelease() { Join(); }
    // Whether the test's thread waited for the held write before it went on.
    bool Waited()
    {
        Join();
        return m_Waited;
    }

private:
    void Join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }

    bool m_Waited = false;
    std::thread m_Thread;
};

// A write handed to the writer's thread leaves the frame at once; until it ends the save on disk
// is the previous one. A second write while one is under way waits for it, and both end whole:
// the first became the backup, the second is the save.
TEST_F(SavedGameWriting, ABackgroundWriteEndsWholeAndASecondOneWaitsForIt)
{
    StartDemo();
    Change(1);
    Window->WriteSaveFile();
    const std::string first = ReadSaveText(SavePathText());
    ASSERT_TRUE(first == Image());

    game::CSaveFileWriter::Instance().HoldWrites(true);
    Change(2);
    Window->StartSaveFileWrite();
    const std::string second = Image();
    EXPECT_TRUE(ReadSaveText(SavePathText()) == first);
    // Two builds: the second one goes into the buffer the write began with, once the writer has
    // its copy.
    Change(5);
    Change(3);
    {
        CSaveWriteRelease release;
        Window->StartSaveFileWrite();
        EXPECT_TRUE(release.Waited());
    }
    const std::string third = Image();
    EXPECT_TRUE(Window->FinishSaveFileWrite());
    EXPECT_TRUE(ReadSaveText(SavePathText()) == third);
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == second);

    // A writer that ends waits for its write: the file is on disk whole after it.
    const std::string other = SavePathText("x");
    {
        game::CSaveFileWriter writer;
        writer.Start(Utf8ToWide(other), reinterpret_cast<const u8*>(third.data()), third.size());
    }
    EXPECT_TRUE(ReadSaveText(other) == third);
}

// Loading, and deleting a finished story's save, wait for the write under way: the load finds
// the image just handed over, and the deleted save does not come back.
TEST_F(SavedGameWriting, ALoadAndADeletionWaitForTheWriteUnderWay)
{
    StartDemo();
    Change(1);
    Window->WriteSaveFile();
    game::CSaveFileWriter::Instance().HoldWrites(true);
    Change(4);
    Window->StartSaveFileWrite();
    const std::string written = Image();
    {
        CSaveWriteRelease release;
        MakeWindow();
        ASSERT_EQ(Window->LoadProfileSave(), 2);
        EXPECT_TRUE(release.Waited());
    }
    EXPECT_EQ(Window->GetTutorialStep(), 4);
    EXPECT_TRUE(ReadSaveText(SavePathText()) == written);

    Change(5);
    game::CSaveFileWriter::Instance().HoldWrites(true);
    Window->StartSaveFileWrite();
    // The story's last record is done: nothing is built or written after the deletion.
    Window->SetLevelCompleted();
    {
        CSaveWriteRelease release;
        Window->DeleteSaveAndReturnToMainMenu();
        EXPECT_TRUE(release.Waited());
    }
    EXPECT_TRUE(Window->FinishSaveFileWrite());
    EXPECT_FALSE(std::filesystem::exists(SavePathText()));
    EXPECT_FALSE(std::filesystem::exists(SavePathText(".bp")));
}

// A background write that fails is logged by the next wait for it (a later write's start, a
// load, the program's end), not lost; the save and its backup stay as they were.
TEST_F(SavedGameWriting, AFailedBackgroundWriteIsReportedByTheNextWait)
{
    const std::string backup = StartWithASaveAndItsBackup();
    const std::string save = ReadSaveText(SavePathText());
    for (const bool byNextWrite : {false, true})
    {
        SCOPED_TRACE(byNextWrite);
        Change(3);
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
        CScratchLogCapture log;
        Window->StartSaveFileWrite();
        EXPECT_FALSE(log.Contains("saved game:")) << log.Text();
        if (byNextWrite)
        {
            // Waited for as the next write starts; that one fails the same way.
            Window->StartSaveFileWrite();
            EXPECT_TRUE(log.Contains("][3]: saved game:")) << log.Text();
            EXPECT_FALSE(Window->FinishSaveFileWrite());
            lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
            EXPECT_TRUE(ReadSaveText(SavePathText()) == save);
            EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == backup);
        }
        else
        {
            EXPECT_FALSE(Window->FinishSaveFileWrite());
            EXPECT_TRUE(log.Contains("][3]: saved game:")) << log.Text();
            lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
            EXPECT_TRUE(ReadSaveText(SavePathText()) == save);
            EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == backup);
            // Reported once.
            EXPECT_TRUE(Window->FinishSaveFileWrite());
        }
    }
}

// Between frames the application polls the writer: a background write that failed is reported
// as soon as it has ended, with no later write or load to wait for it, and the wait after has
// nothing left to report. Told once, the failure is news again only after a write went through.
TEST_F(SavedGameWriting, AnEndedBackgroundWriteIsReportedByAPoll)
{
    const std::string backup = StartWithASaveAndItsBackup();
    const std::string save = ReadSaveText(SavePathText());
    lv::core::CSaveFailureNotice& notice = lv::core::CSaveFailureNotice::Instance();
    notice.Reset();
    Change(3);
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
    CScratchLogCapture log;
    Window->StartSaveFileWrite();
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        game::CSaveFileWriter::Instance().Poll();
        return notice.IsPending();
    }));
    EXPECT_TRUE(log.Contains("][3]: saved game: writing the backup '" + SavePathText(".bp") +
                             "' failed; the previous save stays (Input/output error)"))
        << log.Text();
    EXPECT_TRUE(Window->FinishSaveFileWrite());
    EXPECT_TRUE(ReadSaveText(SavePathText()) == save);
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == backup);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(notice.ShowPending());
    Window->StartSaveFileWrite();
    EXPECT_FALSE(Window->FinishSaveFileWrite());
    EXPECT_FALSE(notice.ShowPending());
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
    Window->WriteSaveFile();
    lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
    Window->StartSaveFileWrite();
    EXPECT_FALSE(Window->FinishSaveFileWrite());
    EXPECT_TRUE(notice.ShowPending());
    const std::string output = testing::internal::GetCapturedStderr();
    const std::string told = lv::core::CSaveFailureNotice::SaveLine(
        std::filesystem::path(SavePathText()).parent_path().string(), "Input/output error");
    EXPECT_EQ(output, told + "\n" + told + "\n");
    notice.Reset();
}

TEST_F(SavedGameWriting, ADamagedSaveNeverBecomesTheBackup)
{
    const std::string backup = StartWithASaveAndItsBackup();
    WriteSaveBytes(SavePathText(), "torn");
    Change(3);
    Window->WriteSaveFile();
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == backup);
    WriteSaveBytes(SavePathText(), "torn");
    EXPECT_FALSE(Window->BackupSaveFile());
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == backup);
    Change(4);
    Window->WriteSaveFile();
    EXPECT_TRUE(Window->BackupSaveFile());
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == ReadSaveText(SavePathText()));
    // Damage in place at once after a write, the size kept: the save is no longer the one this
    // window wrote, so it is checked again before it could become the backup.
    Change(5);
    Window->WriteSaveFile();
    const std::string goodBackup = ReadSaveText(SavePathText(".bp"));
    std::string flipped = ReadSaveText(SavePathText());
    flipped[300] ^= 1;
    WriteSaveBytes(SavePathText(), flipped);
    Change(6);
    Window->WriteSaveFile();
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == goodBackup);
    const std::string sixth = Image();
    EXPECT_TRUE(ReadSaveText(SavePathText()) == sixth);
    // Untouched, the save this window wrote becomes the backup.
    Change(7);
    Window->WriteSaveFile();
    EXPECT_TRUE(ReadSaveText(SavePathText(".bp")) == sixth);
    EXPECT_TRUE(ReadSaveText(SavePathText()) == Image());
}

TEST_F(SavedGameWriting, StartGameRestoresAGoodBackupAndGivesUpWhenBothAreDamaged)
{
    const std::string backup = StartWithASaveAndItsBackup();
    std::string torn = ReadSaveText(SavePathText());
    torn[300] ^= 1;
    WriteSaveBytes(SavePathText(), torn);

    MakeWindow();
    EXPECT_TRUE(Window->StartGame(false, false, false, false));
    EXPECT_EQ(Window->GetTutorialStep(), 2); // step 1 continues at 2
    EXPECT_TRUE(ReadSaveText(SavePathText()) == backup);

    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    for (u16& value : values->Achievements)
        value = 1001;
    WriteSaveBytes(SavePathText(), torn);
    WriteSaveBytes(SavePathText(".bp"), torn.substr(0, 500));
    MakeWindow();
    EXPECT_FALSE(Window->StartGame(false, false, false, false));
    for (u16 value : values->Achievements)
        EXPECT_EQ(value, 0);
}

// Mended: a save refused only for another build's section sizes was taken for damage, and the
// player's awards were cleared with it. The same for an older build's quest of another size (an
// update that grew the quest), and for a whole file naming a scene or holding a block guid this
// build does not have (an update renamed the scene the player stood in, or replaced a block);
// while a file that fails its checksum, or is cut, is damage and clears them as before. Refused,
// nothing starts until the player is told: the new game starts after. A backup that cannot be
// continued either changes none of it: a refused file whose backup is damaged was whole and keeps
// the awards; a damaged one whose backup is another build's clears them.
TEST_F(SavedGameWriting, ASaveOfAnotherBuildIsRefusedTheGameStartsAnewAndTheAwardsStay)
{
    ASSERT_NO_FATAL_FAILURE(StartScriptedDemo());
    const SSaveGame good = Sections();
    struct SCase
    {
        const char* name;
        std::function<void(SSaveGame&)> change;
        // The disk's damage to the file written: none, a bit flipped or the file cut.
        std::function<void(std::string&)> damage;
        // The backup beside it: null, the same file.
        std::function<std::string()> backup = nullptr;
    };
    const auto flip = [](std::string& bytes) { bytes[300] ^= 1; };
    const auto cut = [](std::string& bytes) { bytes.resize(bytes.size() / 2); };
    const auto damagedBackup = [&good] {
        return lv::content::WriteDamagedSaveGame(good, ESaveGameDamage::QuestByte);
    };
    const auto refusedBackup = [&good] {
        SSaveGame other = good;
        other.scene = "old_hall";
        return lv::content::WriteSaveGame(other);
    };
    const SCase cases[] = {
        {"another HUD size", [](SSaveGame& s) { s.hudSize += 4; }, nullptr},
        {"an older quest, smaller", [](SSaveGame& s) { s.questState.resize(s.questState.size() - 420); },
         nullptr},
        {"another scene", [](SSaveGame& s) { s.scene = "old_hall"; }, nullptr},
        {"another block guid", ChangeABlockGuid(*Window), nullptr},
        {"an older quest, failing its checksum",
         [](SSaveGame& s) { s.questState.resize(s.questState.size() - 420); }, flip},
        {"another scene, failing its checksum", [](SSaveGame& s) { s.scene = "old_hall"; }, flip},
        {"another block guid, cut", ChangeABlockGuid(*Window), cut},
        {"another block guid, its backup damaged", ChangeABlockGuid(*Window), nullptr, damagedBackup},
        {"another scene, its backup cut", [](SSaveGame& s) { s.scene = "old_hall"; }, nullptr,
         [&good] { return lv::content::WriteDamagedSaveGame(good, ESaveGameDamage::OneByteShort); }},
        {"a quest byte flipped, its backup another build's", [](SSaveGame&) {}, flip, refusedBackup},
    };
    game::SProfileValues* values = game::CProfileManager::Instance()->GetCurrentValues();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSaveGame other = good;
        c.change(other);
        ASSERT_FALSE(HasFatalFailure());
        std::string bytes = lv::content::WriteSaveGame(other);
        if (c.damage)
            c.damage(bytes);
        WriteSaveBytes(SavePathText(), bytes);
        WriteSaveBytes(SavePathText(".bp"), c.backup ? c.backup() : bytes);
        for (u16& value : values->Achievements)
            value = 77;
        CScratchLogCapture log;
        MakeWindow();
        EXPECT_FALSE(Window->StartGame(false, false, false, false));
        EXPECT_EQ(Window->IsSaveRefused(), !c.damage);
        EXPECT_FALSE(Window->IsStarted());
        EXPECT_EQ(Window->GetQuest(), nullptr);
        // Of the save itself, not of its backup (".save.bp").
        EXPECT_EQ(log.Contains(".save' was written by another build"), !c.damage) << log.Text();
        for (u16 value : values->Achievements)
            EXPECT_EQ(value, c.damage ? 0 : 77);
        // Once the player was told, the new game.
        Window->StartNewGame();
        EXPECT_TRUE(Window->IsStarted());
        ASSERT_NE(Window->GetQuest(), nullptr);
        EXPECT_STREQ(Window->GetSceneStack().GetMainView()->GetScene()->GetName().GetText(), "hall");
    }
}

struct SSaveLoop
{
    game::CGameWindow* window;
};

s32 WriteSavesForever(void* context)
{
    game::CGameWindow& window = *static_cast<SSaveLoop*>(context)->window;
    for (s32 i = 0;; ++i)
    {
        window.SetTutorialStep(i % 6);
        window.SaveState();
        window.WriteSaveFile();
    }
    return 0;
}

// The temporary files of interrupted writes in the saves folder; with a process id, that
// process's only.
s32 SaveTemporaryFiles(const std::filesystem::path& folder, s32 process = 0)
{
    const std::string prefix = process > 0 ? ".lvtmp" + std::to_string(process) + "_" : ".lvtmp";
    s32 count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Freezes the writing child at a moment when a save exists and the child has a temporary file
// of its own open beside it: a kill then falls in the middle of a write. Between two looks the
// child runs on for a random while. False when the child ends, or never writes.
bool StopInMidWrite(lv::platform::CChildProcess& child, const std::string& save, std::mt19937& random)
{
    const std::filesystem::path saves = std::filesystem::path(save).parent_path();
    // Looks go on until the child is caught in a write, however slowly the machine runs it; the
    // limit only guards against a child that never writes.
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!child.Stop())
            return false;
        if (std::filesystem::exists(save) && SaveTemporaryFiles(saves, child.GetId()) > 0)
            return true;
        child.Continue();
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<s32>(100, 2000)(random)));
    }
    return false;
}

// Mended: every killed write left its temporary file beside the save for good; the game's next
// start removes them. Every other kill falls in mid-write for sure; the others at any moment.
TEST_F(SavedGameWriting, AWriterKilledAtAnyMomentLeavesASaveOrABackupThatLoads)
{
    StartDemo();
    SSaveLoop loop{Window.get()};
    std::mt19937 random(42);
    const std::string path = SavePathText();
    const std::filesystem::path saves = std::filesystem::path(path).parent_path();
    // The store is read afresh at each start, as a new process would.
    ASSERT_TRUE(game::CProfileManager::Instance()->Save());
    const game::CProfileManager::Folder folder = game::CProfileManager::Instance()->GetFolder();
    // The moments of the other kills spread over a save cycle or more, however long the demo's
    // save has grown; where they fall decides nothing of the outcome.
    const auto cycleStart = std::chrono::steady_clock::now();
    Window->SaveState();
    Window->WriteSaveFile();
    const s32 cycleUs = static_cast<s32>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - cycleStart).count());
    std::filesystem::remove(path);
    for (s32 kill = 0; kill < 20; ++kill)
    {
        SCOPED_TRACE(kill);
        lv::platform::CChildProcess child;
        ASSERT_TRUE(child.Start(&WriteSavesForever, &loop));
        // The first kill comes after a first save, in the middle of a later one: a temporary
        // file of the child's is then left for the start below to remove.
        if (kill % 2 == 0) {
            ASSERT_TRUE(StopInMidWrite(child, path, random)) << "the child never wrote";
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<s32>(0, std::max(30000, 2 * cycleUs))(random)));
        }
        child.Kill();
        lv::platform::SChildExit exit;
        ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit));
        EXPECT_TRUE(exit.Signalled);

        game::CProfileManager::DestroyInstance();
        game::CProfileManager::CreateInstance(folder)->Load();
        ASSERT_NE(game::CProfileManager::Instance()->GetCurrentProfile(), nullptr);
        EXPECT_EQ(SaveTemporaryFiles(saves), 0) << "the start left the killed writes' temporary files";
        MakeWindow();
        const s32 result = Window->LoadProfileSave();
        if (result != 2)
        {
            EXPECT_EQ(Window->LoadSaveFile(Utf8ToWide(path + ".bp")), 2);
        }
        loop.window = Window.get();
        ASSERT_TRUE(Window->SaveState());
    }
}

} // namespace
