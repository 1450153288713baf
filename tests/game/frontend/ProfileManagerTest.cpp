/*
 * Checks the game's profile store through its public calls. The fixture gives each test its own
 * temporary folder with a "saves" subfolder, destroys the store singleton around each test, and
 * builds a fresh store over that folder on every Make. Tests write profile and settings XML by
 * hand, load it, change players through the store, and compare the files written back, byte for
 * byte or by attribute. Fault hooks of the atomic file writer, the save-failure notice singleton
 * and log captures check how failed or refused writes are reported. Calls follow the order Make,
 * Load, changes, Save, and any profile pointer taken from a store is gone once Make runs again.
 */
#include "game/frontend/ProfileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/ContentTestSupport.h"
#include "core/SaveFailureNotice.h"
#include "core/TempFolder.h"
#include "core/TextConvert.h"
#include "graphics/LogCapture.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ChildProcess.h"
#include "sound/AudioManager.h"

using game::CProfile;
using game::CProfileManager;
using game::SProfileValues;

namespace {

// A profile folder of its own for every test; the store is made afresh for each.
class ProfileStore : public testing::Test
{
protected:
    // Destroying the store on both sides keeps a store left behind by a failed or skipped test
    // from reaching the next one.
    void SetUp() override { CProfileManager::DestroyInstance(); }
    void TearDown() override { CProfileManager::DestroyInstance(); }

    CProfileManager& Make()
    {
        // Each call drops the previous store, so every CProfile pointer taken from it dangles
        // afterwards; tests that simulate two starts keep the first store inside an inner scope.
        CProfileManager::DestroyInstance();
        // The first test shows that building the store creates this "saves" folder at once.
        return *CProfileManager::CreateInstance(CProfileManager::Folder(Utf8ToWide(Folder / "saves").c_str()));
    }
    // Both helpers take names relative to the "saves" folder, so tests can name profile files
    // directly.
    std::string Read(const std::string& name) const { return Folder.Read("saves/" + name); }
    void Write(const std::string& name, const std::string& text) const { Folder.Write("saves/" + name, text); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Folder.Path() / "saves" / name); }
    // Hand-written files end their lines with a bare LF, while the store writes CRLF, so these
    // files also check that loading accepts LF.
    static std::string ProfileXml(const std::string& attributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile " + attributes + " />\n";
    }
    // Every file of the profile folder by name, with its content.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        // Every entry is read as a file, so this helper is only called while the folder holds
        // plain files.
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Path() / "saves"))
            files[entry.path().filename().string()] = Read(entry.path().filename().string());
        return files;
    }
    // The players a store holds: uid and name, in slot order.
    static std::vector<std::string> Players(CProfileManager& store)
    {
        std::vector<std::string> players;
        // Each entry joins the uid and the name, converted from UTF-16 to UTF-8, with one space,
        // e.g. "ann00001 Ann", so whole lists of players compare in a single check.
        for (s32 i = 0; i < store.GetProfileCount(); ++i)
            players.push_back(std::string(store.GetProfile(i)->GetUid()) + " " +
                              WideToUtf8(store.GetProfile(i)->GetName().GetText()));
        return players;
    }

    CTempFolder Folder;
};

} // namespace

TEST_F(ProfileStore, ValueBlockKeepsItsWordAndByteOffsets)
{
    // Value-initialised, so every field not set below is zero in the raw view.
    SProfileValues values{};
    // Two raw views of the same block pin its layout: fields set by name must show up at fixed
    // word and byte offsets.
    const u8* base = reinterpret_cast<const u8*>(&values);
    const u16* words = reinterpret_cast<const u16*>(&values);
    values.Stream = 11;
    values.Difficulty = 2;
    values.Achievements[0] = 7;
    values.Achievements[14] = 1001;
    values.Styles = 0x20;
    values.Standart = true;
    // Words counted from 1, bytes from 0.
    EXPECT_EQ(words[5 - 1], 11);
    EXPECT_EQ(words[6 - 1], 2);
    // Achievements begin at the eighth word (byte 14), so Achievements[14] lands on the 22nd word
    // and Styles follows on the 23rd.
    EXPECT_EQ(words[8 - 1], 7);
    EXPECT_EQ(words[22 - 1], 1001);
    EXPECT_EQ(words[23 - 1], 0x20);
    // Standart is the byte at offset 5, the upper half of the third word.
    EXPECT_EQ(base[5], 1);
    // GetStyle reads one group out of Styles; 0x20 gives 2 for group 1.
    EXPECT_EQ(values.GetStyle(1), 2u);
}

TEST_F(ProfileStore, FirstStartAddsADefaultProfileAndWritesNothingUntilSaved)
{
    CProfileManager& store = Make();
    // The folder exists before Load or any save.
    EXPECT_TRUE(std::filesystem::is_directory(Folder.Path() / "saves"));
    store.Load();
    // An empty folder loads no profiles and adds none by itself.
    EXPECT_EQ(store.GetProfileCount(), 0);
    EXPECT_EQ(store.GetScreenMode(), 1) << "without settings.xml the game starts full screen";
    CProfile* profile = store.AddProfile(u"Player");
    ASSERT_NE(profile, nullptr);
    // Adding a profile does not make it current.
    EXPECT_EQ(store.GetCurrentProfile(), nullptr);
    EXPECT_EQ(WString(profile->GetName().GetText()), u"Player");
    // The generated uid is eight characters, each a digit or a lowercase letter.
    ASSERT_EQ(std::strlen(profile->GetUid()), 8u);
    for (const char* c = profile->GetUid(); *c; ++c)
        EXPECT_TRUE((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z')) << *c;
    const SProfileValues& v = profile->GetValues();
    EXPECT_EQ(v.SoundVolume, 70);
    EXPECT_EQ(v.MusicVolume, 70);
    EXPECT_TRUE(v.CustomCursors);
    EXPECT_EQ(v.Difficulty, 0);
    EXPECT_EQ(v.Stream, 0);
    EXPECT_EQ(v.PreserveAspectRatio, 1);
    store.SetCurrentProfile(profile);
    EXPECT_EQ(store.GetCurrentProfile(), profile);
    // Neither adding a profile nor choosing the current one writes a file.
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "saves"));
}

TEST_F(ProfileStore, SavingWithoutProfilesWritesNothing)
{
    CProfileManager& store = Make();
    // With no profile and no current one, Save creates no file, not even settings.xml.
    store.Save();
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "saves"));
}

// One player's save writes that player's file alone: not the other players', not settings.xml;
// a profile the store does not hold (a copy, a deleted one) writes nothing.
TEST_F(ProfileStore, SavingOnePlayerWritesOnlyHisFile)
{
    CProfileManager& store = Make();
    CProfile* ann = store.AddProfile(u"Ann");
    CProfile* bob = store.AddProfile(u"Bob");
    ASSERT_TRUE(ann && bob);
    store.SetCurrentProfile(ann);
    bob->GetValues().Difficulty = 2;
    // SaveProfile writes one file named uid plus ".prf"; a file count of one shows that Ann's file
    // and settings.xml stay unwritten.
    EXPECT_TRUE(store.SaveProfile(bob));
    const std::string bobFile = std::string(bob->GetUid()) + ".prf";
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_NE(Files().at(bobFile).find("name=\"Bob\""), std::string::npos);
    EXPECT_NE(Files().at(bobFile).find("difficulty=\"2\""), std::string::npos);

    // The copy carries Ann's uid but is not one of the store's objects, so its refusal goes by
    // identity, not by uid.
    const CProfile copy = *ann;
    EXPECT_FALSE(store.SaveProfile(&copy));
    EXPECT_FALSE(store.SaveProfile(nullptr));
    // Deleting bob also removes his file, which is why the folder ends empty.
    store.DeleteProfile(bob);
    EXPECT_FALSE(store.SaveProfile(bob));
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path() / "saves"));
}

