#include "game/frontend/ProfileManager.h"

#include "app/Application.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "game/play/SaveFileWriter.h"
#include "core/PathUtils.h"
#include "core/Random.h"
#include "core/SaveFailureNotice.h"
#include "core/Settings.h"
#include "core/SystemInfo.h"
#include "core/XmlWriter.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "platform/AtomicFileWriter.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace game {

namespace {

const char kProfileChannel[] = "game";
// Room for the longest file name in the folder after the separator ("settings.xml" and the
// uid with ".save"), and the terminator.
constexpr u32 kNameRoom = 14;
// Draws before a new uid is given up; with at most ten profiles a free uid turns up at once.
constexpr u32 kUidDraws = 1000;
// The saved games a profile owns: one per game mode, and the backup of each.
const char* const kSaveSuffixes[] = {".save", ".save.bp", ".saveb", ".saveb.bp", ".savec", ".savec.bp"};

std::unique_ptr<CProfileManager>& ProfileManagerSlot()
{
    static std::unique_ptr<CProfileManager> instance;
    return instance;
}

u16 ClampVolume(u32 volume)
{
    const u16 value = static_cast<u16>(volume);
    return value > 100 ? 100 : value;
}

} // namespace

bool GenerateProfileUid(char (&uid)[CProfile::kUidLength + 1], const CProfileManager* store)
{
    // Two profiles with one uid would share and overwrite each other's files.
    for (u32 draw = 0; draw < kUidDraws; ++draw) {
        for (u32 i = 0; i < CProfile::kUidLength; ++i) {
            const s32 v = RandomInt() % 36;
            uid[i] = static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10));
        }
        uid[CProfile::kUidLength] = '\0';
        if (!store || !store->IsUidInUse(uid))
            return true;
    }
    uid[0] = '\0';
    return false;
}

CProfileManager* CProfileManager::CreateInstance(const Folder& folder)
{
    std::unique_ptr<CProfileManager>& slot = ProfileManagerSlot();
    if (!slot)
        slot.reset(new CProfileManager(folder));
    return slot.get();
}

CProfileManager* CProfileManager::Instance()
{
    return ProfileManagerSlot().get();
}

void CProfileManager::DestroyInstance()
{
    ProfileManagerSlot().reset();
}

CProfileManager::CProfileManager(const Folder& folder) : m_Folder(folder)
{
    Clear();
    // A folder cut to its capacity is another folder: it is not made (nor can a file's path in it
    // be built, its length being the capacity's).
    if (!m_Folder.IsEmpty() && !m_Folder.IsTruncated() && !lv::core::FileExistsW(m_Folder.GetText())) {
        if (lv::core::CreateDirectories(m_Folder.GetText()))
            lv::core::GrantEveryoneAccess(m_Folder.GetText(), false);
    }
}

void CProfileManager::Clear()
{
    for (SSlot& slot : m_Slots) {
        slot.Profile.Init();
        slot.Free = true;
    }
    m_Count = 0;
    m_Current = nullptr;
}

bool CProfileManager::BuildPath(const char* uid, const char* suffix, WChar* buffer, u32 capacity) const
{
    const u32 length = m_Folder.GetLength();
    if (!buffer || length + kNameRoom >= capacity)
        return false;
    // Written straight into the buffer: the autosave asks for its path in the middle of play.
    const WChar* folder = m_Folder.GetText();
    const bool separator = length > 0 && !lv::core::IsPathSeparator(folder[length - 1]);
    const size_t size = length + (separator ? 1 : 0) + std::strlen(uid) + std::strlen(suffix);
    if (size >= capacity)
        return false;
    WChar* out = std::copy(folder, folder + length, buffer);
    if (separator)
        *out++ = u'/';
    for (const char* c = uid; *c; ++c)
        *out++ = static_cast<WChar>(static_cast<u8>(*c));
    for (const char* c = suffix; *c; ++c)
        *out++ = static_cast<WChar>(*c);
    *out = 0;
    return true;
}

bool CProfileManager::GetSaveFilePath(const CProfile* profile, WChar* buffer, u32 capacity) const
{
    // A profile without uid has no files: its path would name the folder's ".save".
    return profile && *profile->GetUid() && BuildPath(profile->GetUid(), ".save", buffer, capacity);
}

