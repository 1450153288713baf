// The texture manager over generated declarations: textures and image handles from the blob,
// the memory budget with least-recently-used eviction, device loss, preloading and pixel copies.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "content/ImageWriter.h"
#include "content/PvrWriter.h"
#include "content/TextureDeclarationWriter.h"
#include "core/TimeSystem.h"
#include "graphics/ImageHandle.h"
#include "graphics/ImageInfo.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureFactory.h"

using namespace lv::graphics;

namespace {

// Bytes in one mebibyte, 1048576. The budget tests count in these units because one 4096 x 2048
// surface at four bytes per texel is exactly 32 of them.
constexpr u32 kMiB = 1024 * 1024;

// Wraps the given elements in an XML prolog and a single resources root, so each test only writes
// the elements it needs.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<resources>" + body + "</resources>";
}

std::string SurfaceElement(const std::string& path)
{
    return "<surface path=\"" + path + "\"/>";
}

// Each image spans the whole file as one cell, with cols and rows both 1. Any extra attributes are
// placed just before the closing slash.
std::string Image(const std::string& id, const std::string& path, const std::string& extra = "")
{
    return "<image id=\"" + id + "\" path=\"" + path + "\" cols=\"1\" rows=\"1\" " + extra + "/>";
}

// Encodes a w by h PNG filled with one ARGB colour and writes it into the test's content folder at
// path. Failing to encode stops this helper.
void WritePng(const CContentFolder& content, const std::string& path, u32 w, u32 h, u32 colour)
{
    std::vector<u8> file;
    ASSERT_TRUE(lv::content::EncodePngArgb(w, h, std::vector<u32>(w * h, colour), true, file));
    content.Write(path, file);
}

// Declarations compiled from the body, loaded from memory (optionally patched first).
void Declare(CTextureDeclarations& declarations, const std::string& body,
             void (*patch)(std::vector<u8>&) = nullptr)
{
    // The blob is compiled from the full document. The optional patch edits the bytes after
    // compiling and before loading, which lets a test set values the XML form does not express.
    std::vector<u8> blob;
    lv::content::CompileTextureDeclarations(Document(body), blob);
    if (patch)
        patch(blob);
    // The size is narrowed to u32 because LoadBlob takes it in that form. A rejected blob stops
    // this helper.
    ASSERT_TRUE(declarations.LoadBlob(blob.data(), static_cast<u32>(blob.size())));
}

// A clock the test moves by hand.
struct CManualClock
{
    // Time in the clock's own units. Tests add 16 before each Tick so that every use falls on a
    // new tick.
    double now = 0;
    lv::core::CTimeSource::Clock Get()
    {
        // The returned clock reads this object through the captured pointer, so the CManualClock
        // has to outlive any time system built from it. In the fixture, m_Clock is declared before
        // m_Time for this reason.
        return [this] { return now; };
    }
};

} // namespace

