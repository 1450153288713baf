/*
 * Keeps a list widget in step with the profile store and turns button presses into store calls.
 * Refill rebuilds the lines from the store, then UpdateButtons disables what the store's limits
 * forbid. New and rename open an edit window modally; delete first asks a Yes/No dialog whose Yes
 * handler, DeleteSelected, reaches the window again through the dialog's user data. Each handler
 * re-reads the selection and the profile count when it runs rather than relying on the buttons'
 * enabled state.
 */
#include "game/frontend/ProfilesWindow.h"

#include "core/StringTable.h"
#include "game/frontend/EditProfileWindow.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/ProfileManager.h"
#include "game/frontend/ScreenCentre.h"
#include "gui/ButtonWidget.h"
#include "gui/ListWidget.h"

#include <cstring>

namespace game {

namespace {

// String-table ids of the deletion dialog's question and title.
constexpr s32 kDeleteQuestionId = 12;
constexpr s32 kDeleteTitleId = 13;

// Yields null when the child is missing or is not a button, so every button member may be null and
// is checked before use.
lv::gui::CButtonWidget* FindButton(const lv::gui::CBaseWidget& window, const char* name)
{
    return dynamic_cast<lv::gui::CButtonWidget*>(window.FindChild(CFixedString(name), false).get());
}

} // namespace

CProfilesWindow::CProfilesWindow()
{
    // The layout must load first: the lookups below find its widgets by name.
    LoadWindow("user_profiles");
    m_New = FindButton(*this, "new");
    m_Rename = FindButton(*this, "rename");
    m_Delete = FindButton(*this, "delete");
    m_Ok = FindButton(*this, "ok");
    m_List = dynamic_cast<lv::gui::CListWidget*>(FindChild(CFixedString("profiles_list"), false).get());
    Refill();
    ApplyLayout();
}

CProfilesWindow::~CProfilesWindow() = default;

void CProfilesWindow::Refill()
{
    CProfileManager* store = CProfileManager::Instance();
    if (m_List) {
        m_List->Clear();
        // Line i is store index i, which OnPressed, DeleteSelected and Confirm rely on when they
        // pass the selected index back to GetProfile.
        for (s32 i = 0; store && i < store->GetProfileCount(); ++i) {
            const CProfile* profile = store->GetProfile(i);
            if (!profile)
                continue;
            m_List->AddString(profile->GetName().GetText());
            // After a refill the selection follows the store's current profile, not the player's
            // last click.
            if (profile == store->GetCurrentProfile())
                m_List->SetSelectedIndex(i, false);
        }
    }
    UpdateButtons();
}

void CProfilesWindow::UpdateButtons()
{
    const CProfileManager* store = CProfileManager::Instance();
    const s32 count = store ? store->GetProfileCount() : 0;
    // Ten profiles is the store's limit, where AddProfile would return null.
    if (m_New)
        m_New->SetDisabled(count == CProfileManager::kMaxProfiles);
    // With one profile left, deletion is off.
    if (m_Delete)
        m_Delete->SetDisabled(count < 2);
    if (m_Rename)
        m_Rename->SetDisabled(!m_List || m_List->GetSelectedIndex() == -1);
    if (m_Ok)
        m_Ok->SetDisabled(false);
}

void CProfilesWindow::OnActivate()
{
    // The listener's own position: the main menu, which opens this window, is a root at (0, 0).
    const lv::gui::CBaseWidget* listener = GetListener();
    CentreOnDesignScreen(*this, listener ? listener->GetPosition() : CVector2(0, 0));
}

void CProfilesWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName)
        return;
    if (std::strcmp(eventName, "pressed") == 0)
        OnPressed(sender);
    else if (std::strcmp(eventName, "line_selected") == 0)
        UpdateButtons();
    else if (std::strcmp(eventName, "profiles_modified") == 0)
        Refill();
}

void CProfilesWindow::OnPressed(lv::gui::CBaseWidget* sender)
{
    if (!sender)
        return;
    CProfileManager* store = CProfileManager::Instance();
    if (!store)
        return;
    // Read once before the branches; -1 means no line is selected or there is no list.
    const s32 selected = m_List ? m_List->GetSelectedIndex() : -1;
    if (sender == m_New) {
        if (store->GetProfileCount() < CProfileManager::kMaxProfiles)
            ShowModal(CEditProfileWindow::CreateForNewProfile());
    } else if (sender == m_Rename) {
        if (selected != -1)
            if (CProfile* profile = store->GetProfile(selected))
                ShowModal(CEditProfileWindow::CreateForRename(profile));
    } else if (m_Delete && sender->GetName().Equals(m_Delete->GetName())) {
        // The last profile stays, as its disabled button shows.
        if (selected != -1 && store->GetProfileCount() >= 2)
            AskToDelete();
    } else if (sender == m_Ok) {
        Confirm();
    }
}

void CProfilesWindow::AskToDelete()
{
    const CProfile* profile = CProfileManager::Instance()->GetProfile(m_List->GetSelectedIndex());
    if (!profile)
        return;
    const WChar* question = lv::core::CStringTable::Instance().GetString(kDeleteQuestionId);
    WString text = question ? WString(question) : WString();
    // The name goes on its own line under the question, after a space, followed by the question
    // mark.
    text += u"\n ";
    text += profile->GetName().GetText();
    // English and German set the question mark straight after the name.
    text += u"?";
    CGenericDialog::Ptr dialog = CGenericDialog::CreateWithTitle(CGenericDialog::ModeYesNo);
    // The window is the user data, which DeleteSelected casts back to reach the list.
    dialog->SetTitle(kDeleteTitleId)->SetMessageText(text)->SetUserData(this)->SetYesHandler(&DeleteSelected);
    ShowModal(dialog);
}

void CProfilesWindow::DeleteSelected(CGenericDialog*, void* window)
{
    auto* self = static_cast<CProfilesWindow*>(window);
    CProfileManager* store = CProfileManager::Instance();
    if (!self || !self->m_List || !store)
        return;
    const s32 selected = self->m_List->GetSelectedIndex();
    // Checked again when Yes is pressed, with the same rule as the disabled delete button, so the
    // last profile is never removed here.
    if (selected == -1 || store->GetProfileCount() < 2)
        return;
    // If the deleted profile was current, the first remaining one becomes current, and Refill then
    // selects its line.
    if (CProfile* profile = store->GetProfile(selected))
        store->DeleteProfile(profile);
    self->Refill();
}

void CProfilesWindow::Confirm()
{
    CProfileManager* store = CProfileManager::Instance();
    // Without a selected line the current profile stays: the game always needs one.
    const s32 selected = m_List ? m_List->GetSelectedIndex() : -1;
    if (CProfile* profile = selected != -1 ? store->GetProfile(selected) : nullptr)
        store->SetCurrentProfile(profile);
    // The whole store is written even when only the choice changed, so settings.xml also records
    // the current player.
    store->Save();
    if (lv::gui::CBaseWidget* listener = GetListener())
        listener->OnEvent("current_profile_changed", nullptr);
    AddFlags(Closed);
}

} // namespace game
