#pragma once
// The front end's one road into a game that continues the player's saved game: the main menu's
// play (directly or through the difficulty window) and the shop's extras game. A saved game that
// cannot be continued (damaged with no backup that loads, or written by another build) never
// leaves a game window that did not start: the player reads why in a message over the window that
// asked, and its OK starts a new game.
#include "core/Types.h"

#include <boost/intrusive_ptr.hpp>

namespace lv::gui {
class CBaseWindow;
}

namespace game {

class CGameWindow;
class CGenericDialog;

class CGameStart
{
public:
    // Runs just before the game window becomes the root (the menu stops taking presses).
    using Starting = void (*)(lv::gui::CBaseWindow& host);

    // The host shows the message; it owns this object, so the message goes with it.
    CGameStart(lv::gui::CBaseWindow& host, Starting starting);
    ~CGameStart();
    CGameStart(const CGameStart&) = delete;
    CGameStart& operator=(const CGameStart&) = delete;

    // Creates a game window and starts the game in the mode the flags select
    // (CGameWindow::StartGame, never from the extras). Started: it becomes the root and the game
    // window instance; true. Otherwise a message over the host says why (string 1182, or 1183
    // for another build's save, with the player's name); its OK starts a new game in that window
    // and makes it the root and the instance; false.
    bool Start(bool otherPart, bool thirdPart, bool unused);
    // A game window waits for the message's OK.
    bool IsWaiting() const { return m_Waiting != nullptr; }

private:
    static void OnMessageOk(CGenericDialog* dialog, void* start);
    void Enter(const boost::intrusive_ptr<CGameWindow>& window);

    lv::gui::CBaseWindow& m_Host;
    Starting m_Starting;
    boost::intrusive_ptr<CGameWindow> m_Waiting;
};

} // namespace game
