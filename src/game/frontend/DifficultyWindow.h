#pragma once
// The difficulty window ("difficulty_window"), shown modally by the main menu before a profile's
// first game. The check boxes "easy" and "hard" act as a pair of radio buttons and write the
// choice into the current profile at once (1 easy, 2 hard); "ok" asks the menu to start the
// game, "cancel" resets the choice to 0 and closes the window.
#include "gui/Window.h"

namespace lv::gui {
class CCheckboxWidget;
}

namespace game {

class CDifficultyWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CDifficultyWindow>;

    // Preselects easy: the current profile's difficulty becomes 1.
    CDifficultyWindow();
    ~CDifficultyWindow() override;

    // Centred horizontally, 100 units above the centre of the design screen.
    void PlaceOnScreen();
    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;

    lv::gui::CCheckboxWidget* GetEasy() const { return m_Easy; }
    lv::gui::CCheckboxWidget* GetHard() const { return m_Hard; }

private:
    void Choose(u16 difficulty);

    lv::gui::CCheckboxWidget* m_Hard = nullptr;
    lv::gui::CCheckboxWidget* m_Easy = nullptr;
};

} // namespace game
