/*
 * Opens a pack by mapping its file read-only and checking the image. It records the length and CRC
 * of the header and directory and, with the language flag on, the directory range under the
 * language folder for the user's code. Lookups go through Find, which tries FindPackEntry in that
 * range first and then over the whole directory. The data accessors turn an entry into a pointer
 * into the mapping or an offset in the file. CanServeAgain compares the stored stamp and directory
 * checksum, and the destructor waits for the prefetch thread on this mapping before unmapping.
 */
#include "core/ResourcePack.h"
#include "core/ByteOrder.h"

#include "core/Checksum.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/MappedFile.h"
#include "core/PackPrefetcher.h"

#include <cstring>

namespace lv::core {

namespace {

constexpr const char* kResourcePackChannel = "gamepack";
// Longest language copy name that is looked up.
constexpr size_t MaxLanguageNameLength = 110;

} // namespace

CResourcePack::CResourcePack(const char* fileName, const char* languageCode, bool useLanguage)
    : m_UseLanguage(useLanguage), m_FileName(fileName ? fileName : "")
{
    // At most 63 characters are kept.
    for (size_t n = 0; languageCode && languageCode[n] && n < sizeof(m_LanguageCode) - 1; ++n)
        m_LanguageCode[n] = languageCode[n];

    // When no stamp is taken, m_HasStamp stays false and CanServeAgain refuses every remount.
    m_HasStamp = platform::GetFileStamp(m_FileName.c_str(), m_Stamp);
    u32 size = 0;
    const u8* base = static_cast<const u8*>(MapFileReadOnlyA(m_FileName.c_str(), &size));
    if (base) {
        CPackCheckResult check;
        // Only a checked image becomes m_Base. Otherwise the pack stays closed and every lookup
        // returns null.
        if (CheckPackImage(base, size, &check)) {
            m_Base = base;
            m_Size = size;
            // The checksum covers the header and directory only, never entry bodies. For example,
            // 3 entries span PackHeaderSize plus 3 times PackEntrySize bytes.
            m_DirectoryBytes = PackHeaderSize + GetPackEntryCount(base) * PackEntrySize;
            m_DirectoryChecksum = Crc32(base, m_DirectoryBytes);
            // Mismatched blob lengths are logged, naming only the first such entry, and the pack
            // still opens.
            if (check.m_BlobLengthMismatches != 0) {
                const CPackEntry& e = GetPackDirectory(base)[check.m_FirstBlobLengthMismatch];
                CLog::Instance().Print(kResourcePackChannel, 2, "%s: %u entries store a blob length other than their size, first \"%s\"",
                                       m_FileName.c_str(), check.m_BlobLengthMismatches, e.GetName());
            }
        } else {
            CLog::Instance().Print(kResourcePackChannel, 3, "game.pack is invalid");
            CLog::Instance().Print(kResourcePackChannel, 2, "%s: %s (entry %u)", m_FileName.c_str(), check.m_Problem, check.m_Entry);
            // The rejected mapping is released here, since m_Base never took it.
            UnmapFile(base);
        }
    }

    if (!m_UseLanguage)
        return;
    // The language is logged even when the pack failed to open.
    CLog::Instance().Print(kResourcePackChannel, 1, "User preferred language: %s", m_LanguageCode);
    if (!m_Base)
        return;
    char prefix[sizeof(m_LanguageCode) + 16];
    // For code "de" the prefix is PackLanguageFolder followed by "/de/"; only names under it form
    // the language range.
    std::snprintf(prefix, sizeof(prefix), "%s/%s/", PackLanguageFolder, m_LanguageCode);
    const CPackEntry* first = nullptr;
    const CPackEntry* end = nullptr;
    // On a zero result, first and end stay null and equal, so FindLocalized returns at once.
    if (FindPackRange(m_Base, prefix, nullptr, nullptr, &first, &end) != 0) {
        m_LanguageFirst = first;
        m_LanguageEnd = end;
    }
}

CResourcePack::~CResourcePack()
{
    if (!m_Base)
        return;
    // The prefetch thread may still be reading this mapping.
    CPackPrefetcher::Instance().WaitFor(m_Base);
    // Unmapping invalidates every pointer GetData has handed out.
    UnmapFile(m_Base);
}

const CPackEntry* CResourcePack::FindLocalized(const char* path) const
{
    // An empty language range means there are no copies, so no name is built.
    if (!m_Base || !m_UseLanguage || m_LanguageFirst == m_LanguageEnd || !path)
        return nullptr;
    char name[PackNameCapacity + sizeof(m_LanguageCode) + 16];
    const int length = std::snprintf(name, sizeof(name), "%s/%s/%s", PackLanguageFolder, m_LanguageCode, path);
    // snprintf reports the untruncated length, so any language name over 110 characters, including
    // one cut to fit the buffer, is not looked up.
    if (length < 0 || static_cast<size_t>(length) > MaxLanguageNameLength)
        return nullptr;
    // Searches the language range only, not the whole directory.
    return FindPackEntry(name, m_LanguageFirst, m_LanguageEnd);
}

const CPackEntry* CResourcePack::Find(const char* path) const
{
    if (!m_Base || !path)
        return nullptr;
    // A language copy wins over the plain entry of the same path.
    if (const CPackEntry* e = FindLocalized(path))
        return e;
    return FindEntry(path);
}

bool CResourcePack::Contains(const char* path) const
{
    return Find(path) != nullptr;
}

bool CResourcePack::ContainsLocalized(const char* path) const
{
    return FindLocalized(path) != nullptr;
}

const u8* CResourcePack::GetData(const char* path, u32* size) const
{
    const CPackEntry* e = Find(path);
    if (!e)
        return nullptr;
    if (size)
        *size = e->GetDataSize();
    if (e->GetDataSize() == 0)
        return m_EmptyData;
    // Data starts at the entry's offset from the mapping base.
    return m_Base + e->GetDataOffset();
}

s64 CResourcePack::GetOffset(const char* path, u32& size) const
{
    const CPackEntry* e = Find(path);
    if (!e)
        return -1;
    size = e->GetDataSize();
    return e->GetDataOffset();
}

FILE* CResourcePack::OpenStream(const char* path, s64& offset, u32& size) const
{
    // A missing entry gives offset -1, and size is then left as the caller passed it.
    offset = GetOffset(path, size);
    if (offset < 0)
        return nullptr;
    // Each call opens a new handle; the caller seeks to offset itself.
    return FileOpen(m_FileName.c_str(), "rb");
}

bool CResourcePack::CanServeAgain(const platform::SFileStamp& stamp, const char* languageCode,
                                  bool useLanguage) const
{
    // Any differing detail refuses reuse. The code is compared over 63 characters, the most the
    // constructor keeps.
    if (!IsOpen() || !m_HasStamp || !(stamp == m_Stamp) || stamp.Size != m_Size ||
        useLanguage != m_UseLanguage ||
        std::strncmp(m_LanguageCode, languageCode ? languageCode : "", sizeof(m_LanguageCode) - 1) != 0)
        return false;
    // The mapping shows the file as it is now: a rewrite in place that kept the stamp shows here.
    return Crc32(m_Base, m_DirectoryBytes) == m_DirectoryChecksum;
}

bool CResourcePack::OwnsPointer(const void* pointer) const
{
    const u8* p = static_cast<const u8*>(pointer);
    // The comparison is strict: the base itself, being the header, is not owned.
    return m_Base && ((p > m_Base && p < m_Base + m_Size) || p == m_EmptyData);
}

u32 CResourcePack::GetBlobSize(const void* pointer) const
{
    const u8* p = static_cast<const u8*>(pointer);
    // A blob needs room after the header for the 4-byte length word before it, and the empty-entry
    // byte has none.
    if (!OwnsPointer(p) || p == m_EmptyData || p < m_Base + PackHeaderSize + 4)
        return 0;
    const u32 stored = ReadU32(p - 4);
    const u32 left = static_cast<u32>(m_Base + m_Size - p);
    // The stored length is clamped to the bytes left: a blob 10 bytes before the end that stores
    // 100 gives 10.
    return stored < left ? stored : left;
}

void CResourcePack::Enumerate(const char* prefix, PackNameCallback callback, void* user) const
{
    if (!m_Base || !callback)
        return;
    // A null or empty prefix lists the whole directory in order.
    if (!prefix || !*prefix) {
        for (const CPackEntry* e = GetPackDirectory(m_Base); e != GetPackDirectoryEnd(m_Base); ++e)
            callback(user, e->GetName());
        return;
    }
    // A nonempty prefix lets FindPackRange call back for each matching name.
    FindPackRange(m_Base, prefix, callback, user, nullptr, nullptr);
}

const CPackEntry* CResourcePack::FindEntry(const char* name) const
{
    if (!m_Base)
        return nullptr;
    return FindPackEntry(name, GetPackDirectory(m_Base), GetPackDirectoryEnd(m_Base));
}

void CResourcePack::Prefetch() const
{
    // Does nothing on a closed pack.
    if (m_Base)
        CPackPrefetcher::Instance().Start(m_Base, m_Size);
}

} // namespace lv::core
