#include "GlTestDevice.h"

#include "platform/PlatformLog.h"
#include "platform/SdlWindow.h"
#include "platform/Win32Window.h"
#include "platform/d3d9/GlBackBuffer.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlShaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace lv::platform::test {
namespace {

TEST_F(GlDeviceTest, ShiftedQuadCoversExactlyItsPixels)
{
    ASSERT_EQ(m_Device->BeginScene(), D3D_OK);
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0), D3D_OK);
    Draw(Quad(7.5f, 7.5f, 23.5f, 23.5f, 0xFF00FF00));
    ASSERT_EQ(m_Device->EndScene(), D3D_OK);
    const std::vector<DWORD> pixels = ReadBackBuffer();
    for (UINT y = 0; y < 64; ++y)
        for (UINT x = 0; x < 64; ++x) {
            const bool inside = x >= 8 && x <= 23 && y >= 8 && y <= 23;
            ASSERT_EQ(pixels[y * 64 + x], inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
}

TEST_F(GlDeviceTest, ProgramsAreBuiltByTheFirstDrawThatNeedsThem)
{
    // Building a program costs the start time: a new device has none, and each state combination
    // gets its own when first drawn, once.
    auto* device = dynamic_cast<CGlDevice*>(m_Device);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetFixedProgramCount(), 0u);
    m_Device->BeginScene();
    ASSERT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0), D3D_OK);
    EXPECT_EQ(device->GetFixedProgramCount(), 0u);
    Draw(Quad(7.5f, 7.5f, 23.5f, 23.5f, 0xFF00FF00));
    EXPECT_EQ(device->GetFixedProgramCount(), 1u);
    Draw(Quad(27.5f, 7.5f, 33.5f, 23.5f, 0xFF0000FF));
    EXPECT_EQ(device->GetFixedProgramCount(), 1u);
    const DWORD texels[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    IDirect3DTexture9* texture = MakeTexture(2, 2, D3DFMT_A8R8G8B8, texels, sizeof(texels));
    ASSERT_NE(texture, nullptr);
    m_Device->SetTexture(0, texture);
    Draw(Quad(39.5f, 7.5f, 47.5f, 15.5f, 0xFFFFFFFF));
    m_Device->SetTexture(0, nullptr);
    texture->Release();
    // An untinted picture's program and the tinting one are built together (see below).
    EXPECT_EQ(device->GetFixedProgramCount(), 3u);
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[10 * 64 + 10], 0xFF00FF00u);
    EXPECT_EQ(pixels[10 * 64 + 30], 0xFF0000FFu);
}

// A device that puts off its plain programs until the first Present, with a texture and a
// render target to draw with.
class GlDeviceFirstFrameTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        device = dynamic_cast<CGlDevice*>(m_Device);
        ASSERT_NE(device, nullptr);
        device->SetFirstFrameProgramsOnly(true);
        const DWORD texels[4] = {0xFFFF0000u, 0x8000FF00u, 0x400000FFu, 0xFF808080u};
        texture = MakeTexture(2, 2, D3DFMT_A8R8G8B8, texels, sizeof(texels));
        ASSERT_NE(texture, nullptr);
        target = MakeRenderTarget(16, 16);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(m_Device->GetRenderTarget(0, &backBuffer), D3D_OK);
        ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), D3D_OK);
    }

    CGlDevice* device = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* targetSurface = nullptr;
};

TEST_F(GlDeviceFirstFrameTest, TheFirstFrameBuildsOnlyTheProgramsItDrawsWithAndThePlainOnesOnceItIsShown)
{
    // The first frame is on screen sooner when the rasteriser builds its code once per
    // combination: until the first Present untinted pictures take the modulating program too
    // (same pixels), and their plain program is built once the frame has gone to the window,
    // filling nothing, so that no later frame builds it.
    struct SFrame
    {
        std::vector<DWORD> Window, Target;
    };
    const auto frame = [&] {
        m_Device->BeginScene();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 0, 0);
        m_Device->SetTexture(0, texture);
        Draw(Quad(0.5f, 0.5f, 12.5f, 12.5f, 0xFFFFFFFF));  // untinted
        Draw(Quad(16.5f, 0.5f, 28.5f, 12.5f, 0xFF808080)); // tinted
        // Into a render target as well, blended over what it holds: a combination of its own.
        m_Device->SetRenderTarget(0, targetSurface);
        Draw(Quad(0.5f, 0.5f, 8.5f, 8.5f, 0xFFFFFFFF));
        m_Device->SetRenderTarget(0, backBuffer);
        m_Device->SetTexture(0, nullptr);
        m_Device->EndScene();
        return SFrame{ReadBackBuffer(), ReadTexture(target)};
    };
    const SFrame first = frame();
    // One program, the modulating one, for everything drawn before the first Present.
    EXPECT_EQ(device->GetFixedProgramCount(), 1u);
    ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device->GetFixedProgramCount(), 2u);
    EXPECT_GT(CGlDevice::GetFirstPresentUs(), 0);
    // Built without filling: the render target holds what the first frame left in it.
    EXPECT_EQ(ReadTexture(target), first.Target);
    // Later frames take the plain program and build nothing more; their pixels are the first
    // frame's (the render target has the sprite blended over itself once more, as the first
    // frame's draws would give it).
    const SFrame second = frame();
    EXPECT_EQ(device->GetFixedProgramCount(), 2u);
    EXPECT_EQ(second.Window, first.Window);
    targetSurface->Release();
    backBuffer->Release();
    EXPECT_EQ(target->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(GlDeviceFirstFrameTest, TexturesAndTargetsOfTheFirstFrameLetGoBeforeItsPresentStayUsableUntilItsProgramsAreBuilt)
{
    // A picture shown only in the first frame may be released before that frame is presented;
    // the device keeps what its put-off programs are built with until then, and lets it go after.
    m_Device->BeginScene();
    m_Device->SetTexture(0, texture);
    m_Device->SetRenderTarget(0, targetSurface);
    Draw(Quad(0.5f, 0.5f, 8.5f, 8.5f, 0xFFFFFFFF));
    m_Device->SetRenderTarget(0, backBuffer);
    Draw(Quad(0.5f, 0.5f, 12.5f, 12.5f, 0xFFFFFFFF));
    m_Device->SetTexture(0, nullptr);
    m_Device->EndScene();
    targetSurface->Release();
    backBuffer->Release();
    // Only the device holds them now: the texture once for each kept draw.
    EXPECT_EQ(texture->Release(), 2u);
    EXPECT_EQ(target->Release(), 1u);
    ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device->GetFixedProgramCount(), 2u);
    // Freed once built (the fixture's end checks that the device goes with nothing left).
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    m_Device->EndScene();
}

