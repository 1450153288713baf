// The device remembers the GL bindings it set and streams vertices through one ring buffer:
// pictures must stay right when other code binds behind its back and when the ring fills.
#include "GlTestDevice.h"

#include "platform/d3d9/GlDevice.h"

#include <cstring>

namespace lv::platform::test {
namespace {

TEST_F(GlDeviceTest, ATextureUploadBetweenDrawsDoesNotChangeWhatTheNextDrawSamples)
{
    const DWORD red = 0xFFFF0000, blue = 0xFF0000FF;
    IDirect3DTexture9* drawn = MakeTexture(1, 1, D3DFMT_A8R8G8B8, &red, 4);
    IDirect3DTexture9* other = MakeTexture(1, 1, D3DFMT_A8R8G8B8, &blue, 4);
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The second draw leaves stage 0's unit the active one.
    m_Device->SetTexture(0, other);
    Draw(Quad(-0.5f, -0.5f, 20.5f, 63.5f, 0xFFFFFFFF));
    m_Device->SetTexture(0, drawn);
    Draw(Quad(20.5f, -0.5f, 40.5f, 63.5f, 0xFFFFFFFF));
    // Filling another texture binds it in GL; the device's texture is still the red one.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(other->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, &blue, 4);
    ASSERT_EQ(other->UnlockRect(0), D3D_OK);
    Draw(Quad(40.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF));
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(ToRgba(pixels[10 * 64 + 10]), ToRgba(blue));
    EXPECT_EQ(ToRgba(pixels[10 * 64 + 30]), ToRgba(red));
    EXPECT_EQ(ToRgba(pixels[10 * 64 + 50]), ToRgba(red));
    m_Device->SetTexture(0, nullptr);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(drawn->Release(), 0u);
}

TEST_F(GlDeviceTest, DrawsLargerThanTheRingAndDrawsAcrossItsEndKeepTheirVertices)
{
    // Each batch: one visible 8x8 quad in its own place, then enough zero-area triangles to
    // make the batch 1.5 MB; six of them wrap the ring at least once, and one of 6 MB outgrows it.
    auto batch = [](int index, size_t bytes, DWORD colour) {
        const float x = float(index % 6) * 10.0f + 1.5f, y = float(index / 6) * 10.0f + 1.5f;
        std::vector<Vertex> vertices = Quad(x, y, x + 8, y + 8, colour);
        vertices.resize((bytes / sizeof(Vertex)) / 3 * 3, Vertex{0, 0, 0, 1, 0, 0, 0, 0});
        return vertices;
    };
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    const DWORD colours[] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF102030, 0xFF405060};
    for (int i = 0; i < 6; ++i)
        Draw(batch(i, size_t(3) << 19, colours[i]));
    Draw(batch(6, size_t(6) << 20, colours[6]));
    Draw(Quad(50.5f, 50.5f, 60.5f, 60.5f, 0xFFFFFFFF));
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    for (int i = 0; i < 7; ++i) {
        const int x = (i % 6) * 10 + 5, y = (i / 6) * 10 + 5;
        EXPECT_EQ(ToRgba(pixels[size_t(y) * 64 + size_t(x)]), ToRgba(colours[i])) << i;
    }
    EXPECT_EQ(ToRgba(pixels[55 * 64 + 55]), ToRgba(0xFFFFFFFF));
}

TEST_F(GlDeviceTest, ManySmallDrawsKeepTheirVerticesWhileTheRingGrowsFromItsFirstSize)
{
    // 96 batches of about 150 KB each: the ring is refilled and grows several times between
    // them, and each batch's visible quad must still come from its own vertices.
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    constexpr int kBatches = 48;
    auto colour = [](int i) { return 0xFF000000u | DWORD(i * 5 + 7) << 16 | DWORD(255 - i * 3) << 8 | DWORD(i * 2); };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kBatches; ++i) {
            const float x = float(i % 8) * 8.0f - 0.5f, y = float(i / 8) * 8.0f - 0.5f;
            std::vector<Vertex> vertices = Quad(x, y, x + 8, y + 8, round == 0 ? 0xFFFFFFFF : colour(i));
            // Zero-area padding of a size that is no multiple of the ring's.
            vertices.resize(vertices.size() + size_t(1500 + 3 * i) * 3, Vertex{0, 0, 0, 1, 0, 0, 0, 0});
            Draw(vertices);
        }
    }
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    for (int i = 0; i < kBatches; ++i) {
        const int x = (i % 8) * 8 + 4, y = (i / 8) * 8 + 4;
        EXPECT_EQ(ToRgba(pixels[size_t(y) * 64 + size_t(x)]), ToRgba(colour(i))) << i;
    }
}

