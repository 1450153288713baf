#pragma once
// A bus over TCP on the loopback that takes connections and never answers. What the first client
// sent before it went can be read afterwards: its connection waits in the queue until then.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class CSilentTcpBus
{
public:
    CSilentTcpBus()
    {
        m_Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(local);
        if (bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 && listen(m_Fd, 4) == 0 &&
            getsockname(m_Fd, reinterpret_cast<sockaddr*>(&local), &size) == 0)
            m_Port = ntohs(local.sin_port);
    }
    ~CSilentTcpBus() { close(m_Fd); }
    CSilentTcpBus(const CSilentTcpBus&) = delete;
    CSilentTcpBus& operator=(const CSilentTcpBus&) = delete;

    int GetPort() const { return m_Port; }
    // Only once the client has gone (it would never end otherwise). The limit only ends the wait
    // of a fault, a client that never came.
    std::string TakeFirstClientsWords()
    {
        pollfd entry = {m_Fd, POLLIN, 0};
        if (poll(&entry, 1, 60000) != 1)
            return "(no client)";
        const int client = accept(m_Fd, nullptr, nullptr);
        std::string words;
        char buffer[256];
        for (ssize_t got; client >= 0 && (got = read(client, buffer, sizeof(buffer))) > 0;)
            words.append(buffer, static_cast<size_t>(got));
        if (client >= 0)
            close(client);
        return words;
    }

private:
    int m_Fd = -1;
    int m_Port = -1;
};

} // namespace testsupport
