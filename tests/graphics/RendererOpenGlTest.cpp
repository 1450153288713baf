// Clipping through the whole path: renderer, render state, batch and the OpenGL device, read back
// from the back buffer under SDL's offscreen driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BlendMode.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Renderer.h"
#include "graphics/RendererHost.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "platform/SdlWindow.h"

using namespace lv::graphics;

namespace {

// One degree in radians.
constexpr float kDegree = 3.14159265358979f / 180;

class CFixedHost final : public CRendererHost
{
public:
    HWND m_Window = nullptr;
    HWND GetWindowHandle() override { return m_Window; }
    void GetClientSize(s32& w, s32& h) override
    {
        w = 800;
        h = 600;
    }
    bool GetDesktopSize(s32& w, s32& h) override
    {
        GetClientSize(w, h);
        return true;
    }
    bool SetScreenMode(bool, bool, s32, s32) override { return true; }
    void GetRequestedWindowSize(s32& w, s32& h) override { GetClientSize(w, h); }
    void SetScreenArea(const CFloatRect&, const CVector2&) override {}
};

// Turns by an angle (radians) about a point.
CMatrix3 TurnAbout(float angle, float cx, float cy)
{
    CMatrix3 to, rot, back, a, b;
    CMatrix3::MakeTranslation(to, -cx, -cy);
    CMatrix3::MakeRotation(rot, angle);
    CMatrix3::MakeTranslation(back, cx, cy);
    to.Multiply(a, rot);
    a.Multiply(b, back);
    return b;
}

// An 800 x 600 design drawn 1:1 on an 800 x 600 back buffer, one frame open, cleared to black.
class RendererOpenGl : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Host.m_Window = lv::platform::CreateSdlWindow("renderer test", 800, 600, false);
        ASSERT_NE(m_Host.m_Window, nullptr);
        lv::platform::SetDirect3DFactory(nullptr);
        GetGraphicsDevice().Release(false);
        m_Renderer = std::make_unique<CRenderer>();
        m_Renderer->SetHost(&m_Host);
        m_Renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(m_Renderer->SetMode(false, true, 800, 600));
        ASSERT_NE(GetGraphicsDevice().GetDevice(), nullptr);
        ASSERT_TRUE(m_Renderer->BeginFrame());
    }
    void TearDown() override
    {
        if (m_Renderer)
            m_Renderer->EndFrame();
        m_Renderer.reset();
        lv::platform::DestroySdlWindow(m_Host.m_Window);
    }
    // Red channel of every back-buffer pixel, rows top first.
    std::vector<u32> RedChannel()
    {
        m_Renderer->Flush();
        u32* pixels = nullptr;
        u32 w = 0, h = 0;
        EXPECT_TRUE(m_Renderer->ReadPixels(pixels, w, h, CIntRect()));
        std::vector<u32> red;
        for (u32 i = 0; pixels && i < w * h; ++i)
            red.push_back((pixels[i] >> 16) & 0xFF);
        std::free(pixels);
        return red;
    }

    // Every back-buffer pixel, 0xAARRGGBB, rows top first.
    std::vector<u32> Pixels()
    {
        m_Renderer->Flush();
        u32* pixels = nullptr;
        u32 w = 0, h = 0;
        EXPECT_TRUE(m_Renderer->ReadPixels(pixels, w, h, CIntRect()));
        std::vector<u32> out(pixels, pixels ? pixels + size_t(w) * h : pixels);
        std::free(pixels);
        return out;
    }

    CFixedHost m_Host;
    std::unique_ptr<CRenderer> m_Renderer;
};

} // namespace

