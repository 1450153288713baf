#include "GlTestDevice.h"

#include "platform/ChildProcess.h"
#include "platform/PlatformLog.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlProgramCache.h"
#include "platform/d3d9/GlShaders.h"
#include "support/WaitUntil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lv::platform::test {
namespace {

std::filesystem::path FreshFolder()
{
    const char* root = std::getenv("GAME_TEST_TMP");
    std::filesystem::path base = root && *root ? root : testing::TempDir();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return base / (std::string("programs-") + info->name() + "-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
}

std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        found.push_back(entry.path());
    return found;
}

std::vector<char> ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const std::vector<char>& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(GlProgramCacheEntry, OnlyAWholeWellFormedEntryParses)
{
    const u8 binary[5] = {1, 2, 3, 4, 5};
    const std::vector<u8> good = CGlProgramCache::MakeEntry(0x0123456789ABCDEFull, 0x8741, binary, 5);
    CGlProgramCache::SEntry entry;
    ASSERT_TRUE(CGlProgramCache::ParseEntry(good.data(), good.size(), entry));
    EXPECT_EQ(entry.Key, 0x0123456789ABCDEFull);
    EXPECT_EQ(entry.Format, 0x8741u);
    EXPECT_EQ(entry.Size, 5u);
    EXPECT_EQ(entry.Binary, good.data() + CGlProgramCache::kHeaderSize);

    struct SCase
    {
        const char* What;
        size_t At; // a byte to change, or the length to cut to when Cut
        u8 Value;
        bool Cut;
    };
    const SCase cases[] = {
        {"empty", 0, 0, true},
        {"cut inside the header", CGlProgramCache::kHeaderSize - 1, 0, true},
        {"cut inside the binary", good.size() - 1, 0, true},
        {"another magic", 0, 'X', false},
        {"another format version", 4, 9, false},
        {"a size past the end", 20, 6, false},
        {"a size short of the end", 20, 4, false},
        {"no binary", 20, 0, false},
        {"a size above the limit", 23, 0x80, false},
    };
    for (const SCase& c : cases) {
        std::vector<u8> bytes = good;
        if (c.Cut)
            bytes.resize(c.At);
        else
            bytes[c.At] = c.Value;
        EXPECT_FALSE(CGlProgramCache::ParseEntry(bytes.data(), bytes.size(), entry)) << c.What;
    }
    std::vector<u8> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(CGlProgramCache::ParseEntry(longer.data(), longer.size(), entry)) << "a byte past the binary";
    EXPECT_FALSE(CGlProgramCache::ParseEntry(nullptr, 0, entry));
}

TEST(GlProgramCacheEntry, TheKeyTellsEveryPartApart)
{
    const u64 key = CGlProgramCache::MakeKey("driver", "vertex", "fragment");
    EXPECT_EQ(key, CGlProgramCache::MakeKey("driver", "vertex", "fragment"));
    EXPECT_NE(key, CGlProgramCache::MakeKey("driver 2", "vertex", "fragment"));
    EXPECT_NE(key, CGlProgramCache::MakeKey("driver", "vertex2", "fragment"));
    EXPECT_NE(key, CGlProgramCache::MakeKey("driver", "vertex", "fragment2"));
    // Text moved from one part to the next is another program.
    EXPECT_NE(CGlProgramCache::MakeKey("ab", "c", ""), CGlProgramCache::MakeKey("a", "bc", ""));
}

class GlProgramCacheTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        m_Folder = FreshFolder();
        CGlProgramCache::SetFolder(m_Folder.string());
        GlDeviceTest::SetUp();
    }
    void TearDown() override
    {
        GlDeviceTest::TearDown();
        CGlProgramCache::SetFolder("");
    }

    // A fresh device (its own context) draws a tinted, textured quad; the pixels it shows.
    std::vector<DWORD> DrawOnAFreshDevice()
    {
        Close();
        Open(64, 64);
        const DWORD texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        IDirect3DTexture9* texture = MakeTexture(2, 2, D3DFMT_A8R8G8B8, texels, sizeof(texels));
        EXPECT_NE(texture, nullptr);
        m_Device->BeginScene();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
        m_Device->SetTexture(0, texture);
        Draw(Quad(3.5f, 3.5f, 59.5f, 59.5f, 0xC0FFFF80u));
        m_Device->SetTexture(0, nullptr);
        m_Device->EndScene();
        texture->Release();
        if (auto* device = dynamic_cast<CGlDevice*>(m_Device)) {
            EXPECT_EQ(device->GetFixedProgramCount(), 2u) << "the tinting program and its plain sibling";
        }
        return ReadBackBuffer();
    }

    std::filesystem::path m_Folder;
};