TEST(TextureManagerTest, DeclarationsBecomeTexturesAndImages)
{
    CContentFolder content;
    WritePng(content, "gfx/a.png", 32, 16, 0xFF00FF00u);
    WritePng(content, "gfx/b.png", 8, 8, 0xFFFF0000u);
    CTextureDeclarations declarations;
    // Two surfaces and three images. "one" and "three" both name gfx/a.png, so they should share
    // one texture.
    Declare(declarations, "<surfaces>" + SurfaceElement("gfx/a.png") + SurfaceElement("gfx/b.png") + "</surfaces><group id=\"g\">" +
                              Image("one", "gfx/a.png") + Image("two", "gfx/b.png") + Image("three", "gfx/a.png") +
                              "</group>");
    CTextureManager manager;
    // Before Init the manager has no declarations, so every lookup returns null.
    EXPECT_EQ(manager.GetImage("one"), nullptr); // before Init
    CScratchLogCapture log;
    // The scratch log is opened before Init so it captures the line Init logs about creating
    // texture information.
    manager.Init(&declarations);
    EXPECT_TRUE(log.Contains("[texman][0]: Texture information created in "));
    // One texture per surface, even though there are three images.
    EXPECT_EQ(manager.GetFactory().GetCount(), 2u);
    EXPECT_EQ(manager.GetImageCount(), 3u);
    CImageHandle* one = manager.GetImage("one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(manager.GetImage("one"), one);
    EXPECT_EQ(manager.GetImage(CFixedString("one")), one);
    // Both images name the same path, so they are bound to the same texture object.
    EXPECT_EQ(manager.GetImage("three")->GetTexture(), one->GetTexture());
    EXPECT_NE(manager.GetImage("two")->GetTexture(), one->GetTexture());
    EXPECT_EQ(one->GetWidth(), 32);
    EXPECT_STREQ(manager.GetImageName(one), "one");
    EXPECT_STREQ(manager.GetTexturePath(one->GetTexture()), "gfx/a.png");
    EXPECT_EQ(manager.GetSurfaceRecord(one), &declarations.GetSurfaces()[0]);
    // Two image handles hold that texture, "one" and "three", which gives a count of 2.
    EXPECT_EQ(one->GetTexture()->GetRefCount(), 2);
    // Init only records the textures: no pixels are read yet, and the textures come from files, so
    // they can be loaded again.
    EXPECT_EQ(one->GetTexture()->GetFlags(), CTexture::kReloadable | CTexture::kPixelsNotLoaded);
    // An empty name, a prefix of a real name and an unknown name all miss. Lookup needs the whole
    // name to match.
    for (const char* missing : {"", "on", "four"})
        EXPECT_EQ(manager.GetImage(missing), nullptr) << missing;
    EXPECT_EQ(manager.GetImage(static_cast<const char*>(nullptr)), nullptr);
    // A second Init changes nothing.
    manager.Init(&declarations);
    // Init again with the same holder keeps the existing handles and textures, so pointer equality
    // still holds.
    EXPECT_EQ(manager.GetImage("one"), one);
    EXPECT_EQ(manager.GetFactory().GetCount(), 2u);
    EXPECT_EQ(manager.GetFactory().FindByPath("gfx/b.png"), manager.GetImage("two")->GetTexture());
    EXPECT_EQ(manager.GetFactory().FindByPath(""), nullptr);
}

// A second application in the process loads its own declarations: the manager takes them, and
// a handle taken from the first stays a valid handle of its texture.
TEST(TextureManagerTest, AnotherHoldersDeclarationsReplaceTheImages)
{
    // Two separate holders, each with its own surfaces, handed to one manager in turn.
    CContentFolder content;
    WritePng(content, "gfx/a.png", 32, 16, 0xFF00FF00u);
    WritePng(content, "gfx/b.png", 8, 8, 0xFFFF0000u);
    CTextureDeclarations first, second;
    Declare(first, "<surfaces>" + SurfaceElement("gfx/a.png") + "</surfaces><group id=\"g\">" +
                       Image("one", "gfx/a.png") + "</group>");
    Declare(second, "<surfaces>" + SurfaceElement("gfx/b.png") + "</surfaces><group id=\"g\">" +
                        Image("two", "gfx/b.png") + Image("three", "gfx/b.png") + "</group>");
    CTextureManager manager;
    manager.Init(&first);
    CImageHandle* one = manager.GetImage("one");
    ASSERT_NE(one, nullptr);
    // Switching holders replaces the name table. "one" is no longer found, and the second holder's
    // two images are found instead.
    manager.Init(&second);
    EXPECT_EQ(manager.GetImage("one"), nullptr);
    ASSERT_NE(manager.GetImage("two"), nullptr);
    EXPECT_EQ(manager.GetImage("two")->GetWidth(), 8);
    EXPECT_EQ(manager.GetImageCount(), 2u);
    // The handle taken from the first holder still answers for its own texture: width 32 and path
    // gfx/a.png.
    EXPECT_EQ(one->GetWidth(), 32);
    EXPECT_STREQ(manager.GetTexturePath(one->GetTexture()), "gfx/a.png");
    // The first holder back: its images again, the handle of "one" a new one.
    manager.Init(&first);
    // Going back to the first holder rebuilds its images, so "one" is found again, and "two" from
    // the other holder is gone.
    ASSERT_NE(manager.GetImage("one"), nullptr);
    EXPECT_EQ(manager.GetImage("two"), nullptr);
}

// The game application loads the one process-wide holder again at each start and hands it to the
// manager again: the images come from what the holder holds now, and a handle taken before
// still reads the declarations it was made from (the holder freed its copy of them).
TEST(TextureManagerTest, TheSameHolderLoadedAgainReplacesTheImages)
{
    CContentFolder content;
    WritePng(content, "gfx/a.png", 32, 16, 0xFF00FF00u);
    WritePng(content, "gfx/b.png", 8, 8, 0xFFFF0000u);
    CTextureDeclarations declarations;
    Declare(declarations, "<surfaces>" + SurfaceElement("gfx/a.png") + "</surfaces><group id=\"g\">" +
                              Image("one", "gfx/a.png") + "</group>");
    CTextureManager manager;
    manager.Init(&declarations);
    CImageHandle* one = manager.GetImage("one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetWidth(), 32);
    // The same holder is reloaded in place with different contents. The manager has not been told
    // yet.
    Declare(declarations, "<surfaces>" + SurfaceElement("gfx/b.png") + "</surfaces><group id=\"g\">" +
                              Image("two", "gfx/b.png") + "</group>");
    // Loaded and not yet handed over: the names are still those of the images listed.
    EXPECT_EQ(manager.GetImage("one"), one);
    EXPECT_EQ(manager.GetImage("two"), nullptr);
    // Only this Init brings the reloaded contents into the manager.
    manager.Init(&declarations);
    CImageHandle* two = manager.GetImage("two");
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two, one);
    EXPECT_EQ(two->GetWidth(), 8);
    EXPECT_EQ(two->GetHeight(), 8);
    EXPECT_STREQ(manager.GetTexturePath(two->GetTexture()), "gfx/b.png");
    // The name table now lists only what the holder holds now, so "one" misses and the count is 1.
    EXPECT_EQ(manager.GetImage("one"), nullptr);
    EXPECT_EQ(manager.GetImageCount(), 1u);
    // The old handle keeps its size, name and path even though the holder no longer has them.
    EXPECT_EQ(one->GetWidth(), 32);
    EXPECT_EQ(one->GetHeight(), 16);
    EXPECT_STREQ(manager.GetImageName(one), "one");
    EXPECT_STREQ(manager.GetTexturePath(one->GetTexture()), "gfx/a.png");
    // Handed over again unchanged: nothing is made again.
    const size_t textures = manager.GetFactory().GetCount();
    // Init with a holder whose contents have not changed since the last Init rebuilds nothing.
    // Both the handle pointer and the texture count stay the same.
    manager.Init(&declarations);
    EXPECT_EQ(manager.GetImage("two"), two);
    EXPECT_EQ(manager.GetFactory().GetCount(), textures);
}

TEST(TextureManagerTest, ProbedHalfSizeSurfaceGivesHalfSizeImages)
{
    CContentFolder content;
    // An odd-sized file, 65 by 33, so that halving shows how the size is truncated.
    WritePng(content, "gfx/big_2!.png", 65, 33, 0xFF000000u);
    CTextureDeclarations declarations;
    // The size is taken from the file at start (flag 0x20 of the surface record).
    Declare(declarations, "<surfaces>" + SurfaceElement("gfx/big_2!.png") + "</surfaces><group id=\"g\">" +
                              Image("big", "gfx/big_2!.png") + "</group>",
            [](std::vector<u8>& blob) { blob[16 + 134] = CSurfaceRecord::kSizeFromFile; });
    CTextureManager manager;
    manager.Init(&declarations);
    CImageHandle* big = manager.GetImage("big");
    ASSERT_NE(big, nullptr);
    // The texture keeps the file's full width. The image gets half of each side, rounded down: 65
    // / 2 = 32 and 33 / 2 = 16.
    EXPECT_EQ(big->GetTexture()->GetWidth(), 65);
    EXPECT_EQ(big->GetWidth(), 32);
    EXPECT_EQ(big->GetHeight(), 16);
    EXPECT_STREQ(manager.GetImageName(big), "big");
    EXPECT_FALSE(big->GetInfo()->flags & CImageInfo::kFlagShared);
}

// Sets up five declared 32 MiB textures, a manual clock and a recording device, so that eviction
// can be driven one use at a time.
class TextureBudgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Five 4096 x 2048 ARGB 8888 surfaces of 32 MiB: one file under five names.
        const std::vector<u8> pvr = lv::content::BuildPvr(4096, 2048, 5, 0, std::vector<u8>(32 * kMiB, 0x5A));
        // Only s0 is written to disk. s1 to s4 are hard links to it, so the disk holds one 32 MiB
        // payload, yet each path is still its own surface and texture.
        m_Content.Write("big/s0.pvr", pvr);
        std::string surfaces, images;
        for (int i = 0; i < 5; ++i) {
            const std::string path = "big/s" + std::to_string(i) + ".pvr";
            if (i > 0)
                std::filesystem::create_hard_link(m_Content.Tmp() / "big/s0.pvr", m_Content.Tmp() / path);
            surfaces += SurfaceElement(path);
            images += Image("s" + std::to_string(i), path);
        }
        // Each path gets a surface element and an image named s0 to s4 in the same order, which
        // lets the tests address a texture by its index.
        Declare(m_Declarations, "<surfaces>" + surfaces + "</surfaces><group id=\"g\">" + images + "</group>");
    }

    // Uses the image's texture on a new tick.
    IDirect3DTexture9* Use(CTextureManager& manager, int i)
    {
        // Moving the clock and ticking before each use puts every use on a new tick, so the
        // least-recently-used order follows the order of the calls.
        m_Clock.now += 16;
        m_Time.Tick();
        // GetDeviceTexture loads the texture if it is not resident, which charges the budget and
        // can evict others.
        return manager.GetImage(("s" + std::to_string(i)).c_str())->GetTexture()->GetDeviceTexture();
    }
    bool Loaded(CTextureManager& manager, int i)
    {
        // PeekDeviceTexture only reports whether the texture is resident. It never loads, so
        // checking does not change the state under test.
        return manager.GetImage(("s" + std::to_string(i)).c_str())->GetTexture()->PeekDeviceTexture() != nullptr;
    }

    CContentFolder m_Content;
    CTextureDeclarations m_Declarations;
    CManualClock m_Clock;
    lv::core::CTimeSystem m_Time{m_Clock.Get()};
    CRecordingDeviceScope m_Device;
};