TEST_F(ProfileStore, AddProfileStopsAtTen)
{
    CProfileManager& store = Make();
    for (int i = 0; i < CProfileManager::kMaxProfiles; ++i)
        ASSERT_NE(store.AddProfile(u"p"), nullptr);
    // The eleventh add returns nullptr and leaves the count at ten.
    EXPECT_EQ(store.AddProfile(u"eleventh"), nullptr);
    EXPECT_EQ(store.GetProfileCount(), 10);
    // Indices past either end return nullptr instead of failing.
    EXPECT_EQ(store.GetProfile(10), nullptr);
    EXPECT_EQ(store.GetProfile(-1), nullptr);
}

TEST_F(ProfileStore, ProfileFileHasItsAttributesInTheirOrder)
{
    CProfileManager& store = Make();
    CProfile* profile = store.AddProfile(u"Ann");
    profile->SetUid("abc12345");
    SProfileValues& v = profile->GetValues();
    v.Standart = true;
    v.Difficulty = 2;
    v.Stream = 10;
    v.Candies = 4;
    v.Styles = 0x15;
    v.Achievements[0] = 3;
    v.Achievements[14] = 1001;
    store.SetCurrentProfile(profile);
    store.Save();
    // Attributes come in a fixed order: Styles 0x15 is written in decimal as 21, and
    // Achievements[i] is written as a(i+1), so index 14 becomes a15.
    EXPECT_EQ(Read("abc12345.prf"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Profile name=\"Ann\" uid=\"abc12345\" sound_vol=\"70\" "
              "music_vol=\"70\" custom_cursors=\"true\" standart=\"true\" bonus=\"false\" difficulty=\"2\" "
              "stream=\"10\" c=\"4\" s=\"21\" a1=\"3\" a2=\"0\" a3=\"0\" a4=\"0\" a5=\"0\" a6=\"0\" a7=\"0\" a8=\"0\" "
              "a9=\"0\" a10=\"0\" a11=\"0\" a12=\"0\" a13=\"0\" a14=\"0\" a15=\"1001\" />\r\n");
    // With no SetScreenMode call the mode written is 1, and the current profile is named by its
    // uid.
    EXPECT_EQ(Read("settings.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GameSettings screen_mode=\"1\" "
                                    "preserve_aspect_ratio=\"true\" current_profile_uid=\"abc12345\" />\r\n");
}

TEST_F(ProfileStore, ProfilesReadBackAndTheSavedCurrentOneIsChosen)
{
    {
        CProfileManager& store = Make();
        CProfile* first = store.AddProfile(u"First");
        first->SetUid("00000001");
        CProfile* second = store.AddProfile(u"Se\"c<o>n&d");
        // SetUid is called on the returned pointer directly; uids are fixed so the current one can
        // be checked after the reload.
        store.AddProfile(u"A&B\"<c>'")->SetUid("00000003");
        store.AddProfile(u"Иван Петров")->SetUid("00000004");
        second->SetUid("00000002");
        second->GetValues().SoundVolume = 30;
        second->GetValues().Achievements[5] = 150;
        second->GetValues().Bonus = true;
        store.SetCurrentProfile(second);
        store.SetPreserveAspectRatio(false, false);
        store.SetScreenMode(0);
        store.Save();
    }
    // A second store over the same folder stands for the next start of the game.
    CProfileManager& store = Make();
    store.Load();
    ASSERT_EQ(store.GetProfileCount(), 4);
    EXPECT_EQ(store.GetScreenMode(), 0);
    // Names with quotes, angle brackets, ampersands, an apostrophe and non-ASCII letters must read
    // back unchanged; slot order is not assumed, so each name is searched for.
    for (const WString name : {u"A&B\"<c>'", u"Иван Петров"}) {
        bool found = false;
        for (s32 i = 0; i < store.GetProfileCount(); ++i)
            found = found || WString(store.GetProfile(i)->GetName().GetText()) == name;
        EXPECT_TRUE(found) << WideToUtf8(name);
    }
    CProfile* current = store.GetCurrentProfile();
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->GetUid(), "00000002");
    EXPECT_EQ(WString(current->GetName().GetText()), u"Se\"c<o>n&d") << "names are escaped in the file";
    EXPECT_EQ(current->GetValues().SoundVolume, 30);
    EXPECT_EQ(current->GetValues().Achievements[5], 150);
    EXPECT_TRUE(current->GetValues().Bonus);
    EXPECT_EQ(current->GetValues().PreserveAspectRatio, 0) << "the current profile takes settings.xml's flag";
    // Every other profile keeps the default flag of 1, because only the current profile receives
    // the flag from settings.xml.
    for (s32 i = 0; i < store.GetProfileCount(); ++i) {
        if (store.GetProfile(i) != current) {
            EXPECT_EQ(store.GetProfile(i)->GetValues().PreserveAspectRatio, 1);
        }
    }
}

TEST_F(ProfileStore, AttributesAreReadOnlyWhenPresent)
{
    struct SCase
    {
        const char* Attributes;
        bool CustomCursors;
        u16 SoundVolume;
        u16 Difficulty;
    };
    // An absent attribute keeps its default (sound 70, cursors true). A present one is parsed even
    // when empty, so sound_vol="" gives 0. custom_cursors is true only for "true", so "yes" reads
    // false, and 65537 is held at 65535.
    const SCase cases[] = {
        {"name=\"a\" uid=\"aaaaaaaa\"", true, 70, 0},
        {"name=\"a\" uid=\"aaaaaaaa\" custom_cursors=\"yes\"", false, 70, 0},
        {"name=\"a\" uid=\"aaaaaaaa\" custom_cursors=\"true\" sound_vol=\"\"", true, 0, 0},
        {"name=\"a\" uid=\"aaaaaaaa\" sound_vol=\"250\" difficulty=\"2\"", true, 250, 2},
        {"name=\"a\" uid=\"aaaaaaaa\" sound_vol=\"65537\"", true, 65535, 0},
    };
    for (const SCase& c : cases) {
        Write("p.prf", ProfileXml(c.Attributes));
        // CProfile::Load is called on a single file, outside any store, and must succeed in every
        // case; p.prf is rewritten each round.
        CProfile profile;
        ASSERT_TRUE(profile.Load(Utf8ToWide(Folder / "saves/p.prf").c_str())) << c.Attributes;
        EXPECT_EQ(profile.GetValues().CustomCursors, c.CustomCursors) << c.Attributes;
        EXPECT_EQ(profile.GetValues().SoundVolume, c.SoundVolume) << c.Attributes;
        EXPECT_EQ(profile.GetValues().Difficulty, c.Difficulty) << c.Attributes;
    }
}

TEST_F(ProfileStore, BrokenProfileFilesTakeNoSlot)
{
    Write("good.prf", ProfileXml("name=\"Good\" uid=\"goodgood\""));
    Write("short.prf", ProfileXml("name=\"Short\" uid=\"abc\""));
    // The XML stops in the middle of an attribute.
    Write("junk.prf", "<Profile name=");
    // The uid names the profile's file: eight characters that would leave the folder, or that
    // hold a NUL byte, are no uid.
    Write("escape.prf", ProfileXml("name=\"Escape\" uid=\"../../ab\""));
    // Building a std::string keeps the NUL inside the text, where a plain literal would end at it.
    Write("nul.prf", ProfileXml(std::string("name=\"Nul\" uid=\"abcd") + '\0' + "123\""));
    CScratchLogCapture log;
    CProfileManager& store = Make();
    store.Load();
    // Only the well-formed file with an eight-character uid takes a slot.
    ASSERT_EQ(store.GetProfileCount(), 1);
    EXPECT_STREQ(store.GetProfile(0)->GetUid(), "goodgood");
    store.SetCurrentProfile(store.GetProfile(0));
    store.Save();
    EXPECT_FALSE(Exists(".prf")) << "a profile without uid is never written";
    // The rejected files are logged and not silently dropped.
    EXPECT_TRUE(log.Contains("Can't load profile")) << log.Text();
}

TEST_F(ProfileStore, MoreThanTenFilesLoadTheFirstTen)
{
    for (int i = 0; i < 12; ++i) {
        char uid[16];
        // %08d gives uids 00000000 to 00000011, eight digits each, whose file names sort in
        // numeric order.
        std::snprintf(uid, sizeof(uid), "%08d", i);
        Write(std::string(uid) + ".prf", ProfileXml("name=\"p\" uid=\"" + std::string(uid) + "\""));
    }
    CScratchLogCapture log;
    CProfileManager& store = Make();
    store.Load();
    EXPECT_EQ(store.GetProfileCount(), 10);
    // With slot 9 holding 00000009, the files are taken in name order until the limit, and the
    // last two are the ones dropped.
    EXPECT_STREQ(store.GetProfile(9)->GetUid(), "00000009");
    // The overflow is logged at level 2.
    EXPECT_TRUE(log.Contains("[game][2]: Can't load profile: maximum number of profiles reached.")) << log.Text();
}

TEST_F(ProfileStore, SettingsFileChoosesTheScreenMode)
{
    const struct
    {
        const char* Settings;
        s32 Mode;
    } cases[] = {
        {nullptr, 1},
        {"<GameSettings/>", 0},
        {"<GameSettings screen_mode=\"1\"/>", 1},
        {"<GameSettings screen_mode=\"0\" current_profile_uid=\"nomatch1\"/>", 0},
        {"<GameSettings screen_mode=\"1\" current_profile_uid=\"short\"/>", 1},
    };
    for (const auto& c : cases) {
        // Each round starts without settings.xml and rewrites a.prf, so no round sees a file from
        // the one before.
        std::filesystem::remove(Folder.Path() / "saves" / "settings.xml");
        Write("a.prf", ProfileXml("name=\"a\" uid=\"aaaaaaaa\""));
        if (c.Settings)
            Write("settings.xml", std::string("<?xml version=\"1.0\"?>\n") + c.Settings);
        CProfileManager& store = Make();
        store.Load();
        EXPECT_EQ(store.GetScreenMode(), c.Mode) << (c.Settings ? c.Settings : "none");
        EXPECT_EQ(store.GetCurrentProfile(), nullptr) << (c.Settings ? c.Settings : "none");
    }
}

TEST_F(ProfileStore, SaveFilePathJoinsFolderUidAndExtension)
{
    CProfileManager& store = Make();
    CProfile* profile = store.AddProfile(u"p");
    profile->SetUid("0123abcd");
    WChar buffer[CProfileManager::kPathCapacity];
    ASSERT_TRUE(store.GetSaveFilePath(profile, buffer, CProfileManager::kPathCapacity));
    // The path is the folder, one slash, the uid and ".save".
    EXPECT_EQ(WString(buffer), Utf8ToWide(Folder / "saves") + u"/0123abcd.save");
    const u32 folderLength = store.GetFolder().GetLength();
    // The path is the folder plus 14 characters (a slash, eight for the uid, five for ".save"), so
    // with its NUL it needs folderLength + 15; one unit less fails.
    EXPECT_FALSE(store.GetSaveFilePath(profile, buffer, folderLength + 14));
    EXPECT_TRUE(store.GetSaveFilePath(profile, buffer, folderLength + 15));
    // A null profile gets no path.
    EXPECT_FALSE(store.GetSaveFilePath(nullptr, buffer, CProfileManager::kPathCapacity));

    CProfileManager::DestroyInstance();
    // A folder given with a trailing slash gets no second one, as the expected path shows.
    CProfileManager& slashed = *CProfileManager::CreateInstance(CProfileManager::Folder(u"rel/saves/"));
    CProfile* other = slashed.AddProfile(u"q");
    other->SetUid("zzzzzzzz");
    ASSERT_TRUE(slashed.GetSaveFilePath(other, buffer, 64));
    EXPECT_EQ(WString(buffer), u"rel/saves/zzzzzzzz.save");
    // The relative folder was created under the process's working folder when the store was built,
    // so it is removed by the same relative name.
    std::filesystem::remove_all("rel");
}

TEST_F(ProfileStore, OptionSettersClampAndActOnTheCurrentProfile)
{
    CProfileManager& store = Make();
    // With no current profile the setter changes nothing, and the getters answer 0 for volumes,
    // false for cursors and true for the aspect flag.
    store.SetMusicVolume(50);
    EXPECT_EQ(store.GetMusicVolume(), 0) << "no current profile";
    EXPECT_TRUE(store.GetPreserveAspectRatio());
    CProfile* profile = store.AddProfile(u"p");
    store.SetCurrentProfile(profile);
    // 250 is held at 100, and the audio manager's music group follows the stored value.
    store.SetMusicVolume(250);
    EXPECT_EQ(profile->GetValues().MusicVolume, 100);
    EXPECT_FLOAT_EQ(lv::sound::GetAudioManager().GetGroupVolume("music"), 100.0f);
    EXPECT_EQ(store.GetSoundVolume(), 70);
    EXPECT_TRUE(store.GetCustomCursors());
    // Clearing the current profile brings back the no-profile answers, although the profile keeps
    // its own values.
    store.SetCurrentProfile(nullptr);
    EXPECT_EQ(store.GetSoundVolume(), 0);
    EXPECT_EQ(store.GetMusicVolume(), 0);
    EXPECT_FALSE(store.GetCustomCursors());
    EXPECT_TRUE(store.GetPreserveAspectRatio());
    store.SetCurrentProfile(profile);
    store.SetSoundVolume(40);
    EXPECT_EQ(store.GetSoundVolume(), 40);
    // The cursor setter writes through to the current profile's values.
    store.SetCustomCursors(false);
    EXPECT_FALSE(profile->GetValues().CustomCursors);
    EXPECT_FALSE(store.GetCustomCursors());
}

TEST_F(ProfileStore, DeletingTheCurrentProfileChoosesTheNextAndRemovesItsFiles)
{
    CProfileManager& store = Make();
    CProfile* first = store.AddProfile(u"first");
    first->SetUid("11111111");
    CProfile* second = store.AddProfile(u"second");
    second->SetUid("22222222");
    second->GetValues().SoundVolume = 20;
    store.SetCurrentProfile(first);
    store.Save();
    // All six save files of a uid: .save, .saveb and .savec, each with a .bp beside it; each must
    // go when its profile is deleted.
    const char* const saves[] = {"11111111.save",  "11111111.save.bp",  "11111111.saveb",
                                 "11111111.saveb.bp", "11111111.savec", "11111111.savec.bp"};
    for (const char* name : saves)
        Write(name, "game");
    ASSERT_TRUE(Exists("11111111.prf"));
    // The condition picks whichever of the two is not current; here that is second.
    store.DeleteProfile(second == store.GetCurrentProfile() ? first : second);
    EXPECT_EQ(store.GetCurrentProfile(), first) << "deleting another profile keeps the current one";
    // third gets sound volume 20, so the test can tell that its values are applied once it becomes
    // current.
    store.AddProfile(u"third")->GetValues().SoundVolume = 20;
    // Deleting the current profile makes the remaining one current and removes its .prf file and
    // every save file of its uid.
    store.DeleteProfile(first);
    EXPECT_FALSE(Exists("11111111.prf"));
    for (const char* name : saves)
        EXPECT_FALSE(Exists(name)) << name;
    EXPECT_EQ(store.GetSoundVolume(), 20) << "the new current profile's volumes are applied";
    EXPECT_FLOAT_EQ(lv::sound::GetAudioManager().GetGroupVolume("sound"), 20.0f);
    EXPECT_EQ(store.GetProfileCount(), 1);
    ASSERT_NE(store.GetCurrentProfile(), nullptr);
    EXPECT_STRNE(store.GetCurrentProfile()->GetUid(), "11111111");
}

TEST_F(ProfileStore, UidsComeFromTheSeededGenerator)
{
    SeedRandom(5);
    // Nine characters: eight for the uid and one for its NUL.
    char a[9], b[9];
    game::GenerateProfileUid(a);
    SeedRandom(5);
    game::GenerateProfileUid(b);
    // The same seed gives the same uid, so uids can be known in advance.
    EXPECT_STREQ(a, b);
    EXPECT_EQ(std::strlen(a), 8u);
}

TEST_F(ProfileStore, DefaultProfileWritesItsFilesByteForByte)
{
    SeedRandom(77);
    char uid[9];
    ASSERT_TRUE(game::GenerateProfileUid(uid));
    // Seeding again with 77 before the store is made makes AddProfile's first draw equal the uid
    // just generated.
    SeedRandom(77);
    CProfileManager& store = Make();
    CProfile* profile = store.AddProfile(u"Player");
    ASSERT_STREQ(profile->GetUid(), uid);
    store.SetCurrentProfile(profile);
    ASSERT_TRUE(store.Save());
    // The default values, written in full; nothing is left out because it equals its default.
    EXPECT_EQ(Read(std::string(uid) + ".prf"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Profile name=\"Player\" uid=\"" + std::string(uid) +
                  "\" sound_vol=\"70\" music_vol=\"70\" custom_cursors=\"true\" standart=\"false\" bonus=\"false\" "
                  "difficulty=\"0\" stream=\"0\" c=\"0\" s=\"0\" a1=\"0\" a2=\"0\" a3=\"0\" a4=\"0\" a5=\"0\" a6=\"0\" "
                  "a7=\"0\" a8=\"0\" a9=\"0\" a10=\"0\" a11=\"0\" a12=\"0\" a13=\"0\" a14=\"0\" a15=\"0\" />\r\n");
    EXPECT_EQ(Read("settings.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GameSettings screen_mode=\"1\" "
                                    "preserve_aspect_ratio=\"true\" current_profile_uid=\"" +
                                        std::string(uid) + "\" />\r\n");
    // Without a current profile, settings.xml drops current_profile_uid altogether.
    store.SetCurrentProfile(nullptr);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Read("settings.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GameSettings screen_mode=\"1\" "
                                    "preserve_aspect_ratio=\"true\" />\r\n");
}

TEST_F(ProfileStore, EveryFieldRoundTripsApartFromTheAspectFlag)
{
    CProfile written;
    written.SetName(u"Round trip");
    written.SetUid("r0undtr1");
    SProfileValues& v = written.GetValues();
    v.SoundVolume = 11;
    v.MusicVolume = 12;
    v.CustomCursors = false;
    v.Standart = true;
    v.Bonus = true;
    v.Stream = 10;
    v.Difficulty = 2;
    v.PreserveAspectRatio = 0;
    // Each achievement gets its own value, 1000 plus its index, so swapped fields would show up in
    // the comparison.
    for (u32 i = 0; i < SProfileValues::kAchievementCount; ++i)
        v.Achievements[i] = static_cast<u16>(1000 + i);
    v.Styles = 0x6A6;
    // 65535 is the top of a u16 and must survive the text round trip.
    v.Candies = 65535;
    const WString path = Utf8ToWide(Folder / "saves/r.prf");
    // CProfile::Save is called outside a store, so the folder the store would create is created by
    // hand.
    std::filesystem::create_directories(Folder.Path() / "saves");
    ASSERT_TRUE(written.Save(path.c_str()));
    CProfile read;
    ASSERT_TRUE(read.Load(path.c_str()));
    EXPECT_EQ(WString(read.GetName().GetText()), u"Round trip");
    EXPECT_STREQ(read.GetUid(), "r0undtr1");
    EXPECT_EQ(read.GetValues().PreserveAspectRatio, 1) << "the profile file holds no aspect flag";
    // With the one field the file does not hold set to match, memcmp over the whole block shows
    // that every other field came back unchanged.
    read.GetValues().PreserveAspectRatio = 0;
    EXPECT_EQ(std::memcmp(&read.GetValues(), &written.GetValues(), sizeof(SProfileValues)), 0);
}

TEST_F(ProfileStore, LongNamesAreCutToFifteenCharacters)
{
    CProfile profile;
    // Twenty characters are cut to the first fifteen.
    profile.SetName(u"abcdefghijklmnopqrst");
    EXPECT_EQ(WString(profile.GetName().GetText()), u"abcdefghijklmno");
    // A pair cut in half would leave half a character behind.
    profile.SetName(u"abcdefghijklmn\U0001F600xyz");
    // Fourteen letters plus the emoji's two UTF-16 units would make 16, so the whole emoji goes.
    EXPECT_EQ(WString(profile.GetName().GetText()), u"abcdefghijklmn");
    profile.SetName(u"abcdefghijklm\U0001F600xyz");
    // Thirteen letters plus two units make exactly 15, so the emoji stays.
    EXPECT_EQ(WString(profile.GetName().GetText()), u"abcdefghijklm\U0001F600");

    // Loading applies the same cut to a longer name found in a file.
    Write("long.prf", ProfileXml("name=\"abcdefghijklmnopqrst\" uid=\"llllllll\""));
    CProfile loaded;
    ASSERT_TRUE(loaded.Load(Utf8ToWide(Folder / "saves/long.prf").c_str()));
    EXPECT_EQ(WString(loaded.GetName().GetText()), u"abcdefghijklmno");
}

TEST_F(ProfileStore, NumbersAreClampedNeverWrapped)
{
    const struct
    {
        const char* Text;
        u16 Value;
        s32 ScreenMode;
    } cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"-1", 0, 0},
        {"+5", 0, 0},
        {"12abc", 12, 12},
        {"65535", 65535, 65535},
        {"65536", 65535, 65536},
        {"65537", 65535, 65537},
        {"2147483648", 65535, 2147483647},
        {"99999999999", 65535, 2147483647},
        {"000000000000000000001", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Both files are rewritten every round, and each round's fresh store reads them again.
        Write("nnnnnnnn.prf", ProfileXml(std::string("name=\"n\" uid=\"nnnnnnnn\" stream=\"") + c.Text + "\""));
        Write("settings.xml", std::string("<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"") + c.Text + "\"/>");
        CProfileManager& store = Make();
        store.Load();
        ASSERT_EQ(store.GetProfileCount(), 1);
        EXPECT_EQ(store.GetProfile(0)->GetValues().Stream, c.Value);
        EXPECT_EQ(store.GetScreenMode(), c.ScreenMode);
    }
}

TEST_F(ProfileStore, AnUnknownStyleVariantReadsAsTheStandardLook)
{
    const struct
    {
        u16 Styles;
        u32 Group0, Group1, Group2;
        bool Logged;
    } cases[] = {
        {0x000, 0, 0, 0, false},
        {0x621, 1, 2, 2, false},
        {0x003, 0, 0, 0, true},
        {0x0F1, 1, 0, 0, true},
        {0x302, 2, 0, 0, true},
        {0xFFF, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Styles);
        Write("s.prf", ProfileXml("name=\"s\" uid=\"ssssssss\" s=\"" + std::to_string(c.Styles) + "\""));
        // A new capture for each round, so each round's log is checked on its own.
        CScratchLogCapture log;
        CProfile profile;
        ASSERT_TRUE(profile.Load(Utf8ToWide(Folder / "saves/s.prf").c_str()));
        const SProfileValues& v = profile.GetValues();
        EXPECT_EQ(v.Styles, c.Styles) << "the bought looks stay recorded";
        EXPECT_EQ(v.GetStyle(0), c.Group0);
        EXPECT_EQ(v.GetStyle(1), c.Group1);
        EXPECT_EQ(v.GetStyle(2), c.Group2);
        const std::string text = log.Text();
        const std::string line = "[game][2]: Profile 'ssssssss' chooses an unknown style";
        const size_t first = text.find(line);
        EXPECT_EQ(first != std::string::npos, c.Logged) << text;
        if (first != std::string::npos) {
            // Searching again past the first hit checks that a single load logs the line only
            // once.
            EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "one line per profile";
        }
    }
}

TEST_F(ProfileStore, NewUidsDifferFromEveryUsedOne)
{
    SeedRandom(31);
    char drawn[9];
    // Records what seed 31 draws first, so the store's draws after the same seed can be compared
    // with it.
    ASSERT_TRUE(game::GenerateProfileUid(drawn));

    // The same draw again, once against a file in the folder and once against a held profile.
    Write(std::string(drawn) + ".prf", "not a profile of this store");
    SeedRandom(31);
    CProfileManager& store = Make();
    CProfile* first = store.AddProfile(u"first");
    ASSERT_NE(first, nullptr);
    // first meets the file and takes a different uid, still eight characters long.
    EXPECT_STRNE(first->GetUid(), drawn);
    EXPECT_EQ(std::strlen(first->GetUid()), 8u);

    std::filesystem::remove(Folder.Path() / "saves" / (std::string(drawn) + ".prf"));
    SeedRandom(31);
    CProfile* second = store.AddProfile(u"second");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetUid(), drawn) << "the file is gone, so the first draw is free";
    SeedRandom(31);
    // With the same seed again, the first draw is now held by second; the uid given must differ
    // from both held uids.
    CProfile* third = store.AddProfile(u"third");
    ASSERT_NE(third, nullptr);
    EXPECT_STRNE(third->GetUid(), drawn);
    EXPECT_STRNE(third->GetUid(), first->GetUid());
}

TEST_F(ProfileStore, AFailedWriteKeepsThePreviousFilesAndIsReported)
{
    // Both faults (a failing sync and a failing rename) must leave the earlier files in place.
    for (const lv::platform::EAtomicWriteFault fault :
         {lv::platform::EAtomicWriteFault::Sync, lv::platform::EAtomicWriteFault::Rename}) {
        CProfileManager& store = Make();
        CProfile* profile = store.AddProfile(u"Kept");
        profile->SetUid("keptkept");
        store.SetCurrentProfile(profile);
        // A first good save gives the contents that a failed write must keep.
        ASSERT_TRUE(store.Save());
        const std::string before = Read("keptkept.prf");
        const std::string settingsBefore = Read("settings.xml");
        // Both the profile and the settings are changed, so a write that went through would alter
        // both files.
        profile->GetValues().Candies = 9;
        store.SetScreenMode(0);

        CScratchLogCapture log;
        // The fault is cleared right after the two calls and before any check, so a failing check
        // cannot leave it set for later tests.
        lv::platform::SetAtomicWriteFault(fault);
        const bool profileSaved = profile->Save(Utf8ToWide(Folder / "saves/keptkept.prf").c_str());
        const bool storeSaved = store.Save();
        lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        EXPECT_FALSE(profileSaved);
        EXPECT_FALSE(storeSaved);
        EXPECT_EQ(Read("keptkept.prf"), before);
        EXPECT_EQ(Read("settings.xml"), settingsBefore);
        const std::string text = log.Text();
        // Failures are logged at level 3 with the target path in quotes.
        EXPECT_NE(text.find("[game][3]: Can't save profile 'keptkept' to \""), std::string::npos) << text;
        EXPECT_NE(text.find("keptkept.prf\""), std::string::npos) << text;
        EXPECT_NE(text.find("[game][3]: Can't save the settings to \""), std::string::npos) << text;
        EXPECT_NE(text.find("settings.xml\""), std::string::npos) << text;
        // The folder is removed so the next round starts empty; Make creates it again.
        std::filesystem::remove_all(Folder.Path() / "saves");
    }
}

// The player hears of a profile or settings file that could not be written, naming its folder
// and why: the profile alone under a failing rename, the settings alone with a folder in their
// place.
TEST_F(ProfileStore, AFailedWriteOfTheProfileOrTheSettingsIsToldToThePlayer)
{
    // The lines the player should see, built from the folder and the system's error text for each
    // way of failing.
    const std::string told[] = {
        lv::core::CSaveFailureNotice::SaveLine(Folder / "saves", "Input/output error"),
        lv::core::CSaveFailureNotice::SaveLine(Folder / "saves", "Is a directory"),
    };
    for (const std::string& line : told) {
        SCOPED_TRACE(line);
        lv::core::CSaveFailureNotice& notice = lv::core::CSaveFailureNotice::Instance();
        notice.Reset();
        CProfileManager& store = Make();
        CProfile* profile = store.AddProfile(u"Told");
        store.SetCurrentProfile(profile);
        CScratchLogCapture log;
        // The round is told apart by which array entry it holds: the first forces a rename fault
        // on a profile save, and the second puts a folder where settings.xml belongs.
        if (&line == &told[0]) {
            lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::Rename);
            EXPECT_FALSE(profile->Save(Utf8ToWide(Folder / "saves/told.prf").c_str()));
            lv::platform::SetAtomicWriteFault(lv::platform::EAtomicWriteFault::None);
        } else {
            std::filesystem::create_directories(Folder.Path() / "saves" / "settings.xml");
            EXPECT_FALSE(store.Save());
        }
        // ShowPending prints the pending line to stderr, captured here, and returns true when
        // there was one.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(notice.ShowPending());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n");
        // The notice is a singleton, so it is reset before the next round and the next test.
        notice.Reset();
        std::filesystem::remove_all(Folder.Path() / "saves");
    }
}

// Mended: a profile folder of 242 characters or more kept neither the profiles nor the settings,
// and Save said that all went well: a player with a deep home folder lost every change without a
// word. A folder as long as the system's paths allow keeps them, read back by the next start; one
// that can hold no file name within that is told to the player and fails the save, the folder
// cut to its capacity never written to.
TEST_F(ProfileStore, ADeepFolderKeepsTheProfilesAndOneTooLongIsTold)
{
    struct SCase
    {
        size_t Length;
        bool Fits;
    };
    // Of the length in characters (the test folder's name holds a letter of two bytes), each
    // component at most 200 characters, as the file systems take. One past the capacity is named
    // from the test's folder, made its working folder, in letters of one byte: its first
    // characters, the folder it would be cut to, are a path the system could make.
    const CWorkingFolder working(Folder.Path());
    // Builds a path of exactly length UTF-16 characters: 200-character components while one more
    // still leaves room, then a last component that fills the rest, so no component is longer than
    // 200. From the relative "f" of length 1, 3000 takes fourteen x components up to 2815
    // characters (2815 + 201 is not below 3000), then 3000 - 2815 - 1 = 184 y's.
    const auto deepFolder = [this](size_t length) {
        std::string folder = length > CProfileManager::kPathCapacity ? std::string("f") : (Folder.Path() / "f").string();
        const auto characters = [&folder] { return Utf8ToWide(folder).size(); };
        while (characters() + 201 < length)
            folder += "/" + std::string(200, 'x');
        folder += "/" + std::string(length - characters() - 1, 'y');
        return folder;
    };
    // Past the old limit of 241, however deep the test's own folder lies.
    const size_t deeper = std::max<size_t>(242, Utf8ToWide((Folder.Path() / "f").string()).size() + 20);
    // Two deep folders that must save and load, one that fits within the capacity but leaves too
    // little room for the file names, and one longer than the capacity.
    const SCase cases[] = {{deeper, true},
                           {3000, true},
                           {CProfileManager::kPathCapacity - 14, false},
                           {CProfileManager::kPathCapacity + 40, false}};
    // A path past the system's limit is no file, where the plain call would throw.
    const auto exists = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Length);
        const std::string folder = deepFolder(c.Length);
        // Lengths are counted in UTF-16 units after conversion, which differs from the UTF-8 byte
        // count.
        ASSERT_EQ(Utf8ToWide(folder).size(), c.Length);
        lv::core::CSaveFailureNotice& notice = lv::core::CSaveFailureNotice::Instance();
        notice.Reset();
        CProfileManager::DestroyInstance();
        CProfileManager& store = *CProfileManager::CreateInstance(CProfileManager::Folder(Utf8ToWide(folder).c_str()));
        CProfile* profile = store.AddProfile(u"p");
        profile->SetUid("pppppppp");
        store.SetCurrentProfile(profile);
        std::vector<WChar> buffer(CProfileManager::kPathCapacity);
        // Both path getters must agree with the case: a path for a fitting folder, a refusal
        // otherwise.
        EXPECT_EQ(store.GetProfileFilePath(profile, buffer.data(), CProfileManager::kPathCapacity), c.Fits);
        EXPECT_EQ(store.GetSettingsPath(buffer.data(), CProfileManager::kPathCapacity), c.Fits);
        CScratchLogCapture log;
        EXPECT_EQ(store.Save(), c.Fits);
        // The first kPathCapacity - 1 characters, the folder a cut path would name.
        const std::string cut = WideToUtf8(Utf8ToWide(folder).substr(0, CProfileManager::kPathCapacity - 1));
        if (c.Fits) {
            EXPECT_TRUE(exists(folder + "/pppppppp.prf"));
            EXPECT_TRUE(exists(folder + "/settings.xml"));
            EXPECT_FALSE(notice.IsPending());
            // The next start finds the player as the save left him.
            CProfileManager::DestroyInstance();
            CProfileManager& next = *CProfileManager::CreateInstance(CProfileManager::Folder(Utf8ToWide(folder).c_str()));
            next.Load();
            ASSERT_EQ(next.GetProfileCount(), 1);
            EXPECT_STREQ(next.GetProfile(0)->GetUid(), "pppppppp");
        } else {
            EXPECT_FALSE(exists(folder + "/pppppppp.prf"));
            // Only a folder longer than the capacity has a shorter cut to check for.
            if (c.Length > CProfileManager::kPathCapacity) {
                EXPECT_FALSE(exists(cut)) << "the folder cut short was made";
            }
            EXPECT_NE(log.Text().find("[game][3]: Can't save \""), std::string::npos) << log.Text();
            // The refusal is logged at level 3 and names settings.xml and the reason.
            EXPECT_NE(log.Text().find("settings.xml\": the path is too long"), std::string::npos) << log.Text();
            testing::internal::CaptureStderr();
            EXPECT_TRUE(notice.ShowPending());
            // The player's notice carries the system's "File name too long" text.
            EXPECT_NE(testing::internal::GetCapturedStderr().find("(File name too long)"), std::string::npos);
        }
        notice.Reset();
        // Both kinds of folder lie under Folder/f, the relative one through the working folder.
        std::filesystem::remove_all(Folder.Path() / "f");
    }
}

