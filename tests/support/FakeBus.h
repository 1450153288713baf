#pragma once
// A stand-in D-Bus bus on a local socket, for tests of the start: it takes every connection and
// answers the authentication as a bus does (OK, then AGREE_UNIX_FD), but answers the Hello call
// that follows only on its first few connections. The later ones hear nothing more, as from a
// bus that stalls once a client is in: libdbus waits 25 seconds there.
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class CFakeBus
{
public:
    // Listens on the file, or on the abstract name; answers the Hello of the first
    // `hellosAnswered` connections.
    CFakeBus(const std::string& name, bool abstractName, int hellosAnswered);
    // Stops serving and closes every connection.
    ~CFakeBus();
    CFakeBus(const CFakeBus&) = delete;
    CFakeBus& operator=(const CFakeBus&) = delete;

    bool IsListening() const { return m_Listen >= 0; }
    // Serves on a thread of its own until destroyed.
    void Start();
    // Serves on this thread until the descriptor becomes readable (a pipe written to on a signal).
    void Serve(int stopFd);
    // What the connection with the index (in the order they came) has sent so far.
    std::string GetReceived(size_t connection) const;
    // Each connection taken from now on is told on the stream as "client N" (1 the first).
    void ReportConnectionsTo(std::FILE* stream) { m_Report = stream; }

private:
    struct SConnection
    {
        int Fd = -1;
        bool AnswersHello = false;
        bool Began = false;
        size_t Used = 0;
        int Messages = 0;
        std::string Received;
    };

    // Answers what has come on the connection so far; false when it should be closed.
    bool Answer(SConnection& connection);
    static std::string HelloReply(unsigned serial);

    int m_Listen = -1;
    int m_Stop[2] = {-1, -1};
    int m_HellosAnswered = 0;
    std::FILE* m_Report = nullptr;
    mutable std::mutex m_Lock;
    std::vector<SConnection> m_Connections;
    std::thread m_Thread;
};

} // namespace testsupport