TEST_F(GlDeviceTest, ALongTriangleListReachesGlInPiecesOfWholeQuadsThatKeepEveryVertex)
{
    // The software rasteriser draws a quad as one rectangle only when it gets both of its
    // triangles in the same piece of a draw; it cuts a long draw after 1,023 vertices. A long
    // triangle list goes to GL in pieces of whole quads, short enough to be kept whole.
    auto* device = dynamic_cast<CGlDevice*>(m_Device);
    ASSERT_NE(device, nullptr);
    static_assert(CGlDevice::kTriangleListPiece % 6 == 0 && CGlDevice::kTriangleListPiece <= 1020);
    // 2,000 quads over the 64 cells of an 8x8 grid, each quad in its own colour, drawn as one
    // list: a cell shows the last quad drawn into it, so a piece that skipped or repeated
    // vertices would leave the wrong one.
    constexpr int kQuads = 2000, kCells = 64;
    auto colour = [](int quad) { return 0xFF000000u | DWORD(quad & 255) << 16 | DWORD(quad >> 8) << 8 | 0x5A; };
    std::vector<Vertex> list;
    for (int i = 0; i < kQuads; ++i) {
        const int cell = i % kCells;
        const float x = float(cell % 8) * 8.0f - 0.5f, y = float(cell / 8) * 8.0f - 0.5f;
        const std::vector<Vertex> quad = Quad(x, y, x + 8, y + 8, colour(i));
        list.insert(list.end(), quad.begin(), quad.end());
    }
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    struct Case
    {
        size_t Vertices;
        u64 GlDraws;
    };
    // A list of exactly one piece, one of a quad more, and the whole list.
    const Case cases[] = {{CGlDevice::kTriangleListPiece, 1},
                          {CGlDevice::kTriangleListPiece + 6, 2},
                          {list.size(), (list.size() + CGlDevice::kTriangleListPiece - 1) / CGlDevice::kTriangleListPiece}};
    for (const Case& c : cases) {
        const u64 before = device->GetGlDrawCount();
        Draw(std::vector<Vertex>(list.begin(), list.begin() + std::ptrdiff_t(c.Vertices)));
        EXPECT_EQ(device->GetGlDrawCount() - before, c.GlDraws) << c.Vertices << " vertices";
    }
    // A strip is one draw whatever its length.
    const u64 before = device->GetGlDrawCount();
    std::vector<Vertex> strip(2000, Vertex{0, 0, 0, 1, 0, 0, 0, 0});
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(strip.size() - 2), strip.data(), sizeof(Vertex)),
              D3D_OK);
    EXPECT_EQ(device->GetGlDrawCount() - before, 1u);
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    for (int cell = 0; cell < kCells; ++cell) {
        const int last = (kQuads - 1 - cell) / kCells * kCells + cell;
        const int x = (cell % 8) * 8 + 4, y = (cell / 8) * 8 + 4;
        EXPECT_EQ(ToRgba(pixels[size_t(y) * 64 + size_t(x)]), ToRgba(colour(last))) << "cell " << cell;
    }
}

TEST_F(GlDeviceTest, AReleasedEventQueryServesTheNextRequest)
{
    IDirect3DQuery9* first = nullptr;
    ASSERT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &first), D3D_OK);
    ASSERT_EQ(first->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(first->Release(), 0u);
    IDirect3DQuery9* second = nullptr;
    ASSERT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &second), D3D_OK);
    EXPECT_EQ(second, first);
    // Recycled, it starts without a pending fence and works as a new one.
    BOOL done = 0;
    EXPECT_EQ(second->GetData(&done, sizeof(done), 0), S_OK);
    ASSERT_EQ(second->Issue(D3DISSUE_END), D3D_OK);
    while (second->GetData(&done, sizeof(done), D3DGETDATA_FLUSH) == S_FALSE) {
    }
    EXPECT_EQ(done, 1);
    IDirect3DQuery9* third = nullptr;
    ASSERT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &third), D3D_OK);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->Release(), 0u);
    // The device goes first: the parked query goes with the context.
    m_Device->Release();
    m_Device = nullptr;
    EXPECT_EQ(second->Release(), 0u);
}

} // namespace
} // namespace lv::platform::test
