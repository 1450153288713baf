#include "game/frontend/CrossPromotion.h"

#include "gui/BaseWidget.h"

namespace game {

bool CCrossPromotion::Attach(lv::gui::CBaseWidget* owner)
{
    if (!owner)
        return false;
    m_Owner = owner;
    if (const lv::gui::CBaseWidget::Ptr button = owner->FindChild(CFixedString("more_games_button"), false))
        button->SetFlags(lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled);
    m_Available = false;
    return false;
}

} // namespace game
