#pragma once
// The window "minigame_window": the scene "main_scene_launch" of the quest "minigames" shown in a
// scene view of the design size, under the window's template and its "back_button", which
// returns to a main menu with the extras open. Presses never reach the scene.
#include "gui/BaseWindow.h"
#include "qe/SceneView.h"

#include <memory>

namespace qe {
class CQuest;
}

namespace game {

class MinigamesWindow : public lv::gui::CBaseWindow
{
public:
    using Ptr = boost::intrusive_ptr<MinigamesWindow>;

    MinigamesWindow();
    ~MinigamesWindow() override;

    // Creates the quest "minigames" and shows its scene "main_scene_launch" when both exist.
    void LoadQuest();

    // "pressed" from "back_button" makes a main menu with the extras open the root window.
    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // Not handled, and not passed to the children.
    bool OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass) override;
    // Not handled: only the window's buttons see presses, the scene gets none.
    bool OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    // The back button reacts on release.
    bool OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    // The scene, then the window.
    void Draw(lv::graphics::CRenderer& renderer) override;
    void Update() override;
    void OnActivate() override;
    // The view takes the design size; "back_button" sits in the top-right corner.
    virtual void Layout();

    qe::CQuest* GetQuest() const { return m_Quest.get(); }
    const qe::CSceneView& GetSceneView() const { return m_View; }

private:
    // Declared first so that it goes after the view that shows its scene.
    std::unique_ptr<qe::CQuest> m_Quest;
    qe::CSceneView m_View;
};

} // namespace game
