/*
 * Builds the edit_profile window and turns an ok press into a renamed or a new profile. The
 * constructor fills the field by mode, and text changes keep ok disabled while the field is empty.
 * Confirm cleans the text with MakeProfileName and checks it against every other profile in the
 * store. Only then does it rename, or add the profile and make it current, tell the listener and
 * close.
 */
#include "game/frontend/EditProfileWindow.h"

#include "core/StringTable.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/ProfileManager.h"
#include "game/frontend/ScreenCentre.h"
#include "gui/ButtonWidget.h"
#include "gui/EditWidget.h"

#include <cstring>

namespace game {

namespace {

constexpr s32 kDefaultNameId = 11;
constexpr s32 kTakenNameTitleId = 14;
constexpr s32 kTakenNameMessageId = 15;

} // namespace

CEditProfileWindow::Ptr CEditProfileWindow::CreateForNewProfile()
{
    return Ptr(new CEditProfileWindow(ModeNew, nullptr));
}

CEditProfileWindow::Ptr CEditProfileWindow::CreateForRename(CProfile* profile)
{
    return Ptr(new CEditProfileWindow(ModeRename, profile));
}

CEditProfileWindow::CEditProfileWindow(s32 mode, CProfile* profile) : m_Mode(mode), m_Profile(profile)
{
    LoadWindow("edit_profile");
    m_OkButton = dynamic_cast<lv::gui::CButtonWidget*>(FindChild(CFixedString("ok"), false).get());
    m_CancelButton = FindChild(CFixedString("cancel"), false).get();
    m_Edit = dynamic_cast<lv::gui::CEditWidget*>(FindChild(CFixedString("edit"), false).get());
    if (m_Edit)
        m_Edit->SetMaxChars(kMaxNameChars);
    // A new profile starts with none, whatever was passed; Confirm sets it once the store has
    // added one.
    if (m_Mode == ModeNew)
        m_Profile = nullptr;
    if (m_Edit) {
        const WChar* name = nullptr;
        // A missing string, or a rename without a profile, leaves name null and the field empty.
        if (m_Mode == ModeNew)
            name = lv::core::CStringTable::Instance().GetString(kDefaultNameId);
        else if (m_Profile)
            name = m_Profile->GetName().GetText();
        // All selected and focused: the first typed key replaces the whole name.
        m_Edit->SetText(name ? WStringView(name) : WStringView());
        SetFocus(m_Edit);
        m_Edit->SetSelection(0, static_cast<s32>(m_Edit->GetText().size()));
    }
    ApplyLayout();
}

CEditProfileWindow::~CEditProfileWindow() = default;

CProfile::Name CEditProfileWindow::MakeProfileName(WStringView text)
{
    CProfile::Name name(text.data(), text.size());
    // Characters are replaced after the cut, so only kept characters count: "A$B" is stored as
    // "ASB".
    for (u16 i = 0; i < name.GetLength(); ++i)
        if (name.GetAt(i) == u'$')
            name.SetAt(i, u'S');
    return name;
}

bool CEditProfileWindow::OnChar(u16 character, s32 keyFlags, s32 keyData, u8 pass)
{
    // Returning true consumes the key, so the focused field never sees it.
    if (character == u' ')
        return true;
    return CWindow::OnChar(character, keyFlags, keyData, pass);
}

void CEditProfileWindow::OnActivate()
{
    CenterOnScreen();
}

void CEditProfileWindow::CenterOnScreen()
{
    const lv::gui::CBaseWidget* listener = GetListener();
    // The listener's absolute position is handed on so that the offset of the window this one is
    // shown over is taken out. Without a listener the origin is used.
    CentreOnDesignScreen(*this, listener ? listener->GetPosition(true) : CVector2(0, 0));
}

void CEditProfileWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName)
        return;
    if (std::strcmp(eventName, "text_changed") == 0) {
        if (m_OkButton && m_Edit)
            m_OkButton->SetDisabled(m_Edit->GetText().empty());
    } else if (std::strcmp(eventName, "pressed") == 0 && sender) {
        if (sender == m_OkButton)
            Confirm();
        else if (sender == m_CancelButton)
            AddFlags(Closed);
    }
}

void CEditProfileWindow::Confirm()
{
    // An empty field or a missing store changes nothing and leaves the window open.
    if (!m_Edit || m_Edit->GetText().empty())
        return;
    CProfileManager* store = CProfileManager::Instance();
    if (!store)
        return;
    const CProfile::Name name = MakeProfileName(m_Edit->GetText());
    for (s32 i = 0; i < store->GetProfileCount(); ++i) {
        const CProfile* other = store->GetProfile(i);
        // The profile being renamed is skipped, so confirming its unchanged name is not reported
        // as taken.
        if (!other || other == m_Profile)
            continue;
        // Names are compared in stored form: typing "$am" clashes with an existing "Sam".
        if (other->GetName().Equals(name)) {
            CGenericDialog::Ptr dialog = CGenericDialog::CreateWithTitle(CGenericDialog::ModeOk);
            dialog->SetTitle(kTakenNameTitleId)->SetMessage(kTakenNameMessageId);
            // Returns with the window open and the text kept, so the player can change it.
            ShowModal(dialog);
            return;
        }
    }
    if (m_Mode == ModeRename) {
        if (!m_Profile)
            return;
        m_Profile->SetName(name.GetText());
    } else {
        m_Profile = store->AddProfile(name.GetText());
        // Ten profiles already: the profiles window does not open this window then.
        if (!m_Profile)
            return;
        store->SetCurrentProfile(m_Profile);
    }
    if (lv::gui::CBaseWidget* listener = GetListener())
        listener->OnEvent("profiles_modified", nullptr);
    AddFlags(Closed);
}

} // namespace game