// Mended: with more than ten files the store loaded the first ten by name, and a returning player
// whose file came later silently became another: the next save wrote that other uid as the
// current one. The current player's file is always loaded, the files left out are logged, and
// the save keeps the current uid.
TEST_F(ProfileStore, TheCurrentPlayerIsLoadedAmongTenAndTheSaveKeepsHim)
{
    for (int i = 0; i < 12; ++i) {
        char uid[16];
        std::snprintf(uid, sizeof(uid), "%08d", i);
        Write(std::string(uid) + ".prf", ProfileXml("name=\"p" + std::to_string(i) + "\" uid=\"" + std::string(uid) + "\""));
    }
    // The current uid is 00000011, the last file by name, which would fall outside the first ten.
    Write("settings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameSettings screen_mode=\"0\" "
                          "preserve_aspect_ratio=\"true\" current_profile_uid=\"00000011\" />\n");
    {
        CScratchLogCapture log;
        CProfileManager& store = Make();
        store.Load();
        // Ten profiles are loaded, and the current one is among them.
        EXPECT_EQ(store.GetProfileCount(), 10);
        ASSERT_NE(store.GetCurrentProfile(), nullptr);
        EXPECT_STREQ(store.GetCurrentProfile()->GetUid(), "00000011");
        EXPECT_EQ(WString(store.GetCurrentProfile()->GetName().GetText()), u"p11");
        // 00000009 and 00000010 are logged as left out, so the current file takes a place that
        // name order would have given to them.
        EXPECT_TRUE(log.Contains("00000009.prf' is left out")) << log.Text();
        EXPECT_TRUE(log.Contains("00000010.prf' is left out")) << log.Text();
        ASSERT_TRUE(store.Save());
    }
    // The save keeps naming 00000011 as current.
    EXPECT_NE(Read("settings.xml").find("current_profile_uid=\"00000011\""), std::string::npos) << Read("settings.xml");
    CProfileManager& store = Make();
    store.Load();
    ASSERT_NE(store.GetCurrentProfile(), nullptr);
    EXPECT_STREQ(store.GetCurrentProfile()->GetUid(), "00000011");
}

