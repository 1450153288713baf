#pragma once
// The small modal window "edit_profile" in which the player names a new profile or renames one.
// The profiles window opens it over itself. A confirmed name that no other profile has changes
// the store at once (nothing is written: the profiles window saves), "profiles_modified" goes to
// the listener and the window closes; a taken name shows a message and keeps the window open.
#include "game/frontend/Profile.h"
#include "gui/Window.h"

namespace lv::gui {
class CButtonWidget;
class CEditWidget;
} // namespace lv::gui

namespace game {

class CEditProfileWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CEditProfileWindow>;

    enum EMode : s32
    {
        ModeNew = 0,
        ModeRename = 1,
    };
    // Characters the edit field takes; a stored name has room for one more.
    static constexpr s32 kMaxNameChars = 14;

    // The field shows the default profile name, all selected.
    static Ptr CreateForNewProfile();
    // The field shows the profile's name, all selected.
    static Ptr CreateForRename(CProfile* profile);
    ~CEditProfileWindow() override;

    // The name a typed text is stored as: cut to a profile name, every '$' made an 'S'.
    static CProfile::Name MakeProfileName(WStringView text);

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // A space never enters the name; everything else goes the usual way to the focused field.
    bool OnChar(u16 character, s32 keyFlags, s32 keyData, u8 pass) override;
    // Only centres the window: no open sound, no show effect.
    void OnActivate() override;
    // In the middle of the design screen, whatever the position of the window it is shown over.
    void CenterOnScreen();

    s32 GetMode() const { return m_Mode; }
    lv::gui::CEditWidget* GetEdit() const { return m_Edit; }
    lv::gui::CButtonWidget* GetOkButton() const { return m_OkButton; }
    lv::gui::CBaseWidget* GetCancelButton() const { return m_CancelButton; }
    // The renamed profile, or the new one once it was made (null before).
    CProfile* GetProfile() const { return m_Profile; }

private:
    CEditProfileWindow(s32 mode, CProfile* profile);
    void Confirm();

    s32 m_Mode;
    lv::gui::CEditWidget* m_Edit = nullptr;
    lv::gui::CButtonWidget* m_OkButton = nullptr;
    lv::gui::CBaseWidget* m_CancelButton = nullptr;
    CProfile* m_Profile;
};

} // namespace game
