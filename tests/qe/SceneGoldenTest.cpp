// The fixture scene drawn through a scene view on the real OpenGL layer and compared with
// tests/qe/golden/scene_view_fit.png (GAME_UPDATE_GOLDEN=1 writes the reference instead).
#include "../anim/AnimRenderSupport.h"
#include "support/GoldenImage.h"
#include "QuestFixture.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "platform/SdlWindow.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace lv::graphics;

namespace {

// Renderer host with a fixed 1024 by 768 client and desktop size. It reports every screen mode
// change as done and ignores screen areas, so the renderer sees one known size.
class CSceneWindowHost final : public CRendererHost
{
public:
    HWND GetWindowHandle() override { return m_Window; }
    void GetClientSize(s32& w, s32& h) override
    {
        w = 1024;
        h = 768;
    }
    bool GetDesktopSize(s32& w, s32& h) override
    {
        GetClientSize(w, h);
        return true;
    }
    bool SetScreenMode(bool, bool, s32, s32) override { return true; }
    void GetRequestedWindowSize(s32& w, s32& h) override { GetClientSize(w, h); }
    void SetScreenArea(const CFloatRect&, const CVector2&) override {}

    HWND m_Window = nullptr;
};

// Creates a w by h texture and fills it row by row with pixel(x, y) as 32-bit ARGB; returns null
// if the manager makes no texture.
template <typename F>
CTexture* MakeSceneTexture(u32 w, u32 h, F pixel)
{
    CTexture* t = CTextureManager::Instance().CreateTexture(w, h);
    if (!t)
        return nullptr;
    std::vector<u32> pixels(w * h);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            pixels[y * w + x] = pixel(x, y);
    t->UploadArgb(pixels.data());
    return t;
}

} // namespace

TEST(SceneGolden, FixtureSceneInAWorkAreaView)
{
    DeclareAnimTestImages();
    CSceneWindowHost host;
    host.m_Window = lv::platform::CreateSdlWindow("scene view test", 1024, 768, false);
    ASSERT_NE(host.m_Window, nullptr);
    // With no Direct3D factory and no device left over, SetMode below creates the device on the
    // OpenGL layer.
    lv::platform::SetDirect3DFactory(nullptr);
    GetGraphicsDevice().Release(false);
    std::vector<u32> pixels;
    u32 width = 0, height = 0;
    {
        CRenderer renderer;
        renderer.SetHost(&host);
        renderer.SetSourceSize(1024, 768);
        ASSERT_TRUE(renderer.SetMode(false, true, 1024, 768));
        ASSERT_NE(GetGraphicsDevice().GetDevice(), nullptr);

        qe::CQuestData data;
        ASSERT_TRUE(data.BuildFromXmlText(QuestFixtureXml()));
        std::unique_ptr<qe::CQuest> quest(data.CreateQuest("main", nullptr, nullptr));
        ASSERT_TRUE(quest);
        qe::CScene* hall = quest->FindScene("hall");
        // The declared images get textures made here: "pic" an arrow-like pattern that shows
        // turns and mirroring, "spark" a colour ramp stretched over the whole scene.
        CImageHandle* pic = hall->FindImageObject("door")->GetImage();
        CImageHandle* spark = hall->FindImageObject("floor")->GetImage();
        ASSERT_TRUE(pic && spark);
        const CKeptImage keptPic(*pic), keptSpark(*spark);
        // 40 by 20: white where x or y is below 4, dark grey where x is above 30, blue elsewhere,
        // all opaque.
        pic->BindTexture(MakeSceneTexture(40, 20, [](u32 x, u32 y) -> u32 {
            if (y < 4 || x < 4)
                return 0xFFFFFFFFu;
            return x > 30 ? 0xFF202020u : 0xFF40A0E0u;
        }));
        // 8 by 4: red rises by 30 per column and green by 60 per row, with blue fixed at 0x40 and
        // full alpha.
        spark->BindTexture(MakeSceneTexture(8, 4, [](u32 x, u32 y) -> u32 {
            return 0xFF000000u | (x * 30) << 16 | (y * 60) << 8 | 0x40;
        }));

        qe::CSceneView view;
        view.SetFitMode(qe::CSceneView::kFitWorkArea);
        view.SetViewSize(1024, 768);
        view.SetScene(hall);
        // The fit offset equals the work-area X of 171 that the fixture gives hall.
        ASSERT_EQ(view.GetOffsetX(), 171);

        ASSERT_TRUE(renderer.BeginFrame());
        renderer.FillQuad(CQuad(0, 0, 1024, 768), CColor(0xFF000000u));
        view.Update();
        view.Render(renderer);
        renderer.Flush();
        u32* read = nullptr;
        // ReadPixels hands back a buffer that the caller frees with std::free, so the pixels are
        // copied out first.
        ASSERT_TRUE(renderer.ReadPixels(read, width, height, CIntRect()));
        pixels.assign(read, read + width * height);
        std::free(read);
        renderer.EndFrame();
        view.SetScene(nullptr);
    }
    CTextureManager::Instance().ReleaseAllDeviceTextures();
    GetGraphicsDevice().Release(false);
    lv::platform::DestroySdlWindow(host.m_Window);
    // Sizes are asserted only after cleanup, so a failing assertion can't skip the release of
    // textures, device and window.
    ASSERT_EQ(width, 1024u);
    ASSERT_EQ(height, 768u);
    // Compared with the golden image in the folder next to this source file.
    testsupport::ExpectGoldenImage(testsupport::GoldenFolder(__FILE__), "scene_view_fit",
                                   width, height, pixels);
}