// Mended: a hand-edited name ending in a cut UTF-8 sequence right before its closing quote made
// the whole profile unreadable (the quote was taken into the sequence), while every other
// malformed name loads. It loads the same way, the cut sequence replaced, and survives a save.
TEST_F(ProfileStore, ANameEndingInACutSequenceLoadsWithItReplacedAndSurvivesASave)
{
    // UTF-8 sequences of two, three and four bytes, each missing its last byte, placed just before
    // the closing quote.
    for (const std::string cut : {"\xC3", "\xE2\x82", "\xF0\x9F\x98"}) {
        SCOPED_TRACE(cut.size());
        // Each round starts with an empty folder, so only this round's file is loaded.
        std::filesystem::remove_all(Folder.Path() / "saves");
        Write("cutcutcu.prf", ProfileXml("name=\"Ann" + cut + "\" uid=\"cutcutcu\" sound_vol=\"33\""));
        {
            CProfileManager& store = Make();
            store.Load();
            ASSERT_EQ(store.GetProfileCount(), 1);
            const CProfile* profile = store.GetProfile(0);
            EXPECT_STREQ(profile->GetUid(), "cutcutcu");
            // The cut bytes become a single U+FFFD.
            EXPECT_EQ(WString(profile->GetName().GetText()), u"Ann\uFFFD");
            // sound_vol comes after the name, so reading it shows that the quote ended the name.
            EXPECT_EQ(profile->GetValues().SoundVolume, 33);
            store.SetCurrentProfile(store.GetProfile(0));
            // Saving writes the replaced name, and the next store reads it back the same.
            ASSERT_TRUE(store.Save());
        }
        CProfileManager& store = Make();
        store.Load();
        ASSERT_EQ(store.GetProfileCount(), 1);
        EXPECT_EQ(WString(store.GetProfile(0)->GetName().GetText()), u"Ann\uFFFD");
        EXPECT_EQ(store.GetProfile(0)->GetValues().SoundVolume, 33);
    }
}

