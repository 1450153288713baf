#pragma once
// The modal window "user_profiles" in which the player chooses, creates, renames and deletes
// profiles; the main menu opens it from its change-player button. Line i of its list is profile i
// of the store. New names, renames and deletions change the store at once (a deletion removes
// the profile's files at once); OK makes the chosen profile current (without a chosen line the
// current one stays), saves the store and tells the listener "current_profile_changed". The last
// profile cannot be deleted.
#include "gui/Window.h"

namespace lv::gui {
class CButtonWidget;
class CListWidget;
} // namespace lv::gui

namespace game {

class CGenericDialog;

class CProfilesWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CProfilesWindow>;

    CProfilesWindow();
    ~CProfilesWindow() override;

    // The list from the store, the current profile's line selected; then the buttons.
    void Refill();
    // "new" off at the store's limit, "delete" off for the last profile, "rename" off without a
    // selected line.
    void UpdateButtons();
    // The delete question's Yes (user data: the window): deletes the selected profile with its
    // files and refills the list.
    static void DeleteSelected(CGenericDialog* dialog, void* window);

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // Only centres the window: no open sound, no show effect.
    void OnActivate() override;

    lv::gui::CListWidget* GetList() const { return m_List; }
    lv::gui::CButtonWidget* GetNewButton() const { return m_New; }
    lv::gui::CButtonWidget* GetRenameButton() const { return m_Rename; }
    lv::gui::CButtonWidget* GetDeleteButton() const { return m_Delete; }
    lv::gui::CButtonWidget* GetOkButton() const { return m_Ok; }

private:
    void OnPressed(lv::gui::CBaseWidget* sender);
    void AskToDelete();
    void Confirm();

    lv::gui::CListWidget* m_List = nullptr;
    lv::gui::CButtonWidget* m_New = nullptr;
    lv::gui::CButtonWidget* m_Rename = nullptr;
    lv::gui::CButtonWidget* m_Delete = nullptr;
    lv::gui::CButtonWidget* m_Ok = nullptr;
};

} // namespace game
