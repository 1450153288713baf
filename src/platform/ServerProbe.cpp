#include "platform/ServerProbe.h"

#include "platform/Clock.h"
#include "platform/TerminationSignals.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace lv::platform {
namespace {

// How often a wait looks for a request to end the program.
constexpr s32 kSliceMs = 100;

// Deadlines are kept in microseconds: whole milliseconds, each cut down, would end a wait early.
s64 NowUs()
{
    return MonotonicUs();
}

s64 DeadlineAfterMs(s64 timeoutMs)
{
    return NowUs() + timeoutMs * 1000;
}

enum class EConnect
{
    Connected,
    NoServer,
    Silent,
    Interrupted,
};

// Waits for the socket to become ready for the events until the deadline, in slices.
EConnect AwaitReady(int fd, short events, s64 deadlineUs)
{
    for (;;) {
        if (IsTerminationRequested())
            return EConnect::Interrupted;
        const s64 leftUs = deadlineUs - NowUs();
        if (leftUs <= 0)
            return EConnect::Silent;
        // Rounded up: poll would otherwise wake just before the deadline.
        const s64 leftMs = (leftUs + 999) / 1000;
        pollfd entry = {fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(leftMs < kSliceMs ? leftMs : kSliceMs));
        if (ready > 0)
            return EConnect::Connected;
        if (ready < 0 && errno != EINTR)
            return EConnect::NoServer;
    }
}

// A non-blocking connection to a local socket; the abstract name when `abstractName`. A listener
// whose queue is full takes no one: asked again until the deadline.
EConnect ConnectLocal(const std::string& name, bool abstractName, s64 deadlineUs, int& fd)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const size_t offset = abstractName ? 1 : 0;
    if (name.empty() || name.size() + offset >= sizeof(address.sun_path))
        return EConnect::NoServer;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() +
                                                    (abstractName ? 0 : 1));
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return EConnect::NoServer;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return EConnect::Connected;
        const int error = errno;
        ::close(fd);
        fd = -1;
        if (error != EAGAIN && error != EINTR)
            return EConnect::NoServer;
        if (IsTerminationRequested())
            return EConnect::Interrupted;
        if (NowUs() >= deadlineUs)
            return EConnect::Silent;
        ::usleep(kSliceMs * 1000);
    }
}