TEST_F(GlDeviceTest, ATextureUnderOpaqueWhiteVerticesIsDrawnByTheTextureAlone)
{
    // Modulating by opaque white changes no texel: such draws (every image drawn without a tint)
    // use the program that selects the texture, with the same pixels, and only a tint or a fade
    // needs the modulating one. Both are built, and drawn with, on the first draw of either, so
    // that the rasteriser makes its code for both at once and a picture tinted or faded in the
    // middle of play costs it no new build.
    auto* device = dynamic_cast<CGlDevice*>(m_Device);
    ASSERT_NE(device, nullptr);
    const DWORD texels[4] = {0xFFFF0000u, 0x8000FF00u, 0x400000FFu, 0xFF808080u};
    IDirect3DTexture9* texture = MakeTexture(2, 2, D3DFMT_A8R8G8B8, texels, sizeof(texels));
    ASSERT_NE(texture, nullptr);
    auto select = [&](DWORD op) {
        for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
            m_Device->SetTextureStageState(0, type, op);
    };
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 0, 0);
    m_Device->SetTexture(0, texture);
    struct CCase
    {
        DWORD Op;
        DWORD Diffuse;
        size_t Programs; // after the draw
    };
    // Left to right: modulated by white, the texture selected, then a tint and a fade, which
    // both need the modulating program, built with the first.
    const CCase cases[] = {{D3DTOP_MODULATE, 0xFFFFFFFF, 2},
                           {D3DTOP_SELECTARG1, 0xFFFFFFFF, 2},
                           {D3DTOP_MODULATE, 0xFF808080, 2},
                           {D3DTOP_MODULATE, 0x80FFFFFF, 2}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        select(cases[i].Op);
        const float left = 0.5f + 16.0f * float(i);
        Draw(Quad(left, 0.5f, left + 12.0f, 12.5f, cases[i].Diffuse));
        EXPECT_EQ(device->GetFixedProgramCount(), cases[i].Programs) << "case " << i;
    }
    select(D3DTOP_MODULATE);
    m_Device->SetTexture(0, nullptr);
    texture->Release();
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    int tinted = 0, faded = 0;
    for (UINT y = 1; y < 13; ++y)
        for (UINT x = 1; x < 13; ++x) {
            const DWORD modulated = pixels[y * 64 + x], selected = pixels[y * 64 + x + 16];
            ASSERT_EQ(ToRgba(modulated), ToRgba(selected)) << x << "," << y;
            tinted += pixels[y * 64 + x + 32] != selected;
            faded += pixels[y * 64 + x + 48] != selected;
        }
    EXPECT_EQ(ToRgba(pixels[1 * 64 + 1]), ToRgba(0xFFFF0000u));
    EXPECT_GT(tinted, 100);
    EXPECT_GT(faded, 100);
}

// The device draws in painter's order: a depth or stencil buffer would only cost the rasteriser.
TEST_F(GlDeviceTest, TheWindowHasNoDepthOrStencilBuffer)
{
    EXPECT_EQ(GetCurrentGlDepthStencilBits(), 0);
}

TEST_F(GlDeviceTest, UntexturedDrawShowsTheDiffuseColourAndClearRectanglesClip)
{
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0);
    const RECT rect{60, 0, 70, 2}; // reaches past the right edge
    ASSERT_EQ(m_Device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 0, 0), D3D_OK);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    Draw(Quad(-0.5f, 9.5f, 63.5f, 10.5f, 0xFF336699));
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[10 * 64 + 5], 0xFF336699u);
    EXPECT_EQ(pixels[0 * 64 + 59], 0xFF102030u);
    EXPECT_EQ(pixels[1 * 64 + 63], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[2 * 64 + 63], 0xFF102030u);
}

