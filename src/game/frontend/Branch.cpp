/*
 * Runs the splash as a widget. The constructor loads each logo picture into a queue of records,
 * and ShowNextLogo puts the front usable one into the child image widget. Update fades that logo
 * by the frame time and moves on to the next when its duration is over, and a click drops the
 * front logo early. Once the queue is empty, Finish hides the image and sets m_Finished, after
 * which Update and Draw do nothing.
 */
#include "game/frontend/Branch.h"

#include "core/Color.h"
#include "core/Quad.h"
#include "core/TimeSystem.h"
#include "game/frontend/PictureFile.h"
#include "game/play/GameWindow.h"
#include "graphics/Renderer.h"
#include "gui/GuiServices.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace game {

namespace {

// A frame longer than this advances the splash by only 100 ms, so one slow frame cannot skip a
// whole logo.
constexpr s32 kMaxSplashFrameMs = 100;
constexpr u32 kSkipLockMs = 500;
constexpr u32 kFirstLogoDuration = 4000;
constexpr u32 kFirstLogoFade = 2000;
constexpr u32 kLogoDuration = 5000;
constexpr u32 kLogoFade = 1000;

const char* const kLogoPictures[] = {"branch/logo1.jpg", "branch/logo2.jpg", "branch/logo3.jpg",
                                     "branch/logo4.jpg", "branch/logo5.jpg"};

} // namespace

CBranch::CBranch() : lv::gui::CWidget(CFixedString("branch"), 0, EvMouseMove | EvMouseDown | EvMouseUp | EvDoubleClick)
{
    m_Image = new lv::gui::CImageWidget();
    AddChild(m_Image);
    bool first = true;
    // The first flag goes with the first path, not the first picture that loads: if logo1 cannot
    // be loaded, no logo gets the longer first timing.
    for (const char* picture : kLogoPictures) {
        AddLogo(picture, first);
        first = false;
    }
    ShowNextLogo();
}

CBranch::~CBranch()
{
    // The image widget is released before the logo records whose sprites were given to it.
    m_Image.reset();
    m_Logos.clear();
}

void CBranch::AddLogo(const char* path, bool first)
{
    SLogo logo;
    logo.Image = LoadPictureFile(path);
    if (!logo.Image)
        return;
    logo.Sprite = std::make_unique<lv::graphics::CSprite>(logo.Image.get());
    logo.Timing.Duration = first ? kFirstLogoDuration : kLogoDuration;
    logo.Timing.Fade = first ? kFirstLogoFade : kLogoFade;
    m_Logos.push_back(std::move(logo));
}

void CBranch::PrefetchLogos()
{
    PrefetchPictureFiles(std::vector<std::string>(std::begin(kLogoPictures), std::end(kLogoPictures)));
}

void CBranch::ShowNextLogo()
{
    // Logos whose picture has no texture, or is 2 pixels wide or less, are dropped here, so after
    // this loop the front of a non-empty queue can be shown.
    while (!m_Logos.empty()) {
        const SLogo& logo = m_Logos.front();
        m_Image->SetImage(*logo.Sprite);
        m_Image->SetColor(CColor::CColorArgb(0, 255, 255, 255));
        if (logo.Image->GetTexture() && logo.Image->GetWidth() > 2)
            break;
        m_Logos.pop_front();
    }
    if (m_Logos.empty()) {
        // The dropped records took their pictures with them: show none.
        m_Image->SetImage(lv::graphics::CSprite());
    } else {
        const float width = m_Logos.front().Image->GetWidth();
        const float height = m_Logos.front().Image->GetHeight();
        m_Image->SetSize(width, height);
        const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
        // Example: on a 1024x768 screen, a 512x256 logo is placed at (256, 256).
        m_Image->SetPosition((screen.X - width) / 2, (screen.Y - height) / 2);
    }
    m_Elapsed = 0;
}

void CBranch::Finish()
{
    m_Image->SetColor(CColor(0u));
    m_Finished = true;
}

void CBranch::Update()
{
    lv::gui::CWidget::Update();
    if (m_Finished)
        return;
    if (m_Logos.empty()) {
        Finish();
        return;
    }
    const s32 dt = std::clamp(CGameWindow::GetClock().GetFrameDelta(), 0, kMaxSplashFrameMs);
    m_SinceSkip += static_cast<u32>(dt);
    m_Elapsed += static_cast<float>(dt);
    const LogoTiming& timing = m_Logos.front().Timing;
    // ShowNextLogo also resets m_Elapsed. When the queue runs out, the next Update calls Finish.
    if (m_Elapsed >= static_cast<float>(timing.Duration)) {
        m_Elapsed = 0;
        m_Logos.pop_front();
        ShowNextLogo();
        return;
    }
    const float duration = static_cast<float>(timing.Duration);
    const float fade = static_cast<float>(timing.Fade);
    float alpha = 255;
    // Example: the first logo (4000 ms with 2000 ms fades) has alpha 127 after 1000 ms and reaches
    // full alpha only at 2000 ms. A later logo (5000 / 1000) is back at 127 at 4500 ms on its way
    // out.
    if (m_Elapsed < fade)
        alpha = m_Elapsed * 255 / fade;
    else if (m_Elapsed > duration - fade)
        alpha = 255 - (m_Elapsed - (duration - fade)) * 255 / fade;
    m_Image->SetColor(CColor::CColorArgb(std::clamp(static_cast<s32>(alpha), 0, 255), 255, 255, 255));
}

void CBranch::Draw(lv::graphics::CRenderer& renderer)
{
    if (m_Finished)
        return;
    renderer.SetColor(CColor(0xFFFFFFFFu));
    const CVector2 size = GetSize();
    // A black quad covers the whole widget before the children are drawn, so nothing behind the
    // splash shows through.
    renderer.FillQuad(CQuad(0, 0, size.X, size.Y), CColor(0xFF000000u));
    lv::gui::CWidget::Draw(renderer);
}

void CBranch::SetListener(lv::gui::CBaseWidget* listener)
{
    lv::gui::CWidget::SetListener(listener);
    if (listener) {
        SetPosition(0, 0);
        const CVector2 size = listener->GetSize();
        SetSize(size.X, size.Y);
    }
}

// Moves, releases and double clicks are all answered with true, so the splash claims them.
bool CBranch::OnMouseMove(const CPoint2i&, s32, u8)
{
    return true;
}

bool CBranch::OnMouseUp(const CPoint2i&, s32, s32, u8)
{
    return true;
}

bool CBranch::OnMouseDoubleClick(const CPoint2i&, s32, u8)
{
    return true;
}

bool CBranch::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    // A click that a child handles is swallowed without a skip. So is one within 500 ms of the
    // start or the last skip; m_SinceSkip starts at 0, so the first 500 ms are locked.
    if (lv::gui::CWidget::OnMouseDown(point, button, keyFlags, pass) || m_SinceSkip <= kSkipLockMs)
        return true;
    if (m_Logos.empty()) {
        Finish();
        return true;
    }
    m_Logos.pop_front();
    ShowNextLogo();
    m_SinceSkip = 0;
    return true;
}

} // namespace game
