#pragma once
// The window previewer's command-line arguments: "<program> -widget_id <id> -widget_template
// <template>". The program path may have up to 1023 characters, the id and the template up to
// 255 each; a line that does not fit the pattern gives empty arguments.
#include <string>
#include <string_view>

struct CWindowPreviewerArgs
{
    std::string WidgetId;
    std::string WidgetTemplate;
};

// Reads the pattern from one command line; empty arguments when it does not match.
CWindowPreviewerArgs ParseWindowPreviewerArgs(std::string_view commandLine);
// The process's arguments, read from its command line on the first call.
CWindowPreviewerArgs GetWindowPreviewerArgs();
// Both the widget id and the widget template are given.
bool IsWindowPreviewRequested();
