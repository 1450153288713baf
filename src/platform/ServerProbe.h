#pragma once
// Asks a server the window system's start talks to (the X server, the D-Bus session bus) for a
// first answer, with a time limit, before the start itself talks to it without one. A server
// that takes the connection but never answers (stopped, or left behind by another session)
// would keep the start waiting for good; the probe tells which one it was.
#include "core/Types.h"

#include <string>

namespace lv::platform {

enum class EServerAnswer
{
    NoServer,    // nothing takes the connection
    Accepted,    // it answered and would let this process in
    Refused,     // it answered, but would not let this process in as the probe asked
    Silent,      // it took the connection and said nothing within the time
    Interrupted, // a request to end the program came while waiting
};

class CServerProbe
{
public:
    CServerProbe() = default;
    // Closes the connection.
    ~CServerProbe();
    CServerProbe(const CServerProbe&) = delete;
    CServerProbe& operator=(const CServerProbe&) = delete;

    // The X server that DISPLAY ("[host]:number[.screen]") names: its local socket, or its TCP
    // port for a host. The probe offers no authorisation, so a server that asks for it
    // answers Refused. A connection that was answered stays open until Close: an X server
    // whose last client leaves resets itself, and would refuse the real connection that comes
    // right after the probe.
    EServerAnswer ProbeXServer(const char* display, s32 timeoutMs);
    // The D-Bus bus at the first of the addresses (as DBUS_SESSION_BUS_ADDRESS lists them) that
    // takes a connection: Accepted once it answers the authentication the probe starts. Only
    // unix sockets are probed; any other kind of address counts as NoServer.
    EServerAnswer ProbeBus(const char* addresses, s32 timeoutMs);
    void Close();

    // The server's own reason when the X server refused (may be empty).
    const std::string& GetReason() const { return m_Reason; }

private:
    // Reads until size bytes came or the deadline (MonotonicUs) passed.
    EServerAnswer AwaitAnswer(s64 deadline, u8* answer, size_t size, size_t& received);

    int m_Fd = -1;
    std::string m_Reason;
};

} // namespace lv::platform
