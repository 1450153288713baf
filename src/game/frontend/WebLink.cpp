#include "game/frontend/WebLink.h"

#include "core/Log.h"
#include "platform/Desktop.h"

#include <algorithm>

namespace game {

namespace {

bool IsLinkControlChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

} // namespace

bool IsWebLink(const std::string& link)
{
    const bool web = link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
    // A NUL would cut the link short on its way out; no other control character belongs in an
    // address either.
    return web && std::none_of(link.begin(), link.end(), IsLinkControlChar);
}

bool OpenWebLink(const std::string& link)
{
    if (!IsWebLink(link)) {
        // One log line per refused link, whatever the link holds.
        std::string shown = link;
        std::replace_if(shown.begin(), shown.end(), IsLinkControlChar, '?');
        lv::core::CLog::Instance().Print("game", 2, "Not a web link, not opened: \"%s\"", shown.c_str());
        return false;
    }
    return lv::platform::OpenWithDesktop(link.c_str());
}

} // namespace game