TEST_F(GlDeviceTest, BlendModesOfTheRenderer)
{
    struct Case
    {
        const char* Name;
        DWORD Src, Dest, Expected;
    };
    const Case cases[] = {
        {"none", D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFF0000},
        {"normal", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF80007F},
        {"additive", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF8000FF},
    };
    for (const Case& c : cases) {
        m_Device->BeginScene();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 0, 0);
        SetBlend(c.Src, c.Dest);
        Draw(Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0x80FF0000));
        m_Device->EndScene();
        EXPECT_TRUE(Near(ReadBackBuffer()[33 * 64 + 17], c.Expected, 1)) << c.Name;
    }
}

// Stage-0 combinations the renderer and the text and video code set up, drawn into a render
// target so that alpha can be checked as well.
TEST_F(GlDeviceTest, FixedFunctionStageZero)
{
    const DWORD texel = 0xF0C04020;
    IDirect3DTexture9* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, &texel, 4);
    IDirect3DTexture9* target = MakeRenderTarget(4, 4);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    struct Case
    {
        const char* Name;
        bool Textured;
        DWORD ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Expected;
    };
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT;
    const Case cases[] = {
        // diffuse 0x80808080: modulating halves every channel of the texel
        {"modulate", true, D3DTOP_MODULATE, T, C, D3DTOP_MODULATE, T, C, 0x78602010},
        {"texture only", true, D3DTOP_SELECTARG1, T, C, D3DTOP_SELECTARG1, T, C, 0xF0C04020},
        {"texture colour, diffuse alpha", true, D3DTOP_SELECTARG1, T, C, D3DTOP_SELECTARG2, T, D, 0x80C04020},
        {"diffuse colour, texture alpha", true, D3DTOP_SELECTARG2, T, D, D3DTOP_SELECTARG1, T, C, 0xF0808080},
        {"stage disabled", true, D3DTOP_DISABLE, T, C, D3DTOP_DISABLE, T, C, 0x80808080},
        {"untextured modulate", false, D3DTOP_MODULATE, T, C, D3DTOP_MODULATE, T, C, 0x80808080},
        {"untextured texture only", false, D3DTOP_SELECTARG1, T, C, D3DTOP_SELECTARG1, T, C, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        m_Device->BeginScene();
        ASSERT_EQ(m_Device->SetRenderTarget(0, surface), D3D_OK);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 0);
        SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
        m_Device->SetTexture(0, c.Textured ? texture : nullptr);
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, c.ColorOp);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, c.ColorArg1);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, c.ColorArg2);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.AlphaOp);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.AlphaArg1);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.AlphaArg2);
        Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80808080));
        m_Device->EndScene();
        EXPECT_TRUE(Near(ReadTexture(target)[5], c.Expected, 1)) << c.Name;
    }
    m_Device->SetTexture(0, nullptr);
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    m_Device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    surface->Release();
    EXPECT_EQ(target->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
}

