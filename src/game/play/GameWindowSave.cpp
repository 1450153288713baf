// The game window's saved game: building the image of the running game, writing it so that a
// complete save always exists under its name, and loading it back with every check.
#include "game/play/GameWindow.h"

#include "anim/Clip.h"
#include "core/Checksum.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/MappedFile.h"
#include "core/PathUtils.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/LevelMusic.h"
#include "game/play/MinigameManager.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "platform/Files.h"
#include "qe/BinaryReader.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "qe/ScriptEnvironment.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace game {

namespace {

const char kSaveChannel[] = "game";
constexpr s32 kSaveChecksumSize = 4;
constexpr s32 kSaveHardDifficulty = 2;
constexpr u32 kSaveWidgetFlags = lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled;

struct SSaveHeader
{
    CFixedString Quest;
    CFixedString Scene;
    s32 QuestSize = 0;
    s32 HudSize = 0;
    s32 HostSize = 0;
    s32 AmbientSize = 0;
    s32 TutorialStep = -1;
};

// The header of a save image; false when the data is shorter than it or a name is malformed.
bool ReadSaveHeader(const u8* data, s32 size, SSaveHeader& header)
{
    if (size < CGameWindow::kSaveHeaderSize)
        return false;
    qe::CBinaryReader reader(data, CGameWindow::kSaveHeaderSize);
    header.Quest = reader.ReadNameString();
    header.Scene = reader.ReadNameString();
    header.QuestSize = reader.ReadInt32();
    header.HudSize = reader.ReadInt32();
    header.HostSize = reader.ReadInt32();
    header.AmbientSize = reader.ReadInt32();
    header.TutorialStep = reader.ReadInt32();
    return !reader.HasError();
}

// The file size the header's sections add up to, in 64 bits so that huge values cannot wrap;
// -1 when a size is negative.
s64 DeclaredSaveSize(const SSaveHeader& header)
{
    if (header.QuestSize < 0 || header.HudSize < 0 || header.HostSize < 0 || header.AmbientSize < 0)
        return -1;
    return static_cast<s64>(CGameWindow::kSaveHeaderSize) + header.QuestSize + header.HudSize + header.HostSize +
           header.AmbientSize + kSaveChecksumSize;
}

// A whole save as written: its size matches its header and a checksum over every byte before
// it follows the sections. The sections' lengths are not known without loading them, so every
// place after the quest section where the checksum can stand is tried: a checksum appended to
// its data makes the checksum of the whole zero.
bool IsCompleteSave(const u8* data, size_t size)
{
    SSaveHeader header;
    if (size > 0x7FFFFFFF || !ReadSaveHeader(data, static_cast<s32>(size), header) ||
        DeclaredSaveSize(header) != static_cast<s64>(size))
        return false;
    const size_t first = static_cast<size_t>(CGameWindow::kSaveHeaderSize) + static_cast<size_t>(header.QuestSize);
    u32 crc = lv::core::Crc32(data, first);
    for (size_t at = first; at + kSaveChecksumSize <= size; ++at)
    {
        if (lv::core::Crc32Update(crc, data + at, kSaveChecksumSize) == 0)
            return true;
        crc = lv::core::Crc32Update(crc, data + at, 1);
    }
    return false;
}

void ShowSaveWidget(lv::gui::CBaseWidget* widget, bool shown)
{
    if (widget == nullptr)
        return;
    if (shown)
        widget->RemoveFlags(kSaveWidgetFlags);
    else
        widget->AddFlags(kSaveWidgetFlags);
}

// The tutorial step a loaded game continues with.
s32 AdjustLoadedTutorialStep(s32 step)
{
    switch (step)
    {
    case 1:
    case 3:
    case 8:
        return step + 1;
    case 7:
        return 6;
    case 12:
    case 13:
    case 15:
    case 16:
        return 9;
    case 14:
        return -1;
    default:
        return step;
    }
}

// Releases the mapping of a save being loaded on every way out.
class CSaveFileView
{
public:
    explicit CSaveFileView(const WString& path) { m_View = lv::core::MapFileReadOnly(path.c_str(), &m_Size); }
    ~CSaveFileView()
    {
        if (m_View)
            lv::core::UnmapFile(m_View);
    }
    CSaveFileView(const CSaveFileView&) = delete;
    CSaveFileView& operator=(const CSaveFileView&) = delete;