bool CProfileManager::GetProfileFilePath(const CProfile* profile, WChar* buffer, u32 capacity) const
{
    return profile && *profile->GetUid() && BuildPath(profile->GetUid(), ".prf", buffer, capacity);
}

bool CProfileManager::IsUidInUse(const char* uid) const
{
    for (const SSlot& slot : m_Slots) {
        if (!slot.Free && std::strcmp(slot.Profile.GetUid(), uid) == 0)
            return true;
    }
    WChar path[kPathCapacity];
    return BuildPath(uid, ".prf", path, kPathCapacity) && lv::core::FileExistsW(path);
}

bool CProfileManager::GetSettingsPath(WChar* buffer, u32 capacity) const
{
    return BuildPath("", "settings.xml", buffer, capacity);
}

void CProfileManager::Load()
{
    if (m_Count > 0)
        Clear();
    // A save or profile write killed midway leaves its temporary file; those of other running
    // copies of the game sharing the folder stay.
    if (!m_Folder.IsEmpty()) {
        const std::string folder = lv::core::PathToUtf8(WString(m_Folder.GetText(), m_Folder.GetLength()));
        if (const s32 removed = lv::platform::RemoveStaleTemporaryFiles(folder.c_str()); removed > 0)
            lv::core::CLog::Instance().Print(kProfileChannel, 1,
                                             "Removed %i temporary files of interrupted writes", removed);
    }
    // The settings name the returning player: that player's file is loaded whatever the others.
    WChar path[kPathCapacity];
    const bool haveSettingsPath = GetSettingsPath(path, kPathCapacity);
    // A first start has no settings yet: that is no error worth a log line.
    lv::core::CSettings settings;
    const bool haveSettings =
        haveSettingsPath && lv::core::FileExistsW(path) && settings.LoadXml(static_cast<const WChar*>(path));
    const std::string currentUid = haveSettings ? settings.GetFirstChild().GetAttribute("current_profile_uid") : std::string();

    WString mask(m_Folder.GetText(), m_Folder.GetLength());
    if (!mask.empty() && !lv::core::IsPathSeparator(mask.back()))
        mask += u'/';
    mask += u"*.prf";
    std::vector<WString> files;
    lv::core::ListFiles(files, mask.c_str());
    if (currentUid.size() == CProfile::kUidLength) {
        // A uid is plain ASCII (its length was checked).
        WString currentName(currentUid.begin(), currentUid.end());
        currentName += u".prf";
        const auto isCurrent = [&currentName](const WString& file) {
            return file.size() >= currentName.size() &&
                   file.compare(file.size() - currentName.size(), currentName.size(), currentName) == 0 &&
                   (file.size() == currentName.size() || lv::core::IsPathSeparator(file[file.size() - currentName.size() - 1]));
        };
        const auto current = std::find_if(files.begin(), files.end(), isCurrent);
        if (current != files.end())
            std::rotate(files.begin(), current, current + 1);
    }
    lv::core::CLog& log = lv::core::CLog::Instance();
    bool full = false;
    const auto freeSlot = [this, &log, &full](const WString& file) -> SSlot* {
        for (SSlot& slot : m_Slots) {
            if (slot.Free)
                return &slot;
        }
        if (!full)
            log.Print(kProfileChannel, 2, "Can't load profile: maximum number of profiles reached.");
        full = true;
        log.Print(kProfileChannel, 2, "Profile '%s' is left out.", lv::core::PathToUtf8(file).c_str());
        return nullptr;
    };
    // Every player's own file comes first: a copy converted while an own file still waited would
    // take that player's place, and keep it at every later start.
    struct SCopy
    {
        CProfile Profile;
        const WString* File;
    };
    std::vector<SCopy> copies;
    for (const WString& file : files) {
        SSlot* free = freeSlot(file);
        if (!free)
            continue;
        // A file that cannot be read takes no slot: it would come back as a profile without
        // a uid, saved under the name ".prf".
        free->Profile.Init();
        if (!free->Profile.Load(file.c_str())) {
            log.Print(kProfileChannel, 2, "Can't load profile '%s'", lv::core::PathToUtf8(file).c_str());
            free->Profile.Init();
            continue;
        }
        if (!IsOwnFile(file, free->Profile.GetUid())) {
            copies.push_back({free->Profile, &file});
            free->Profile.Init();
            continue;
        }
        free->Free = false;
        ++m_Count;
    }
    for (SCopy& copy : copies) {
        SSlot* free = freeSlot(*copy.File);
        if (!free || !MoveToOwnFile(copy.Profile, *copy.File))
            continue;
        free->Profile = copy.Profile;
        free->Free = false;
        ++m_Count;
    }

    if (!haveSettingsPath)
        return;
    if (!haveSettings) {
        SetScreenMode(m_ScreenMode);
        return;
    }
    const lv::core::CSettingsGroup& root = settings.GetFirstChild();
    // Missing means windowed; a number too large for the field is clamped, never wrapped.
    SetScreenMode(static_cast<s32>(ParseProfileNumber(root.GetAttribute("screen_mode"), INT32_MAX)));
    const bool preserve = root.GetBool("preserve_aspect_ratio");
    SetPreserveAspectRatio(preserve, true);
    if (currentUid.size() != CProfile::kUidLength)
        return;
    for (SSlot& slot : m_Slots) {
        if (!slot.Free && currentUid == slot.Profile.GetUid()) {
            slot.Profile.GetValues().PreserveAspectRatio = preserve ? 1 : 0;
            m_Current = &slot.Profile;
            break;
        }
    }
}