// A profile's files are named after its uid. A file of another name loads as a player of its
// own: alone with its uid it moves to the uid's name; beside another file of that uid (a copy a
// file manager made, a backup put back) it takes a fresh uid and copies of the saved games, so
// that deleting either player never takes the other's files.
TEST_F(ProfileStore, AFileOfAnotherNameGetsItsOwnFilesAndNeverSharesAnothers)
{
    const std::string annXml = ProfileXml("name=\"Ann\" uid=\"ann00001\" sound_vol=\"40\"");
    Write("ann00001.prf", annXml);
    // A second file with Ann's uid under another name.
    Write("Ann - Copy.prf", ProfileXml("name=\"Ann copy\" uid=\"ann00001\" sound_vol=\"41\""));
    // The only file holding Bob's uid, under a name that is not the uid's.
    Write("Bob backup.prf", ProfileXml("name=\"Bob\" uid=\"bob00001\" sound_vol=\"42\""));
    // Ann's saved games; she has no .saveb, so none may appear for the copy.
    const std::pair<const char*, const char*> saves[] = {
        {".save", "Ann's game"}, {".save.bp", "Ann's game before"}, {".savec", "Ann's bonus game"}};
    for (const auto& [suffix, text] : saves)
        Write(std::string("ann00001") + suffix, text);

    // Players are found by name, since slot order is not asserted.
    const auto find = [](CProfileManager& store, const WString& name) -> CProfile* {
        for (s32 i = 0; i < store.GetProfileCount(); ++i)
            if (WString(store.GetProfile(i)->GetName().GetText()) == name)
                return store.GetProfile(i);
        return nullptr;
    };
    std::string copyUid;
    {
        CScratchLogCapture log;
        CProfileManager& store = Make();
        store.Load();
        ASSERT_EQ(store.GetProfileCount(), 3);
        CProfile* ann = find(store, u"Ann");
        CProfile* copy = find(store, u"Ann copy");
        CProfile* bob = find(store, u"Bob");
        ASSERT_TRUE(ann && copy && bob);
        EXPECT_STREQ(ann->GetUid(), "ann00001");
        EXPECT_STREQ(bob->GetUid(), "bob00001");
        // Kept for the second start, which must find the copy under the same uid.
        copyUid = copy->GetUid();
        EXPECT_EQ(copyUid.size(), 8u);
        EXPECT_NE(copyUid, "ann00001");
        EXPECT_EQ(copy->GetValues().SoundVolume, 41);

        // Each in its own file, the files of other names gone; the first player's untouched.
        EXPECT_EQ(Read("ann00001.prf"), annXml);
        EXPECT_TRUE(Exists("bob00001.prf"));
        // The copy is stored under its new uid, and Bob's file is moved to his uid's name.
        EXPECT_TRUE(Exists(copyUid + ".prf"));
        EXPECT_FALSE(Exists("Ann - Copy.prf"));
        EXPECT_FALSE(Exists("Bob backup.prf"));
        // Every saved game of Ann's is copied under the copy's uid, content for content.
        for (const auto& [suffix, text] : saves) {
            EXPECT_EQ(Read(std::string("ann00001") + suffix), text) << suffix;
            EXPECT_EQ(Read(copyUid + suffix), text) << suffix;
        }
        EXPECT_FALSE(Exists(copyUid + ".saveb"));
        // The log names the copied file and the file whose uid it shared.
        EXPECT_TRUE(log.Contains("Ann - Copy.prf' has the uid of '")) << log.Text();
        EXPECT_TRUE(log.Contains("ann00001.prf'")) << log.Text();
    }

    // The next start finds the same three players under the same uids.
    {
        CProfileManager& store = Make();
        store.Load();
        ASSERT_EQ(store.GetProfileCount(), 3);
        ASSERT_NE(find(store, u"Ann copy"), nullptr);
        EXPECT_EQ(std::string(find(store, u"Ann copy")->GetUid()), copyUid);
        EXPECT_STREQ(find(store, u"Ann")->GetUid(), "ann00001");

        // Deleting the copy's player leaves Ann's files.
        store.DeleteProfile(find(store, u"Ann copy"));
        EXPECT_FALSE(Exists(copyUid + ".prf"));
        EXPECT_FALSE(Exists(copyUid + ".save"));
        for (const auto& [suffix, text] : saves)
            EXPECT_EQ(Read(std::string("ann00001") + suffix), text) << suffix;
    }

    // When a later copy cannot be written (the game copied, its backup refused) the file is left
    // out, untouched, and the copies already made go again.
    const std::string againXml = ProfileXml("name=\"Ann again\" uid=\"ann00001\"");
    Write("Ann again.prf", againXml);
    const std::map<std::string, std::string> before = Files();
    {
        CScratchLogCapture log;
        // Room for the game's bytes, not for its longer backup.
        lv::platform::SetAtomicWriteFailAfter(static_cast<s64>(std::strlen(saves[0].second)));
        CProfileManager& store = Make();
        store.Load();
        // Switched off before the checks, so a failing check cannot leave it on.
        lv::platform::SetAtomicWriteFailAfter(-1);
        // Ann and Bob remain, since the earlier copy was deleted.
        EXPECT_EQ(store.GetProfileCount(), 2);
        EXPECT_EQ(find(store, u"Ann again"), nullptr);
        // The whole folder compares equal: nothing added, nothing removed, "Ann again.prf" still
        // in place.
        EXPECT_EQ(Files(), before) << "no orphan copy";
        EXPECT_TRUE(log.Contains("Ann again.prf' has the uid of '")) << log.Text();
        EXPECT_TRUE(log.Contains("it is left out")) << log.Text();
    }
}