// Each format drawn 1:1 reproduces its texels widened by bit replication; DXT within 1.
TEST_F(GlDeviceTest, TextureFormatsDrawTheirExpandedTexels)
{
    struct Case
    {
        const char* Name;
        D3DFORMAT Format;
        UINT Pitch; // of a 4-pixel-wide level
        std::vector<BYTE> Level;
        std::array<DWORD, 4> Expected; // the first four texels of row 0
        int Tolerance;
    };
    auto repeat = [](std::vector<BYTE> row, int times) {
        std::vector<BYTE> out;
        for (int i = 0; i < times; ++i)
            out.insert(out.end(), row.begin(), row.end());
        return out;
    };
    // DXT colour block: red and blue endpoints, indices 0, 1, 2, 3 along every row.
    const std::vector<BYTE> colourBlock = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    std::vector<BYTE> dxt3 = {0xF0, 0x5A, 0xF0, 0x5A, 0xF0, 0x5A, 0xF0, 0x5A};
    dxt3.insert(dxt3.end(), colourBlock.begin(), colourBlock.end());
    // DXT5 alpha: endpoints 255 and 0, indices 0, 1, 2, 7 per row (eight-step ramp).
    std::vector<BYTE> dxt5 = {0xFF, 0x00, 0x88, 0x8E, 0xE8, 0x88, 0x8E, 0xE8};
    dxt5.insert(dxt5.end(), colourBlock.begin(), colourBlock.end());
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 16,
         repeat({0x10, 0x20, 0x30, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 2, 3, 0x80}, 4),
         {0x40302010, 0xFFFFFFFF, 0x00000000, 0x80030201}, 0},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, 16, repeat({0x10, 0x20, 0x30, 0x00, 1, 2, 3, 4, 0, 0, 0, 0, 9, 9, 9, 9}, 4),
         {0xFF302010, 0xFF030201, 0xFF000000, 0xFF090909}, 0},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, 8, repeat({0x21, 0x43, 0xFF, 0xFF, 0x00, 0x00, 0xE8, 0x7F}, 4),
         {0x44332211, 0xFFFFFFFF, 0x00000000, 0x77FFEE88}, 0},
        {"R5G6B5", D3DFMT_R5G6B5, 8, repeat({0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0x41, 0x08}, 4),
         {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF080808}, 0},
        {"A1R5G5B5", D3DFMT_A1R5G5B5, 8, repeat({0x1F, 0x80, 0xE0, 0x03, 0x00, 0xFC, 0x21, 0x84}, 4),
         {0xFF0000FF, 0x0000FF00, 0xFFFF0000, 0xFF080808}, 0},
        {"DXT1", D3DFMT_DXT1, 8, colourBlock, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, 1},
        {"DXT3", D3DFMT_DXT3, 16, dxt3, {0x00FF0000, 0xFF0000FF, 0xAAAA0055, 0x555500AA}, 1},
        {"DXT5", D3DFMT_DXT5, 16, dxt5, {0xFFFF0000, 0x000000FF, 0xDAAA0055, 0x245500AA}, 1},
    };
    IDirect3DTexture9* target = MakeRenderTarget(4, 4);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = MakeTexture(4, 4, c.Format, c.Level.data(), UINT(c.Level.size()));
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, INT(c.Pitch)) << c.Name;
        EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(locked.pBits), static_cast<BYTE*>(locked.pBits) + c.Level.size()),
                  c.Level)
            << c.Name << ": locking returns the current content";
        texture->UnlockRect(0);
        m_Device->BeginScene();
        m_Device->SetRenderTarget(0, surface);
        m_Device->SetTexture(0, texture);
        Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF));
        m_Device->EndScene();
        m_Device->SetTexture(0, nullptr);
        const std::vector<DWORD> pixels = ReadTexture(target);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(pixels[i], c.Expected[i], c.Tolerance)) << c.Name << " texel " << i;
        EXPECT_EQ(texture->Release(), 0u);
    }
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    m_Device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlDeviceTest, PitchesAndPartialLocks)
{
    struct Case
    {
        D3DFORMAT Format;
        UINT Width;
        INT Pitch;
    };
    for (const Case& c : {Case{D3DFMT_A8R8G8B8, 5, 20}, Case{D3DFMT_R5G6B5, 5, 10}, Case{D3DFMT_A4R4G4B4, 3, 6},
                          Case{D3DFMT_DXT1, 8, 16}, Case{D3DFMT_DXT5, 8, 32}, Case{D3DFMT_DXT3, 6, 32}}) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_Device->CreateTexture(c.Width, 8, 1, 0, c.Format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.Pitch) << c.Format;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
        texture->UnlockRect(0);
        texture->Release();
    }
    // A rectangle lock points at its first pixel and updates only what it covers.
    const std::vector<DWORD> zero(16, 0xFF000000);
    IDirect3DTexture9* texture = MakeTexture(4, 4, D3DFMT_A8R8G8B8, zero.data(), 64);
    const RECT rect{1, 2, 3, 4};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
    static_cast<DWORD*>(locked.pBits)[0] = 0xFF123456;
    texture->UnlockRect(0);
    const std::vector<DWORD> content = [&] {
        texture->LockRect(0, &locked, nullptr, 0);
        std::vector<DWORD> out(static_cast<DWORD*>(locked.pBits), static_cast<DWORD*>(locked.pBits) + 16);
        texture->UnlockRect(0);
        return out;
    }();
    EXPECT_EQ(content[2 * 4 + 1], 0xFF123456u);
    const RECT outside{2, 2, 5, 3};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();
    IDirect3DTexture9* bad = nullptr;
    EXPECT_EQ(m_Device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bad, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFORMAT(99), D3DPOOL_MANAGED, &bad, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bad, nullptr),
              D3DERR_INVALIDCALL);
}

// A texture's storage comes from its first upload: drawn before any upload it is transparent
// black, after a partial first upload the rest is, and a whole first upload shows as it is.
TEST_F(GlDeviceTest, NewTexturesDrawTransparentBlackUntilUploadedWholeOrInPart)
{
    auto make = [&](D3DFORMAT format) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture(8, 8, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        return texture;
    };
    auto fill = [](IDirect3DTexture9* texture, const RECT* rect, DWORD value) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, rect, 0), D3D_OK);
        const LONG width = rect ? rect->right - rect->left : 8, height = rect ? rect->bottom - rect->top : 8;
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &value, 4);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    };
    IDirect3DTexture9* never = make(D3DFMT_A8R8G8B8);
    IDirect3DTexture9* part = make(D3DFMT_A8R8G8B8);
    IDirect3DTexture9* whole = make(D3DFMT_A8R8G8B8);
    IDirect3DTexture9* opaque = make(D3DFMT_X8R8G8B8);
    const RECT rows{0, 2, 8, 4};
    fill(part, &rows, 0xFFFF0000);
    fill(whole, nullptr, 0xFF0000FF);
    fill(opaque, nullptr, 0x0000FF00);
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 0, 0);
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    IDirect3DTexture9* const drawn[] = {whole, never, part, opaque};
    for (int i = 0; i < 4; ++i) {
        m_Device->SetTexture(0, drawn[i]);
        Draw(Quad(float(i) * 16 - 0.5f, -0.5f, float(i) * 16 + 7.5f, 7.5f, 0xFFFFFFFF));
    }
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(ToRgba(pixels[5 * 64 + 3]), ToRgba(0xFF0000FF));
    EXPECT_EQ(ToRgba(pixels[5 * 64 + 19]), ToRgba(0xFFFFFFFF)) << "never uploaded";
    EXPECT_EQ(ToRgba(pixels[2 * 64 + 35]), ToRgba(0xFFFF0000));
    EXPECT_EQ(ToRgba(pixels[3 * 64 + 39]), ToRgba(0xFFFF0000));
    EXPECT_EQ(ToRgba(pixels[1 * 64 + 35]), ToRgba(0xFFFFFFFF)) << "rows above the partial upload";
    EXPECT_EQ(ToRgba(pixels[6 * 64 + 35]), ToRgba(0xFFFFFFFF)) << "rows below the partial upload";
    EXPECT_EQ(ToRgba(pixels[5 * 64 + 51]), ToRgba(0xFF00FF00));
    // The texture drawn first without storage is uploaded now, and a second whole upload replaces it.
    fill(never, nullptr, 0xFF00FF00);
    fill(whole, nullptr, 0xFFFF0000);
    m_Device->BeginScene();
    m_Device->SetTexture(0, never);
    Draw(Quad(15.5f, -0.5f, 23.5f, 7.5f, 0xFFFFFFFF));
    m_Device->SetTexture(0, whole);
    Draw(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF));
    m_Device->EndScene();
    const std::vector<DWORD> after = ReadBackBuffer();
    EXPECT_EQ(ToRgba(after[5 * 64 + 19]), ToRgba(0xFF00FF00));
    EXPECT_EQ(ToRgba(after[5 * 64 + 3]), ToRgba(0xFFFF0000));
    m_Device->SetTexture(0, nullptr);
    for (IDirect3DTexture9* texture : drawn)
        EXPECT_EQ(texture->Release(), 0u);
}

