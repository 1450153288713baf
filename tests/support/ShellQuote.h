#pragma once
// A text as one word of a POSIX shell script, whatever it holds: the tests write scripts that
// name their folders, and a folder's name may hold spaces, quotes or a '$' as a user's may.
#include <string>

namespace testsupport {

inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace testsupport