namespace {

// Flags files immutable for its life (chattr +i), so that not even root may remove or rename
// them, and clears the flag again at its end.
class CImmutableFiles
{
public:
    CImmutableFiles() = default;
    // Copying is deleted so that each flag is cleared only once.
    CImmutableFiles(const CImmutableFiles&) = delete;
    CImmutableFiles& operator=(const CImmutableFiles&) = delete;
    // Clears the flag on every path that Add flagged, so the files can be removed again.
    ~CImmutableFiles()
    {
        for (const std::string& path : m_Paths)
            Chattr("-i", path);
    }
    // False where the flag cannot be set: not root, or a file system without it.
    bool Add(const std::filesystem::path& path)
    {
        if (!Chattr("+i", path.string()))
            return false;
        m_Paths.push_back(path.string());
        return true;
    }

private:
    // The first of these programs that exists decides the result; success needs the program to
    // start, finish within the wait and exit with code 0.
    static bool Chattr(const char* flag, const std::string& path)
    {
        for (const char* program : {"/usr/bin/chattr", "/bin/chattr", "/usr/sbin/chattr", "/sbin/chattr"}) {
            if (!std::filesystem::exists(program))
                continue;
            lv::platform::CChildProcess child;
            lv::platform::SChildExit exit;
            return child.StartProgram(program, {flag, path}, {}, "/dev/null") && child.Wait(600000, exit) &&
                   exit.Exited && exit.Code == 0;
        }
        // No chattr program found.
        return false;
    }

