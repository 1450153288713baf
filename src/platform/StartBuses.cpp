#include "platform/StartBuses.h"

#include "platform/PlatformLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lv::platform {
namespace {

// libdbus's own default for the system bus on this system.
constexpr char kSystemBusDefault[] = "unix:path=/run/dbus/system_bus_socket";
// What a bus set aside is given instead: an address that fails at once, and for IBus an address
// file with nothing in it (SDL reads IBUS_ADDRESS as the name of that file, and a client that
// reads it as an address finds none there either).
constexpr char kNoBus[] = "disabled:";
constexpr char kNoInputMethodBus[] = "/dev/null";

const char* NonEmptyValue(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// A path in a D-Bus address, its bytes escaped as libdbus escapes them.
std::string EscapedPath(const std::string& path)
{
    std::string text;
    for (const char c : path) {
        if (std::strchr("-_/\\.*", c) != nullptr || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
            (c >= 'A' && c <= 'Z')) {
            text += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02x", static_cast<unsigned char>(c));
            text += hex;
        }
    }
    return text;
}

// As libdbus finds the session bus: the variable, else the user's own socket in the runtime
// folder, else a bus that libdbus has started for the X display (autolaunch).
std::string SessionBusAddress()
{
    if (const char* address = NonEmptyValue("DBUS_SESSION_BUS_ADDRESS"))
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string path = std::string(runtime) + "/bus";
        struct stat status = {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid())
            return "unix:path=" + EscapedPath(path);
    }
    return "autolaunch:";
}

std::string SystemBusAddress()
{
    const char* address = NonEmptyValue("DBUS_SYSTEM_BUS_ADDRESS");
    return address ? address : kSystemBusDefault;
}

// The machine's id as libdbus reads it; empty when it has none.
std::string MachineId()
{
    for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in >> id && id.size() == 32)
            return id;
    }
    return {};
}

// The IBus address file as SDL finds it (where SDL takes fcitx instead, the bus is asked all
// the same: setting it aside changes nothing then).
std::string InputMethodAddressFile()
{
    // SDL takes this variable for the file's name.
    if (const char* file = NonEmptyValue("IBUS_ADDRESS"))
        return file;
    // "<config>/ibus/bus/<machine id>-<host>-<display number>", the host "unix" for a local
    // display, each part cut from DISPLAY the way SDL cuts it.
    std::string display = NonEmptyValue("DISPLAY") ? NonEmptyValue("DISPLAY") : ":0.0";
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return {};
    const size_t dot = display.rfind('.');
    std::string number = display.substr(colon + 1);
    std::string host = display.substr(0, colon);
    if (dot != std::string::npos && dot > colon)
        number.resize(dot - colon - 1);
    else if (dot != std::string::npos)
        host.resize(dot);
    if (host.empty()) {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        host = session && std::strcmp(session, "wayland") == 0 ? "unix-wayland" : "unix";
    }
    std::string config;
    if (const char* home = NonEmptyValue("XDG_CONFIG_HOME"))
        config = home;
    else if (const char* user = NonEmptyValue("HOME"))
        config = std::string(user) + "/.config";
    const std::string id = MachineId();
    if (config.empty() || id.empty())
        return {};
    return config + "/ibus/bus/" + id + "-" + host + "-" + number;
}

// The bus's address from the IBus address file, as SDL reads it ("IBUS_ADDRESS=..." lines).
std::string InputMethodBusAddress()
{
    const std::string file = InputMethodAddressFile();
    if (file.empty())
        return {};
    std::ifstream in(file);
    static constexpr char kKey[] = "IBUS_ADDRESS=";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, sizeof(kKey) - 1, kKey) != 0)
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line.substr(sizeof(kKey) - 1);
    }
    return {};
}

} // namespace

CStartBuses::CStartBuses()
{
    m_Buses.push_back({"the D-Bus session bus", "DBUS_SESSION_BUS_ADDRESS", kNoBus, SessionBusAddress()});
    m_Buses.push_back({"the D-Bus system bus", "DBUS_SYSTEM_BUS_ADDRESS", kNoBus, SystemBusAddress()});
    m_Buses.push_back(
        {"the IBus input method's bus", "IBUS_ADDRESS", kNoInputMethodBus, InputMethodBusAddress()});
}

std::vector<EServerAnswer> CStartBuses::AskAtOnce(s32 seconds) const
{
    std::vector<EServerAnswer> answers(m_Buses.size(), EServerAnswer::NoServer);
    std::vector<std::thread> askers;
    for (size_t i = 0; i < m_Buses.size(); ++i) {
        if (!m_Buses[i].InUse || m_Buses[i].Address.empty())
            continue;
        askers.emplace_back([this, i, seconds, &answers] {
            CServerProbe probe;
            answers[i] = probe.ProbeBus(m_Buses[i].Address.c_str(), seconds * 1000);
        });
    }
    for (std::thread& asker : askers)
        asker.join();
    return answers;
}

bool CStartBuses::SetAsideSilentOnes(s32 seconds)
{
    const std::vector<EServerAnswer> answers = AskAtOnce(seconds);
    for (const EServerAnswer answer : answers) {
        if (answer == EServerAnswer::Interrupted)
            return false;
    }
    for (size_t i = 0; i < m_Buses.size(); ++i) {
        SBus& bus = m_Buses[i];
        if (answers[i] == EServerAnswer::Silent) {
            Log("platform", 2, "%s at \"%s\" does not answer within %d seconds: the game starts without it",
                bus.Name, bus.Address.c_str(), seconds);
        } else if (answers[i] == EServerAnswer::Unaskable) {
            // Nothing tells whether it would answer, and libdbus would wait for it all the same.
            Log("platform", 2,
                "%s at \"%s\" cannot be asked before the start (libdbus would start a program to reach "
                "it): the game starts without it",
                bus.Name, bus.Address.c_str());
        } else {
            continue;
        }
        ::setenv(bus.Variable, bus.AsideValue, 1);
        bus.InUse = false;
    }
    return true;
}

std::string CStartBuses::FindSilentOne(s32 seconds) const
{
    const std::vector<EServerAnswer> answers = AskAtOnce(seconds);
    for (size_t i = 0; i < m_Buses.size(); ++i) {
        if (answers[i] == EServerAnswer::Silent)
            return std::string(m_Buses[i].Name) + " at \"" + m_Buses[i].Address + "\"";
    }
    return {};
}

} // namespace lv::platform
