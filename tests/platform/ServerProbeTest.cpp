// The probe of a server that the window system's start talks to: nothing there, a server that
// takes the connection and never answers (within the time given), a bus that stalls once the
// client is in, one that answers (a real bus among them), one that refuses with its reason, and
// a request to end the program while it waits. Stand-in servers listen on abstract socket names
// of the test's own, or on a file in a test folder.
#include "platform/ServerProbe.h"

#include "core/TempFolder.h"
#include "platform/ChildProcess.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "support/FakeBus.h"
#include "support/FreshProcess.h"
#include "support/SilentTcpBus.h"
#include "support/SocketFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace lv::platform;
using testsupport::CFakeBus;

namespace {

// A listening socket; with an answer, a thread takes the first connection, reads what the
// client sends first and writes the answer, then hangs up unless told to stay. Without one,
// connections wait in its queue.
class CStandInServer
{
public:
    CStandInServer(const std::string& name, bool abstractName, std::string answer = {}, size_t expected = 0,
                   bool hangUp = true)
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
            m_Thread = std::thread([this, answer, expected, hangUp] {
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
                if (hangUp)
                    close(client);
                else
                    m_Client = client;
            });
        }
    }
    ~CStandInServer()
    {
        if (m_Thread.joinable()) {
            shutdown(m_Fd, SHUT_RDWR);
            m_Thread.join();
        }
        if (m_Client >= 0)
            close(m_Client);
        close(m_Fd);
    }
    CStandInServer(const CStandInServer&) = delete;
    CStandInServer& operator=(const CStandInServer&) = delete;
    bool IsListening() const { return m_Listening; }

    std::string Request;

private:
    int m_Fd = -1;
    int m_Client = -1;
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

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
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
    const CSocketFolder sockets;
    const std::string path = sockets / "bus";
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
        // In, and then nothing more: libdbus would wait for the answer to its Hello.
        CFakeBus stalling(path, false, 0);
        ASSERT_TRUE(stalling.IsListening());
        stalling.Start();
        EXPECT_EQ(probe.ProbeBus(address.c_str(), 300), EServerAnswer::Silent);
        EXPECT_NE(stalling.GetReceived(0).find("BEGIN\r\n"), std::string::npos);
    }
    unlink(path.c_str());
    // Turned away, or a line with no end: no answer a client could go on from, but an answer.
    for (const std::string& answer : {std::string("REJECTED EXTERNAL\r\n"), std::string(5000, 'x')}) {
        {
            CStandInServer refusing(path, false, answer, 1, false);
            EXPECT_EQ(probe.ProbeBus(address.c_str(), 10000), EServerAnswer::Refused) << answer.substr(0, 20);
        }
        unlink(path.c_str());
    }
    {
        // Asked as libdbus asks: the user's id in hexadecimal digits of its decimal text, the
        // file descriptors, then the Hello. "%2d" is an escaped "-" in an address.
        CFakeBus answering("bus-probe-test-" + std::to_string(getpid()), true, 1);
        answering.Start();
        const std::string abstract = "unix:abstract=bus%2dprobe-test-" + std::to_string(getpid());
        EXPECT_EQ(probe.ProbeBus(abstract.c_str(), 10000), EServerAnswer::Accepted);
        std::string expected = std::string(1, '\0') + "AUTH EXTERNAL ";
        for (const char c : std::to_string(getuid())) {
            char hex[3];
            std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(c));
            expected += hex;
        }
        expected += "\r\nNEGOTIATE_UNIX_FD\r\nBEGIN\r\nl\1";
        EXPECT_EQ(answering.GetReceived(0).compare(0, expected.size(), expected), 0);
    }
    {
        // A bus over TCP is asked as well: one that takes the connection and never answers.
        const testsupport::CSilentTcpBus silent;
        ASSERT_GT(silent.GetPort(), 0);
        const std::string tcp = "tcp:host=127.0.0.1,port=" + std::to_string(silent.GetPort());
        EXPECT_EQ(probe.ProbeBus(tcp.c_str(), 300), EServerAnswer::Silent);
    }
}