    std::vector<std::string> m_Paths;
};

} // namespace

// Mended: a copy whose old name could not be removed was converted again at every start, one
// more player with more copies of the saved games each time. A copy of another player's uid that
// cannot be moved is left out, nothing written for it; the only file of its uid gives its player
// the file of the uid once, and from then on is a copy of it, left out.
TEST_F(ProfileStore, AFileThatCannotBeRemovedIsConvertedAtMostOnce)
{
    const std::pair<const char*, const char*> annSaves[] = {{"ann00001.save", "Ann's game"},
                                                            {"ann00001.save.bp", "Ann's game before"}};
    Write("ann00001.prf", ProfileXml("name=\"Ann\" uid=\"ann00001\""));
    for (const auto& [name, text] : annSaves)
        Write(name, text);
    Write("bob00001.save", "Bob's game");
    const std::string annCopy = ProfileXml("name=\"Ann copy\" uid=\"ann00001\"");
    const std::string bobBackup = ProfileXml("name=\"Bob\" uid=\"bob00001\" sound_vol=\"42\"");
    Write("Ann - Copy.prf", annCopy);
    Write("Bob backup.prf", bobBackup);
    // Declared after the files are written; its destructor clears the flags when the test ends,
    // whether it passes or is skipped.
    CImmutableFiles stuck;
    for (const char* name : {"Ann - Copy.prf", "Bob backup.prf"}) {
        // If either file cannot be flagged the test is skipped, since the behaviour it checks
        // needs a file that cannot be removed.
        if (!stuck.Add(Folder.Path() / "saves" / name))
            GTEST_SKIP() << "chattr +i cannot make a file undeletable here (it needs root and a file system "
                            "that keeps the flag)";
    }

    std::map<std::string, std::string> firstFiles;
    // Three starts over the same folder must give the same players and the same files.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        CScratchLogCapture log;
        CProfileManager& store = Make();
        store.Load();
        const std::vector<std::string> players = Players(store);
        // Exactly Ann and Bob, in that order; Ann's copy never becomes a player.
        EXPECT_EQ(players, (std::vector<std::string>{"ann00001 Ann", "bob00001 Bob"}));
        ASSERT_EQ(store.GetProfileCount(), 2);
        // Bob's values come from his backup file.
        EXPECT_EQ(store.GetProfile(1)->GetValues().SoundVolume, 42);
        store.SetCurrentProfile(store.GetProfile(0));
        ASSERT_TRUE(store.Save());
        const std::map<std::string, std::string> files = Files();
        if (start == 0)
            firstFiles = files;
        EXPECT_EQ(files, firstFiles) << "the same files at every start";
        // ann00001.prf, Ann's two games, bob00001.prf, bob00001.save, the two stuck files and
        // settings.xml.
        EXPECT_EQ(files.size(), 8u) << "Ann's and Bob's files, the two stuck ones and the settings";
        for (const auto& [name, text] : annSaves)
            EXPECT_EQ(Read(name), text) << name;
        EXPECT_EQ(Read("bob00001.save"), "Bob's game");
        EXPECT_EQ(Read("Ann - Copy.prf"), annCopy);
        EXPECT_EQ(Read("Bob backup.prf"), bobBackup);
        EXPECT_TRUE(log.Contains("Ann - Copy.prf' has the uid of '")) << log.Text();
        // On the first start the backup is Bob's only file, so he is kept in bob00001.prf while
        // the backup stays; on later starts the backup is a copy of that file's uid and is left
        // out.
        EXPECT_TRUE(log.Contains(start == 0 ? "Bob backup.prf' cannot be removed: the player is kept in '"
                                            : "Bob backup.prf' has the uid of '"))
            << log.Text();
    }
}