    const u8* GetData() const { return static_cast<const u8*>(m_View); }
    u32 GetSize() const { return m_Size; }

private:
    const void* m_View = nullptr;
    u32 m_Size = 0;
};

bool g_KeptSaveCheck = false;
s32 g_KeptSaveDifferences = 0;

} // namespace

void CGameWindow::SetKeptSaveCheck(bool on)
{
    g_KeptSaveCheck = on;
    g_KeptSaveDifferences = 0;
}

s32 CGameWindow::GetKeptSaveDifferences()
{
    return g_KeptSaveDifferences;
}

void CGameWindow::ForgetKeptScenes()
{
    m_SaveImageScenes.Forget();
    m_SaveWorkScenes.Forget();
}

s32 CGameWindow::GetSaveImageSize() const
{
    const s32 quest = m_Quest ? m_Quest->GetStateSize() : 0;
    return quest + m_Hud->GetSaveSize() + m_MinigameHost->GetSaveSize() + m_BackgroundSounds->GetSaveSize() +
           kSaveHeaderSize + kSaveChecksumSize;
}

void CGameWindow::ResetSaveImage()
{
    // A fresh zero image is no save: nothing is written until the new level's first build.
    const s32 size = GetSaveImageSize();
    // The writer may still be copying the last image out of these buffers.
    CSaveFileWriter::Instance().WaitUntilCopied();
    m_SaveImage.Clear();
    m_SaveImage.Allocate(size);
    m_SaveWork.Clear();
    m_SaveWork.Allocate(size);
    m_SaveImageScenes.Forget();
    m_SaveWorkScenes.Forget();
    m_ImageReady = 0;
    if (m_Quest && size > kSaveHeaderSize)
    {
        // Every scene's bytes are saved now, while the level loads, into both buffers behind
        // the header's place: the saves of play then write only the scenes changed since. The
        // image stays no save until its first build.
        if (m_SaveWork.Claim(kSaveHeaderSize))
            m_Quest->SaveKeeping(m_SaveWork, m_SaveWorkScenes, nullptr, nullptr, 0);
        m_SaveWork.Clear();
        if (m_SaveImage.Claim(kSaveHeaderSize))
            m_Quest->SaveKeeping(m_SaveImage, m_SaveImageScenes, m_SaveWork.GetData(), &m_SaveWorkScenes, 0);
        m_SaveImage.Clear();
    }
    // What writing the image needs is made now, so that an autosave in the middle of play
    // allocates nothing.
    CSaveFileWriter::Instance().Reserve(GetSaveFilePath(), static_cast<size_t>(size > 0 ? size : 0));
}

bool CGameWindow::SaveState()
{
    ++m_SaveRequests;
    return BuildSaveImage();
}

void CGameWindow::WriteFreshSaveFile()
{
    // Whatever changed since the quest last asked is kept; where no save may be built now (the
    // scripts are paused or the level is complete) the last image is written as it stands.
    BuildSaveImage();
    StartSaveFileWrite();
}

