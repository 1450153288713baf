// The probe of a server that the window system's start talks to: nothing there, a server that
// takes the connection and never answers (within the time given), one that answers, one that
// refuses with its reason, and a request to end the program while it waits. Stand-in servers
// listen on abstract socket names of the test's own, or on a file in a test folder.
#include "platform/ServerProbe.h"

#include "core/TempFolder.h"
#include "platform/TerminationSignals.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

using namespace lv::platform;

namespace {

// A listening socket; with an answer, a thread takes the first connection, reads what the
// client sends first and writes the answer. Without one, connections wait in its queue.
class CStandInServer
{
public:
    CStandInServer(const std::string& name, bool abstractName, std::string answer = {}, size_t expected = 0)
    {
        m_Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const size_t offset = abstractName ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstractName ? 0 : 1));
        m_Listening = bind(m_Fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(m_Fd, 4) == 0;
        if (m_Listening && !answer.empty()) {
            m_Thread = std::thread([this, answer, expected] {
                const int client = accept(m_Fd, nullptr, nullptr);
                if (client < 0)
                    return;
                std::string request;
                char buffer[256];
                while (request.size() < expected) {
                    const ssize_t got = read(client, buffer, sizeof(buffer));
                    if (got <= 0)
                        break;
                    request.append(buffer, static_cast<size_t>(got));
                }
                Request = request;
                (void)!write(client, answer.data(), answer.size());
                close(client);
            });
        }
    }
    ~CStandInServer()
    {
        if (m_Thread.joinable()) {
            shutdown(m_Fd, SHUT_RDWR);
            m_Thread.join();
        }
        close(m_Fd);
    }
    CStandInServer(const CStandInServer&) = delete;
    CStandInServer& operator=(const CStandInServer&) = delete;
    bool IsListening() const { return m_Listening; }

    std::string Request;

private:
    int m_Fd = -1;
    bool m_Listening = false;
    std::thread m_Thread;
};

// A display number whose abstract X socket name nobody holds: the test's stand-in takes it.
int FreeDisplayNumber()
{
    for (int n = 500; n < 600; ++n) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address),
                               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
        close(fd);
        if (free && access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0)
            return n;
    }
    return -1;
}

std::string XSocket(int number)
{
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

// An X server's refusal: failed, the reason's length, protocol 11.0, the length of the rest in
// four-byte units, then the reason padded to four bytes.
std::string XRefusal(const std::string& reason)
{
    std::string answer(8, '\0');
    answer[1] = static_cast<char>(reason.size());
    answer[2] = 11;
    const size_t padded = (reason.size() + 3) / 4 * 4;
    answer[6] = static_cast<char>(padded / 4);
    answer += reason;
    answer.resize(8 + padded, '\0');
    return answer;
}

} // namespace

TEST(ServerProbe, TellsWhatTheXServerSaid)
{
    const int number = FreeDisplayNumber();
    ASSERT_GE(number, 0);
    const std::string display = ":" + std::to_string(number);
    CServerProbe probe;
    EXPECT_EQ(probe.ProbeXServer(display.c_str(), 2000), EServerAnswer::NoServer);
    for (const char* name : {"", "nonsense", ":", ":x", ":-1"})
        EXPECT_EQ(probe.ProbeXServer(name, 2000), EServerAnswer::NoServer) << name;
    {
        // Taken, never answered: silent once the time is up.
        CStandInServer stopped(XSocket(number), true);
        ASSERT_TRUE(stopped.IsListening());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(probe.ProbeXServer((display + ".0").c_str(), 300), EServerAnswer::Silent);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        probe.Close();
    }
    // Never a moment early, wherever within a millisecond the wait starts: many short waits
    // start at many such places.
    for (int attempt = 0; attempt < 200; ++attempt) {
        CStandInServer silent(XSocket(number), true);
        ASSERT_TRUE(silent.IsListening());
        const auto from = std::chrono::steady_clock::now();
        ASSERT_EQ(probe.ProbeXServer(display.c_str(), 2), EServerAnswer::Silent);
        ASSERT_GE(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(2)) << attempt;
        probe.Close();
    }
    {
        CStandInServer accepting(XSocket(number), true, std::string("\x01\0\x0b\0\0\0\0\0", 8), 12);
        EXPECT_EQ(probe.ProbeXServer(display.c_str(), 10000), EServerAnswer::Accepted);
        probe.Close();
    }
    {
        // The probe offers no authorisation: a server that asks for one refuses, saying why.
        CStandInServer refusing(XSocket(number), true, XRefusal("Authorization required, but no key"), 12);
        EXPECT_EQ(probe.ProbeXServer(("unix" + display).c_str(), 10000), EServerAnswer::Refused);
        EXPECT_EQ(probe.GetReason(), "Authorization required, but no key");
        EXPECT_EQ(refusing.Request, std::string("l\0\x0b\0\0\0\0\0\0\0\0\0", 12));
    }
}

TEST(ServerProbe, TellsWhetherTheBusAnswers)
{
    CTempFolder folder;
    const std::string path = (folder.Path() / "bus").string();
    const std::string address = "tcp:host=localhost,port=1;unix:path=" + path + ",guid=1234";
    CServerProbe probe;
    EXPECT_EQ(probe.ProbeBus(address.c_str(), 2000), EServerAnswer::NoServer);
    EXPECT_EQ(probe.ProbeBus("", 2000), EServerAnswer::NoServer);
    {
        CStandInServer stopped(path, false);
        ASSERT_TRUE(stopped.IsListening());
        EXPECT_EQ(probe.ProbeBus(address.c_str(), 300), EServerAnswer::Silent);
    }
    unlink(path.c_str());
    {
        // "%2d" is an escaped "-" in an address.
        const std::string expected = std::string(1, '\0') + "AUTH EXTERNAL ";
        CStandInServer answering("bus-probe-test-" + std::to_string(getpid()), true, "OK 1234\r\n", expected.size());
        const std::string abstract = "unix:abstract=bus%2dprobe-test-" + std::to_string(getpid());
        EXPECT_EQ(probe.ProbeBus(abstract.c_str(), 10000), EServerAnswer::Accepted);
        EXPECT_EQ(answering.Request.compare(0, expected.size(), expected), 0);
    }
}

// A request to end the program stops the wait for a silent server at once.
TEST(ServerProbe, ARequestToEndEndsTheWait)
{
    GAME_RUN_IN_FRESH_PROCESS();
    InstallTerminationSignals();
    const int number = FreeDisplayNumber();
    ASSERT_GE(number, 0);
    CStandInServer stopped(XSocket(number), true);
    std::thread request([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        raise(SIGTERM);
    });
    CServerProbe probe;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(probe.ProbeXServer((":" + std::to_string(number)).c_str(), 600000), EServerAnswer::Interrupted);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
    request.join();
}
