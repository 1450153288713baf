#pragma once
// Front-end windows stand in the middle of the design screen whatever the position of the window
// they are shown over: parent is that window's position, which the window's own position is
// relative to.
#include "core/Vector2.h"
#include "gui/BaseWidget.h"
#include "gui/GuiServices.h"

namespace game {

inline void CentreOnDesignScreen(lv::gui::CBaseWidget& window, const CVector2& parent)
{
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    const CVector2 size = window.GetSize();
    window.SetPosition((static_cast<float>(screen.X) - size.X) / 2 - parent.X,
                       (static_cast<float>(screen.Y) - size.Y) / 2 - parent.Y);
}

} // namespace game
