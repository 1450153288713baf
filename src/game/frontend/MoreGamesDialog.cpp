/*
 * Builds its widgets from the settings' GUI window whose id is "more_games_dialog", using the GUI
 * templates, and keeps the close button it finds there. Drawing puts the unowned picture first so
 * the widgets cover it. Presses go to the children first and only then to the link table. Both the
 * close press and a link press are passed to the listener as events rather than acted on here.
 */
#include "game/frontend/MoreGamesDialog.h"

#include "core/Settings.h"
#include "game/frontend/CrossPromotion.h"
#include "game/frontend/CrossPromotionLinks.h"
#include "graphics/Renderer.h"
#include "gui/GuiServices.h"

#include <cstring>

namespace game {

namespace {

constexpr float kPictureLeft = 20;
constexpr float kPictureTop = 20;

} // namespace

CMoreGamesDialog::CMoreGamesDialog(CCrossPromotionLinks* links, lv::graphics::CImageHandle* picture)
    : m_Picture(picture), m_Links(links)
{
    const lv::core::CSettings* settings = lv::gui::CGuiServices::Instance().GetSettings();
    if (!settings)
        return;
    const lv::core::CSettingsGroup& gui = settings->GetChild("GUI", true);
    const lv::core::CSettingsGroup* node = gui.FindChildByAttribute("window", "id", "more_games_dialog", true);
    if (!node)
        return;
    LoadFromTemplate(*node, settings->GetChild("GUITemplates", true));
    m_CloseButton = FindChild(CFixedString("button_close"), false).get();
}

CMoreGamesDialog::~CMoreGamesDialog() = default;

void CMoreGamesDialog::Draw(lv::graphics::CRenderer& renderer)
{
    if (m_Picture)
        renderer.DrawImage(m_Picture, kPictureLeft, kPictureTop, static_cast<u32>(-1), CColor(0xFFFFFFFFu));
    lv::gui::CWindow::Draw(renderer);
}

void CMoreGamesDialog::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName || !sender || std::strcmp(eventName, "pressed") != 0)
        return;
    // The sender is matched by name, not by pointer, so any widget named like the close button
    // reports the close.
    if (m_CloseButton && sender->GetName().CompareText(m_CloseButton->GetName().GetText()) == 0)
        if (lv::gui::CBaseWidget* listener = GetListener())
            listener->OnEvent(CCrossPromotion::GetDestroyedEventName(), nullptr);
}

bool CMoreGamesDialog::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    // A child that takes the press keeps any link under it from being reported.
    if (lv::gui::CWindow::OnMouseDown(point, button, keyFlags, pass))
        return true;
    // The broadcast pass is no press on the dialog: a link opens once.
    if (!m_Links || pass != 0)
        return false;
    if (m_Links->FindLinkAt(point).empty())
        return false;
    if (lv::gui::CBaseWidget* listener = GetListener())
        listener->OnEvent(CCrossPromotion::GetOpenLinkEventName(), nullptr);
    return true;
}

} // namespace game
