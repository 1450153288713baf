/*
 * Checks the locale and folder lookups against values set in the process environment:
 * LanguageCodeFromLocale on single locale strings, GetCurrentUserPreferredLanguage on the four
 * locale variables, and the data and cache folders on the XDG variables and HOME. Each case sets
 * or clears every variable it reads, so no case inherits a value from the one before.
 */
#include "core/SystemInfo.h"

#include "core/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lv::core;

namespace {

// Sets or (with null) clears an environment variable for the rest of one test.
void SetEnv(const char* name, const char* value)
{
    // Overwrite flag 1 replaces an earlier case's value, and clearing on null keeps a variable
    // left by a previous case from being read.
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

} // namespace

TEST(SystemInfo, LanguageCodeFromLocale)
{
    struct
    {
        const char* Locale;
        const char* Code; // null: no language
    } cases[] = {
        {"de_DE.UTF-8", "de"}, {"fr", "fr"},      {"FIL_PH", "fil"},    {"sr@latin", "sr"},
        {"pt.UTF-8", "pt"},    {"C", nullptr},    {"C.UTF-8", nullptr}, {"POSIX", nullptr},
        {"", nullptr},         {"e1_X", nullptr}, {"../x", nullptr},
    };
    for (const auto& c : cases) {
        // A sentinel: a failed lookup must leave the output exactly as it was.
        std::string code = "unchanged";
        EXPECT_EQ(LanguageCodeFromLocale(c.Locale, code), c.Code != nullptr) << c.Locale;
        EXPECT_EQ(code, c.Code ? c.Code : "unchanged") << c.Locale;
    }
}

TEST(SystemInfo, PreferredLanguageFromEnvironment)
{
    struct
    {
        const char* Language;
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        const char* Code;
    } cases[] = {
        {"de:en", "fr_FR", nullptr, nullptr, "de"},    {"", "fr_FR.UTF-8", "it_IT", "es_ES", "fr"},
        {nullptr, nullptr, "it_IT", "es_ES", "it"},    {nullptr, nullptr, nullptr, "es_ES", "es"},
        {nullptr, "C", nullptr, "es_ES", nullptr},     {nullptr, nullptr, nullptr, "POSIX", nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // LANGUAGE's first entry wins unless it is empty, then LC_ALL, LC_MESSAGES and LANG in
        // that order; the first one set decides, so LC_ALL "C" gives no language even though LANG
        // is "es_ES".
        SetEnv("LANGUAGE", c.Language);
        SetEnv("LC_ALL", c.LcAll);
        SetEnv("LC_MESSAGES", c.LcMessages);
        SetEnv("LANG", c.Lang);
        char code[kLanguageCodeCapacity] = "keep";
        EXPECT_EQ(GetCurrentUserPreferredLanguage(code), c.Code != nullptr);
        EXPECT_STREQ(code, c.Code ? c.Code : "keep");
    }
}

TEST(SystemInfo, AppDataAndCacheFoldersAndProcessors)
{
    struct SFolder
    {
        const char* Variable;
        WString (*Get)();
        const char16_t* UnderHome;
    };
    for (const SFolder& f : {SFolder{"XDG_DATA_HOME", &GetAppDataFolder, u"/home/me/.local/share"},
                             SFolder{"XDG_CACHE_HOME", &GetCacheFolder, u"/home/me/.cache"}}) {
        SetEnv(f.Variable, "/xdg/mine");
        SetEnv("HOME", "/home/me");
        EXPECT_EQ(f.Get(), u"/xdg/mine") << f.Variable;
        SetEnv(f.Variable, "relative/ignored");
        EXPECT_EQ(f.Get(), f.UnderHome) << f.Variable;
        SetEnv(f.Variable, nullptr);
        // A trailing slash on HOME is not doubled: "/home/me/" still gives "/home/me/.cache".
        SetEnv("HOME", "/home/me/");
        EXPECT_EQ(f.Get(), f.UnderHome) << f.Variable;
        SetEnv("HOME", nullptr);
        EXPECT_EQ(f.Get(), u"") << f.Variable;
    }
    EXPECT_GE(GetProcessorCount(), 1);
}
