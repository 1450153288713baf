/*
 * Resolves relative paths by searching the mounted packs in name order, then the language copy on
 * disk, then the plain disk path; disk hits go through the mapping slots of MappedFile. A pointer
 * is told apart as pack data or a disk mapping by asking every mounted and unmounted pack whether
 * it owns it. Unmounting moves a pack into a kept list instead of destroying it, and mounting the
 * same name again takes it back when its file and language settings still match. The language code
 * and overlay flag are set only by the constructors and are handed to every pack created.
 */
#include "core/FileSystem.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/MappedFile.h"
#include "core/ResourcePack.h"
#include "core/SystemInfo.h"
#include "platform/Files.h"

#include <cstring>

namespace lv::core {

namespace {

// Channel name for this file's log lines.
constexpr const char* kFileSystemChannel = "gamepack";

} // namespace

CFileSystem& CFileSystem::Instance()
{
    // Never destroyed: the string table and other process-wide users keep its views to the end.
    static CFileSystem* instance = new CFileSystem();
    return *instance;
}

CFileSystem::CFileSystem()
{
    char code[64] = {};
    // The buffer is the same size as m_LanguageCode. A success that yields empty text is treated
    // like a failure, so the overlay stays off.
    if (GetCurrentUserPreferredLanguage(code) && code[0]) {
        SetLanguage(code);
        CLog::Instance().Print(kFileSystemChannel, 1, "User preferred language: %s", m_LanguageCode);
    } else {
        CLog::Instance().Print(kFileSystemChannel, 1, "GetCurrentUserPreferredLanguage() returned false");
    }
    // Without the main pack every file comes from disk.
    MountPack("game.pack");
}

CFileSystem::CFileSystem(const char* languageCode)
{
    SetLanguage(languageCode);
}

CFileSystem::~CFileSystem() = default;

void CFileSystem::SetLanguage(const char* code)
{
    // Copies at most 63 characters, so longer codes are cut. A null or empty code leaves the text
    // empty and turns the overlay off; "de" turns it on.
    size_t n = 0;
    for (; code && code[n] && n < sizeof(m_LanguageCode) - 1; ++n)
        m_LanguageCode[n] = code[n];
    m_LanguageCode[n] = 0;
    m_Overlay = m_LanguageCode[0] != 0;
}

bool CFileSystem::BuildLanguagePath(char (&out)[260], const char* path) const
{
    if (!m_Overlay || !path)
        return false;
    // snprintf returns the length it would have needed, so 260 or more means the path was cut and
    // is rejected. Code "de" with "a.xml" gives "!langs/de/a.xml".
    const int length = std::snprintf(out, sizeof(out), "%s/%s/%s", PackLanguageFolder, m_LanguageCode, path);
    return length >= 0 && static_cast<size_t>(length) < sizeof(out);
}

const u8* CFileSystem::LoadFile(const char* path, u32* size)
{
    if (!path)
        return nullptr;
    // Packs are asked first and handle their own language copies. The first pack in name order
    // that holds the path wins.
    for (const auto& [name, pack] : m_Packs) {
        if (const u8* data = pack->GetData(path, size))
            return data;
    }
    char languagePath[260];
    if (BuildLanguagePath(languagePath, path)) {
        // A failed mapping (missing file or every slot in use) falls through to the plain path.
        if (const void* data = MapFileReadOnlyA(languagePath, size))
            return static_cast<const u8*>(data);
    }
    return static_cast<const u8*>(MapFileReadOnlyA(path, size));
}

void CFileSystem::FreeFile(const void* pointer)
{
    // Pack data belongs to the pack's mapping and is never freed one file at a time. Unmounted
    // packs are checked too, so views taken before an unmount never reach UnmapFile.
    if (FindOwningPack(pointer))
        return;
    UnmapFile(pointer);
}

u32 CFileSystem::GetLoadedSize(const void* pointer) const
{
    if (const CResourcePack* pack = FindOwningPack(pointer))
        return pack->GetBlobSize(pointer);
    return GetMappedFileSize(pointer);
}

const CResourcePack* CFileSystem::FindOwningPack(const void* pointer) const
{
    for (const auto& [name, pack] : m_Packs) {
        if (pack->OwnsPointer(pointer))
            return pack.get();
    }
    // Kept packs still own the views they gave out while mounted.
    for (const auto& pack : m_Unmounted) {
        if (pack->OwnsPointer(pointer))
            return pack.get();
    }
    return nullptr;
}

bool CFileSystem::FileExists(const char* path) const
{
    if (!path)
        return false;
    for (const auto& [name, pack] : m_Packs) {
        if (pack->Contains(path))
            return true;
    }
    char languagePath[260];
    // Unlike LoadFile, this only checks existence and maps nothing.
    if (BuildLanguagePath(languagePath, path) && FileAccess(languagePath, 0) == 0)
        return true;
    return FileAccess(path, 0) == 0;
}

bool CFileSystem::HasLocalizedFile(const char* path) const
{
    if (!m_Overlay || !path)
        return false;
    for (const auto& [name, pack] : m_Packs) {
        if (pack->ContainsLocalized(path))
            return true;
    }
    char languagePath[260];
    // There is no fallback to the plain path here; only a language copy counts.
    return BuildLanguagePath(languagePath, path) && FileAccess(languagePath, 0) == 0;
}

s64 CFileSystem::GetFileOffset(const char* path, u32& size) const
{
    for (const auto& [name, pack] : m_Packs) {
        const s64 offset = pack->GetOffset(path, size);
        // -1 is the "not in this pack" answer, so the search moves on to the next pack.
        if (offset != -1)
            return offset;
    }
    return -1;
}

FILE* CFileSystem::OpenFileStream(const char* path, s64& offset, u32& size) const
{
    for (const auto& [name, pack] : m_Packs) {
        if (FILE* stream = pack->OpenStream(path, offset, size))
            return stream;
    }
    return nullptr;
}

void CFileSystem::EnumerateFiles(const char* prefix, PackNameCallback callback, void* user) const
{
    if (!callback)
        return;
    // Once any pack is mounted, the disk is not listed. With no packs, a null or empty prefix
    // lists nothing.
    if (m_Packs.empty()) {
        if (prefix && *prefix)
            EnumerateDiskFiles(prefix, callback, user);
        return;
    }
    for (const auto& [name, pack] : m_Packs)
        pack->Enumerate(prefix, callback, user);
}

bool CFileSystem::MountPack(const char* name)
{
    if (!name)
        return false;
    // An already mounted name is reported as success without being opened again.
    if (m_Packs.count(name))
        return true;
    std::unique_ptr<CResourcePack> pack = TakeBackUnchanged(name);
    if (!pack) {
        pack = std::make_unique<CResourcePack>(name, m_LanguageCode, m_Overlay);
        // A pack that failed to open is destroyed here and nothing is mounted.
        if (!pack->IsOpen())
            return false;
    }
    // Packs mounted after EnablePrefetch are prefetched here; EnablePrefetch covers the ones
    // already mounted.
    if (m_Prefetch)
        pack->Prefetch();
    m_Packs.emplace(name, std::move(pack));
    return true;
}

std::unique_ptr<CResourcePack> CFileSystem::TakeBackUnchanged(const char* name)
{
    platform::SFileStamp stamp;
    // A file whose stamp cannot be read reuses nothing. A new pack is then tried and fails to open
    // in its own way.
    if (m_Unmounted.empty() || !platform::GetFileStamp(name, stamp))
        return nullptr;
    for (auto kept = m_Unmounted.begin(); kept != m_Unmounted.end(); ++kept) {
        if ((*kept)->GetFileName() == name && (*kept)->CanServeAgain(stamp, m_LanguageCode, m_Overlay)) {
            // The first kept pack that matches is moved out before its slot is erased;
            // non-matching ones stay kept.
            std::unique_ptr<CResourcePack> pack = std::move(*kept);
            m_Unmounted.erase(kept);
            return pack;
        }
    }
    return nullptr;
}

void CFileSystem::UnmountPack(const char* name)
{
    if (!name)
        return;
    const auto found = m_Packs.find(name);
    if (found == m_Packs.end())
        return;
    // Moving before the erase keeps the pack alive, because erasing the map entry would destroy
    // whatever the entry still held.
    m_Unmounted.push_back(std::move(found->second));
    m_Packs.erase(found);
}

bool CFileSystem::IsPackMounted(const char* name) const
{
    return name && m_Packs.count(name) != 0;
}

void CFileSystem::EnablePrefetch()
{
    m_Prefetch = true;
    for (const auto& [name, pack] : m_Packs)
        pack->Prefetch();
}

} // namespace lv::core
