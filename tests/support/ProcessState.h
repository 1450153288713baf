#pragma once
// The state of another process as /proc shows it.
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The state letter of the process ('T' stopped, 'Z' ended but not yet reaped), or 0 when it is
// gone. A process may go between the opening of its file and the reading: the read then fails
// with ESRCH, which the stream throws from inside the iterator, so that is caught here as gone.
inline char ProcessState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return 0;
    }
    const size_t name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() ? text[name + 2] : 0;
}

} // namespace testsupport
