// The game window's saved game: building the image of the running game, writing it so that a
// complete save always exists under its name, and loading it back with every check.
#include "game/play/GameWindow.h"

#include "anim/Clip.h"
#include "core/Checksum.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/MappedFile.h"
#include "core/PathUtils.h"
#include "core/TimeSystem.h"
#include "game/frontend/ProfileManager.h"
#include "game/hud/Hud.h"
#include "game/play/BackgroundSounds.h"
#include "game/play/LevelMusic.h"
#include "game/play/MinigameManager.h"
#include "game/play/MinisceneView.h"
#include "game/play/SaveFileWriter.h"
#include "game/play/SceneStack.h"
#include "platform/Files.h"
#include "qe/BinaryReader.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"
#include "qe/ScriptEnvironment.h"

#include <algorithm>
#include <cmath>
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
    s32 WindowSize = 0;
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
    header.WindowSize = reader.ReadInt32();
    return !reader.HasError();
}

// The file size the header's sections add up to, in 64 bits so that huge values cannot wrap;
// -1 when a size is negative.
s64 DeclaredSaveSize(const SSaveHeader& header)
{
    if (header.QuestSize < 0 || header.HudSize < 0 || header.HostSize < 0 || header.AmbientSize < 0 ||
        header.WindowSize < 0)
        return -1;
    return static_cast<s64>(CGameWindow::kSaveHeaderSize) + header.QuestSize + header.HudSize +
           header.HostSize + header.AmbientSize + header.WindowSize + kSaveChecksumSize;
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

struct CGameWindow::SWindowState
{
    s32 CloseUpCount = 0;
    qe::CScene* CloseUps[CSceneStack::kMaxMiniscenes] = {};
    CFixedString Pending;
    s32 OpenCountdown = 0;
    s32 FadeOutElapsed = -1;
    s32 FadeInElapsed = -1;
    s32 FadeLevel = 0;
    s32 PopHudMode = 0;
    CVector2 LastMouseDown;
    s32 AutosaveCountdown = kAutosaveInterval;
    s32 Step = kStepOutside;
    qe::CScene* Spare = nullptr;
};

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
           kWindowStateSize + kSaveHeaderSize + kSaveChecksumSize;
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
    BuildOwnSaveImage();
    StartSaveFileWrite();
}

bool CGameWindow::BuildOwnSaveImage()
{
    // Before a continued game's first update (a quit while it loads) the image goes on in the
    // stretch of the frame it continues: the rest of that frame spends the budget as it would
    // have without this image.
    qe::scripts::CScriptEnvironment* scripts =
        m_Quest && !IsFrameRestPending() ? m_Quest->GetScriptEnvironment() : nullptr;
    if (scripts)
        scripts->BeginOwnImage();
    const bool built = BuildSaveImage();
    if (scripts)
        scripts->EndOwnImage(built);
    return built;
}

bool CGameWindow::MayBuildSave() const
{
    // Between two main scenes (the old one's close event may ask for a save) there is no place
    // to come back to.
    return m_Quest && !m_Loading && !m_Quest->IsScriptPaused() && !m_LevelCompleted &&
           !m_Quest->IsScriptHeld() && m_SceneStack->GetMainView()->GetScene() != nullptr;
}

bool CGameWindow::BuildSaveImage()
{
    if (m_Quest && !m_Loading && !m_Quest->IsScriptPaused() && !m_LevelCompleted && m_Quest->IsScriptHeld()) {
        // Asked for halfway through a step: built when the step ends.
        m_Quest->SaveState();
        return false;
    }
    if (!MayBuildSave())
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
    if (!WriteSaveImage(image, true))
        return false;

    image.Clear();
    m_SaveImage.Swap(image);
    m_SaveImageScenes.Swap(m_SaveWorkScenes);
    m_ImageReady = 1;
    ++m_ImagesBuilt;
    return true;
}