bool CGameWindow::BuildSaveImage()
{
    if (!m_Quest || m_Loading || m_Quest->IsScriptPaused() || m_LevelCompleted)
        return false;
    if (m_Quest->IsScriptHeld())
    {
        m_Quest->DeferSave();
        return false;
    }
    // Between two main scenes (the old one's close event may ask for a save) there is no place
    // to come back to: the last image stands.
    const qe::CScene* mainScene = m_SceneStack->GetMainView()->GetScene();
    if (mainScene == nullptr)
        return false;
    // Built beside the last good image, which stays the one written when this build fails. The
    // buffer may have been the image a write began with: the writer has its copy first.
    CSaveFileWriter::Instance().WaitUntilCopied();
    qe::CByteBuffer& image = m_SaveWork;
    if (image.GetCapacity() != m_SaveImage.GetCapacity())
    {
        image.Clear();
        image.Allocate(m_SaveImage.GetCapacity());
        m_SaveWorkScenes.Forget();
    }
    image.Clear();

    const s32 questSize = m_Quest->GetStateSize();
    const s32 hudSize = m_Hud->GetSaveSize();
    const s32 hostSize = m_MinigameHost->GetSaveSize();
    const s32 ambientSize = m_BackgroundSounds->GetSaveSize();
    image.WriteNameString(m_Quest->GetName());
    image.WriteNameString(mainScene->GetName());
    image.WriteInt32(questSize);
    image.WriteInt32(hudSize);
    image.WriteInt32(hostSize);
    image.WriteInt32(ambientSize);
    image.WriteInt32(m_TutorialStep);

    // Each section must stay within the room its header entry reserves.
    const auto fits = [&image](const char* section, s32 start, s32 reserved) {
        const s32 written = image.GetLength() - start;
        if (!image.HasOverflowed() && written <= reserved)
            return true;
        lv::core::CLog::Instance().Print(kSaveChannel, 3,
                                         "saved game: the %s section does not fit its %d bytes; the last good "
                                         "image stays",
                                         section, reserved);
        return false;
    };
    // The checksum runs along: the scenes kept from an earlier build bring theirs.
    s32 start = image.GetLength();
    u32 crc = image.HasOverflowed() ? 0 : lv::core::Crc32(image.GetData(), static_cast<size_t>(start));
    crc = m_Quest->SaveKeeping(image, m_SaveWorkScenes, m_SaveImage.GetData(), &m_SaveImageScenes, crc);
    if (!fits("quest", start, questSize))
        return false;
    const s32 afterQuest = image.GetLength();
    start = image.GetLength();
    m_Hud->Save(image);
    if (!fits("HUD", start, hudSize))
        return false;
    m_MinigameHost->RemoveFinished();
    start = image.GetLength();
    m_MinigameHost->Save(image);
    if (!fits("minigame host", start, hostSize))
        return false;
    start = image.GetLength();
    m_BackgroundSounds->Save(image);
    if (!fits("ambient sounds", start, ambientSize))
        return false;
    crc = lv::core::Crc32Update(crc, image.GetData() + afterQuest, static_cast<size_t>(image.GetLength() - afterQuest));
    image.WriteInt32(static_cast<s32>(crc));
    if (!fits("checksum", start, ambientSize + kSaveChecksumSize))
        return false;

    if (g_KeptSaveCheck)
    {
        qe::CByteBuffer whole;
        whole.Allocate(questSize);
        m_Quest->Save(whole);
        const s32 length = image.GetLength();
        if (whole.GetLength() != afterQuest - kSaveHeaderSize ||
            std::memcmp(whole.GetData(), image.GetData() + kSaveHeaderSize, static_cast<size_t>(whole.GetLength())) != 0 ||
            lv::core::Crc32(image.GetData(), static_cast<size_t>(length)) != 0)
        {
            ++g_KeptSaveDifferences;
            lv::core::CLog::Instance().Print(kSaveChannel, 3, "saved game: the kept image differs from a whole save");
        }
    }

    image.Clear();
    m_SaveImage.Swap(image);
    m_SaveImageScenes.Swap(m_SaveWorkScenes);
    m_ImageReady = 1;
    ++m_ImageBuilds;
    return true;
}

const WString* CGameWindow::GetPathToWrite()
{
    ++m_SaveWrites;
    if (!m_ImageReady || m_SaveImage.GetData() == nullptr)
        return nullptr;
    const WString& path = GetSaveFilePath();
    return path.empty() ? nullptr : &path;
}

void CGameWindow::WriteSaveFile()
{
    if (const WString* path = GetPathToWrite())
        CSaveFileWriter::Instance().Write(*path, m_SaveImage.GetData(), static_cast<size_t>(m_SaveImage.GetCapacity()));
}

void CGameWindow::StartSaveFileWrite()
{
    if (const WString* path = GetPathToWrite())
        CSaveFileWriter::Instance().Start(*path, m_SaveImage.GetData(), static_cast<size_t>(m_SaveImage.GetCapacity()));
}

bool CGameWindow::FinishSaveFileWrite()
{
    return CSaveFileWriter::Instance().Wait();
}

s32 CGameWindow::LoadProfileSave()
{
    const WString path = GetSaveFilePath();
    if (path.empty())
        return kLoadNothing;
    return LoadSaveFile(path);
}

