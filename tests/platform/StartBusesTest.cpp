// The buses SDL's start talks to, each found where libdbus and SDL find it and all asked at once:
// each that does not answer is set aside in the environment libdbus and SDL read, the others are
// left as they are. Stand-in buses listen on files of a test folder; one never served stands
// for a stopped bus.
#include "platform/StartBuses.h"

#include "core/TempFolder.h"
#include "platform/PlatformLog.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "support/FakeBus.h"
#include "support/FreshProcess.h"
#include "support/SilentTcpBus.h"
#include "support/SocketFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace lv::platform;
using testsupport::CFakeBus;

namespace {

enum class EBusKind
{
    Stopped, // takes the connection, never answers
    Stalls,  // lets the client in, then never answers its Hello
    Answers,
};

std::unique_ptr<CFakeBus> MakeBus(const std::string& path, EBusKind kind)
{
    auto bus = std::make_unique<CFakeBus>(path, false, kind == EBusKind::Answers ? 100 : 0);
    if (kind != EBusKind::Stopped)
        bus->Start();
    return bus;
}

// The machine's id as libdbus reads it, which names the IBus address file.
std::string TestMachineId()
{
    for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in >> id)
            return id;
    }
    return {};
}

// The platform log's lines while KeepBusLogLine is its sink.
std::vector<std::string> g_BusLogLines;

void KeepBusLogLine(const char*, int, const char* text)
{
    g_BusLogLines.emplace_back(text);
}

} // namespace

