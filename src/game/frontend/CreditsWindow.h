#pragma once
// The credits window ("credits_window"), shown modally by the main menu: the clip "credits" plays
// in the middle of the design screen under the window, whose "back_btn" sits in the top right
// corner and closes it. The clip starts from its beginning each time the window is made.
#include "gui/Window.h"

#include <memory>

class CClip;

namespace game {

class CCreditsWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CCreditsWindow>;

    CCreditsWindow();
    ~CCreditsWindow() override;

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // The clip first, then the window's own pictures and the back button over it.
    void Draw(lv::graphics::CRenderer& renderer) override;
    // Advances the clip and nothing else.
    void Update() override;
    void OnActivate() override;

    // The back button in the screen's top-right corner, the clip in its middle.
    void Layout();

    // Null once the window has been closed.
    CClip* GetClip() const { return m_Clip.get(); }

private:
    std::unique_ptr<CClip> m_Clip;
};

} // namespace game
