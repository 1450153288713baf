#pragma once
// A fresh folder for one test's unix sockets, removed again at the end of the test. A socket's
// path holds at most 107 bytes (dbus-daemon takes 99), less than a test folder below a deep
// clone leaves, so this one is made directly in /tmp, wherever the project or TMPDIR lies. Its
// name is of plain letters too, so that a path in it may stand unescaped in a D-Bus address.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class CSocketFolder
{
public:
    CSocketFolder()
    {
        char name[] = "/tmp/lv-sockets-XXXXXX";
        if (mkdtemp(name))
            m_Path = name;
        else
            ADD_FAILURE() << "cannot make a folder for sockets in /tmp";
    }
    ~CSocketFolder()
    {
        std::error_code ec;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ec);
    }
    CSocketFolder(const CSocketFolder&) = delete;
    CSocketFolder& operator=(const CSocketFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return (m_Path / name).string(); }

private:
    std::filesystem::path m_Path;
};