TEST_F(TextureBudgetTest, OldestReloadableTexturesAreEvictedAndReloadOnUse)
{
    CTextureManager manager;
    manager.SetTimeSystem(&m_Time);
    manager.Init(&m_Declarations);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(Use(manager, i), nullptr);
    // Four uses of 32 MiB each come to 128 MiB, and nothing has been evicted yet.
    EXPECT_EQ(manager.GetUsedBytes(), 128 * kMiB);
    ASSERT_NE(Use(manager, 4), nullptr);
    // Loading s4 would make 160 MiB. The manager drops the two oldest, s0 and s1, and ends at 96
    // MiB, which is three surfaces.
    EXPECT_EQ(manager.GetUsedBytes(), 96 * kMiB);
    EXPECT_FALSE(Loaded(manager, 0));
    EXPECT_FALSE(Loaded(manager, 1));
    EXPECT_TRUE(Loaded(manager, 2) && Loaded(manager, 3) && Loaded(manager, 4));
    EXPECT_TRUE(manager.GetImage("s0")->GetTexture()->GetFlags() & CTexture::kPixelsNotLoaded);
    // Each of the five first uses read its file once.
    EXPECT_EQ(manager.GetFileLoadCount(), 5u);
    // Used again, the evicted one reads its file again.
    ASSERT_NE(Use(manager, 0), nullptr);
    // The evicted s0 is read from its file again, so the count rises by one. Usage rises back to
    // 128 MiB.
    EXPECT_EQ(manager.GetFileLoadCount(), 6u);
    EXPECT_EQ(manager.GetUsedBytes(), 128 * kMiB);
    // Byte 12345 of the reloaded texels holds the file's fill byte 0x5A, which shows the data came
    // back from the file.
    EXPECT_EQ(DeviceTexels(manager.GetImage("s0")->GetTexture(), 4).at(12345), 0x5A);
    // EvictAll drops every reloadable texture with a file.
    manager.EvictAll();
    // All resident textures here come from files, so EvictAll leaves nothing charged.
    EXPECT_EQ(manager.GetUsedBytes(), 0u);
}

