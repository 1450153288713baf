/*
 * Lays out the guide button from the screen size and shows its normal or hovered clip there. Moves
 * change the look only when the hover changes, a click in the rectangle goes to the main menu's
 * guide opener, and the two page indices are written and read as two 32-bit values.
 */
#include "game/hud/HudGuide.h"

#include "anim/Clip.h"
#include "core/MessageBox.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/hud/Hud.h"
#include "graphics/FontManager.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "sound/AudioManager.h"

namespace game {

CHudGuide::CHudGuide() : m_Clip(std::make_unique<CClip>())
{
    m_Image = lv::graphics::CTextureManager::Instance().GetImage("windows_button");
    if (!m_Image)
        lv::core::ShowMessageBoxF("Error", "Can't load texture '%s'.", "windows_button");
    m_Font = lv::core::CFontManager::Instance()->FindFont("font_14");
    if (!m_Font)
        lv::core::ShowMessageBoxF("Error", "Can't load font '%s'.", "font_14");
    Layout();
}

CHudGuide::~CHudGuide()
{
    lv::sound::GetAudioManager().Play("gui_map_open");
    m_Hovered = false;
    LoadButtonClip();
}

void CHudGuide::Layout()
{
    const CPoint2i screen = CHud::GetScreenSize();
    // On a 1024×768 screen the rectangle is (844, 708, 60, 60).
    m_Rect = CIntRect(screen.X - 180, screen.Y - 60, 60, 60);
    LoadButtonClip();
}

void CHudGuide::LoadButtonClip()
{
    // A missing look leaves the clip empty, unreported.
    m_Clip->Load(m_Hovered ? "guide_over" : "guide_normal", true);
    // The horizontal argument is the rectangle's middle: 1024 - 150 = 874 = 844 + 30.
    CHud::PlaceClipOnBottom(*m_Clip, static_cast<float>(CHud::GetScreenSize().X - 150));
}

void CHudGuide::SetAlpha(u16 alpha)
{
    CHud::SetClipAlpha(*m_Clip, alpha);
}

void CHudGuide::Update()
{
    m_Clip->Update();
}

void CHudGuide::Draw(lv::graphics::CRenderer& renderer)
{
    m_Clip->Draw(renderer);
}

bool CHudGuide::OnMouseMove(const CVector2& point)
{
    if (m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y))) {
        // Reloading only on a change keeps the clip from restarting on every move; the hand cursor
        // is set on each move inside.
        if (!m_Hovered) {
            m_Hovered = true;
            LoadButtonClip();
        }
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kHand);
        return true;
    }
    if (m_Hovered) {
        m_Hovered = false;
        LoadButtonClip();
    }
    return false;
}

bool CHudGuide::OnClick(const CVector2& point)
{
    if (!m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y)))
        return false;
    return CMainMenuWindow::OpenGuideSetting();
}

void CHudGuide::Save(qe::CBinaryWriter& writer)
{
    writer.WriteInt32(m_Page);
    writer.WriteInt32(m_SymbolPage);
}

bool CHudGuide::Load(qe::CBinaryReader& reader)
{
    const s32 page = reader.ReadInt32();
    const s32 symbolPage = reader.ReadInt32();
    // On a read error the stored pages are left as they were.
    if (reader.HasError())
        return false;
    SetPages(page, symbolPage);
    return true;
}

} // namespace game
