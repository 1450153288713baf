/*
 * Counts misses that follow closely on one another, and blocks the game for kDuration once a
 * streak reaches kStreakLength. While blocked, the cursor is hidden, the window's menu buttons and
 * the HUD's input are disabled, and a clip plays at the screen's centre with a sound. RegisterMiss
 * builds the streak and starts the punishment, Update advances and ends it, and Draw shows the
 * clip only while it is visible. End and the destructor both undo the blocking.
 */
#include "game/play/HogPunishment.h"

#include "anim/Clip.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "gui/CursorManager.h"
#include "sound/AudioManager.h"

namespace game {

CHogPunishment::CHogPunishment() = default;

// A round that goes while it punishes must not leave the cursor hidden or the game blocked.
CHogPunishment::~CHogPunishment()
{
    if (m_Active)
        SetGameBlocked(false);
}

void CHogPunishment::SetGameBlocked(bool blocked)
{
    // The cursor is hidden or shown even with no game window; the buttons and HUD input are only
    // changed when a window exists.
    lv::gui::CCursorManager::Instance().SetHidden(blocked);
    if (CGameWindow* window = CGameWindow::GetInstance()) {
        window->SetMenuButtonsDisabled(blocked);
        window->GetHud().SetInputBlocked(blocked);
    }
}

void CHogPunishment::RegisterMiss(s32 now)
{
    // A zero streak starts at 1 whatever m_LastMiss holds, so the first miss after construction or
    // End counts as 1; a gap strictly over kMaxGap also restarts it.
    if (m_Streak == 0 || now - m_LastMiss > kMaxGap) {
        m_Streak = 1;
    } else {
        ++m_Streak;
        // Equality, not >=, so further misses while the streak grows do not start the punishment
        // again; only End puts the streak back to 0.
        if (m_Streak == kStreakLength)
            Start(now);
    }
    m_LastMiss = now;
}

void CHogPunishment::Start(s32 now)
{
    SetGameBlocked(true);
    // Loaded on the first start after construction or End, since End releases the clip.
    if (!m_Clip) {
        m_Clip = std::make_unique<CClip>();
        m_Clip->Load("punishment", true);
    }
    const CPoint2i screen = CHud::GetScreenSize();
    // Halved as integers: a 1366 by 768 screen centres the clip at (683, 384).
    m_Clip->SetPosition(CVector2(static_cast<float>(screen.X / 2), static_cast<float>(screen.Y / 2)));
    m_Clip->SetTime(0);
    m_Clip->Play();
    m_Elapsed = 0;
    m_Start = now;
    m_Visible = true;
    m_Active = true;
    CGameWindow::GetAudio().Play("gui_punishment");
}

void CHogPunishment::Update(s32 frameDelta)
{
    if (!m_Active)
        return;
    // Time comes from summed frame deltas, not from m_Start; the first update whose total reaches
    // kDuration ends it.
    m_Elapsed += frameDelta;
    if (m_Clip)
        m_Clip->Update();
    if (m_Elapsed >= kDuration) {
        m_Visible = false;
        End();
    }
}

void CHogPunishment::Draw(lv::graphics::CRenderer& renderer)
{
    if (m_Visible && m_Clip)
        m_Clip->Draw(renderer);
}

void CHogPunishment::End()
{
    SetGameBlocked(false);
    m_Streak = 0;
    m_Active = false;
    m_Visible = false;
    m_Clip.reset();
}

} // namespace game
