/*
 * Parses the previewer's options from the raw command line, expected as program path, "-widget_id
 * <id>", "-widget_template <template>", with words split by blanks. A missing, misplaced or
 * overlong word yields empty arguments, which IsWindowPreviewRequested reports as no preview. Any
 * words after the template are ignored, and the parse runs only once.
 */
#include "game/frontend/WindowPreviewerArgs.h"

#include "platform/Win32Window.h"

#include <cstddef>

namespace {

// The program path may hold up to 1023 characters; every other word up to 255.
constexpr size_t kMaxProgramPath = 1023;
constexpr size_t kMaxWidgetWord = 255;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next blank-separated word; false at the end of the line or when the word is longer than
// the limit (its buffer would not hold it, so the pattern fails).
bool NextWord(std::string_view& rest, size_t limit, std::string_view& word)
{
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start]))
        ++start;
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    // For example, rest "  ab c" gives start 2 and end 4, so the word is "ab" and " c" remains.
    if (end == start || end - start > limit)
        return false;
    word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return true;
}

} // namespace

CWindowPreviewerArgs ParseWindowPreviewerArgs(std::string_view commandLine)
{
    std::string_view program, idOption, id, templateOption, widgetTemplate;
    if (!NextWord(commandLine, kMaxProgramPath, program) || !NextWord(commandLine, kMaxWidgetWord, idOption) ||
        idOption != "-widget_id" || !NextWord(commandLine, kMaxWidgetWord, id) ||
        !NextWord(commandLine, kMaxWidgetWord, templateOption) || templateOption != "-widget_template" ||
        !NextWord(commandLine, kMaxWidgetWord, widgetTemplate))
        return {};
    return {std::string(id), std::string(widgetTemplate)};
}

CWindowPreviewerArgs GetWindowPreviewerArgs()
{
    static const CWindowPreviewerArgs args = ParseWindowPreviewerArgs(lv::platform::GetCommandLineA());
    return args;
}

bool IsWindowPreviewRequested()
{
    const CWindowPreviewerArgs args = GetWindowPreviewerArgs();
    return !args.WidgetId.empty() && !args.WidgetTemplate.empty();
}
