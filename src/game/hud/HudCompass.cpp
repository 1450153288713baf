/*
 * Shows the compass clip for its look at the bottom of the screen and lights it while the pointer
 * is over a fixed rectangle, setting the hand cursor; leaving the rectangle brings back the normal
 * look.
 */
#include "game/hud/HudCompass.h"

#include "anim/Clip.h"
#include "game/hud/Hud.h"
#include "gui/CursorManager.h"

namespace game {

// m_State starts as kStateNone, so this call is not skipped and loads "compas_normal".
CHudCompass::CHudCompass() : m_Clip(std::make_unique<CClip>())
{
    SetState(kStateNormal);
}

CHudCompass::~CHudCompass() = default;

void CHudCompass::SetState(s32 state)
{
    if (state == m_State)
        return;
    // Index 0 is kStateNone's empty name; a state outside 0 to 2 loads nothing and keeps the old
    // clip, but is still stored.
    static const char* const names[] = {"", "compas_normal", "compas_over"};
    if (state >= kStateNone && state <= kStateOver)
        m_Clip->Load(names[state], true);
    m_State = state;
    CHud::PlaceClipOnBottom(*m_Clip, m_Clip->GetRectSize().X / 2);
}

void CHudCompass::Update()
{
    m_Clip->Update();
}

void CHudCompass::Draw(lv::graphics::CRenderer& renderer)
{
    m_Clip->Draw(renderer);
}

bool CHudCompass::OnMouseMove(const CVector2& point)
{
    if (m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y))) {
        // The tutorial's own steps keep the look still, except the step that shows the map.
        const s32 step = CHud::GetTutorialStep();
        // At tutorial step 5 the look stays normal but the move is still consumed; step 2 or a
        // negative step lights it.
        if (step < 0 || step > 10 || step == 2) {
            SetState(kStateOver);
            lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
            cursors.SetHidden(false);
            cursors.SetCursor(lv::gui::CCursorManager::kHand);
        }
        return true;
    }
    if (m_State == kStateOver) {
        SetState(kStateNormal);
        return true;
    }
    return false;
}

void CHudCompass::SetAlpha(u16 alpha)
{
    CHud::SetClipAlpha(*m_Clip, alpha);
}

} // namespace game