TEST_F(TextureBudgetTest, NothingIsEvictedWithOnDemandOff)
{
    CTextureManager manager;
    manager.SetTimeSystem(&m_Time);
    // Turned off before Init, so the declared textures are made without eviction.
    manager.SetAllOnDemand(0);
    manager.Init(&m_Declarations);
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(Use(manager, i), nullptr);
    // All five stay resident at 160 MiB, above the point where the previous test evicted.
    EXPECT_EQ(manager.GetUsedBytes(), 160 * kMiB);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Loaded(manager, i)) << i;
}

TEST(TextureManagerTest, RunTimeTexturesAreNeverEvictedAndRepeatedUsesKeepTheirPlace)
{
    CRecordingDeviceScope device;
    CManualClock clock;
    lv::core::CTimeSystem time(clock.Get());
    CTextureManager manager;
    manager.SetTimeSystem(&time);
    // A 1 MiB limit with a 512 KiB target. The six textures below exceed the limit, so keeping
    // them all shows that run-time textures are exempt.
    manager.SetMemoryLimit(kMiB);
    manager.SetMemoryTarget(kMiB / 2);
    std::vector<CTexture*> textures;
    for (int i = 0; i < 6; ++i) {
        // 256 x 256 x 4 bytes = 262144 bytes. Six of them come to 1.5 MiB.
        CTexture* t = manager.CreateTexture(256, 256); // 256 KiB each
        ASSERT_NE(t, nullptr);
        t->SetFlags(CTexture::kReloadable);
        clock.now += 16;
        time.Tick();
        t->GetDeviceTexture();
        textures.push_back(t);
    }
    // Nothing was evicted, even though every texture is marked reloadable: none of them has a file
    // to reload from.
    EXPECT_EQ(manager.GetUsedBytes(), 6 * 256 * 1024u);
    for (CTexture* t : textures)
        EXPECT_NE(t->PeekDeviceTexture(), nullptr);
    // Within one tick: a, b, a leaves a older than b.
    clock.now += 16;
    time.Tick();
    textures[0]->GetDeviceTexture();
    textures[1]->GetDeviceTexture();
    textures[0]->GetDeviceTexture();
    // The list runs from GetOldest toward newer entries, so walking GetNewer to the end finds the
    // most recently used texture.
    CTexture* newest = manager.GetOldest();
    while (newest->GetNewer())
        newest = newest->GetNewer();
    // The second use of textures[0] on the same tick did not move it, so textures[1] remains the
    // newest.
    EXPECT_EQ(newest, textures[1]);
    EXPECT_EQ(newest->GetOlder(), textures[0]);
}

