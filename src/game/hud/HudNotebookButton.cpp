/*
 * Draws the notepad button with the HUD's corner artwork behind and in front of it, and moves it
 * between its looks. The state picks the button clip's name, so each SetState that changes the
 * state reloads the clips. SetNews, mouse moves, clicks and the new-message timer in Update all go
 * through SetState. Save and Load keep only the news flag.
 */
#include "game/hud/HudNotebookButton.h"

#include "anim/Clip.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"

#include <string>

namespace game {

namespace {

void PlaceInCorner(CClip& clip, const std::string& name)
{
    // Passes half the clip's width to PlaceClipOnBottom.
    clip.Load(name.c_str(), true);
    CHud::PlaceClipOnBottom(clip, clip.GetRectSize().X / 2);
}

} // namespace

CHudNotebookButton::CHudNotebookButton()
    : m_ButtonClip(std::make_unique<CClip>()), m_BackClip(std::make_unique<CClip>()),
      m_FrontClip(std::make_unique<CClip>())
{
    // m_State starts at kStateNone, so this call is not skipped and loads the clips. It must come
    // after the three clips are made, because LoadClips dereferences them.
    SetState(kStateNormal);
}

CHudNotebookButton::~CHudNotebookButton() = default;

void CHudNotebookButton::LoadClips()
{
    // Indexed by m_State, so the order must match EState. kStateNone maps to "", which leaves only
    // the style digit as the name.
    static const char* const names[] = {"",
                                        "notebook_normal_",
                                        "notebook_cursor_",
                                        "notebook_news_",
                                        "notebook_news_cursor_",
                                        "notebook_new_message_"};
    // The style variant is zero-based and the names count from 1. For example, variant 0 with
    // kStateNormal gives "notebook_normal_1".
    const std::string buttonLook = std::to_string(CHud::GetStyleVariant(0) + 1);
    const std::string frontLook = std::to_string(CHud::GetStyleVariant(1) + 1);
    PlaceInCorner(*m_ButtonClip, names[m_State] + buttonLook);
    PlaceInCorner(*m_BackClip, "hud_left_back");
    PlaceInCorner(*m_FrontClip, "hud_left_front_" + frontLook);
}

void CHudNotebookButton::SetState(s32 state)
{
    // Repeating the current state returns early, so it neither reloads the clips nor restarts the
    // new-message timer.
    if (state == m_State || state < kStateNone || state > kStateNewMessage)
        return;
    m_State = state;
    LoadClips();
    if (state == kStateNewMessage)
        m_NewMessageTime = kNewMessageTime;
}

void CHudNotebookButton::ReloadSkin()
{
    LoadClips();
}

void CHudNotebookButton::SetNews(bool news)
{
    m_News = news;
    if (news)
        SetState(kStateNewMessage);
}

void CHudNotebookButton::Update()
{
    m_BackClip->Update();
    m_FrontClip->Update();
    m_ButtonClip->Update();
    if (m_State == kStateOver || m_State == kStateNewsOver) {
        lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
        cursors.SetHidden(false);
        cursors.SetCursor(lv::gui::CCursorManager::kHand);
    }
    if (m_State == kStateNewMessage) {
        // The timer starts at 2900. At 16 ms per frame it reaches zero or below after 182 frames,
        // and the button then shows the news look.
        m_NewMessageTime -= CHud::GetClock().GetFrameDelta();
        if (m_NewMessageTime <= 0)
            SetState(kStateNews);
    }
}

void CHudNotebookButton::Draw(lv::graphics::CRenderer& renderer)
{
    m_BackClip->Draw(renderer);
    m_ButtonClip->Draw(renderer);
    m_FrontClip->Draw(renderer);
}

void CHudNotebookButton::SetAlpha(u16 alpha)
{
    CHud::SetClipAlpha(*m_BackClip, alpha);
    CHud::SetClipAlpha(*m_FrontClip, alpha);
    CHud::SetClipAlpha(*m_ButtonClip, alpha);
}

bool CHudNotebookButton::OnMouseMove(const CVector2& point)
{
    // Hover is ignored during the new-message animation, so moving the mouse cannot cut it short.
    if (m_State == kStateNewMessage)
        return false;
    if (m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y))) {
        SetState(m_News ? kStateNewsOver : kStateOver);
        return true;
    }
    SetState(m_News ? kStateNews : kStateNormal);
    return false;
}

bool CHudNotebookButton::OnClick(const CVector2& point)
{
    if (CHud::GetTutorialStep() >= 1 || !m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y)))
        return false;
    // Opening the notepad clears the news. A hovered news look stays until the next mouse move
    // picks the plain look.
    if (m_News) {
        m_News = false;
        if (m_State == kStateNewMessage)
            SetState(kStateNormal);
    }
    lv::gui::CCursorManager::Instance().SetHidden(false);
    // Without a HUD the click is still reported as handled.
    if (m_Hud) {
        m_Hud->GetNotepad().Open();
        m_Hud->PushMode(CHud::kModeNotepad);
    }
    return true;
}

void CHudNotebookButton::Save(qe::CBinaryWriter& writer)
{
    writer.WriteInt32(m_News ? 1 : 0);
}

bool CHudNotebookButton::Load(qe::CBinaryReader& reader)
{
    // On a read error m_News keeps its previous value.
    const s32 news = reader.ReadInt32();
    if (reader.HasError())
        return false;
    m_News = news != 0;
    return true;
}

} // namespace game