TEST(StartBuses, EachSilentBusIsSetAsideAllAtOnce)
{
    GAME_RUN_IN_FRESH_PROCESS();
    const std::string machine = TestMachineId();
    ASSERT_FALSE(machine.empty()) << "no machine id: the IBus address file has no name";
    // Where SDL finds IBus's address file.
    enum class EAddressFile
    {
        InConfigHome, // $XDG_CONFIG_HOME/ibus/bus/<machine>-unix-<display number>
        InHome,       // $HOME/.config/... when XDG_CONFIG_HOME is not set
        Named,        // the file IBUS_ADDRESS names
    };
    struct SCase
    {
        EBusKind Session; // at $XDG_RUNTIME_DIR/bus, DBUS_SESSION_BUS_ADDRESS unset
        EBusKind System;
        EBusKind InputMethod;
        EAddressFile Where;
    };
    const SCase cases[] = {
        {EBusKind::Stopped, EBusKind::Stalls, EBusKind::Stopped, EAddressFile::InConfigHome},
        {EBusKind::Answers, EBusKind::Stopped, EBusKind::Answers, EAddressFile::InConfigHome},
        {EBusKind::Answers, EBusKind::Answers, EBusKind::Stalls, EAddressFile::InHome},
        {EBusKind::Answers, EBusKind::Answers, EBusKind::Stopped, EAddressFile::Named},
    };
    constexpr int kSeconds = 2;
    for (const SCase& c : cases) {
        const CTempFolder folder;
        const CSocketFolder sockets;
        const std::filesystem::path root = folder.Path();
        const std::filesystem::path socketRoot = sockets.Path();
        // A folder name that an address must carry escaped.
        const std::filesystem::path runtime = socketRoot / "a,b";
        const std::filesystem::path config = c.Where == EAddressFile::InHome ? root / ".config" : root / "config";
        std::filesystem::create_directories(runtime);
        std::filesystem::create_directories(config / "ibus/bus");
        const auto session = MakeBus((runtime / "bus").string(), c.Session);
        const auto system = MakeBus((socketRoot / "system").string(), c.System);
        const auto inputMethod = MakeBus((socketRoot / "ibus").string(), c.InputMethod);
        ASSERT_TRUE(session->IsListening() && system->IsListening() && inputMethod->IsListening()) << socketRoot;
        const std::filesystem::path file =
            c.Where == EAddressFile::Named ? root / "ibus-address" : config / "ibus/bus" / (machine + "-unix-57");
        std::ofstream(file) << "# written by IBus\nIBUS_ADDRESS=unix:path=" << (socketRoot / "ibus").string()
                            << "\nIBUS_DAEMON_PID=1\n";
        const std::string systemAddress = "unix:path=" + (socketRoot / "system").string();
        SetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", nullptr);
        SetEnvironmentValue("XDG_RUNTIME_DIR", runtime.c_str());
        SetEnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS", systemAddress.c_str());
        SetEnvironmentValue("IBUS_ADDRESS", c.Where == EAddressFile::Named ? file.c_str() : nullptr);
        SetEnvironmentValue("HOME", root.c_str());
        SetEnvironmentValue("XDG_CONFIG_HOME", c.Where == EAddressFile::InConfigHome ? config.c_str() : nullptr);
        SetEnvironmentValue("DISPLAY", ":57.0");

        CStartBuses buses;
        ASSERT_TRUE(buses.SetAsideSilentOnes(kSeconds));
        const auto aside = [](EBusKind kind, const std::string& kept) {
            return kind == EBusKind::Answers ? kept : std::string("disabled:");
        };
        EXPECT_EQ(GetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS"), aside(c.Session, ""));
        EXPECT_EQ(GetEnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS"), aside(c.System, systemAddress));
        EXPECT_EQ(GetEnvironmentValue("IBUS_ADDRESS"), c.InputMethod != EBusKind::Answers ? std::string("/dev/null")
                                                       : c.Where == EAddressFile::Named ? file.string()
                                                                                         : std::string());
    }
}

// The buses are asked at once: each silent one is in its wait while the others are asked, so the
// start waits for one limit in all, not one for each bus. With a limit longer than the test, one
// after the other the second bus would never be asked. A request to end the program ends the
// wait, setting nothing aside.
TEST(StartBuses, TheBusesAreAskedAtOnce)
{
    GAME_RUN_IN_FRESH_PROCESS();
    InstallTerminationSignals();
    const CTempFolder folder;
    const CSocketFolder sockets;
    const std::filesystem::path root = folder.Path();
    const std::filesystem::path socketRoot = sockets.Path();
    std::filesystem::create_directories(socketRoot / "run");
    const auto session = MakeBus((socketRoot / "run/bus").string(), EBusKind::Stalls);
    const auto system = MakeBus((socketRoot / "system").string(), EBusKind::Stalls);
    const auto inputMethod = MakeBus((socketRoot / "ibus").string(), EBusKind::Stalls);
    std::ofstream(root / "ibus-address") << "IBUS_ADDRESS=unix:path=" << (socketRoot / "ibus").string() << "\n";
    const std::string systemAddress = "unix:path=" + (socketRoot / "system").string();
    SetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", nullptr);
    SetEnvironmentValue("XDG_RUNTIME_DIR", (socketRoot / "run").c_str());
    SetEnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS", systemAddress.c_str());
    SetEnvironmentValue("IBUS_ADDRESS", (root / "ibus-address").c_str());

    CStartBuses buses;
    bool answered = true;
    std::thread asking([&] { answered = buses.SetAsideSilentOnes(3600); });
    const auto asked = [&] {
        return !session->GetReceived(0).empty() && !system->GetReceived(0).empty() &&
               !inputMethod->GetReceived(0).empty();
    };
    // The limit only ends the wait of a fault.
    for (int i = 0; i < 600 && !asked(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(asked()) << "not every bus was asked while the first one's wait went on";
    std::raise(SIGTERM);
    asking.join();
    EXPECT_FALSE(answered);
    EXPECT_EQ(GetEnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS"), systemAddress);
}

// A session bus of another kind than a unix socket, first in its list, that libdbus would wait on:
// one over TCP with a nonce that never answers, one reached through a program that libdbus would
// start (which cannot be asked before), and, with no session bus named and none of the user's in
// the runtime folder, the bus libdbus would start for the X display. Each is set aside before
// SDL's start, its log line naming it and why, and the start goes on without the session bus.
TEST(StartBuses, ABusOfAnotherKindIsSetAsideToo)
{
    GAME_RUN_IN_FRESH_PROCESS();
    const CTempFolder folder;
    const std::filesystem::path root = folder.Path();
    // The nonce file is named in an address as it stands: a folder of plain letters.
    const CSocketFolder plain;
    std::ofstream(plain.Path() / "nonce") << "0123456789abcdef";
    // Not a socket: libdbus does not take it for the user's bus.
    std::filesystem::create_directories(root / "run/bus");
    const testsupport::CSilentTcpBus silent;
    ASSERT_GT(silent.GetPort(), 0);
    const std::string nonceTcp = "nonce-tcp:host=127.0.0.1,port=" + std::to_string(silent.GetPort()) +
                                 ",noncefile=" + (plain.Path() / "nonce").string() + ";unix:path=/nonexistent/bus";
    struct SCase
    {
        std::string Session; // DBUS_SESSION_BUS_ADDRESS; empty: unset
        std::string Logged;
    };
    const SCase cases[] = {
        {nonceTcp, "the D-Bus session bus at \"" + nonceTcp + "\" does not answer within 2 seconds"},
        {"unixexec:path=/usr/bin/false;unix:path=/nonexistent/bus",
         "the D-Bus session bus at \"unixexec:path=/usr/bin/false;unix:path=/nonexistent/bus\" "
         "cannot be asked before the start (libdbus would start a program to reach it): the game starts "
         "without it"},
        {"", "the D-Bus session bus at \"autolaunch:\" cannot be asked before the start"},
    };
    SetEnvironmentValue("XDG_RUNTIME_DIR", (root / "run").c_str());
    SetEnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    SetEnvironmentValue("IBUS_ADDRESS", (root / "no-address-file").c_str());
    SetEnvironmentValue("DISPLAY", ":57");
    for (const SCase& c : cases) {
        SetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS", c.Session.empty() ? nullptr : c.Session.c_str());
        g_BusLogLines.clear();
        SetLogSink(KeepBusLogLine);
        CStartBuses buses;
        const bool answered = buses.SetAsideSilentOnes(2);
        SetLogSink(nullptr);
        EXPECT_TRUE(answered);
        EXPECT_EQ(GetEnvironmentValue("DBUS_SESSION_BUS_ADDRESS"), "disabled:") << c.Session;
        EXPECT_EQ(GetEnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS"), "unix:path=/nonexistent/system_bus_socket");
        EXPECT_EQ(g_BusLogLines.size(), 1u) << c.Session;
        if (!g_BusLogLines.empty()) {
            EXPECT_EQ(g_BusLogLines[0].find(c.Logged), 0u) << g_BusLogLines[0];
        }
    }
}
