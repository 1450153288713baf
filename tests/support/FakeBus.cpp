#include "support/FakeBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace testsupport {

CFakeBus::CFakeBus(const std::string& name, bool abstractName, int hellosAnswered) : m_HellosAnswered(hellosAnswered)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte in sun_path, so it is copied one byte in; a file
    // name needs room for its ending zero, hence the >= test.
    const size_t offset = abstractName ? 1 : 0;
    if (name.empty() || name.size() + offset >= sizeof(address.sun_path))
        return;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    // Only a file name counts its ending zero: the abstract name "bus" gives offsetof(sun_path) +
    // 1 + 3, with no zero after it.
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstractName ? 0 : 1));
    m_Listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Any failure leaves m_Listen at -1, so IsListening is false and Start runs no thread.
    if (m_Listen < 0 || ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_Listen, 16) != 0 || ::pipe2(m_Stop, O_CLOEXEC) != 0) {
        if (m_Listen >= 0)
            ::close(m_Listen);
        m_Listen = -1;
    }
}

CFakeBus::~CFakeBus()
{
    if (m_Thread.joinable()) {
        (void)!::write(m_Stop[1], "x", 1);
        m_Thread.join();
    }
    for (const SConnection& connection : m_Connections) {
        if (connection.Fd >= 0)
            ::close(connection.Fd);
    }
    for (const int fd : {m_Listen, m_Stop[0], m_Stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void CFakeBus::Start()
{
    if (IsListening())
        m_Thread = std::thread([this] { Serve(m_Stop[0]); });
}

void CFakeBus::Serve(int stopFd)
{
    for (;;) {
        // Entry 0 is the stop pipe, entry 1 the listener and entry i + 2 connection i; a closed
        // connection keeps its slot with no events asked, so the indices below still match.
        std::vector<pollfd> entries = {{stopFd, POLLIN, 0}, {m_Listen, POLLIN, 0}};
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            for (const SConnection& connection : m_Connections)
                entries.push_back({connection.Fd, static_cast<short>(connection.Fd >= 0 ? POLLIN : 0), 0});
        }
        // A failed poll, such as one cut short by a signal, is simply retried.
        if (::poll(entries.data(), entries.size(), -1) < 0)
            continue;
        if (entries[0].revents != 0)
            return;
        const std::lock_guard<std::mutex> lock(m_Lock);
        // New connections are appended only after this loop, so every index here has its
        // connection.
        for (size_t i = 2; i < entries.size(); ++i) {
            SConnection& connection = m_Connections[i - 2];
            if (entries[i].revents == 0 || connection.Fd < 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(connection.Fd, buffer, sizeof(buffer), 0);
            if (got > 0)
                connection.Received.append(buffer, static_cast<size_t>(got));
            // A recv of 0 means the peer closed; the connection is closed but stays in the list
            // for GetReceived.
            if (got <= 0 || !Answer(connection)) {
                ::close(connection.Fd);
                connection.Fd = -1;
            }
        }
        if (entries[1].revents != 0) {
            const int fd = ::accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                SConnection connection;
                connection.Fd = fd;
                // Counted before the push: with hellosAnswered 2, connections 0 and 1 answer the
                // Hello and the third does not.
                connection.AnswersHello = static_cast<int>(m_Connections.size()) < m_HellosAnswered;
                m_Connections.push_back(connection);
                if (m_Report) {
                    std::fprintf(m_Report, "client %zu\n", m_Connections.size());
                    std::fflush(m_Report);
                }
            }
        }
    }
}

std::string CFakeBus::GetReceived(size_t connection) const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return connection < m_Connections.size() ? m_Connections[connection].Received : std::string();
}

bool CFakeBus::Answer(SConnection& connection)
{
    const std::string& in = connection.Received;
    // The client's first byte is a zero; then lines of the authentication until BEGIN.
    if (connection.Used == 0 && !in.empty()) {
        if (in[0] != '\0')
            return false;
        connection.Used = 1;
    }
    while (!connection.Began) {
        const size_t end = in.find("\r\n", connection.Used);
        if (end == std::string::npos)
            return true;
        const std::string line = in.substr(connection.Used, end - connection.Used);
        connection.Used = end + 2;
        std::string reply;
        if (line.rfind("AUTH EXTERNAL ", 0) == 0)
            reply = "OK 0123456789abcdef0123456789abcdef\r\n";
        else if (line.rfind("AUTH", 0) == 0)
            reply = "REJECTED EXTERNAL\r\n";
        else if (line == "NEGOTIATE_UNIX_FD")
            reply = "AGREE_UNIX_FD\r\n";
        else if (line == "BEGIN")
            connection.Began = true;
        else
            reply = "ERROR\r\n";
        // MSG_NOSIGNAL turns a send to a closed peer into an error rather than SIGPIPE.
        if (!reply.empty() && ::send(connection.Fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
            return false;
    }
    // Messages: a head of 16 bytes (its serial at 8, the header fields' length at 12), the fields
    // padded to eight bytes, then the body (its length at 4). The first is the Hello.
    const auto u32At = [&in](size_t at) {
        unsigned value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(in[at + i]);
        return value;
    };
    while (in.size() >= connection.Used + 16) {
        const size_t head = connection.Used;
        if (in[head] != 'l')
            return false;
        // With header fields of 61 bytes and a body of 5: 16 + 64 + 5 = 85 bytes.
        const size_t size = 16 + (u32At(head + 12) + 7) / 8 * 8 + u32At(head + 4);
        if (in.size() < head + size)
            return true;
        connection.Used += size;
        // Messages is raised only while it is 0 here, so only the first message, the Hello, is
        // answered.
        if (connection.AnswersHello && connection.Messages++ == 0) {
            const std::string reply = HelloReply(u32At(head + 8));
            if (::send(connection.Fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                return false;
        }
    }
    return true;
}

std::string CFakeBus::HelloReply(unsigned serial)
{
    std::string message;
    const auto u32 = [&message](unsigned value) {
        for (int i = 0; i < 4; ++i)
            message += static_cast<char>(value >> (8 * i));
    };
    const auto field = [&message](char code, char type) {
        // Each header field starts on an eight-byte boundary.
        message.resize((message.size() + 7) / 8 * 8, '\0');
        message += code;
        message += '\1';
        message += type;
        message += '\0';
    };
    const auto text = [&message, &u32](const std::string& value) {
        u32(static_cast<unsigned>(value.size()));
        message += value;
        message += '\0';
    };
    const std::string name = ":1.1";
    // A method return, no reply expected, its body the client's unique name.
    message = {'l', 2, 1, 1};
    // The body's length: a four-byte length, the name and its ending zero.
    u32(static_cast<unsigned>(4 + name.size() + 1));
    u32(1);
    u32(0); // the fields' length, set below
    field(5, 'u');
    u32(serial);
    field(6, 's');
    text(name);
    field(7, 's');
    text("org.freedesktop.DBus");
    field(8, 'g');
    // The signature "s": a length byte of 1, the letter and a zero.
    message += std::string("\1s\0", 3);
    // The fields' length leaves out the padding that follows the last field.
    const size_t fields = message.size() - 16;
    for (int i = 0; i < 4; ++i)
        message[12 + i] = static_cast<char>(fields >> (8 * i));
    // The body starts on an eight-byte boundary.
    message.resize((message.size() + 7) / 8 * 8, '\0');
    text(name);
    return message;
}

} // namespace testsupport
