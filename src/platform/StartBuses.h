#pragma once
// The D-Bus buses SDL's start talks to before it comes back, each found where libdbus and SDL
// find it: the session bus (DBUS_SESSION_BUS_ADDRESS, else the user's $XDG_RUNTIME_DIR/bus,
// else one started for the X display), the system bus (DBUS_SYSTEM_BUS_ADDRESS, else the
// system's own socket), and the bus of the IBus input method (named in its address file).
// libdbus waits up to 25 seconds for each bus's first answer, so a bus that takes the connection
// and then says nothing holds the start that long. A silent bus, and one reached through a
// program libdbus would start (which cannot be asked before), is set aside through the
// environment that libdbus and SDL read: without the session bus SDL does without D-Bus, without
// the system bus it keeps the session bus, without the IBus bus it does without an input method.
#include "core/Types.h"
#include "platform/ServerProbe.h"

#include <string>
#include <vector>

namespace lv::platform {

class CStartBuses
{
public:
    // Finds the buses in the environment as it is now.
    CStartBuses();

    // Asks every bus at once, waiting at most the seconds in all, and sets aside each that
    // does not answer or cannot be asked, saying so in the log. False when a request to end the
    // program came while waiting (nothing is set aside then).
    bool SetAsideSilentOnes(s32 seconds);

    // For a start that did not come back: the first of the buses still in use that does not
    // answer within the seconds now ("the D-Bus session bus at \"...\""); empty when each
    // answers.
    std::string FindSilentOne(s32 seconds) const;

private:
    struct SBus
    {
        const char* Name;     // for messages: "the D-Bus session bus"
        const char* Variable; // what sets it aside
        const char* AsideValue;
        std::string Address; // empty: not one that can be asked
        bool InUse = true;
    };

    // Asks the buses in use at once; each answer in the order of m_Buses.
    std::vector<EServerAnswer> AskAtOnce(s32 seconds) const;

    std::vector<SBus> m_Buses;
};

} // namespace lv::platform