// Clamp versus wrap, point versus linear: a 2x1 texture (red, blue) over 8 pixels.
TEST_F(GlDeviceTest, SamplerAddressingAndFiltering)
{
    const DWORD texels[2] = {0xFFFF0000, 0xFF0000FF};
    IDirect3DTexture9* texture = MakeTexture(2, 1, D3DFMT_A8R8G8B8, texels, 8);
    struct Case
    {
        const char* Name;
        DWORD Address, Filter;
        float U0, U1;
        std::array<DWORD, 8> Expected;
    };
    const DWORD R = 0xFFFF0000, B = 0xFF0000FF;
    const Case cases[] = {
        {"clamp point", D3DTADDRESS_CLAMP, D3DTEXF_POINT, -1, 3, {R, R, R, B, B, B, B, B}},
        {"wrap point", D3DTADDRESS_WRAP, D3DTEXF_POINT, -1, 3, {R, B, R, B, R, B, R, B}},
        // Linear between texel centres at 1/4 and 3/4: pixels 2..5 blend, the outside clamps.
        {"clamp linear", D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, 0, 1,
         {R, R, 0xFFDF0020, 0xFF9F0060, 0xFF60009F, 0xFF2000DF, B, B}},
    };
    m_Device->SetTexture(0, texture);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    for (const Case& c : cases) {
        m_Device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.Address);
        m_Device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.Address);
        m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, c.Filter);
        m_Device->SetSamplerState(0, D3DSAMP_MINFILTER, c.Filter);
        m_Device->BeginScene();
        Draw(Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF, c.U0, 0, c.U1, 1));
        m_Device->EndScene();
        const std::vector<DWORD> pixels = ReadBackBuffer();
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(Near(pixels[x], c.Expected[x], 2)) << c.Name << " pixel " << x;
    }
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GlDeviceTest, FixedFunctionInputsAreInterpolatedWithoutPerspectiveDivision)
{
    // Every vertex has w = 1, so the perspective division at each pixel only costs the
    // rasteriser: the fixed-function programs interpolate their inputs plainly. Pixel shaders
    // declare theirs without a qualifier, and a program's stages must agree, so their vertex
    // stage keeps the default.
    const DWORD plainStage[3] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    const std::string fixed = GlFixedFunctionShaderSource(true, plainStage, plainStage);
    for (const char* input : {"vDiffuse", "vSpecular", "vTexCoord"}) {
        const std::string name = std::string(input) + ";";
        EXPECT_NE(std::string(GlVertexShaderSource(true)).find("noperspective out vec" +
                                                                std::string(input[1] == 'T' ? "2 " : "4 ") + name),
                  std::string::npos)
            << input;
        EXPECT_NE(fixed.find("noperspective in vec" + std::string(input[1] == 'T' ? "2 " : "4 ") + name),
                  std::string::npos)
            << input;
    }
    EXPECT_EQ(std::string(GlVertexShaderSource()).find("noperspective"), std::string::npos);

    // A filtered, blended picture at a fractional position and scale, plain and tinted, shows
    // the texels the affine mapping from its corners gives at every pixel.
    constexpr UINT kSize = 4;
    DWORD texels[kSize * kSize];
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x)
            texels[y * kSize + x] = DWORD(0x40 + 0x3F * y) << 24 | DWORD(0x50 * x) << 16 | DWORD(0x55 * y) << 8 | 0x80;
    IDirect3DTexture9* texture = MakeTexture(kSize, kSize, D3DFMT_A8R8G8B8, texels, sizeof(texels));
    ASSERT_NE(texture, nullptr);
    m_Device->SetTexture(0, texture);
    const float x0 = 3.3f, y0 = 5.6f, x1 = 3.3f + 23.0f, y1 = 5.6f + 19.0f;
    for (const DWORD tint : {0xFFFFFFFFu, 0xFF80C040u}) {
        const DWORD background = 0xFF306090;
        m_Device->BeginScene();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 0, 0);
        Draw(Quad(x0, y0, x1, y1, tint));
        m_Device->EndScene();
        const std::vector<DWORD> pixels = ReadBackBuffer();
        auto channel = [](DWORD value, int shift) { return double((value >> shift) & 255); };
        auto texel = [&](int x, int y, int shift) {
            x = std::clamp(x, 0, int(kSize) - 1);
            y = std::clamp(y, 0, int(kSize) - 1);
            return channel(texels[y * kSize + x], shift);
        };
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px) {
                const bool inside = px >= x0 && px < x1 && py >= y0 && py < y1;
                const DWORD actual = pixels[py * 64 + px];
                if (!inside) {
                    ASSERT_EQ(actual, background) << px << "," << py;
                    continue;
                }
                const double s = (px - x0) / (x1 - x0) * kSize - 0.5, t = (py - y0) / (y1 - y0) * kSize - 0.5;
                const int i = int(std::floor(s)), j = int(std::floor(t));
                const double fs = s - i, ft = t - j;
                double source[4];
                for (int c = 0; c < 4; ++c) {
                    const int shift = 24 - 8 * c;
                    source[c] = ((1 - fs) * (1 - ft) * texel(i, j, shift) + fs * (1 - ft) * texel(i + 1, j, shift) +
                                 (1 - fs) * ft * texel(i, j + 1, shift) + fs * ft * texel(i + 1, j + 1, shift)) *
                                channel(tint, shift) / 255.0;
                }
                const double a = source[0] / 255.0;
                DWORD expected = 0xFF000000;
                for (int c = 1; c < 4; ++c) {
                    const int shift = 24 - 8 * c;
                    expected |= DWORD(std::lround(source[c] * a + channel(background, shift) * (1 - a))) << shift;
                }
                ASSERT_TRUE(Near(actual, expected, 2)) << "tint " << std::hex << tint << std::dec << " pixel " << px
                                                       << "," << py;
            }
    }
    m_Device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GlDeviceTest, RenderTargetTextureDrawsBackIntoTheBackBuffer)
{
    IDirect3DTexture9* target = MakeRenderTarget(16, 16);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetRenderTarget(0, &backBuffer);
    m_Device->BeginScene();
    m_Device->SetRenderTarget(0, surface);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 0, 0);
    Draw(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFF00)); // top-left quarter yellow
    m_Device->SetRenderTarget(0, backBuffer);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    m_Device->SetTexture(0, target);
    Draw(Quad(31.5f, 31.5f, 47.5f, 47.5f, 0xFFFFFFFF));
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[33 * 64 + 33], 0xFFFFFF00u); // top left
    EXPECT_EQ(pixels[33 * 64 + 46], 0xFF0000FFu); // top right
    EXPECT_EQ(pixels[46 * 64 + 33], 0xFF0000FFu); // bottom left
    EXPECT_EQ(pixels[30 * 64 + 33], 0xFF000000u);
    m_Device->SetTexture(0, nullptr);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