bool CProfileManager::IsOwnFile(const WString& file, const char* uid)
{
    const WChar* name = lv::core::FindFileName(file.c_str());
    const size_t length = std::strlen(uid);
    if (!name || length == 0 || std::char_traits<WChar>::length(name) != length + 4)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (name[i] != static_cast<WChar>(static_cast<u8>(uid[i])))
            return false;
    }
    return WStringView(name + length) == u".prf";
}

bool CProfileManager::MoveToOwnFile(CProfile& profile, const WString& file)
{
    lv::core::CLog& log = lv::core::CLog::Instance();
    const std::string fileText = lv::core::PathToUtf8(file);
    char uid[CProfile::kUidLength + 1];
    std::memcpy(uid, profile.GetUid(), sizeof(uid));
    WChar own[kPathCapacity];
    // The file is renamed, never written anew beside the old name and then removed: a file that
    // cannot be removed (write-protected, another user's in a shared folder, a read-only folder)
    // cannot be renamed either, and a copy left behind would be converted again at every start,
    // one more player each time.
    if (!IsUidInUse(uid)) {
        // The only file of its uid: it moves to that uid's name, so that a save writes the file
        // it was read from and a deletion removes it.
        const bool path = BuildPath(uid, ".prf", own, kPathCapacity);
        if (path && lv::core::FileRenameW(file.c_str(), own)) {
            log.Print(kProfileChannel, 1, "Profile '%s' moved to '%s'", fileText.c_str(),
                      lv::core::PathToUtf8(WStringView(own)).c_str());
            return true;
        }
        // Stuck under its name, the player still gets the file of its uid. From the next start on
        // the stuck file is a copy of that player's, left out at every start.
        if (!path || !profile.Save(own)) {
            log.Print(kProfileChannel, 2, "Can't move profile '%s' to the name of its uid; it is left out",
                      fileText.c_str());
            return false;
        }
        log.Print(kProfileChannel, 2,
                  "Profile '%s' cannot be removed: the player is kept in '%s', and the old file is left out "
                  "from now on",
                  fileText.c_str(), lv::core::PathToUtf8(WStringView(own)).c_str());
        return true;
    }
    // Another player's uid: the files named after it are that player's. This one becomes a new
    // player with copies of those saved games, so that deleting either never takes the other's.
    WChar first[kPathCapacity];
    const std::string firstText = BuildPath(uid, ".prf", first, kPathCapacity)
                                      ? lv::core::PathToUtf8(WStringView(first))
                                      : std::string(uid);
    char fresh[CProfile::kUidLength + 1];
    // Moved before anything is written for it: a file that stays where it is is left out with
    // nothing to take back.
    if (!GenerateProfileUid(fresh, this) || !BuildPath(fresh, ".prf", own, kPathCapacity) ||
        !lv::core::FileRenameW(file.c_str(), own)) {
        log.Print(kProfileChannel, 2,
                  "Profile '%s' has the uid of '%s' and cannot be moved to a name of its own; it is left out",
                  fileText.c_str(), firstText.c_str());
        return false;
    }
    bool moved = true;
    std::vector<WString> copies;
    CSaveFileWriter::Instance().Wait();
    WChar from[kPathCapacity];
    WChar to[kPathCapacity];
    std::vector<u8> bytes;
    for (const char* suffix : kSaveSuffixes) {
        if (!BuildPath(uid, suffix, from, kPathCapacity) || !BuildPath(fresh, suffix, to, kPathCapacity)) {
            moved = false;
            break;
        }
        if (!lv::core::FileExistsW(from))
            continue;
        if (!CSaveFileWriter::ReadSave(WString(from), bytes) ||
            !CSaveFileWriter::WriteNow(WString(to), bytes.data(), bytes.size(), false)) {
            moved = false;
            break;
        }
        copies.emplace_back(to);
    }
    if (moved) {
        profile.SetUid(fresh);
        moved = profile.Save(own);
    }
    if (!moved) {
        for (const WString& copy : copies)
            lv::core::FileDeleteW(copy.c_str());
        // A failed write leaves the file as it was: it goes back to its name unchanged.
        if (!lv::core::FileRenameW(own, file.c_str()))
            log.Print(kProfileChannel, 2, "Can't move profile '%s' back from '%s'", fileText.c_str(),
                      lv::core::PathToUtf8(WStringView(own)).c_str());
        log.Print(kProfileChannel, 2,
                  "Profile '%s' has the uid of '%s' and could not be given its own; it is left out",
                  fileText.c_str(), firstText.c_str());
        return false;
    }
    log.Print(kProfileChannel, 1,
              "Profile '%s' has the uid of '%s': it is now a player of its own, '%s', with copies of the "
              "saved games",
              fileText.c_str(), firstText.c_str(), lv::core::PathToUtf8(WStringView(own)).c_str());
    return true;
}

