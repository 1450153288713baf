/*
 * Provides a gtest fixture that opens a real device through the Direct3D 9 interface on an SDL
 * window, then draws pre-transformed triangle lists and copies pixels back out. SetUp calls Open,
 * which creates the window, the interface object and the device, then applies SetupStates. Draw,
 * MakeTexture and MakeRenderTarget then act on m_Device, and ReadBackBuffer and ReadTexture return
 * 0xAARRGGBB vectors with rows packed tightly. TearDown calls Close, which expects both reference
 * counts to reach zero. ToRgba, operator<< and Near compare colours channel by channel, and
 * CollectLog gathers log lines into a global vector.
 */
#include "GlTestDevice.h"

#include "platform/SdlWindow.h"
#include "platform/d3d9/GlDevice.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace lv::platform::test {

// Shared by every test in the process and only appended to here, so a test that checks it has to
// clear it first.
std::vector<std::string> g_LogLines;

// The level is ignored. Channel "a" with text "b" is stored as "a: b".
void CollectLog(const char* channel, int, const char* text)
{
    g_LogLines.push_back(std::string(channel) + ": " + text);
}

// Corners a(x0,y0), b(x1,y0), c(x1,y1) and d(x0,y1) form triangles a-b-c and a-c-d, which share
// the diagonal a-c. Every vertex has Z 0, Rhw 1 and specular 0, and (u0,v0) is the texture
// coordinate at (x0,y0).
std::vector<Vertex> Quad(float x0, float y0, float x1, float y1, DWORD diffuse, float u0, float v0, float u1,
                         float v1)
{
    const Vertex a{x0, y0, 0, 1, diffuse, 0, u0, v0}, b{x1, y0, 0, 1, diffuse, 0, u1, v0};
    const Vertex c{x1, y1, 0, 1, diffuse, 0, u1, v1}, d{x0, y1, 0, 1, diffuse, 0, u0, v1};
    return {a, b, c, a, c, d};
}

// A failing ASSERT here only leaves Open early; the test body still runs, with the members that
// remain null.
void GlDeviceTest::Open(UINT width, UINT height)
{
    m_Width = width;
    m_Height = height;
    m_Window = CreateSdlWindow("test", int(width), int(height), false);
    ASSERT_NE(m_Window, nullptr);
    m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_D3D, nullptr);
    m_Params = {};
    m_Params.BackBufferFormat = D3DFMT_X8R8G8B8;
    m_Params.BackBufferCount = 1;
    m_Params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_Params.Windowed = 1;
    m_Params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    m_Params.BackBufferWidth = width;
    m_Params.BackBufferHeight = height;
    // The device draws into m_Window, and m_Params keeps the creation parameters, with the back
    // buffer the same size as the window.
    ASSERT_EQ(m_D3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_Window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &m_Params, &m_Device),
              D3D_OK);
    // Each test looks at the programs its own draws build; the first frame's put-off plain
    // programs are tested by themselves.
    if (auto* device = dynamic_cast<CGlDevice*>(m_Device))
        device->SetFirstFrameProgramsOnly(false);
    SetupStates();
}

// Close still works after an Open that stopped early, because null members are skipped. The device
// is released before the interface object, and each release must bring the count to zero, so every
// texture a test made must be released first.
void GlDeviceTest::Close()
{
    if (m_Device) {
        EXPECT_EQ(m_Device->Release(), 0u);
    }
    if (m_D3D) {
        EXPECT_EQ(m_D3D->Release(), 0u);
    }
    DestroySdlWindow(m_Window);
    m_Device = nullptr;
    m_D3D = nullptr;
    m_Window = nullptr;
}

void GlDeviceTest::SetupStates()
{
    // Source alpha against its inverse gives dst + (src - dst) * a / 255, so a = 128 mixes the two
    // colours about half and half.
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_Device->SetRenderState(D3DRS_LIGHTING, 0);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The flags list the fields in the same order as Vertex: four position floats, diffuse,
    // specular, then one U,V pair.
    m_Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
    // Stage 0 multiplies the texture by the diffuse colour for both colour and alpha, and
    // disabling stage 1 ends the cascade there.
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD s = 0; s < 2; ++s) {
        m_Device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        m_Device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        m_Device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_Device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
}

// Only the two factors change; blending stays enabled from SetupStates.
void GlDeviceTest::SetBlend(DWORD src, DWORD dest)
{
    m_Device->SetRenderState(D3DRS_DESTBLEND, dest);
    m_Device->SetRenderState(D3DRS_SRCBLEND, src);
}

void GlDeviceTest::Draw(const std::vector<Vertex>& vertices)
{
    // The primitive count is size / 3, so Quad's 6 vertices draw 2 triangles and any 1 or 2
    // leftover vertices are dropped.
    ASSERT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                        sizeof(Vertex)),
              D3D_OK);
}

// Copies row by row because the lock's Pitch can exceed Width * 4. At a width of 64, each row
// copies 256 bytes starting at y * Pitch.
std::vector<DWORD> GlDeviceTest::ReadBackBuffer()
{
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    std::vector<DWORD> pixels(size_t(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(pixels.data() + y * desc.Width, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * 4);
    surface->UnlockRect();
    surface->Release();
    return pixels;
}

// The copy ignores Pitch, so level must already be laid out in the lock's row stride. The caller
// owns the texture and must Release it before Close.
IDirect3DTexture9* GlDeviceTest::MakeTexture(UINT width, UINT height, D3DFORMAT format, const void* level,
                                             UINT levelBytes)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(m_Device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memcpy(locked.pBits, level, levelBytes);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

// A render-target texture in the default pool, returned without being locked; the caller releases
// it.
IDirect3DTexture9* GlDeviceTest::MakeRenderTarget(UINT width, UINT height)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(m_Device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      &texture, nullptr),
              D3D_OK);
    return texture;
}

// Reads level 0 only, at 4 bytes per pixel and row by row over Pitch, just as ReadBackBuffer does.
std::vector<DWORD> GlDeviceTest::ReadTexture(IDirect3DTexture9* texture)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::vector<DWORD> pixels(size_t(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(pixels.data() + y * desc.Width, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * 4);
    texture->UnlockRect(0);
    return pixels;
}

// 0x80FF2010 gives r 255, g 32, b 16 and a 128.
Rgba ToRgba(DWORD argb)
{
    return {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24)};
}

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(r " << c.R << ", g " << c.G << ", b " << c.B << ", a " << c.A << ")";
}

// 0xFF7F0000 against 0xFF800000 with tolerance 1 passes, because only red differs and only by 1. A
// failure prints both colours with operator<<.
testing::AssertionResult Near(DWORD actual, DWORD expected, int tolerance)
{
    const Rgba a = ToRgba(actual), e = ToRgba(expected);
    if (std::abs(a.R - e.R) <= tolerance && std::abs(a.G - e.G) <= tolerance && std::abs(a.B - e.B) <= tolerance &&
        std::abs(a.A - e.A) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " is not within " << tolerance << " of " << e;
}

} // namespace lv::platform::test
