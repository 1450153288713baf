// What mounting a pack costs, and mounting it again after an unmount (the main menu unmounts and
// mounts the story packs at every switch between the menu and the game): for every pack of the
// built demo beside the program and for a generated pack of 128 MiB, the time of the first mount,
// with the file's pages first dropped from the system's cache as after a fresh start, and of a
// mount again, and the pack's resident size after each (its pages in the system's cache).
#include "content/PackWriter.h"
#include "core/FileSystem.h"
#include "platform/Files.h"
#include "platform/MappedFiles.h"
#include "support/ProgramFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRemounts = 100;
constexpr double kMiB = 1024.0 * 1024.0;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first entry of the mounted pack with data, and through it where the pack is mapped.
struct SFirstEntry
{
    lv::core::CFileSystem* Files = nullptr;
    const u8* Base = nullptr;
};

const u8* FindMapping(lv::core::CFileSystem& files)
{
    SFirstEntry first{&files, nullptr};
    files.EnumerateFiles(
        "",
        [](void* user, const char* name) {
            SFirstEntry& found = *static_cast<SFirstEntry*>(user);
            u32 size = 0;
            const s64 offset = found.Base ? -1 : found.Files->GetFileOffset(name, size);
            if (offset > 0 && size > 0)
                found.Base = found.Files->LoadFile(name) - offset;
        },
        &first);
    return first.Base;
}

// Mounts, unmounts and mounts again the pack; false when it does not mount.
bool Measure(const std::string& path)
{
    u64 fileSize = 0;
    if (!lv::platform::GetFileSize(path.c_str(), fileSize))
        return false;
    const bool dropped = lv::platform::DropCachedPages(path.c_str());
    lv::core::CFileSystem files("en");
    Clock::time_point start = Clock::now();
    if (!files.MountPack(path.c_str()))
        return false;
    const double firstMs = MsSince(start);
    const u8* base = FindMapping(files);
    const u64 afterFirst = lv::platform::CountResidentBytes(base, fileSize);

    files.UnmountPack(path.c_str());
    start = Clock::now();
    if (!files.MountPack(path.c_str()))
        return false;
    const double againMs = MsSince(start);
    const bool sameMapping = FindMapping(files) == base;
    const u64 afterAgain = lv::platform::CountResidentBytes(base, fileSize);

    std::vector<double> againTimes;
    for (int i = 0; i < kRemounts; ++i) {
        files.UnmountPack(path.c_str());
        start = Clock::now();
        files.MountPack(path.c_str());
        againTimes.push_back(MsSince(start));
    }
    std::sort(againTimes.begin(), againTimes.end());
    const u64 afterAll = lv::platform::CountResidentBytes(base, fileSize);

    std::printf("%s: %.1f MiB%s\n", std::filesystem::path(path).filename().c_str(), double(fileSize) / kMiB,
                dropped ? "" : " (its cached pages could not be dropped)");
    std::printf("  first mount   %9.3f ms, resident after it %8.2f MiB\n", firstMs,
                double(afterFirst) / kMiB);
    std::printf("  mount again   %9.3f ms, resident after it %8.2f MiB (%s mapping)\n", againMs,
                double(afterAgain) / kMiB, sameMapping ? "the kept" : "a new");
    std::printf("  %d more mounts again: p50 %.3f ms, max %.3f ms, resident after them %.2f MiB\n", kRemounts,
                againTimes[againTimes.size() / 2], againTimes.back(), double(afterAll) / kMiB);
    return true;
}

// A pack like a real game's: 400 entries of 64 KiB to 576 KiB of varied bytes, 128 MiB in all.
bool WriteLargePack(const std::filesystem::path& path)
{
    lv::content::CPackWriter writer;
    std::mt19937 random(107);
    u64 total = 0;
    for (int i = 0; total < (128u << 20); ++i) {
        const size_t size = (64u << 10) + (random() % 8) * (64u << 10);
        std::vector<u8> data(size);
        for (size_t at = 0; at < size; at += 4096)
            data[at] = static_cast<u8>(random());
        char name[64];
        std::snprintf(name, sizeof(name), "gfx/scene%02d/texture%04d.png", i % 40, i);
        writer.AddFile(name, std::move(data));
        total += size;
    }
    return writer.WriteFile(path);
}

} // namespace

int main()
{
    if (!benchsupport::EnterProgramFolder("pack_mount_bench"))
        return 1;
    std::vector<std::string> demoPacks;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_regular_file() && entry.path().extension() == ".pack")
            demoPacks.push_back(std::filesystem::absolute(entry.path()).string());
    std::sort(demoPacks.begin(), demoPacks.end());
    bool ok = !demoPacks.empty();
    for (const std::string& pack : demoPacks)
        ok = Measure(pack) && ok;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("pack_mount_bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path large = folder / "game5.pack";
    ok = WriteLargePack(large) && Measure(large.string()) && ok;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!ok)
        std::fprintf(stderr, "pack_mount_bench: a pack did not mount (or the demo has none)\n");
    return ok ? 0 : 1;
}