// Both ways of leaving the back buffer alone: a skipped fill still hands every draw to the driver,
// dropped draws hand it none; either way render targets are drawn in full.
TEST_F(GlDeviceTest, SkippedOrDroppedBackBufferDrawsLeaveItsPixelsAndStillDrawRenderTargets)
{
    auto* device = dynamic_cast<CGlDevice*>(m_Device);
    ASSERT_NE(device, nullptr);
    SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
    IDirect3DTexture9* target = MakeRenderTarget(16, 16);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetRenderTarget(0, &backBuffer);
    const RECT rect{0, 0, 8, 8};
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "fill skipped");
        m_Device->BeginScene();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0);
        m_Device->EndScene();

        // Clears and draws into the back buffer change nothing; a render target fills.
        if (dropped)
            device->SetBackBufferDrawsDropped(true);
        else
            device->SetBackBufferFillSkipped(true);
        m_Device->BeginScene();
        const u64 drawsBefore = device->GetGlDrawCount();
        EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 0, 0), D3D_OK);
        EXPECT_EQ(m_Device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 0, 0), D3D_OK);
        Draw(Quad(-0.5f, -0.5f, 31.5f, 63.5f, 0xFF00FF00));
        EXPECT_EQ(device->GetGlDrawCount() - drawsBefore, dropped ? 0u : 1u);
        m_Device->SetRenderTarget(0, surface);
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 0, 0);
        Draw(Quad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFF00));
        m_Device->SetRenderTarget(0, backBuffer);
        Draw(Quad(-0.5f, -0.5f, 31.5f, 63.5f, 0xFFFF0000));
        m_Device->EndScene();
        std::vector<DWORD> pixels = ReadBackBuffer();
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF102030u), 64 * 64);
        const std::vector<DWORD> texels = ReadTexture(target);
        EXPECT_EQ(texels[0], 0xFFFFFF00u);
        EXPECT_EQ(texels[15 * 16 + 15], 0xFF0000FFu);

        // Filled again: every pixel of a whole-window draw and of a clear rectangle.
        device->SetBackBufferDrawsDropped(false);
        device->SetBackBufferFillSkipped(false);
        m_Device->BeginScene();
        Draw(Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00));
        m_Device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 0, 0);
        m_Device->EndScene();
        pixels = ReadBackBuffer();
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF00FF00u), 64 * 64 - 64);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu), 64);
    }
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlDeviceTest, BindingsHoldReferences)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(m_Device->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u) << "SetTexture adds a reference";
    texture->Release();
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    EXPECT_EQ(texture->Release(), 2u) << "the surface holds the texture";
    EXPECT_EQ(surface->Release(), 1u);
    // Released while bound: still drawable until unbound.
    m_Device->BeginScene();
    Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF));
    m_Device->EndScene();
    EXPECT_EQ(m_Device->SetTexture(0, nullptr), D3D_OK);

    IDirect3DSurface9* a = nullptr;
    IDirect3DSurface9* b = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &a);
    m_Device->GetRenderTarget(0, &b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Release(), 1u);
    EXPECT_EQ(b->Release(), 0u);
}

