/*
 * Builds the preview window on construction and again on each F5. It drops the GUI and template
 * sections from the application's settings, reloads both files, and builds a fresh window from the
 * entry whose id the command line named. That window replaces the previously shown modal child.
 */
#include "game/frontend/WindowPreviewer.h"

#include "app/Application.h"
#include "core/Settings.h"
#include "game/frontend/WindowPreviewerArgs.h"
#include "gui/Window.h"

namespace game {

CWindowPreviewer::CWindowPreviewer() : lv::gui::CBaseWindow(CFixedString("window_previewer"))
{
    Rebuild();
}

CWindowPreviewer::~CWindowPreviewer() = default;

void CWindowPreviewer::Rebuild()
{
    const CWindowPreviewerArgs args = GetWindowPreviewerArgs();
    const lv::gui::CWindow::Ptr window(new lv::gui::CWindow());
    // Without an application instance, both the window lookup and the templates use the empty
    // group.
    const lv::core::CSettingsGroup* gui = &lv::core::CSettingsGroup::EmptyGroup();
    const lv::core::CSettingsGroup* templates = gui;
    if (lv::core::CApplication* application = lv::core::CApplication::Instance()) {
        lv::core::CSettings& settings = application->GetSettings();
        // The old sections go first, so the lookup afterwards sees only what the files hold now.
        for (const char* section : {"GUI", "GUITemplates"})
            settings.RemoveChild(&settings.GetChild(section));
        // A file that no longer loads is logged by the loader and leaves its section out.
        settings.LoadXml("properties/guitemplates.xml");
        settings.LoadXml("properties/gui.xml");
        gui = &settings.GetChild("GUI");
        templates = &settings.GetChild("GUITemplates");
    }
    window->LoadFromTemplate(gui->GetChildByAttribute("window", "id", args.WidgetId, true), *templates);
    window->ApplyLayout();
    // The earlier preview closes before the new one is shown, leaving a single modal child.
    CloseModal();
    ShowModal(window);
    ApplyLayout();
}

bool CWindowPreviewer::OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass)
{
    if (key == kRebuildKey) {
        Rebuild();
        return false;
    }
    return lv::gui::CBaseWindow::OnKeyDown(key, keyFlags, keyData, pass);
}

} // namespace game
