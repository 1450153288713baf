#pragma once
// Asks a server the window system's start talks to (the X server, a D-Bus bus) for a first
// answer, with a time limit, before the start itself talks to it without one. A server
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
    Unaskable,   // a bus reached through a program that libdbus would start (not asked)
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
    // takes a connection, asked as libdbus connects: the authentication, then the bus's Hello
    // call. Accepted once that call is answered; Refused when the bus turned the probe away or
    // closed the connection (a client is not kept waiting either way). Addresses are taken as
    // libdbus's client takes them: unix sockets (a path or an abstract name), tcp and nonce-tcp
    // (the nonce file's bytes sent first); Unaskable when the first that libdbus would use starts
    // a program (unixexec, or autolaunch with an X display); addresses of other kinds, or
    // missing what a client needs, are passed over as libdbus passes them over.
    EServerAnswer ProbeBus(const char* addresses, s32 timeoutMs);
    void Close();

    // The server's own reason when the X server refused (may be empty).
    const std::string& GetReason() const { return m_Reason; }

private:
    // Reads until size bytes came or the deadline (MonotonicUs) passed.
    EServerAnswer AwaitAnswer(s64 deadline, u8* answer, size_t size, size_t& received);
    // Reads one line of the bus's authentication talk, without its "\r\n".
    EServerAnswer AwaitLine(s64 deadline, std::string& line);
    // The connection's talk as libdbus starts it, until the bus's first answer to a call.
    EServerAnswer GreetBus(s64 deadline, bool local);

    int m_Fd = -1;
    std::string m_Reason;
};

} // namespace lv::platform
