/*
 * Answers machine and user queries from the platform layer and the environment: the processor
 * count is passed through, the language is cut from the first set locale variable down to a
 * lower-case two- or three-letter code, and the data and cache folders come from XDG variables or
 * from $HOME.
 */
#include "core/SystemInfo.h"

#include "core/TextConvert.h"
#include "platform/SystemInfo.h"

#include <cstring>

namespace lv::core {

s32 GetProcessorCount()
{
    return lv::platform::GetProcessorCount();
}

bool LanguageCodeFromLocale(std::string_view locale, std::string& code)
{
    // Without a separator find_first_of gives npos and substr keeps the whole name: "de_DE.UTF-8"
    // gives "de", "sr@latin" gives "sr", "fil" stays "fil".
    const size_t end = locale.find_first_of("_.@");
    const std::string_view name = locale.substr(0, end);
    if (name.size() < 2 || name.size() > 3)
        return false; // also "C" and the empty name
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return false; // "POSIX" is caught by its length
        out.push_back(c);
    }
    // Assigned only on success, so a rejected locale leaves the caller's string as it was.
    code = std::move(out);
    return true;
}

bool GetCurrentUserPreferredLanguage(char* code)
{
    std::string locale;
    // LANGUAGE keeps only its first colon-separated entry ("fr:de" gives "fr"); a variable that
    // yields an empty value passes the search on to the next.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = lv::platform::GetEnvironmentValue(variable);
        if (std::strcmp(variable, "LANGUAGE") == 0)
            locale = locale.substr(0, locale.find(':'));
        if (!locale.empty())
            break;
    }
    std::string language;
    if (!code || !LanguageCodeFromLocale(locale, language))
        return false;
    // Copies the code with its NUL, at most four bytes, well within kLanguageCodeCapacity.
    std::memcpy(code, language.c_str(), language.size() + 1);
    return true;
}

namespace {

// The folder an XDG variable names when it is absolute, else the one under $HOME.
WString XdgFolder(const char* variable, const char* underHome)
{
    const std::string xdg = lv::platform::GetEnvironmentValue(variable);
    if (!xdg.empty() && xdg[0] == '/')
        return Utf8ToWide(xdg);
    const std::string home = lv::platform::GetEnvironmentValue("HOME");
    if (home.empty())
        return WString();
    // HOME "/home/u" and "/home/u/" both give "/home/u/.local/share"; a relative XDG value also
    // ends up here.
    return Utf8ToWide(home + (home.back() == '/' ? "" : "/") + underHome);
}

} // namespace

WString GetAppDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

WString GetCacheFolder()
{
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

void GrantAccessToEveryone(const WChar* path, bool inherit)
{
    (void)path;
    (void)inherit;
}

void GrantEveryoneAccess(const WChar* path, bool inherit)
{
    GrantAccessToEveryone(path, inherit);
}

} // namespace lv::core