// Each address of a list is taken as libdbus's client takes it: the first it would use is the bus
// asked, one it passes over sends the probe on to the next. {silent} is a bus on an abstract
// socket that never answers, {name} its name; {tcp} the host and port of one over TCP.
TEST(ServerProbe, TakesEachAddressAsLibdbusDoes)
{
    GAME_RUN_IN_FRESH_PROCESS();
    // The nonce file is named in an address as it stands: a folder of plain letters.
    const CSocketFolder folder;
    const std::string nonce = "0123456789abcdef";
    const std::filesystem::path nonceFile = folder.Path() / "nonce";
    std::ofstream(nonceFile) << nonce << "and more";
    // A pipe nobody writes: its opening must not hold the start.
    const std::string nonceFifo = (folder.Path() / "fifo").string();
    ASSERT_EQ(mkfifo(nonceFifo.c_str(), 0600), 0);
    // A runtime folder whose bus never answers: runtime=yes only says where a bus is to listen.
    char runtime[] = "/tmp/bus-kinds-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::string runtimeBus = std::string(runtime) + "/bus";
    SetEnvironmentValue("XDG_RUNTIME_DIR", runtime);
    struct SCase
    {
        const char* Addresses;
        const char* Display; // DISPLAY while asked; nullptr: unset
        EServerAnswer Expected;
        const char* TcpHeard; // what the TCP bus heard first (nonce: the nonce file's first 16 bytes)
    };
    const SCase cases[] = {
        // unix: a path or an abstract name, not both, and no folder to listen in.
        {"unix:dir=/tmp;{silent}", nullptr, EServerAnswer::Silent, nullptr},
        {"unix:tmpdir=/tmp,abstract={name}", nullptr, EServerAnswer::NoServer, nullptr},
        {"unix:path={name},abstract={name}", nullptr, EServerAnswer::NoServer, nullptr},
        {"unix:runtime=yes", nullptr, EServerAnswer::NoServer, nullptr},
        // Each needs a port; tcp takes no nonce file, nonce-tcp needs one and sends its first 16
        // bytes first; one that cannot be read sends libdbus on from the connection, without a word.
        {"tcp:{tcp},noncefile={nonce}", nullptr, EServerAnswer::NoServer, nullptr},
        {"nonce-tcp:{tcp}", nullptr, EServerAnswer::NoServer, nullptr},
        {"nonce-tcp:{tcp},noncefile=/nonexistent/nonce;{silent}", nullptr, EServerAnswer::Silent, ""},
        {"nonce-tcp:{tcp},noncefile={fifo};{silent}", nullptr, EServerAnswer::Silent, ""},
        {"nonce-tcp:{tcp},noncefile={nonce}", nullptr, EServerAnswer::Silent, "nonce"},
        {"tcp:host=127.0.0.1;{silent}", nullptr, EServerAnswer::Silent, nullptr},
        {"tcp:{tcp},family=ipv4", nullptr, EServerAnswer::Silent, nullptr},
        {"tcp:{tcp},family=ipv6", nullptr, EServerAnswer::NoServer, nullptr},
        {"tcp:{tcp},family=other", nullptr, EServerAnswer::NoServer, nullptr},
        // A program that libdbus would start: not asked. Without a path, or for autolaunch without
        // a display, libdbus starts nothing and goes on.
        {"unixexec:path=/bin/false;{silent}", nullptr, EServerAnswer::Unaskable, nullptr},
        {"unixexec:argv0=false;{silent}", nullptr, EServerAnswer::Silent, nullptr},
        {"autolaunch:;{silent}", ":57", EServerAnswer::Unaskable, nullptr},
        {"autolaunch:;{silent}", nullptr, EServerAnswer::Silent, nullptr},
        // Kinds libdbus's client on Linux does not know.
        {"launchd:env=BUS;systemd:;{silent}", nullptr, EServerAnswer::Silent, nullptr},
    };
    int index = 0;
    for (const SCase& c : cases) {
        const std::string name = "bus-kinds-test-" + std::to_string(getpid()) + "-" + std::to_string(index++);
        const CStandInServer silent(name, true);
        CStandInServer runtimeSilent(runtimeBus, false);
        testsupport::CSilentTcpBus tcp;
        ASSERT_TRUE(silent.IsListening() && runtimeSilent.IsListening() && tcp.GetPort() > 0);
        std::string addresses = ReplaceAll(c.Addresses, "{silent}", "unix:abstract=" + name);
        addresses = ReplaceAll(addresses, "{name}", name);
        addresses = ReplaceAll(addresses, "{tcp}", "host=127.0.0.1,port=" + std::to_string(tcp.GetPort()));
        addresses = ReplaceAll(addresses, "{nonce}", nonceFile.string());
        addresses = ReplaceAll(addresses, "{fifo}", nonceFifo);
        SetEnvironmentValue("DISPLAY", c.Display);
        CServerProbe probe;
        EXPECT_EQ(probe.ProbeBus(addresses.c_str(), 200), c.Expected) << addresses;
        probe.Close();
        if (c.TcpHeard) {
            const std::string heard = tcp.TakeFirstClientsWords();
            if (std::string(c.TcpHeard) == "nonce")
                EXPECT_EQ(heard.rfind(nonce + std::string(1, '\0') + "AUTH EXTERNAL ", 0), 0u) << heard;
            else
                EXPECT_EQ(heard, c.TcpHeard) << addresses;
        }
        unlink(runtimeBus.c_str());
    }
    rmdir(runtime);
}

// What the probe says and sends is what a real bus takes: dbus-daemon answers its Hello.
TEST(ServerProbe, ARealBusAnswersTheProbe)
{
    CTempFolder folder;
    const CSocketFolder sockets;
    const std::string socketPath = sockets / "socket";
    const std::string config = (folder.Path() / "bus.conf").string();
    const std::string output = (folder.Path() / "output.txt").string();
    {
        std::ofstream out(config);
        out << "<busconfig><type>session</type><listen>unix:path=" << socketPath
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    CChildProcess daemon;
    ASSERT_TRUE(daemon.StartProgram("/usr/bin/env", {"dbus-daemon", "--nofork", "--config-file=" + config, "--print-address"},
                                    {}, output));
    // It says its address once it listens (its warnings come in the same file); the limit only
    // guards against a hang.
    std::string address;
    SChildExit exit;
    for (int i = 0; i < 6000 && address.empty(); ++i) {
        if (daemon.Wait(10, exit))
            FAIL() << "dbus-daemon ended (status " << exit.Code << "): scripts/install-deps --test installs it";
        std::ifstream in(output);
        for (std::string line; address.empty() && std::getline(in, line) && !in.eof();)
            address = line.rfind("unix:", 0) == 0 ? line : std::string();
    }
    ASSERT_FALSE(address.empty());
    CServerProbe probe;
    EXPECT_EQ(probe.ProbeBus(address.c_str(), 60000), EServerAnswer::Accepted);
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
