/*
 * Snapshots the three display variables when constructed and restores each one in the destructor,
 * so cases can change them freely through Set in between; copying is deleted so the snapshot is
 * restored only once.
 */
#pragma once
// Sets DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER for one case (null unsets) and puts the old
// values back afterwards.
#include "platform/SystemInfo.h"

#include <string>

namespace platformtest {

class CDisplayEnvironment
{
public:
    CDisplayEnvironment()
    {
        for (int i = 0; i < 3; ++i) {
            const std::string v = lv::platform::GetEnvironmentValue(kNames[i]);
            // An empty value counts as unset, so a variable that was set to an empty string comes
            // back unset.
            m_Had[i] = !v.empty();
            m_Old[i] = v;
        }
    }
    ~CDisplayEnvironment()
    {
        for (int i = 0; i < 3; ++i)
            lv::platform::SetEnvironmentValue(kNames[i], m_Had[i] ? m_Old[i].c_str() : nullptr);
    }
    CDisplayEnvironment(const CDisplayEnvironment&) = delete;
    CDisplayEnvironment& operator=(const CDisplayEnvironment&) = delete;
    // Set leaves the saved snapshot untouched, so later calls still restore the values from
    // construction.
    void Set(const char* display, const char* wayland, const char* driver)
    {
        lv::platform::SetEnvironmentValue("DISPLAY", display);
        lv::platform::SetEnvironmentValue("WAYLAND_DISPLAY", wayland);
        lv::platform::SetEnvironmentValue("SDL_VIDEODRIVER", driver);
    }

private:
    static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    bool m_Had[3] = {};
    std::string m_Old[3];
};

} // namespace platformtest