TEST_F(GlProgramCacheTest, AProgramBuiltOnceIsLoadedByTheNextDeviceAndDrawsTheSame)
{
    // Nothing is kept where the driver keeps no binaries.
    if (!CGlProgramCache::DriverKeepsBinaries())
        GTEST_SKIP() << "the driver keeps no program binaries";

    const u32 loads = CGlProgramCache::GetLoadCount(), stores = CGlProgramCache::GetStoreCount();
    const std::vector<DWORD> built = DrawOnAFreshDevice();
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 2);
    EXPECT_EQ(Entries(m_Folder).size(), 2u);

    const std::vector<DWORD> loaded = DrawOnAFreshDevice();
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads + 2);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 2);
    EXPECT_EQ(loaded, built);
    EXPECT_NE(built[32 * 64 + 32], 0xFF000000u);

    // Damaged entries: one cut short, one whose binary the driver must refuse. Both programs are
    // built again, drawn the same, kept again, and the refusal leaves no error behind for the
    // read-back.
    std::vector<std::filesystem::path> files = Entries(m_Folder);
    ASSERT_EQ(files.size(), 2u);
    std::vector<char> cut = ReadAll(files[0]);
    cut.resize(cut.size() / 2);
    WriteAll(files[0], cut);
    std::vector<char> garbled = ReadAll(files[1]);
    for (size_t i = CGlProgramCache::kHeaderSize; i < garbled.size(); ++i)
        garbled[i] = char(garbled[i] ^ 0x5A);
    WriteAll(files[1], garbled);
    g_LogLines.clear();
    SetLogSink(CollectLog);
    const std::vector<DWORD> rebuilt = DrawOnAFreshDevice();
    SetLogSink(nullptr);
    EXPECT_EQ(rebuilt, built);
    // Each says so, once.
    ASSERT_EQ(g_LogLines.size(), 2u);
    EXPECT_EQ(std::count_if(g_LogLines.begin(), g_LogLines.end(),
                            [](const std::string& line) { return line.find("is damaged") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(g_LogLines.begin(), g_LogLines.end(),
                            [](const std::string& line) { return line.find("refused") != std::string::npos; }),
              1);
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads + 2);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 4);
    EXPECT_EQ(DrawOnAFreshDevice(), built);
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads + 4);

    // A binary format the driver does not know is refused with an error of the GL's own; a later
    // read of the window, which checks for errors, must not see it.
    files = Entries(m_Folder);
    ASSERT_EQ(files.size(), 2u);
    std::vector<char> foreign = ReadAll(files[0]);
    foreign[16] = char(foreign[16] ^ 0x7F);
    WriteAll(files[0], foreign);
    EXPECT_EQ(DrawOnAFreshDevice(), built);
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads + 5);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 5);
    auto* device = dynamic_cast<CGlDevice*>(m_Device);
    ASSERT_NE(device, nullptr);
    std::vector<DWORD> window;
    UINT width = 0, height = 0;
    EXPECT_TRUE(device->ReadWindowPixels(window, width, height));
    // Only the entries: no temporary file is left beside them.
    EXPECT_EQ(Entries(m_Folder).size(), 2u);

    // A file larger than any entry can be is not read in: it is damaged, and built again.
    files = Entries(m_Folder);
    std::vector<char> oversized = ReadAll(files[1]);
    oversized.resize(CGlProgramCache::kHeaderSize + CGlProgramCache::kMaxBinarySize + 1, 'x');
    WriteAll(files[1], oversized);
    g_LogLines.clear();
    SetLogSink(CollectLog);
    EXPECT_EQ(DrawOnAFreshDevice(), built);
    SetLogSink(nullptr);
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads + 6);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 6);
    ASSERT_EQ(g_LogLines.size(), 1u);
    EXPECT_NE(g_LogLines[0].find("is damaged"), std::string::npos) << g_LogLines[0];
    EXPECT_LT(std::filesystem::file_size(files[1]), oversized.size());

    // A pipe where an entry belongs holds nothing to wait for: it is damaged, and built again.
    // Should the read wait on it, the draw never ends by itself: a watchdog opens the pipe for
    // writing at the hang guard to let the test end (and fail). However slowly the machine
    // draws, a draw that does not wait ends long before that.
    files = Entries(m_Folder);
    std::filesystem::remove(files[0]);
    ASSERT_EQ(mkfifo(files[0].c_str(), 0644), 0);
    std::mutex lock;
    std::condition_variable wake;
    bool drawn = false, waitedOnThePipe = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> held(lock);
        if (wake.wait_for(held, testsupport::kHangGuard, [&] { return drawn; }))
            return;
        waitedOnThePipe = true;
        const int writer = open(files[0].c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            close(writer);
    });
    g_LogLines.clear();
    SetLogSink(CollectLog);
    const std::vector<DWORD> afterPipe = DrawOnAFreshDevice();
    SetLogSink(nullptr);
    {
        const std::lock_guard<std::mutex> held(lock);
        drawn = true;
    }
    wake.notify_all();
    watchdog.join();
    EXPECT_FALSE(waitedOnThePipe);
    EXPECT_EQ(afterPipe, built);
    ASSERT_EQ(g_LogLines.size(), 1u);
    EXPECT_NE(g_LogLines[0].find("is damaged"), std::string::npos) << g_LogLines[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(files[0]));
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 7);
}