TEST_F(RendererOpenGl, AFillOfTheWholeTargetGivesThePixelsOfTheSameFillDrawnInParts)
{
    // Each fill over a picture of two rectangles, once whole and once as two halves that each
    // leave part of the target uncovered: the pixels agree, whichever way the device draws it.
    const struct
    {
        const char* What;
        CFloatRect Area;
        u32 Colour;
        s32 Blend;
    } cases[] = {
        {"opaque, exactly the target", {0, 0, 800, 600}, 0xFF336699u, BlendNormal},
        {"opaque, beyond the target", {-10.5f, -3, 830, 610}, 0xFF102030u, BlendNormal},
        {"opaque, without blending", {0, 0, 800, 600}, 0xFFC08040u, BlendNone},
        {"one pixel short", {0, 0, 799, 600}, 0xFF336699u, BlendNormal},
        {"translucent", {0, 0, 800, 600}, 0x80FFFFFFu, BlendNormal},
        {"added", {0, 0, 800, 600}, 0xFF202020u, BlendAdditive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<u32> drawn[2];
        for (int parts = 1; parts <= 2; ++parts) {
            m_Renderer->Clear(CColor(0xFF000000u));
            m_Renderer->FillQuad(CQuad(100, 100, 200, 150), CColor(0xFFFF0000u));
            m_Renderer->FillQuad(CQuad(500, 300, 250, 250), CColor(0x8000FF00u));
            // The fill goes to the device on its own, as the splash's cover does.
            m_Renderer->Flush();
            m_Renderer->PushBlendMode();
            m_Renderer->SetBlendMode(c.Blend);
            const CFloatRect& a = c.Area;
            if (parts == 1) {
                m_Renderer->FillQuad(CQuad(a.X, a.Y, a.Width, a.Height), CColor(c.Colour));
            } else {
                m_Renderer->FillQuad(CQuad(a.X, a.Y, a.Width / 2, a.Height), CColor(c.Colour));
                m_Renderer->FillQuad(CQuad(a.X + a.Width / 2, a.Y, a.Width / 2, a.Height), CColor(c.Colour));
            }
            m_Renderer->PopBlendMode();
            drawn[parts - 1] = Pixels();
        }
        ASSERT_EQ(drawn[0].size(), 800u * 600u);
        EXPECT_TRUE(drawn[0] == drawn[1]);
        const u32 last = drawn[0][599 * 800 + 799] & 0xFFFFFFu;
        if (std::string(c.What) == "one pixel short") {
            EXPECT_EQ(last, 0u) << "the last column keeps the picture";
        } else if (c.Blend != BlendAdditive && (c.Colour >> 24) == 255) {
            EXPECT_EQ(last, c.Colour & 0xFFFFFFu);
        }
    }
    // Into a render target, whose rows the device stores the other way up, and with a colour
    // that keeps its alpha there when drawn without blending.
    CTexture* target = CTextureManager::Instance().CreateRenderTarget(32, 32);
    ASSERT_NE(target, nullptr);
    for (const u32 colour : {0xFF336699u, 0x80336699u}) {
        std::vector<u32> drawn[2];
        for (int parts = 1; parts <= 2; ++parts) {
            m_Renderer->SetRenderTarget(target);
            m_Renderer->Clear(CColor(0x00000000u));
            m_Renderer->FillQuad(CQuad(4, 4, 10, 10), CColor(0xFFFF0000u));
            m_Renderer->Flush();
            m_Renderer->PushBlendMode();
            m_Renderer->SetBlendMode(BlendNone);
            if (parts == 1) {
                m_Renderer->FillQuad(CQuad(0, 0, 32, 32), CColor(colour));
            } else {
                m_Renderer->FillQuad(CQuad(0, 0, 16, 32), CColor(colour));
                m_Renderer->FillQuad(CQuad(16, 0, 16, 32), CColor(colour));
            }
            m_Renderer->PopBlendMode();
            m_Renderer->Flush();
            m_Renderer->SetRenderTarget(nullptr);
            target->AllocPixelCopy();
            target->ReadBack();
            drawn[parts - 1].assign(target->GetPixelCopy(), target->GetPixelCopy() + 32 * 32);
        }
        EXPECT_TRUE(drawn[0] == drawn[1]) << std::hex << colour;
        EXPECT_EQ(drawn[0][0], colour);
        EXPECT_EQ(drawn[0][32 * 32 - 1], colour);
    }
    target->ReleaseDeviceTexture();
}

TEST_F(RendererOpenGl, NearlyCoincidingRotatedClipsDrawTheirSharedArea)
{
    // A 377-pixel square turned by 225 degrees, and a child clipped to it: the same square turned
    // a little further and one pixel to the side in its turned frame.
    m_Renderer->PushTransform();
    m_Renderer->MultiplyTransform(TurnAbout(225 * kDegree, 400, 300));
    m_Renderer->IntersectClip(CQuad(400 - 188.5f, 300 - 188.5f, 377, 377));
    m_Renderer->MultiplyTransform(TurnAbout(0.0002f, 400, 300));
    m_Renderer->IntersectClip(CQuad(400 - 189.5f, 300 - 188.5f, 377, 377));
    m_Renderer->PopTransform();
    m_Renderer->FillQuad(CQuad(-100, -100, 1000, 800), CColor(0xFFFFFFFFu));
    u32 covered = 0;
    for (u32 red : RedChannel())
        covered += red > 127 ? 1 : 0;
    const float shared = 376.0f * 377.0f;
    EXPECT_NEAR(static_cast<float>(covered), shared, 0.01f * shared);
}

TEST_F(RendererOpenGl, ClippedTranslucentLinesCoverEachPixelOnce)
{
    // An axis-aligned clip and a rotated one; lines crossing their edges, half transparent.
    const struct
    {
        float angleDegrees;
        CVector2 from, to;
    } cases[] = {
        {0, {0, 250.25f}, {799, 250.25f}},
        {0, {150.25f, 0}, {500.25f, 599}},
        {20, {0, 300.25f}, {799, 300.25f}},
        {20, {400.25f, 0}, {400.25f, 599}},
        {45, {0, 0}, {799, 599}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angleDegrees << " degrees, line from " << c.from.X << ", " << c.from.Y);
        m_Renderer->Clear(CColor(0xFF000000u));
        m_Renderer->PushState();
        m_Renderer->PushTransform();
        m_Renderer->MultiplyTransform(TurnAbout(c.angleDegrees * kDegree, 400, 300));
        m_Renderer->IntersectClip(CQuad(250, 200, 300, 200));
        m_Renderer->PopTransform();
        m_Renderer->DrawLine(c.from, c.to, CColor(0x80FFFFFFu));
        m_Renderer->PopState();
        u32 drawn = 0, over = 0;
        for (u32 red : RedChannel()) {
            drawn += red > 0 ? 1 : 0;
            over += red > 0x82 ? 1 : 0;
        }
        EXPECT_GT(drawn, 100u);
        EXPECT_EQ(over, 0u) << "pixels blended more than once";
    }
}