// Mended: over the limit a copy listed before some own files took one of their slots at every
// start, and was converted for good with copies of the saved games. Every own file is read
// first; the copy is left out, unconverted.
TEST_F(ProfileStore, OwnFilesComeBeforeACopyOverTheLimit)
{
    // Ten own files, each named after its uid and with a saved game, fill every slot.
    for (int i = 0; i < CProfileManager::kMaxProfiles; ++i) {
        const std::string uid = "own0000" + std::to_string(i);
        Write(uid + ".prf", ProfileXml("name=\"p" + std::to_string(i) + "\" uid=\"" + uid + "\""));
        Write(uid + ".save", "game " + std::to_string(i));
    }
    // Listed before every own file.
    Write("0 copy.prf", ProfileXml("name=\"Copy\" uid=\"own00003\""));
    // Snapshot of the folder, which both starts must leave exactly as it is.
    const std::map<std::string, std::string> before = Files();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        CScratchLogCapture log;
        CProfileManager& store = Make();
        store.Load();
        std::vector<std::string> expected;
        for (int i = 0; i < CProfileManager::kMaxProfiles; ++i)
            expected.push_back("own0000" + std::to_string(i) + " p" + std::to_string(i));
        // The ten own players in uid order; the copy takes no slot.
        EXPECT_EQ(Players(store), expected);
        EXPECT_EQ(Files(), before) << "the copy stays as it is, and no saved game is copied";
        EXPECT_TRUE(log.Contains("[game][2]: Can't load profile: maximum number of profiles reached."))
            << log.Text();
        // The copy is logged as left out, and nothing is copied for it.
        EXPECT_TRUE(log.Contains("0 copy.prf' is left out.")) << log.Text();
    }
}