bool CProfileManager::Save()
{
    if (m_Count == 0)
        return true;
    bool saved = true;
    WChar path[kPathCapacity];
    // A path that cannot be built keeps nothing: told like any failed write, never passed over.
    const auto unbuilt = [this](const std::string& name) {
        const std::string file =
            lv::core::PathToUtf8(WStringView(m_Folder.GetText(), m_Folder.GetLength())) + "/" + name;
        lv::core::CSaveFailureNotice::Instance().WriteEnded(file, false, ENAMETOOLONG);
        lv::core::CLog::Instance().Print(kProfileChannel, 3, "Can't save \"%s\": the path is too long", file.c_str());
        return false;
    };
    for (const SSlot& slot : m_Slots) {
        if (slot.Free)
            continue;
        if (GetProfileFilePath(&slot.Profile, path, kPathCapacity))
            saved = slot.Profile.Save(path) && saved;
        else
            saved = unbuilt(std::string(slot.Profile.GetUid()) + ".prf");
    }
    if (!GetSettingsPath(path, kPathCapacity))
        return unbuilt("settings.xml");
    lv::core::CXmlWriter writer(true);
    lv::core::CXmlWriter::CElement element(writer, "GameSettings");
    element.SetAttribute("screen_mode", static_cast<int>(m_ScreenMode));
    element.SetAttribute("preserve_aspect_ratio", GetPreserveAspectRatio());
    if (m_Current)
        element.SetAttribute("current_profile_uid", m_Current->GetUid());
    element.Close();
    int error = 0;
    const bool written = writer.SaveToFile(WStringView(path), &error);
    const std::string pathText = lv::core::PathToUtf8(WStringView(path));
    lv::core::CSaveFailureNotice::Instance().WriteEnded(pathText, written, error);
    if (!written) {
        lv::core::CLog::Instance().Print(kProfileChannel, 3, "Can't save the settings to \"%s\"",
                                         pathText.c_str());
        return false;
    }
    return saved;
}

bool CProfileManager::SaveProfile(const CProfile* profile)
{
    WChar path[kPathCapacity];
    return FindSlot(profile) && GetProfileFilePath(profile, path, kPathCapacity) && profile->Save(path);
}

CProfile* CProfileManager::AddProfile(const WChar* name)
{
    if (m_Count >= kMaxProfiles)
        return nullptr;
    for (SSlot& slot : m_Slots) {
        if (!slot.Free)
            continue;
        char uid[CProfile::kUidLength + 1];
        if (!GenerateProfileUid(uid, this))
            return nullptr;
        slot.Profile.Init();
        slot.Profile.SetName(name);
        slot.Profile.SetUid(uid);
        slot.Free = false;
        ++m_Count;
        return &slot.Profile;
    }
    return nullptr;
}

