// Reads the window previewer's arguments from arbitrary command lines: the bytes as one line, and
// the bytes split at zero bytes into a program's arguments joined by the platform layer. The id
// and the template come out together or not at all, each a word of at most 255 characters.
#include "game/frontend/WindowPreviewerArgs.h"
#include "platform/Win32Window.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Fail()
{
    __builtin_trap();
}

void Check(std::string_view line)
{
    const CWindowPreviewerArgs args = ParseWindowPreviewerArgs(line);
    if (args.WidgetId.empty() != args.WidgetTemplate.empty())
        Fail();
    for (const std::string* word : {&args.WidgetId, &args.WidgetTemplate}) {
        if (word->size() > 255 || line.find(*word) == std::string_view::npos)
            Fail();
        for (const char c : *word)
            if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
                Fail();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);

    std::vector<std::string> words;
    size_t start = 0;
    while (start <= bytes.size()) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    lv::platform::SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
    const char* line = lv::platform::GetCommandLineA();
    if (!line)
        Fail();
    Check(line);
    return 0;
}
