#include "platform/MappedFiles.h"

#include "platform/Files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace lv::platform {

const void* MapFileView(const char* path, u32& size)
{
    if (!path)
        return nullptr;
    // Only a regular file is opened: opening a FIFO without a writer, or a device, could wait
    // for good. Should one take the file's place after the look, the open still does not wait.
    const std::string systemPath = ToSystemPath(path);
    struct stat before;
    if (stat(systemPath.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return nullptr;
    const int fd = open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    void* view = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < 0xFFFFFFFFll) {
        view = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        size = static_cast<u32>(st.st_size);
    }
    // The mapping keeps the file's data reachable without the descriptor.
    close(fd);
    return view == MAP_FAILED ? nullptr : view;
}

void UnmapFileView(const void* view, u32 size)
{
    if (view)
        munmap(const_cast<void*>(view), size);
}

u64 CountResidentBytes(const void* view, u64 size)
{
    if (!view || size == 0)
        return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return 0;
    const u64 page = static_cast<u64>(pageSize);
    const uintptr_t start = reinterpret_cast<uintptr_t>(view) / page * page;
    const u64 length = reinterpret_cast<uintptr_t>(view) + size - start;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, resident.data()) != 0)
        return 0;
    u64 pages = 0;
    for (const unsigned char flags : resident)
        pages += flags & 1;
    return pages * page;
}

} // namespace lv::platform