TEST_F(GlProgramCacheTest, APixelShadersProgramIsKeptAndLoadedToo)
{
    if (!CGlProgramCache::DriverKeepsBinaries())
        GTEST_SKIP() << "the driver keeps no program binaries";
    const std::vector<DWORD> code = MakeGlslCode("#version 330 core\n"
                                                 "in vec4 vDiffuse;\nin vec2 vTexCoord;\nuniform sampler2D s0;\n"
                                                 "out vec4 colour;\nvoid main()\n{\n"
                                                 "    vec4 t = texture(s0, vTexCoord);\n"
                                                 "    colour = vec4(t.b, t.g, t.r, vDiffuse.a);\n}\n");
    const u32 loads = CGlProgramCache::GetLoadCount(), stores = CGlProgramCache::GetStoreCount();
    auto drawSwapped = [&] {
        Close();
        Open(16, 16);
        const DWORD texel = 0xFF2040C0u;
        IDirect3DTexture9* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, &texel, sizeof(texel));
        IDirect3DPixelShader9* shader = nullptr;
        EXPECT_EQ(m_Device->CreatePixelShader(code.data(), &shader), D3D_OK);
        m_Device->BeginScene();
        m_Device->SetTexture(0, texture);
        m_Device->SetPixelShader(shader);
        Draw(Quad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFFu));
        m_Device->SetPixelShader(nullptr);
        m_Device->SetTexture(0, nullptr);
        m_Device->EndScene();
        if (shader)
            shader->Release();
        texture->Release();
        return ReadBackBuffer()[8 * 16 + 8];
    };
    EXPECT_EQ(drawSwapped(), 0xFFC04020u);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 1);
    EXPECT_EQ(drawSwapped(), 0xFFC04020u);
    EXPECT_EQ(CGlProgramCache::GetLoadCount(), loads + 1);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores + 1);
}

TEST_F(GlProgramCacheTest, WithoutAFolderOrWithAnUnusableOneNothingIsKeptAndDrawingGoesOn)
{
    const u32 stores = CGlProgramCache::GetStoreCount();
    CGlProgramCache::SetFolder("");
    const std::vector<DWORD> plain = DrawOnAFreshDevice();
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores);
    // A file where the folder should be.
    std::filesystem::create_directories(m_Folder.parent_path());
    WriteAll(m_Folder, {'x'});
    CGlProgramCache::SetFolder(m_Folder.string());
    EXPECT_EQ(DrawOnAFreshDevice(), plain);
    EXPECT_EQ(CGlProgramCache::GetStoreCount(), stores);
}

// What a copy of the program killed between writing an entry and renaming it leaves behind; then
// the copy ends.
s32 LeaveAnEntryWriteBehind(void* folder)
{
    const std::string name = "0123456789abcdef.glprog.tmp" + std::to_string(CurrentProcessId()) + "-1";
    std::ofstream(*static_cast<const std::filesystem::path*>(folder) / name) << "part";
    return 0;
}

// Mended: a copy killed in mid-write left its temporary entry for good. Setting the folder
// removes those of processes that no longer run; a running copy's stays, and so does this
// process's own, and anything that only looks alike.
TEST(GlProgramCacheFolder, SettingItRemovesTheTemporaryEntriesOfEndedProcessesOnly)
{
    const std::filesystem::path folder = FreshFolder();
    std::filesystem::create_directories(folder);
    CChildProcess child;
    ASSERT_TRUE(child.Start(&LeaveAnEntryWriteBehind, const_cast<std::filesystem::path*>(&folder)));
    SChildExit exit;
    ASSERT_TRUE(child.Wait(testsupport::kHangGuardMs, exit));
    ASSERT_TRUE(exit.Exited);
    ASSERT_EQ(exit.Code, 0);
    const std::vector<std::filesystem::path> left = Entries(folder);
    ASSERT_EQ(left.size(), 1u);
    const std::string stale = left[0].filename().string();
    const std::string ended = stale.substr(stale.find(".tmp") + 4, stale.rfind('-') - stale.find(".tmp") - 4);

    const std::string key = "fedcba9876543210";
    // This process's parent runs as long as this one does.
    for (const std::string& name :
         {key + ".glprog.tmp" + std::to_string(getppid()) + "-1",
          key + ".glprog.tmp" + std::to_string(getpid()) + "-2", ".glprog.tmp" + ended + "-1",
          key + ".glprog.tmp" + ended, key + ".glprog.tmp" + ended + "-", key + ".glprog.tmp" + ended + "-1x",
          key + ".glprog" + ended + "-1", key + ".glprog.tmp-" + ended + "-1", key + ".glprog"})
        WriteAll(folder / name, {'x'});
    std::filesystem::create_directories(folder / (key + ".glprog.tmp" + ended + "-2"));
    std::vector<std::filesystem::path> expected = Entries(folder);
    expected.erase(std::find(expected.begin(), expected.end(), folder / stale));
    std::sort(expected.begin(), expected.end());

    const std::string before = CGlProgramCache::GetFolder();
    CGlProgramCache::SetFolder(folder.string());
    CGlProgramCache::SetFolder(before);
    std::vector<std::filesystem::path> after = Entries(folder);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
}

} // namespace
} // namespace lv::platform::test
