/*
 * Loads the difficulty layout, finds its two check boxes and makes them act as radio buttons.
 * Every choice goes through Choose, which writes the profile first and then sets both boxes from
 * that one value. OnEvent maps box changes and the ok and cancel presses onto this.
 */
#include "game/frontend/DifficultyWindow.h"

#include "game/frontend/ProfileManager.h"
#include "gui/CheckboxWidget.h"
#include "gui/GuiServices.h"

#include <cstring>

namespace game {

namespace {

constexpr u16 kEasy = 1;
constexpr u16 kHard = 2;

lv::gui::CCheckboxWidget* FindCheckbox(const lv::gui::CBaseWidget& window, const char* name)
{
    return dynamic_cast<lv::gui::CCheckboxWidget*>(window.FindChild(CFixedString(name), false).get());
}

void SetCurrentDifficulty(u16 difficulty)
{
    if (CProfileManager* profiles = CProfileManager::Instance())
        if (SProfileValues* values = profiles->GetCurrentValues())
            values->Difficulty = difficulty;
}

} // namespace

CDifficultyWindow::CDifficultyWindow()
{
    LoadWindow("difficulty_window");
    m_Hard = FindCheckbox(*this, "hard");
    m_Easy = FindCheckbox(*this, "easy");
    Choose(kEasy);
}

CDifficultyWindow::~CDifficultyWindow() = default;

void CDifficultyWindow::Choose(u16 difficulty)
{
    // The profile is written even when a box is missing, and both boxes follow the value, so
    // checking one clears the other.
    SetCurrentDifficulty(difficulty);
    if (m_Hard)
        m_Hard->SetChecked(difficulty == kHard, false);
    if (m_Easy)
        m_Easy->SetChecked(difficulty == kEasy, false);
}

void CDifficultyWindow::PlaceOnScreen()
{
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    const CVector2 size = GetSize();
    // For example, with a 1366 by 768 screen and a 400 by 300 window, x = 683 - 200 = 483 and y =
    // 384 - 150 - 100 = 134.
    SetPosition(screen.X / 2.0f - size.X / 2, screen.Y / 2.0f - size.Y / 2 - 100);
}

void CDifficultyWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName || !sender)
        return;
    const CFixedString& name = sender->GetName();
    if (std::strcmp(eventName, "check_changed") == 0) {
        // The box's new state is not read, so clicking the checked box again just chooses it anew
        // and it stays checked.
        if (name.CompareText("hard") == 0)
            Choose(kHard);
        else if (name.CompareText("easy") == 0)
            Choose(kEasy);
    } else if (std::strcmp(eventName, "pressed") == 0) {
        if (name.CompareText("ok") == 0) {
            if (lv::gui::CBaseWidget* listener = GetListener())
                listener->OnEvent("start_game", nullptr);
        } else if (name.CompareText("cancel") == 0) {
            // 0 is neither easy nor hard, so the profile is left with no choice made.
            SetCurrentDifficulty(0);
            AddFlags(Closed);
        }
    }
}

} // namespace game