TEST(TextureManagerTest, UnknownFormatDrawsNothingAndChargesNothing)
{
    CRecordingDeviceScope device;
    CTextureManager manager;
    // Made through the factory with flags 0, outside the manager's declarations.
    CTexture* texture = manager.GetFactory().Create(16, 16, 0);
    // Format 4 is one the device path does not recognise.
    texture->SetFormat(4);
    CScratchLogCapture log;
    EXPECT_EQ(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(manager.GetUsedBytes(), 0u);
    // A texture that could not be created has no byte size, so nothing is charged to the budget.
    EXPECT_EQ(texture->GetByteSize(), 0u);
    EXPECT_TRUE(log.Contains("[texman][3]: unknown format for windows texture: 4"));
    // One failed load logs once and stops; the next use tries again.
    EXPECT_EQ(CountOf(log.Text(), "[texman][3]: Can't create surface"), 1u);
    // The failure is not remembered: each GetDeviceTexture tries again and logs again.
    EXPECT_EQ(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(CountOf(log.Text(), "[texman][3]: Can't create surface"), 2u);
}

TEST(TextureManagerTest, DeviceLossReleasesAndReloads)
{
    CContentFolder content;
    WritePng(content, "gfx/a.png", 4, 4, 0xFF112233u);
    CTextureDeclarations declarations;
    Declare(declarations, "<surfaces>" + SurfaceElement("gfx/a.png") + "</surfaces><group id=\"g\">" +
                              Image("a", "gfx/a.png") + "</group>");
    CRecordingDeviceScope device;
    CTextureManager manager;
    manager.Init(&declarations);
    // A file-backed texture, loaded here so that the release and reload can be observed.
    CTexture* declared = manager.GetImage("a")->GetTexture();
    ASSERT_NE(declared->GetDeviceTexture(), nullptr);
    CTexture* target = manager.CreateRenderTarget(4, 4);
    CTexture* plain = manager.CreateTexture(4, 4);
    CTexture* picture = manager.CreateTexture(4, 4);
    ASSERT_TRUE(target && plain && picture);
    const std::vector<u32> pixels(16, 0xFFABCDEFu);
    plain->UploadArgb(pixels.data());
    // The same upload as plain, but marked reloadable first, which lets it return after the device
    // is lost.
    picture->SetFlags(CTexture::kReloadable); // as the front end marks its pictures
    picture->UploadArgb(pixels.data());

    // Only render targets go. Ordinary and declared textures stay resident.
    manager.ReleaseRenderTargets();
    EXPECT_EQ(target->PeekDeviceTexture(), nullptr);
    EXPECT_NE(plain->PeekDeviceTexture(), nullptr);
    EXPECT_NE(declared->PeekDeviceTexture(), nullptr);

    // Every device texture is dropped and the budget goes back to zero.
    manager.ReleaseAllDeviceTextures();
    for (CTexture* t : {declared, target, plain, picture})
        EXPECT_EQ(t->PeekDeviceTexture(), nullptr);
    EXPECT_EQ(manager.GetUsedBytes(), 0u);
    const u32 loads = manager.GetFileLoadCount();
    // The declared texture reloads from its file, which is one more file load.
    ASSERT_NE(declared->GetDeviceTexture(), nullptr);
    EXPECT_EQ(manager.GetFileLoadCount(), loads + 1);
    std::vector<u8> expected;
    // The file's ARGB colour 0xFF112233 lands on the device as bytes 33 22 11 FF, blue first.
    for (int i = 0; i < 16; ++i)
        expected.insert(expected.end(), {0x33, 0x22, 0x11, 0xFF});
    EXPECT_EQ(DeviceTexels(declared, 4), expected);
    ASSERT_NE(plain->GetDeviceTexture(), nullptr);
    // A plain run-time texture comes back blank, because its contents were not kept.
    EXPECT_EQ(DeviceTexels(plain, 4), std::vector<u8>(64, 0)); // refilled by its owner
    // A reloadable run-time picture has no file: it comes back from its own copy.
    ASSERT_NE(picture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(DeviceTexels(picture, 4), std::vector<u8>(reinterpret_cast<const u8*>(pixels.data()),
                                                        reinterpret_cast<const u8*>(pixels.data()) + 64));
    // Nor is it evicted: EvictAll and the budget leave it alone.
    manager.EvictAll();
    EXPECT_NE(picture->PeekDeviceTexture(), nullptr);
    // The file-backed texture was evicted, while the reloadable picture without a file was not.
    EXPECT_EQ(declared->PeekDeviceTexture(), nullptr);
    // RestoreAll brings back the render target but not the evicted texture.
    manager.RestoreAll();
    EXPECT_NE(target->PeekDeviceTexture(), nullptr);
    EXPECT_EQ(declared->PeekDeviceTexture(), nullptr); // evicted: back on its next use
}

TEST(TextureManagerTest, PixelsHandedToATextureReachTheDeviceOnlyOnFirstUse)
{
    {
        // With the device released first, CreateTextureFromPixels has nothing to create on and
        // returns null.
        lv::graphics::GetGraphicsDevice().Release(false);
        CTextureManager early;
        u32 pixel = 0;
        EXPECT_EQ(early.CreateTextureFromPixels(1, 1, &pixel), nullptr) << "no device";
    }
    CRecordingDeviceScope device;
    CTextureManager manager;
    // Allocated with malloc because the texture takes the buffer over. The test never frees it.
    u32* pixels = static_cast<u32*>(std::malloc(16 * 4));
    ASSERT_NE(pixels, nullptr);
    // Each texel gets a distinct value: 0xFF000000 plus i times 0x010203, so texel 15 is
    // 0xFF0F1E2D. A mix-up in texel order would show in the comparison.
    for (u32 i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | i * 0x010203u;
    std::vector<u8> expected(reinterpret_cast<const u8*>(pixels), reinterpret_cast<const u8*>(pixels) + 64);
    // The device's call count is recorded here so the test can show that creating the texture made
    // no device calls.
    const size_t calls = device.Log().Calls.size();
    CTexture* texture = manager.CreateTextureFromPixels(4, 4, pixels);
    ASSERT_NE(texture, nullptr);
    // The texture keeps the caller's buffer as its pixel copy rather than a duplicate.
    EXPECT_EQ(texture->GetPixelCopy(), pixels) << "taken over, not copied";
    EXPECT_NE(texture->GetFlags() & CTexture::kReloadable, 0);
    EXPECT_EQ(texture->PeekDeviceTexture(), nullptr);
    EXPECT_EQ(device.Log().Calls.size(), calls) << "the device is not touched before the first use";
    EXPECT_EQ(manager.GetUsedBytes(), 0u);
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(DeviceTexels(texture, 4), expected);
    // 4 x 4 x 4 = 64 bytes, charged only once the device texture exists.
    EXPECT_EQ(manager.GetUsedBytes(), 64u);
    // Like any reloadable run-time texture it comes back from the copy after a device loss.
    manager.ReleaseAllDeviceTextures();
    // After the loss the texture is rebuilt from the pixel copy it took over.
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(DeviceTexels(texture, 4), expected);

    // Refused, the pixels stay the caller's: none, or a side beyond the device's largest.
    u32* wide = static_cast<u32*>(std::malloc(4));
    ASSERT_NE(wide, nullptr);
    // A side of 8193 is refused in either direction, and so is a side of zero. None of these calls
    // takes the buffer, so the test frees it itself.
    EXPECT_EQ(manager.CreateTextureFromPixels(8193, 1, wide), nullptr);
    EXPECT_EQ(manager.CreateTextureFromPixels(1, 8193, wide), nullptr);
    EXPECT_EQ(manager.CreateTextureFromPixels(0, 1, wide), nullptr);
    std::free(wide);
    // A null pixel pointer is refused as well.
    EXPECT_EQ(manager.CreateTextureFromPixels(1, 1, nullptr), nullptr);
}

TEST(TextureManagerTest, PreloadLoadsQueuedTexturesWithinItsTimeBudget)
{
    CContentFolder content;
    std::string surfaces, images;
    for (int i = 0; i < 7; ++i) {
        const std::string path = "pre/p" + std::to_string(i) + ".png";
        WritePng(content, path, 2, 2, 0xFF000000u);
        surfaces += SurfaceElement(path);
        images += Image("p" + std::to_string(i), path);
    }
    WritePng(content, "other/o.png", 2, 2, 0xFF000000u);
    surfaces += SurfaceElement("other/o.png");
    images += Image("o", "other/o.png");
    CTextureDeclarations declarations;
    Declare(declarations, "<surfaces>" + surfaces + "</surfaces><group id=\"g\">" + images + "</group>");
    CRecordingDeviceScope device;
    // Every reading of the raw clock is 4 ms later than the one before.
    double now = 0;
    // Every reading of the raw clock advances it, so time passes with the loads themselves and not
    // with calls to Tick.
    lv::core::CTimeSystem time([&now] { return now += 4; });
    CTextureManager manager;
    manager.SetTimeSystem(&time);
    manager.Init(&declarations);
    // Queues only the textures whose paths start with "pre/": seven of them, and other/o.png is
    // left out.
    manager.QueuePreload("pre/");
    EXPECT_EQ(manager.GetPreloadRemaining(), 7u);
    manager.UpdatePreload();
    // Each UpdatePreload call loads as many queued textures as its time budget allows. Here that
    // is three, taking seven down to four.
    EXPECT_EQ(manager.GetPreloadRemaining(), 4u); // 0, 4, 8 ms: three loads, then 12 ms
    manager.UpdatePreload();
    // Another three, leaving one. The third call finishes the queue.
    EXPECT_EQ(manager.GetPreloadRemaining(), 1u);
    manager.UpdatePreload();
    EXPECT_EQ(manager.GetPreloadRemaining(), 0u);
    // With the queue empty this call does nothing.
    manager.UpdatePreload(); // nothing queued
    for (int i = 0; i < 7; ++i)
        EXPECT_NE(manager.GetImage(("p" + std::to_string(i)).c_str())->GetTexture()->PeekDeviceTexture(), nullptr);
    // The unqueued texture is still not resident.
    EXPECT_EQ(manager.GetImage("o")->GetTexture()->PeekDeviceTexture(), nullptr);
    // A prefix that matches no path queues nothing.
    manager.QueuePreload("nothing/");
    EXPECT_EQ(manager.GetPreloadRemaining(), 0u);
}

TEST(TextureManagerTest, CollectUnreferencedErasesUnusedTextures)
{
    CRecordingDeviceScope device;
    CTextureManager manager;
    CImageHandle held;
    // The handle holds a reference to the first texture. The second has no holder.
    held.BindTexture(manager.CreateTexture(2, 2));
    manager.CreateTexture(2, 2);
    ASSERT_EQ(manager.GetFactory().GetCount(), 2u);
    // Only the unreferenced texture is erased, so the count goes from 2 to 1.
    manager.CollectUnreferenced();
    EXPECT_EQ(manager.GetFactory().GetCount(), 1u);
    // The survivor is 2 x 2 x 4 = 16 bytes, charged without any call to GetDeviceTexture.
    EXPECT_EQ(manager.GetUsedBytes(), 16u);
    // Drops the reference the handle took on the surviving texture.
    held.Release();
}

TEST(TextureManagerTest, ResizeAveragesBlocksIntoTheTargetsCopy)
{
    CRecordingDeviceScope device;
    CTextureManager manager;
    CTexture* source = manager.GetFactory().Create(4, 2, CTexture::kRenderTarget);
    // The source needs a pixel copy to resize from. It is laid out as 4 columns by 2 rows.
    source->AllocPixelCopy();
    // Two 2x2 blocks: the left averages 0x10/0x30 per channel, the right is one colour.
    const u32 pixels[8] = {0x10101010, 0x30303030, 0x80FF0000, 0x80FF0000,
                           0x30303030, 0x10101010, 0x80FF0000, 0x80FF0001};
    // Row 0 is 0x10101010, 0x30303030, 0x80FF0000, 0x80FF0000, and row 1 is 0x30303030,
    // 0x10101010, 0x80FF0000, 0x80FF0001.
    std::copy(pixels, pixels + 8, source->GetPixelCopy());
    CTexture* target = manager.GetFactory().Create(2, 1, 0);
    // Resize writes into the target's pixel copy, so it fails until the target has one.
    EXPECT_FALSE(manager.GetFactory().Resize(source, target)); // no copy to receive the result
    target->AllocPixelCopy();
    ASSERT_TRUE(manager.GetFactory().Resize(source, target));
    // The left block averages each channel as (0x10 + 0x30 + 0x30 + 0x10) / 4 = 0x20.
    EXPECT_EQ(target->GetPixelCopy()[0], 0x20202020u);
    EXPECT_EQ(target->GetPixelCopy()[1], 0x80FF0000u); // truncated: 1 / 4 is 0
    // The target takes on the source's render target flag and ends with a device texture.
    EXPECT_TRUE(target->GetFlags() & CTexture::kRenderTarget);
    ASSERT_NE(target->PeekDeviceTexture(), nullptr);
    // Enlarging repeats source pixels instead of reading past the last row or column.
    CTexture* big = manager.GetFactory().Create(8, 4, 0);
    big->AllocPixelCopy();
    // Scaling 4 x 2 up to 8 x 4 maps each target texel back to the source.
    ASSERT_TRUE(manager.GetFactory().Resize(source, big));
    EXPECT_EQ(big->GetPixelCopy()[0], 0x10101010u);
    // The last target texel, at column 7 and row 3, maps to the source's last texel, at column 3
    // and row 1, which is 0x80FF0001.
    EXPECT_EQ(big->GetPixelCopy()[8 * 4 - 1], 0x80FF0001u);
}
