/*
 * Starts a game that continues the saved one, and turns a failed start into a message whose OK
 * starts a new game instead. Start builds the game window. On success it goes straight to Enter.
 * On failure it keeps the window in m_Waiting and shows an OK dialog over the host, with this
 * object as the dialog's user data. OnMessageOk takes the kept window, starts a new game in it and
 * calls Enter. Enter runs the starting callback before the window becomes the application's root
 * and the game window instance.
 */
#include "game/frontend/GameStart.h"

#include "app/Application.h"
#include "core/StringTable.h"
#include "game/frontend/GenericDialog.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameWindow.h"
#include "gui/BaseWindow.h"

namespace game {

namespace {

constexpr s32 kRestoreFailureMessage = 1182;
constexpr s32 kOtherVersionMessage = 1183;

} // namespace

CGameStart::CGameStart(lv::gui::CBaseWindow& host, Starting starting) : m_Host(host), m_Starting(starting) {}

CGameStart::~CGameStart() = default;

bool CGameStart::Start(bool otherPart, bool thirdPart, bool unused)
{
    const CGameWindow::Ptr window(new CGameWindow());
    if (window->StartGame(otherPart, thirdPart, unused, false)) {
        Enter(window);
        return true;
    }
    const lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
    // A save refused as another build's file gets its own message; any other failure gets the
    // restore-failure text.
    const WChar* format = window->IsSaveRefused() ? strings.GetString(kOtherVersionMessage)
                                                  : strings.GetString(kRestoreFailureMessage);
    CProfileManager* profiles = CProfileManager::Instance();
    const CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // InsertName puts the player's name in place of the first %s or %ls; a missing string or
    // profile gives an empty view instead.
    const WString text = InsertName(format ? WStringView(format) : WStringView(),
                                    profile ? WStringView(profile->GetName().GetText()) : WStringView());
    // The same window is kept so the OK can start a new game in it; IsWaiting reports true until
    // then.
    m_Waiting = window;
    CGenericDialog::Ptr dialog = CGenericDialog::Create(CGenericDialog::ModeOk);
    dialog->SetMessageText(text)->SetOkHandler(&CGameStart::OnMessageOk)->SetUserData(this);
    m_Host.ShowModal(dialog);
    return false;
}

void CGameStart::OnMessageOk(CGenericDialog*, void* user)
{
    auto* start = static_cast<CGameStart*>(user);
    // A missing user pointer, or a window already taken by an earlier OK, makes a second press do
    // nothing.
    if (!start || !start->m_Waiting)
        return;
    // The host (and this object in it) may go with the old root: kept until the switch is done.
    const lv::gui::CBaseWindow::Ptr host(&start->m_Host);
    const CGameWindow::Ptr window = std::move(start->m_Waiting);
    window->StartNewGame();
    start->Enter(window);
}

void CGameStart::Enter(const CGameWindow::Ptr& window)
{
    // Runs before SetRootWidget, so the host stops taking presses before the switch.
    if (m_Starting)
        m_Starting(m_Host);
    if (lv::core::CApplication* application = lv::core::CApplication::Instance())
        application->SetRootWidget(window);
    CGameWindow::SetInstance(window.get());
}

} // namespace game