TEST_F(GlDeviceTest, ResetRefusesWhileDefaultPoolObjectsAreHeld)
{
    const DWORD texel = 0xFF204060;
    IDirect3DTexture9* managed = MakeTexture(1, 1, D3DFMT_A8R8G8B8, &texel, 4);
    IDirect3DTexture9* target = MakeRenderTarget(8, 8);
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);

    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_Device->Reset(&m_Params), D3DERR_INVALIDCALL);
    // A refused Reset leaves the device lost, waiting for another Reset.
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    target->Release();
    EXPECT_EQ(m_Device->Reset(&m_Params), D3DERR_INVALIDCALL) << "the back buffer is still held";
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    backBuffer->Release();
    // A bound render target belongs to the device, not the application.
    IDirect3DTexture9* bound = MakeRenderTarget(8, 8);
    IDirect3DSurface9* surface = nullptr;
    bound->GetSurfaceLevel(0, &surface);
    m_Device->SetRenderTarget(0, surface);
    surface->Release();
    bound->Release();
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    ASSERT_EQ(m_Device->Reset(&m_Params), D3D_OK);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK);

    // States are back to their defaults (no blending, stage 0 modulates, FVF unset), the render
    // target is the back buffer, and the managed texture kept its pixels.
    m_Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
    m_Device->SetTexture(0, managed);
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0);
    Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FFFFFF));
    m_Device->EndScene();
    EXPECT_EQ(ReadBackBuffer()[1], 0xFF204060u);
    m_Device->SetTexture(0, nullptr);
    EXPECT_EQ(managed->Release(), 0u);
}

TEST_F(GlDeviceTest, InjectedLossIsReportedUntilReset)
{
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK);
    ASSERT_TRUE(SimulateDeviceLoss(m_Device));
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(m_Device->Reset(&m_Params), D3D_OK);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_FALSE(SimulateDeviceLoss(nullptr));
}

TEST_F(GlDeviceTest, PresentScalesToTheWindowAndEventQueriesFinish)
{
    // A windowed back buffer of another size than the window is stretched over it.
    D3DPRESENT_PARAMETERS params = m_Params;
    params.BackBufferWidth = 100;
    params.BackBufferHeight = 30;
    ASSERT_EQ(m_Device->Reset(&params), D3D_OK);
    SetupStates();
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 0, 0);
    // Red over the top-left quarter of the back buffer, blue over its bottom-right quarter.
    Draw(Quad(-0.5f, -0.5f, 49.5f, 14.5f, 0xFFFF0000));
    Draw(Quad(49.5f, 14.5f, 99.5f, 29.5f, 0xFF0000FF));
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL) << "inside a scene";
    m_Device->EndScene();
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The 100 x 30 picture covers the whole 64 x 64 window, upright: each quarter of the back
    // buffer is a 32 x 32 quarter of the window (away from the filtered seams).
    std::vector<DWORD> window;
    UINT windowWidth = 0, windowHeight = 0;
    ASSERT_TRUE(ReadPresentedPixels(m_Device, window, windowWidth, windowHeight));
    ASSERT_EQ(windowWidth, 64u);
    ASSERT_EQ(windowHeight, 64u);
    const struct
    {
        int x, y;
        DWORD colour;
    } samples[] = {{1, 1, 0xFFFF0000}, {29, 29, 0xFFFF0000}, {34, 34, 0xFF0000FF}, {62, 62, 0xFF0000FF},
                   {62, 1, 0xFF00FF00}, {1, 62, 0xFF00FF00}, {34, 29, 0xFF00FF00}, {29, 34, 0xFF00FF00}};
    for (const auto& s : samples)
        EXPECT_TRUE(Near(window[size_t(s.y) * 64 + size_t(s.x)], s.colour, 2)) << "at " << s.x << ", " << s.y;
    BYTE done = 0;
    HRESULT hr;
    while ((hr = query->GetData(&done, 1, D3DGETDATA_FLUSH)) == S_FALSE) {
    }
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(query->Release(), 0u);
    EXPECT_EQ(m_Device->CreateQuery(D3DQUERYTYPE(4), &query), D3DERR_NOTAVAILABLE);
    // Windowed with no size given: the back buffer follows the window.
    params.BackBufferWidth = params.BackBufferHeight = 0;
    ASSERT_EQ(m_Device->Reset(&params), D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 64u);
    EXPECT_EQ(params.BackBufferHeight, 64u);
}