// The port as a number or a service's name, as getaddrinfo takes it; the family AF_UNSPEC for any.
EConnect ConnectTcp(const std::string& host, const std::string& port, int family, s64 deadlineUs, int& fd)
{
    addrinfo hints = {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return EConnect::NoServer;
    EConnect result = EConnect::NoServer;
    for (addrinfo* a = found; a && result == EConnect::NoServer; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            result = EConnect::Connected;
            break;
        }
        if (errno == EINPROGRESS) {
            result = AwaitReady(fd, POLLOUT, deadlineUs);
            int error = 0;
            socklen_t size = sizeof(error);
            if (result == EConnect::Connected &&
                (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0))
                result = EConnect::NoServer;
        }
        if (result != EConnect::Connected) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

EServerAnswer AnswerOf(EConnect connect)
{
    switch (connect) {
    case EConnect::Silent: return EServerAnswer::Silent;
    case EConnect::Interrupted: return EServerAnswer::Interrupted;
    default: return EServerAnswer::NoServer;
    }
}

bool SendAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// "%2f" and the like in a D-Bus address value.
std::string Unescape(const std::string& value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            text += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// One address of a D-Bus address list: its kind and its values, unescaped.
struct SBusAddress
{
    std::string Kind;
    std::vector<std::pair<std::string, std::string>> Values;

    // The first value of the key, as libdbus takes it; nullptr when the address has none.
    const std::string* Find(const char* key) const
    {
        for (const auto& [name, value] : Values) {
            if (name == key)
                return &value;
        }
        return nullptr;
    }
};

SBusAddress ParseBusAddress(const std::string& text)
{
    SBusAddress address;
    const size_t colon = text.find(':');
    address.Kind = text.substr(0, colon);
    if (colon == std::string::npos)
        return address;
    for (const std::string& pair : Split(text.substr(colon + 1), ',')) {
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            address.Values.emplace_back(pair.substr(0, equals), Unescape(pair.substr(equals + 1)));
    }
    return address;
}

// What libdbus sends first on a nonce-tcp connection: the first 16 bytes of the nonce file. False
// when the file cannot be read or is empty: libdbus then goes on to the next address.
bool ReadNonce(const std::string& file, std::string& nonce)
{
    // Without blocking: a pipe that nobody writes would hold the opening, and the start, for good.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char bytes[16] = {};
    size_t size = 0;
    while (size < sizeof(bytes)) {
        const ssize_t got = ::read(fd, bytes + size, sizeof(bytes) - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<size_t>(got);
    }
    ::close(fd);
    nonce.assign(bytes, sizeof(bytes));
    return size > 0;
}

void AppendU32(std::string& out, u32 value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// The bus's Hello call as libdbus sends it first: little-endian, a method call with serial 1,
// no body, and its header fields (path, destination, interface, member), each at a multiple of
// eight bytes.
std::string HelloCall()
{
    std::string fields;
    const auto add = [&fields](char code, char type, const std::string& value) {
        fields.resize((fields.size() + 7) / 8 * 8, '\0');
        fields += code;
        fields += '\1';
        fields += type;
        fields += '\0';
        AppendU32(fields, static_cast<u32>(value.size()));
        fields += value;
        fields += '\0';
    };
    add(1, 'o', "/org/freedesktop/DBus");
    add(6, 's', "org.freedesktop.DBus");
    add(2, 's', "org.freedesktop.DBus");
    add(3, 's', "Hello");
    std::string message = {'l', 1, 0, 1};
    AppendU32(message, 0);
    AppendU32(message, 1);
    AppendU32(message, static_cast<u32>(fields.size()));
    message += fields;
    message.resize((message.size() + 7) / 8 * 8, '\0');
    return message;
}

} // namespace

CServerProbe::~CServerProbe()
{
    Close();
}

void CServerProbe::Close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

EServerAnswer CServerProbe::AwaitAnswer(s64 deadline, u8* answer, size_t size, size_t& received)
{
    received = 0;
    while (received < size) {
        const EConnect ready = AwaitReady(m_Fd, POLLIN, deadline);
        if (ready != EConnect::Connected)
            return received > 0 ? EServerAnswer::Accepted : AnswerOf(ready);
        const ssize_t got = ::recv(m_Fd, answer + received, size - received, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        received += static_cast<size_t>(got);
    }
    // A server that closed the connection without a word did answer, if only that way.
    return EServerAnswer::Accepted;
}

EServerAnswer CServerProbe::ProbeXServer(const char* display, s32 timeoutMs)
{
    Close();
    m_Reason.clear();
    // "[protocol/][host]:number[.screen]"
    const std::string name = display ? display : "";
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos || colon + 1 >= name.size())
        return EServerAnswer::NoServer;
    std::string host = name.substr(0, colon);
    std::string protocol;
    if (const size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    char* end = nullptr;
    const long number = std::strtol(name.c_str() + colon + 1, &end, 10);
    if (end == name.c_str() + colon + 1 || number < 0 || number > 65535 - 6000 || (*end != '\0' && *end != '.'))
        return EServerAnswer::NoServer;

    const s64 deadline = DeadlineAfterMs(timeoutMs);
    EConnect connect = EConnect::NoServer;
    if (host.empty() || host == "unix" || protocol == "unix") {
        // As Xlib does: the abstract name first, then the file.
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        connect = ConnectLocal(path, true, deadline, m_Fd);
        if (connect == EConnect::NoServer)
            connect = ConnectLocal(path, false, deadline, m_Fd);
    } else {
        connect = ConnectTcp(host, std::to_string(6000 + number), AF_UNSPEC, deadline, m_Fd);
    }
    if (connect != EConnect::Connected)
        return AnswerOf(connect);

    // The connection setup: byte order, protocol 11.0, no authorisation.
    const u8 setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!SendAll(m_Fd, setup, sizeof(setup))) {
        Close();
        return EServerAnswer::NoServer;
    }
    // The answer's first byte: 0 failed, 1 success, 2 authenticate. A failure's reason follows
    // the eight bytes of its head, its length in the second byte.
    u8 answer[8 + 255];
    size_t received = 0;
    const EServerAnswer waited = AwaitAnswer(deadline, answer, 1, received);
    if (received == 0) {
        Close();
        return waited == EServerAnswer::Accepted ? EServerAnswer::Refused : waited;
    }
    if (answer[0] == 1)
        return EServerAnswer::Accepted;
    if (answer[0] == 0) {
        // The rest of the head and the reason come with the first byte, or just after it.
        size_t more = 0;
        AwaitAnswer(DeadlineAfterMs(1000), answer + 1, 7, more);
        if (more == 7) {
            const size_t length = answer[1];
            size_t reason = 0;
            AwaitAnswer(DeadlineAfterMs(1000), answer + 8, length, reason);
            m_Reason.assign(reinterpret_cast<const char*>(answer + 8), reason);
            while (!m_Reason.empty() && (m_Reason.back() == '\n' || m_Reason.back() == '\0'))
                m_Reason.pop_back();
        }
    }
    Close();
    return EServerAnswer::Refused;
}

EServerAnswer CServerProbe::ProbeBus(const char* addresses, s32 timeoutMs)
{
    Close();
    const s64 deadline = DeadlineAfterMs(timeoutMs);
    // As libdbus's client does: the first address that it can use and that takes a connection is
    // the bus; an address it cannot use (of a kind it does not know, or missing what it needs)
    // sends it on to the next one.
    for (const std::string& text : Split(addresses ? addresses : "", ';')) {
        const SBusAddress address = ParseBusAddress(text);
        EConnect connect = EConnect::NoServer;
        const bool local = address.Kind == "unix";
        if (local) {
            // A path or an abstract name, not both. The folders (dir, tmpdir) and runtime=yes say
            // only where a bus is to listen: a client does not take them.
            const std::string* path = address.Find("path");
            const std::string* abstractName = address.Find("abstract");
            if (address.Find("tmpdir") || (path == nullptr) == (abstractName == nullptr))
                continue;
            connect = ConnectLocal(path ? *path : *abstractName, abstractName != nullptr, deadline, m_Fd);
        } else if (address.Kind == "tcp" || address.Kind == "nonce-tcp") {
            const std::string* nonceFile = address.Find("noncefile");
            const std::string* port = address.Find("port");
            const std::string* host = address.Find("host");
            const std::string* family = address.Find("family");
            if ((address.Kind == "nonce-tcp") != (nonceFile != nullptr) || port == nullptr)
                continue;
            int familyCode = AF_UNSPEC;
            if (family && *family == "ipv4")
                familyCode = AF_INET;
            else if (family && *family == "ipv6")
                familyCode = AF_INET6;
            else if (family)
                continue;
            connect = ConnectTcp(host ? *host : "localhost", *port, familyCode, deadline, m_Fd);
            // The nonce comes before the authentication; one that cannot be read or sent makes
            // libdbus go on to the next address.
            std::string nonce;
            if (connect == EConnect::Connected && nonceFile &&
                (!ReadNonce(*nonceFile, nonce) || !SendAll(m_Fd, nonce.data(), nonce.size()))) {
                Close();
                continue;
            }
        } else if ((address.Kind == "unixexec" && address.Find("path")) ||
                   (address.Kind == "autolaunch" && std::getenv("DISPLAY") && *std::getenv("DISPLAY"))) {
            // libdbus would start a program to reach this bus (the one named, or dbus-launch for
            // a bus of the X display's), a program that the probe must not start in its place.
            // Without a display libdbus does not try to start one.
            return EServerAnswer::Unaskable;
        } else {
            continue;
        }
        if (connect == EConnect::NoServer)
            continue;
        if (connect != EConnect::Connected)
            return AnswerOf(connect);
        const EServerAnswer answer = GreetBus(deadline, local);
        Close();
        return answer;
    }
    return EServerAnswer::NoServer;
}

EServerAnswer CServerProbe::AwaitLine(s64 deadline, std::string& line)
{
    line.clear();
    for (;;) {
        if (const size_t end = line.find("\r\n"); end != std::string::npos) {
            line.resize(end);
            return EServerAnswer::Accepted;
        }
        u8 part[256];
        size_t received = 0;
        // A line that never ends is no answer a client could go on from.
        if (line.size() > 4096)
            return EServerAnswer::Refused;
        const EServerAnswer waited = AwaitAnswer(deadline, part, 1, received);
        if (received == 0)
            return waited == EServerAnswer::Accepted ? EServerAnswer::Refused : waited;
        // The server says nothing more before the client's next words: the rest of what has
        // come is read at once.
        const ssize_t more = ::recv(m_Fd, part + 1, sizeof(part) - 1, MSG_DONTWAIT);
        line.append(reinterpret_cast<const char*>(part), 1 + (more > 0 ? static_cast<size_t>(more) : 0));
    }
}

EServerAnswer CServerProbe::GreetBus(s64 deadline, bool local)
{
    // The first words of every connection: a zero byte, then the external authentication
    // with the user's id in hexadecimal digits of its decimal text.
    const std::string id = std::to_string(::getuid());
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    static const char kHex[] = "0123456789abcdef";
    for (const char c : id) {
        hello += kHex[(static_cast<u8>(c) >> 4) & 15];
        hello += kHex[static_cast<u8>(c) & 15];
    }
    hello += "\r\n";
    if (!SendAll(m_Fd, hello.data(), hello.size()))
        return EServerAnswer::Refused;
    std::string line;
    if (const EServerAnswer answer = AwaitLine(deadline, line); answer != EServerAnswer::Accepted)
        return answer;
    if (line.compare(0, 3, "OK ") != 0)
        return EServerAnswer::Refused;
    // Then as libdbus goes on: on a local socket it asks to pass file descriptors (either
    // answer will do), begins, and sends the bus its Hello. A bus is in use only once that
    // call is answered: one that stops after the authentication would keep its client waiting.
    if (local) {
        static const char kNegotiate[] = "NEGOTIATE_UNIX_FD\r\n";
        if (!SendAll(m_Fd, kNegotiate, sizeof(kNegotiate) - 1))
            return EServerAnswer::Refused;
        if (const EServerAnswer answer = AwaitLine(deadline, line); answer != EServerAnswer::Accepted)
            return answer;
    }
    const std::string begin = "BEGIN\r\n" + HelloCall();
    if (!SendAll(m_Fd, begin.data(), begin.size()))
        return EServerAnswer::Refused;
    u8 reply[1];
    size_t received = 0;
    const EServerAnswer waited = AwaitAnswer(deadline, reply, 1, received);
    if (received == 0)
        return waited == EServerAnswer::Accepted ? EServerAnswer::Refused : waited;
    return EServerAnswer::Accepted;
}

} // namespace lv::platform
