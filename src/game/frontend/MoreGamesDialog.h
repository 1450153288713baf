#pragma once
// The more-games dialog ("more_games_dialog"): draws the cross-promotion picture at (20, 20)
// under its own widgets and tells its listener, the main menu, when a link region is pressed
// ("more_games_dialog_open_link", on the press of any button) or its "button_close" is
// ("more_games_dialog_destroyed"). The menu closes it; it never closes itself.
#include "gui/Window.h"

namespace lv::graphics {
class CImageHandle;
}

namespace game {

class CCrossPromotionLinks;

class CMoreGamesDialog : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CMoreGamesDialog>;

    // Neither the table nor the picture is owned. Without its window in the settings the dialog
    // stays empty and has no close button.
    CMoreGamesDialog(CCrossPromotionLinks* links, lv::graphics::CImageHandle* picture);
    ~CMoreGamesDialog() override;

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // The window's own handling first (its children); otherwise a press inside a link region
    // selects that link and is reported (in the hit-tested pass only). A press outside every
    // region is not handled.
    bool OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    void Draw(lv::graphics::CRenderer& renderer) override;

    lv::gui::CBaseWidget* GetCloseButton() const { return m_CloseButton; }

private:
    lv::gui::CBaseWidget* m_CloseButton = nullptr;
    lv::graphics::CImageHandle* m_Picture;
    CCrossPromotionLinks* m_Links;
};

} // namespace game