s32 CGameWindow::LoadSaveFile(const WString& path)
{
    // The file as the last write left it.
    FinishSaveFileWrite();
    m_MinigameHost->Clear();
    m_Hud->ResetForLevel();

    FILE* probe = lv::core::FileOpenW(path.c_str(), u"r");
    if (probe == nullptr)
        return kLoadNothing;
    std::fclose(probe);

    lv::core::CLog& log = lv::core::CLog::Instance();
    const std::string pathText = lv::core::PathToUtf8(path);
    const CSaveFileView file(path);
    const u8* data = file.GetData();
    const s32 size = static_cast<s32>(file.GetSize());
    if (data == nullptr || file.GetSize() > 0x7FFFFFFFu)
    {
        log.Print(kSaveChannel, 2, "saved game: cannot map '%s'", pathText.c_str());
        return kLoadDamaged;
    }
    SSaveHeader header;
    if (!ReadSaveHeader(data, size, header))
    {
        log.Print(kSaveChannel, 2, "saved game: '%s' has no whole header", pathText.c_str());
        return kLoadDamaged;
    }
    if (DeclaredSaveSize(header) != size)
    {
        log.Print(kSaveChannel, 2, "saved game: the section sizes of '%s' do not match", pathText.c_str());
        return kLoadDamaged;
    }
    // Damage is what the disk did to a file: a cut one is caught above, a changed byte here.
    if (!IsCompleteSave(data, static_cast<size_t>(size)))
    {
        log.Print(kSaveChannel, 2, "saved game: '%s' is damaged: the checksum", pathText.c_str());
        return kLoadDamaged;
    }
    // The file is whole, as some build wrote it: whatever of it this build cannot continue (its
    // sizes, a quest, scene or block it does not have, state it cannot read) makes it another
    // build's file. It is refused, and nothing that goes with a damaged save (the player's
    // awards) is touched.
    const auto otherBuild = [&](const char* why) {
        log.Print(kSaveChannel, 2, "saved game: '%s' was written by another build (%s); it is refused",
                  pathText.c_str(), why);
        return kLoadRefused;
    };
    if (header.HudSize != m_Hud->GetSaveSize() || header.HostSize != m_MinigameHost->GetSaveSize() ||
        header.AmbientSize != m_BackgroundSounds->GetSaveSize())
        return otherBuild("its section sizes differ");

    // From here on a failure takes back all the attempt changed: the minigames and HUD items
    // it made point into the quest that goes with it. The HUD's pieces each replace the running
    // state as they load, before a later piece or the checksum may refuse the file: what they
    // held before is kept here and put back whole.
    const s32 hudDepth = m_Hud->GetModeDepth();
    qe::CByteBuffer hudBefore;
    hudBefore.Allocate(m_Hud->GetSaveSize());
    m_Hud->Save(hudBefore);
    const CFixedString previousLocation = m_CurrentLocation;
    m_Loading = 1;
    std::unique_ptr<qe::CQuest> quest(
        qe::CQuestData::Instance().CreateQuest(header.Quest.GetText(), this, this, &GetClock()));
    const auto fail = [&](const char* why) {
        m_MinigameHost->Clear();
        m_Hud->ResetForLevel();
        while (m_Hud->GetModeDepth() > hudDepth)
            m_Hud->PopMode();
        m_CurrentLocation = previousLocation;
        // Put back against the running quest; without one the HUD held no object of any quest,
        // and the attempt's quest only stands in for the names.
        if (qe::CQuest* owner = m_Quest ? m_Quest.get() : quest.get())
        {
            qe::CBinaryReader before(hudBefore.GetData(), hudBefore.GetLength());
            if (!m_Hud->Load(before, *owner))
                log.Print(kSaveChannel, 3, "saved game: the HUD as it was before '%s' does not come back",
                          pathText.c_str());
            m_Hud->ResetForLevel();
            while (m_Hud->GetModeDepth() > hudDepth)
                m_Hud->PopMode();
        }
        quest.reset();
        m_Loading = 0;
        return otherBuild(why);
    };

    if (!quest)
        return fail("an unknown quest");
    // The quest's section is sized by the quest the header names.
    if (header.QuestSize != quest->GetStateSize())
        return fail("the quest section's size differs");
    m_CurrentLocation = header.Scene;
    qe::CScene* scene = quest->FindScene(header.Scene.GetText());
    if (scene == nullptr)
        return fail("an unknown scene");
    if (!quest->Load(data + kSaveHeaderSize, size - kSaveHeaderSize))
        return fail("the quest section does not fit this quest");
    quest->RefreshScripts();

    // The later sections come from untrusted bytes too: one bounded reader over the rest of the
    // file, any error of which refuses the file.
    const s32 sectionsAt = kSaveHeaderSize + header.QuestSize;
    qe::CBinaryReader reader(data + sectionsAt, size - sectionsAt);
    if (!m_Hud->Load(reader, *quest) || reader.HasError())
        return fail("the HUD section");
    if (!m_MinigameHost->Load(reader) || reader.HasError())
        return fail("the minigame host section");
    if (!m_BackgroundSounds->LoadState(reader) || reader.HasError())
        return fail("the ambient sounds section");
    const s32 checksumAt = sectionsAt + reader.GetPosition();
    const u32 stored = static_cast<u32>(reader.ReadInt32());
    // The file's checksum holds where its writer put it; another place is another build's sections.
    if (reader.HasError() || stored != lv::core::Crc32(data, static_cast<size_t>(checksumAt)))
        return fail("its sections end elsewhere");
    m_Loading = 0;

    m_Started = 1;
    m_SpareView->SetScene(nullptr);
    SetQuest(quest.release());
    ResetSaveImage();
    // The game was saved in that scene, entered when it was played: its open event is not told
    // again, or the blocks that heard it once would hear it twice.
    qe::scripts::CScriptEnvironment* scripts = m_Quest->GetScriptEnvironment();
    if (scripts)
        scripts->MuteSceneEvents(true);
    m_SceneStack->ShowScene(scene);
    if (scripts)
        scripts->MuteSceneEvents(false);
    LoadLevelMedia(scene);

    // The tutorial step of the file counts only now that the whole file is good.
    s32 step = AdjustLoadedTutorialStep(header.TutorialStep);
    const SProfileValues* values = nullptr;
    if (CProfileManager* profiles = CProfileManager::Instance())
        values = profiles->GetCurrentValues();
    if (values && values->Difficulty == kSaveHardDifficulty)
        step = -1;
    m_TutorialStep = step;
    const CPoint2i screen = CHud::GetScreenSize();
    if (m_SkipTutorialButton)
    {
        const bool shown = step >= 0 && step != 14;
        if (shown)
            m_SkipTutorialButton->SetPosition(static_cast<float>(screen.X) - m_SkipTutorialButton->GetSize().X, 0.0f);
        ShowSaveWidget(m_SkipTutorialButton, shown);
    }
    if (!m_TutorialClip)
        m_TutorialClip = std::make_unique<CClip>();
    char clipName[32];
    std::snprintf(clipName, sizeof(clipName), "tutorial_%d", step + 1);
    m_TutorialClip->Load(clipName, true);
    m_TutorialClip->SetPosition(CVector2(static_cast<float>(screen.X) * 0.5f, static_cast<float>(screen.Y) * 0.5f));
    ShowSaveWidget(m_SkipButton, false);
    PlaceBackButton();

    if (scene->GetName() == CFixedString("CLOWN"))
    {
        m_Hud->PushMode(CHud::kModeNormal);
        m_Hud->SetAlpha(255);
    }
    qe::CSceneView* top = m_SceneStack->GetTopView();
    const qe::CScene* topScene = top ? top->GetScene() : nullptr;
    m_Hud->GetMap().SetCurrentLocation(topScene ? topScene->GetName().GetText() : "");
    return kLoadDone;
}

