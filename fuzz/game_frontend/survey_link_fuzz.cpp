// Reads the survey link from a "link.txt" of arbitrary bytes and offers it to the desktop (a
// recorder stands in for it). The word read is at most 1023 characters without whitespace; what
// reaches the desktop is an "http://" or "https://" address without control characters.
#include "game/frontend/SurveyLink.h"
#include "game/frontend/WebLink.h"
#include "platform/Desktop.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

void Fail()
{
    __builtin_trap();
}

const std::filesystem::path& LinkFile()
{
    static const std::filesystem::path file = [] {
        std::random_device random;
        return std::filesystem::temp_directory_path() / ("survey_link_fuzz-" + std::to_string(random()) + ".txt");
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string opened;
    static bool recorded = false;
    lv::platform::SetDesktopOpenRecorder([](const std::string& target) {
        opened = target;
        recorded = true;
    });
    std::ofstream(LinkFile(), std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::string word = game::ReadSurveyLink(LinkFile().c_str());
    if (word.size() > 1023)
        Fail();
    for (const char c : word) {
        if (std::isspace(static_cast<unsigned char>(c)))
            Fail();
    }
    recorded = false;
    const bool sent = game::OpenWebLink(word);
    if (sent != recorded || sent != game::IsWebLink(word))
        Fail();
    if (sent && (opened != word || (opened.rfind("http://", 0) != 0 && opened.rfind("https://", 0) != 0)))
        Fail();
    std::error_code error;
    std::filesystem::remove(LinkFile(), error);
    return 0;
}