bool CGameWindow::BuildCheckImage(std::vector<u8>& out)
{
    if (!MayBuildSave())
        return false;
    qe::CByteBuffer image;
    image.Allocate(GetSaveImageSize());
    if (!WriteSaveImage(image, false))
        return false;
    out.assign(image.GetData(), image.GetData() + image.GetCapacity());
    return true;
}

bool CGameWindow::WriteSaveImage(qe::CByteBuffer& image, bool keep)
{
    const s32 questSize = m_Quest->GetStateSize();
    const s32 hudSize = m_Hud->GetSaveSize();
    const s32 hostSize = m_MinigameHost->GetSaveSize();
    const s32 ambientSize = m_BackgroundSounds->GetSaveSize();
    const qe::CScene* mainScene = m_SceneStack->GetMainView()->GetScene();
    image.WriteNameString(m_Quest->GetName());
    image.WriteNameString(mainScene->GetName());
    image.WriteInt32(questSize);
    image.WriteInt32(hudSize);
    image.WriteInt32(hostSize);
    image.WriteInt32(ambientSize);
    image.WriteInt32(m_TutorialStep);
    image.WriteInt32(kWindowStateSize);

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
    if (keep)
        crc = m_Quest->SaveKeeping(image, m_SaveWorkScenes, m_SaveImage.GetData(), &m_SaveImageScenes, crc);
    else {
        m_Quest->Save(image);
        if (!image.HasOverflowed())
            crc = lv::core::Crc32Update(crc, image.GetData() + start,
                                        static_cast<size_t>(image.GetLength() - start));
    }
    if (!fits("quest", start, questSize))
        return false;
    const s32 afterQuest = image.GetLength();
    start = image.GetLength();
    m_Hud->Save(image);
    if (!fits("HUD", start, hudSize))
        return false;
    // Finished minigames are not saved; a check leaves the host as it is.
    if (keep)
        m_MinigameHost->RemoveFinished();
    start = image.GetLength();
    m_MinigameHost->Save(image);
    if (!fits("minigame host", start, hostSize))
        return false;
    start = image.GetLength();
    m_BackgroundSounds->Save(image);
    if (!fits("ambient sounds", start, ambientSize))
        return false;
    start = image.GetLength();
    SaveWindowState(image);
    if (!fits("window", start, kWindowStateSize))
        return false;
    crc = lv::core::Crc32Update(crc, image.GetData() + afterQuest, static_cast<size_t>(image.GetLength() - afterQuest));
    image.WriteInt32(static_cast<s32>(crc));
    if (!fits("checksum", start, kWindowStateSize + kSaveChecksumSize))
        return false;

    if (g_KeptSaveCheck && keep) {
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
    return true;
}

void CGameWindow::SaveWindowState(qe::CByteBuffer& image) const
{
    const s32 start = image.GetLength();
    // The close-ups over the main scene, lowest first.
    const s32 count = m_SceneStack->GetMinisceneCount();
    image.WriteInt32(count);
    for (s32 i = 0; i < static_cast<s32>(CSceneStack::kMaxMiniscenes); ++i) {
        const qe::CSceneView* view = i < count ? m_SceneStack->GetMinisceneView(i) : nullptr;
        const qe::CScene* scene = view ? view->GetScene() : nullptr;
        image.WriteNameString(scene ? scene->GetName() : CFixedString());
    }
    // The scene change under way: its fades as time gone since they began. Before a continued
    // game's first update they are still the ones it loaded, which that update sets against its
    // clock, however much time has passed since the load.
    const s32 now = GetClock().GetTime();
    const auto elapsed = [now](s32 start) { return start == -1 ? -1 : std::max(0, now - start); };
    image.WriteNameString(m_PendingScene);
    image.WriteInt32(m_OpenCountdown);
    image.WriteInt32(m_FadesToRestore ? m_LoadedFadeOutElapsed : elapsed(m_FadeOutStart));
    image.WriteInt32(m_FadesToRestore ? m_LoadedFadeInElapsed : elapsed(m_FadeInStart));
    image.WriteInt32(m_FadeLevel);
    image.WriteInt32(m_PopHudModeOnOpen);
    image.WriteFloat(m_LastMouseDown.X);
    image.WriteFloat(m_LastMouseDown.Y);
    image.WriteInt32(m_AutosaveCountdown);
    // Where in the frame: a continued game not yet updated still stands where its image did.
    image.WriteInt32(IsFrameRestPending() ? m_ResumeStep : m_FrameStep);
    // The scene the spare view keeps: the first one a fade opened.
    const qe::CScene* spare = m_SpareView->GetScene();
    image.WriteNameString(spare ? spare->GetName() : CFixedString());
    // Room to the section's size stays zero.
    while (!image.HasOverflowed() && image.GetLength() - start < kWindowStateSize)
        image.WriteByte(0);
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
    qe::scripts::CScriptEnvironment* loadedScripts = quest->GetScriptEnvironment();
    const auto makeSaved = [loadedScripts](u64 blockGuid) {
        return loadedScripts && loadedScripts->MakeSavedMinigame(blockGuid);
    };
    const auto solvedScene = [loadedScripts](u64 blockGuid) {
        return loadedScripts ? loadedScripts->FindSolvedMinigameScene(blockGuid) : nullptr;
    };
    if (!m_MinigameHost->Load(reader, makeSaved, solvedScene) || reader.HasError())
        return fail("the minigame host section");
    if (!m_BackgroundSounds->LoadState(reader) || reader.HasError())
        return fail("the ambient sounds section");
    SWindowState window;
    if (header.WindowSize != kWindowStateSize || !ReadWindowState(reader, *quest, window) ||
        reader.HasError())
        return fail("the window section");
    const s32 checksumAt = sectionsAt + reader.GetPosition();
    const u32 stored = static_cast<u32>(reader.ReadInt32());
    // The file's checksum holds where its writer put it; another place is another build's sections.
    if (reader.HasError() || stored != lv::core::Crc32(data, static_cast<size_t>(checksumAt)))
        return fail("its sections end elsewhere");
    m_Loading = 0;

    m_Started = 1;
    KeepSpareScene(nullptr);
    SetQuest(quest.release());
    ResetSaveImage();
    // The game was saved in that scene, entered when it was played: its open event is not told
    // again, or the blocks that heard it once would hear it twice.
    qe::scripts::CScriptEnvironment* scripts = m_Quest->GetScriptEnvironment();
    if (scripts)
        scripts->MuteSceneEvents(true);
    m_SceneStack->ShowScene(scene);
    // The close-ups that were open over it, in their order: entered when they were played.
    for (s32 i = 0; i < window.CloseUpCount; ++i)
        m_SceneStack->ShowScene(window.CloseUps[i]);
    if (scripts)
        scripts->MuteSceneEvents(false);
    LoadLevelMedia(scene);
    RestoreWindowState(window);
    // The game played on has its music here; the answer a continue takes up may hold the
    // scripts from the first frame on, and no track starts while they are held: it starts now,
    // as the ambient sounds do.
    m_LevelMusic->Update();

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
    // A scene change under way named its scene to the map when it was asked for.
    if (m_OpenCountdown != 0 || m_FadeOutStart != -1)
        m_Hud->GetMap().SetCurrentLocation(m_PendingScene.GetText());
    // The whole game stands: the notices the saved game was telling when its image was built
    // are told now, as it went on to tell them.
    if (scripts)
        scripts->DeliverLoadedNotices();
    return kLoadDone;
}

bool CGameWindow::ReadWindowState(qe::CBinaryReader& reader, qe::CQuest& quest, SWindowState& state) const
{
    const s32 start = reader.GetPosition();
    state.CloseUpCount = reader.ReadInt32();
    if (reader.HasError() || state.CloseUpCount < 0 ||
        state.CloseUpCount > static_cast<s32>(CSceneStack::kMaxMiniscenes))
        return false;
    for (s32 i = 0; i < static_cast<s32>(CSceneStack::kMaxMiniscenes); ++i) {
        const CFixedString name = reader.ReadNameString();
        if (reader.HasError())
            return false;
        if (i >= state.CloseUpCount)
            continue;
        // Each a close-up of the quest (a command may open one that is open already).
        qe::CScene* scene = quest.FindScene(name.GetText());
        if (scene == nullptr || !scene->HasFlags(qe::CScene::kMiniscene))
            return false;
        state.CloseUps[i] = scene;
    }
    state.Pending = reader.ReadNameString();
    state.OpenCountdown = reader.ReadInt32();
    state.FadeOutElapsed = reader.ReadInt32();
    state.FadeInElapsed = reader.ReadInt32();
    state.FadeLevel = reader.ReadInt32();
    state.PopHudMode = reader.ReadInt32();
    state.LastMouseDown.X = reader.ReadFloat();
    state.LastMouseDown.Y = reader.ReadFloat();
    state.AutosaveCountdown = reader.ReadInt32();
    state.Step = reader.ReadInt32();
    const CFixedString spare = reader.ReadNameString();
    if (reader.HasError())
        return false;
    state.Spare = spare.GetLength() > 0 ? quest.FindScene(spare.GetText()) : nullptr;
    if (spare.GetLength() > 0 && state.Spare == nullptr)
        return false;
    // A fade runs at most a few frames past its length before the window sees it end.
    constexpr s32 kLongestElapsed = 60000;
    const auto elapsedOk = [](s32 elapsed) {
        return elapsed == -1 || (elapsed >= 0 && elapsed <= kLongestElapsed);
    };
    const bool changing = state.OpenCountdown != 0 || state.FadeOutElapsed != -1;
    if (state.OpenCountdown < 0 || state.OpenCountdown > kOpenDelay || !elapsedOk(state.FadeOutElapsed) ||
        !elapsedOk(state.FadeInElapsed) || state.FadeLevel < 0 || state.FadeLevel > 255 ||
        (state.PopHudMode != 0 && state.PopHudMode != 1) || !std::isfinite(state.LastMouseDown.X) ||
        !std::isfinite(state.LastMouseDown.Y) || state.AutosaveCountdown > kAutosaveInterval ||
        state.Step < kStepOutside || state.Step >= kStepCount)
        return false;
    // A scene change under way opens a scene of the quest.
    if (changing && quest.FindScene(state.Pending.GetText()) == nullptr)
        return false;
    // The rest of the section is room, zero as written.
    while (reader.GetPosition() - start < kWindowStateSize)
        if (reader.ReadByte() != 0 || reader.HasError())
            return false;
    return true;
}

void CGameWindow::RestoreWindowState(const SWindowState& state)
{
    m_PendingScene = state.Pending;
    m_OpenCountdown = state.OpenCountdown;
    m_FadeLevel = state.FadeLevel;
    m_PopHudModeOnOpen = static_cast<u8>(state.PopHudMode);
    m_LastMouseDown = state.LastMouseDown;
    m_AutosaveCountdown = state.AutosaveCountdown;
    KeepSpareScene(state.Spare);
    // The fades run on against the frame clock: an image built between updates goes on from the
    // clock of now; one built inside an update goes on in the rest of that update's frame, whose
    // clock is that of the continued game's first update.
    const s32 now = GetClock().GetTime();
    m_FadeOutStart = state.FadeOutElapsed == -1 ? -1 : now - state.FadeOutElapsed;
    m_FadeInStart = state.FadeInElapsed == -1 ? -1 : now - state.FadeInElapsed;
    m_LoadedFadeOutElapsed = state.FadeOutElapsed;
    m_LoadedFadeInElapsed = state.FadeInElapsed;
    m_FadesToRestore = state.Step != kStepOutside ? 1 : 0;
    m_ResumeStep = state.Step;
    if (IsTransitionRunning())
        RefreshMenuButtons();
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
