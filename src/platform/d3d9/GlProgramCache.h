#pragma once
// Linked programs kept on disk from one run to the next. The driver's GLSL compiler costs its
// first use in a process several milliseconds, most of them before the first frame; a program
// loaded with glProgramBinary skips the compiler altogether. Off until a folder is set. Each
// program is one file named after a hash of the driver's names and the program's sources; a file
// that is damaged, of another driver or refused by the driver is ignored and written again.
#include "core/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

class CGlProgramCache
{
public:
    // The folder (UTF-8) the programs are kept in, made when the first program is stored; empty
    // turns the cache off. For the whole process. The temporary files that writes of copies of the
    // program no longer running left in it (killed in mid-write) are removed.
    static void SetFolder(std::string_view folder);
    static std::string GetFolder();

    // The key of the program of these sources on the current context's driver, or 0 when the
    // cache is off or the driver keeps no binaries: worked out once for a Load and the Store
    // that follows it when nothing was kept. The context must be current.
    static u64 KeyFor(std::string_view vertexSource, std::string_view fragmentSource);
    // The linked program kept under the key, or 0 when the key is 0, none is kept, the entry is
    // damaged (logged) or the driver refuses it (logged). The context must be current.
    static unsigned Load(u64 key);
    // Keeps the linked program's binary under the key. False when the key is 0, the driver gives
    // no binary or the file cannot be written (logged); nothing else happens then.
    static bool Store(unsigned program, u64 key);
    // Whether the current context's driver hands out program binaries at all.
    static bool DriverKeepsBinaries();
    // Programs loaded from the cache and stored into it by this process.
    static u32 GetLoadCount();
    static u32 GetStoreCount();

    // One entry's bytes: a magic, the format version, the key, the driver's binary format, the
    // binary's size and the binary itself, little-endian.
    struct SEntry
    {
        u64 Key = 0;
        u32 Format = 0;
        const u8* Binary = nullptr;
        u32 Size = 0;
    };
    static constexpr size_t kHeaderSize = 24;
    // The largest binary the cache reads back: far above any program of the device.
    static constexpr u32 kMaxBinarySize = 4u << 20;
    static std::vector<u8> MakeEntry(u64 key, u32 format, const void* binary, u32 size);
    // False unless the bytes are exactly one well-formed entry.
    static bool ParseEntry(const u8* data, size_t size, SEntry& entry);
    // The key of a program: the driver's vendor, renderer and version, and both sources.
    static u64 MakeKey(std::string_view driver, std::string_view vertexSource, std::string_view fragmentSource);
};

} // namespace lv::platform