CProfileManager::SSlot* CProfileManager::FindSlot(const CProfile* profile)
{
    for (SSlot& slot : m_Slots) {
        if (!slot.Free && &slot.Profile == profile)
            return &slot;
    }
    return nullptr;
}

void CProfileManager::DeleteProfile(CProfile* profile)
{
    SSlot* slot = FindSlot(profile);
    if (!slot)
        return;
    WChar path[kPathCapacity];
    if (GetProfileFilePath(profile, path, kPathCapacity))
        lv::core::FileDeleteW(path);
    // Every saved game goes with it, so no later player inherits one; a save still being
    // written would come back after the deletion.
    CSaveFileWriter::Instance().Wait();
    for (const char* suffix : kSaveSuffixes) {
        if (*profile->GetUid() && BuildPath(profile->GetUid(), suffix, path, kPathCapacity))
            lv::core::FileDeleteW(path);
    }
    slot->Free = true;
    --m_Count;
    if (m_Current == profile)
        SetCurrentProfile(GetProfile(0));
}

CProfile* CProfileManager::GetProfile(s32 n)
{
    if (n < 0)
        return nullptr;
    for (SSlot& slot : m_Slots) {
        if (!slot.Free && n-- == 0)
            return &slot.Profile;
    }
    return nullptr;
}

void CProfileManager::SetCurrentProfile(CProfile* profile)
{
    if (!profile) {
        m_Current = nullptr;
        return;
    }
    if (m_Count == 0 || !FindSlot(profile))
        return;
    m_Current = profile;
    ApplyProfileSettings();
}

void CProfileManager::ApplyProfileSettings()
{
    if (!m_Current)
        return;
    const SProfileValues& values = m_Current->GetValues();
    SetSoundVolume(values.SoundVolume);
    SetMusicVolume(values.MusicVolume);
    SetCustomCursors(values.CustomCursors);
    SetPreserveAspectRatio(values.PreserveAspectRatio != 0, false);
}

u16 CProfileManager::GetSoundVolume() const
{
    return m_Current ? m_Current->GetValues().SoundVolume : 0;
}

void CProfileManager::SetSoundVolume(u32 volume)
{
    if (!m_Current)
        return;
    const u16 value = ClampVolume(volume);
    lv::sound::GetAudioManager().SetGroupVolume("sound", static_cast<float>(value));
    m_Current->GetValues().SoundVolume = value;
}

u16 CProfileManager::GetMusicVolume() const
{
    return m_Current ? m_Current->GetValues().MusicVolume : 0;
}

void CProfileManager::SetMusicVolume(u32 volume)
{
    if (!m_Current)
        return;
    const u16 value = ClampVolume(volume);
    lv::sound::GetAudioManager().SetGroupVolume("music", static_cast<float>(value));
    m_Current->GetValues().MusicVolume = value;
}

bool CProfileManager::GetCustomCursors() const
{
    return m_Current && m_Current->GetValues().CustomCursors;
}

void CProfileManager::SetCustomCursors(bool custom)
{
    if (!m_Current)
        return;
    lv::gui::CCursorManager::Instance().SetCustomCursors(custom);
    m_Current->GetValues().CustomCursors = custom;
}

bool CProfileManager::GetPreserveAspectRatio() const
{
    return !m_Current || m_Current->GetValues().PreserveAspectRatio != 0;
}

void CProfileManager::SetPreserveAspectRatio(bool preserve, bool applyOnly)
{
    if (!applyOnly) {
        if (!m_Current)
            return;
        m_Current->GetValues().PreserveAspectRatio = preserve ? 1 : 0;
    }
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->GetRenderer().SetPreserveAspectRatio(preserve);
}

void CProfileManager::SetScreenMode(s32 mode)
{
    m_ScreenMode = mode;
    lv::core::CApplication* application = lv::core::CApplication::Instance();
    if (!application)
        return;
    if (mode == 1)
        application->SetScreenMode(true, true, 0, 0);
    else
        application->SetScreenMode(false, true, 1366, 768);
}

} // namespace game