TEST_F(GlDeviceTest, FullScreenKeepsTheRequestedBackBufferSize)
{
    D3DPRESENT_PARAMETERS params = m_Params;
    params.Windowed = 0;
    params.BackBufferWidth = 320;
    params.BackBufferHeight = 200;
    ASSERT_EQ(m_Device->Reset(&params), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 200u);
    EXPECT_EQ(m_Device->TestCooperativeLevel(), D3D_OK) << "no display change, no loss";
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    params.Windowed = 1;
    params.BackBufferWidth = params.BackBufferHeight = 0;
    EXPECT_EQ(m_Device->Reset(&params), D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 64u) << "the window's size is filled in";
    params.Windowed = 0;
    params.BackBufferWidth = params.BackBufferHeight = 0;
    EXPECT_EQ(m_Device->Reset(&params), D3DERR_INVALIDCALL) << "full screen needs a size";
}

// Full screen at the window's own size needs no scaling: the back buffer is the window itself,
// upright both when read back and when presented, and no second picture is kept.
TEST_F(GlDeviceTest, FullScreenAtTheWindowsSizeDrawsIntoTheWindowDirectly)
{
    D3DPRESENT_PARAMETERS params = m_Params;
    params.Windowed = 0;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 64;
    ASSERT_EQ(m_Device->Reset(&params), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    EXPECT_TRUE(static_cast<CGlBackBuffer*>(backBuffer)->IsDirect());
    backBuffer->Release();
    SetupStates();
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 0, 0);
    Draw(Quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFF0000));
    m_Device->EndScene();
    const std::vector<DWORD> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[5 * 64 + 5], 0xFFFF0000u);
    EXPECT_EQ(pixels[60 * 64 + 60], 0xFF00FF00u);
    EXPECT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<DWORD> window;
    UINT windowWidth = 0, windowHeight = 0;
    ASSERT_TRUE(ReadPresentedPixels(m_Device, window, windowWidth, windowHeight));
    ASSERT_EQ(windowWidth, 64u);
    ASSERT_EQ(windowHeight, 64u);
    EXPECT_TRUE(Near(window[5 * 64 + 5], 0xFFFF0000, 2));
    EXPECT_TRUE(Near(window[60 * 64 + 60], 0xFF00FF00, 2));
    // Another size is scaled through a picture of its own.
    params.BackBufferWidth = 32;
    ASSERT_EQ(m_Device->Reset(&params), D3D_OK);
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    EXPECT_FALSE(static_cast<CGlBackBuffer*>(backBuffer)->IsDirect());
    backBuffer->Release();
}

TEST_F(GlDeviceTest, DisplayModesAndCaps)
{
    const UINT count = m_D3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    ASSERT_GT(count, 0u);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(m_D3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        EXPECT_GT(mode.Width, 0u);
        EXPECT_GT(mode.Height, 0u);
    }
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(m_D3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, count, &mode), D3DERR_INVALIDCALL);

    // The window layer lists the same modes, and the desktop's size is one of them, so that a
    // full-screen request at the desktop size finds its mode (offscreen too).
    DEVMODEW desktop;
    ASSERT_TRUE(EnumDisplaySettingsExW(nullptr, ENUM_CURRENT_SETTINGS, &desktop, 0));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), static_cast<s32>(desktop.dmPelsWidth));
    bool desktopListed = false;
    for (UINT i = 0; i < count; ++i) {
        ASSERT_EQ(m_D3D->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        DEVMODEW listed;
        ASSERT_TRUE(EnumDisplaySettingsExW(nullptr, i, &listed, 0));
        EXPECT_EQ(listed.dmPelsWidth, mode.Width);
        EXPECT_EQ(listed.dmPelsHeight, mode.Height);
        desktopListed = desktopListed || (mode.Width == desktop.dmPelsWidth && mode.Height == desktop.dmPelsHeight);
    }
    EXPECT_TRUE(desktopListed) << desktop.dmPelsWidth << "x" << desktop.dmPelsHeight;
    DEVMODEW past;
    EXPECT_FALSE(EnumDisplaySettingsExW(nullptr, count, &past, 0));
    D3DCAPS9 caps{};
    EXPECT_EQ(m_D3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
}

TEST(GlDeviceCreation, AWindowWithoutOpenGlFailsWithOneLogLine)
{
    HWND window = CreateSdlWindow("plain", 32, 32, false, false);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    g_LogLines.clear();
    SetLogSink(CollectLog);
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &params, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(g_LogLines.size(), 1u);
    EXPECT_NE(g_LogLines[0].find("graphics: CreateDevice failed"), std::string::npos) << g_LogLines[0];
    // A frame without a device asks again, each frame: the same failure says nothing more. Another
    // window's is told anew.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &params, &device),
                  D3DERR_NOTAVAILABLE);
    EXPECT_EQ(g_LogLines.size(), 1u);
    HWND another = CreateSdlWindow("plain", 32, 32, false, false);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, another, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &params, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(g_LogLines.size(), 2u);
    SetLogSink(nullptr);
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params, &device),
              D3DERR_INVALIDCALL);
    d3d->Release();
    DestroySdlWindow(another);
    DestroySdlWindow(window);
}

} // namespace
} // namespace lv::platform::test
