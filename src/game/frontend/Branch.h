#pragma once
// The start-up splash: covers its window with black and shows the logo pictures one after
// another, each fading in and out. A click skips to the next logo once 500 ms have passed since
// the start or the last skip. The first main menu of a run shows it and drops it once finished.
#include "graphics/ImageHandle.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/Widget.h"

#include <list>
#include <memory>

namespace game {

class CBranch : public lv::gui::CWidget
{
public:
    using Ptr = boost::intrusive_ptr<CBranch>;

    // How long a logo stays and how long it fades in and out; a new record starts at 1000 / 200.
    struct LogoTiming
    {
        u32 Duration = 1000;
        u32 Fade = 200;
    };
    // One queued logo: its timing and the picture, decoded into a texture of its own.
    struct SLogo
    {
        LogoTiming Timing;
        std::unique_ptr<lv::graphics::CImageHandle> Image;
        std::unique_ptr<lv::graphics::CSprite> Sprite;
    };

    // Queues "branch/logo1.jpg" to "branch/logo5.jpg" and shows the first usable one.
    CBranch();
    ~CBranch() override;

    bool IsFinished() const { return m_Finished; }

    bool OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass) override;
    bool OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    bool OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    bool OnMouseDoubleClick(const CPoint2i& point, s32 keyFlags, u8 pass) override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    void Update() override;
    // Covers the listener: position (0, 0) and the listener's size.
    void SetListener(lv::gui::CBaseWidget* listener) override;

    // Queues a picture; one that cannot be read or is no more than 2 pixels wide or high is
    // left out. The first logo stays 4000 ms with 2000 ms fades, the others 5000 / 1000.
    void AddLogo(const char* path, bool first);
    // Has the logo pictures decoded on the thread pool ahead of the splash (PrefetchPictureFiles).
    static void PrefetchLogos();
    // Shows the front of the queue at alpha 0, centred on the design screen.
    void ShowNextLogo();

    // What the splash shows now (tests).
    size_t GetLogoCount() const { return m_Logos.size(); }
    const LogoTiming* GetCurrentTiming() const { return m_Logos.empty() ? nullptr : &m_Logos.front().Timing; }
    float GetElapsed() const { return m_Elapsed; }
    lv::gui::CImageWidget* GetImage() const { return m_Image.get(); }

private:
    void Finish();

    std::list<SLogo> m_Logos;
    lv::gui::CImageWidget::Ptr m_Image;
    float m_Elapsed = 0;
    bool m_Finished = false;
    u32 m_SinceSkip = 0;
};

} // namespace game