const WString& CGameWindow::GetSaveFilePath() const
{
    // Built again on every call (the profile may have changed) into the kept text.
    WString& path = m_SavePath;
    path.clear();
    CProfileManager* profiles = CProfileManager::Instance();
    if (profiles == nullptr || profiles->GetCurrentProfile() == nullptr)
        return path;
    WChar buffer[CProfileManager::kPathCapacity];
    if (!profiles->GetSaveFilePath(profiles->GetCurrentProfile(), buffer, CProfileManager::kPathCapacity))
        return path;
    path.assign(buffer);
    if (m_GameMode == 2)
        path += u"b";
    else if (m_GameMode == 3)
        path += u"c";
    if (path.size() + 1 > CProfileManager::kPathCapacity)
        path.clear();
    return path;
}

bool CGameWindow::CopySaveFile(const WString& from, const WString& to)
{
    CSaveFileWriter::Instance().Wait();
    std::vector<u8> bytes;
    if (!CSaveFileWriter::ReadSave(from, bytes))
        return false;
    return CSaveFileWriter::WriteNow(to, bytes.data(), bytes.size(), false);
}

bool CGameWindow::BackupSaveFile() const
{
    CSaveFileWriter::Instance().Wait();
    const WString path = GetSaveFilePath();
    std::vector<u8> bytes;
    // A damaged save never replaces a good backup.
    if (path.empty() || !CSaveFileWriter::ReadSave(path, bytes) || !IsCompleteSave(bytes.data(), bytes.size()))
        return false;
    return CSaveFileWriter::WriteNow(path + u".bp", bytes.data(), bytes.size(), false);
}

bool CGameWindow::IsCompleteSaveImage(const u8* data, size_t size)
{
    return IsCompleteSave(data, size);
}

} // namespace game
