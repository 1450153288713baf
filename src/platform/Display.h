#pragma once
// Whether the program runs where a user can see windows, and the start of the window system.
#include <string>

namespace lv::platform {

// True when a window system is named in the environment (DISPLAY or WAYLAND_DISPLAY) and SDL
// is not told to draw offscreen (SDL_VIDEODRIVER "offscreen" or "dummy").
bool HasDisplay();

// The displays the environment names, for messages: "display \":0\"", or both names when
// DISPLAY and WAYLAND_DISPLAY are set; a sentence saying that none is named otherwise.
std::string DescribeDisplay();

// Brings up SDL's video subsystem (one more reference each call; SDL_QuitSubSystem gives it
// back). SDL falls back to drawing offscreen when no window system answers: a game would run
// where nobody sees it. That is refused unless SDL_VIDEODRIVER asked for a driver. False with
// SDL's error set to a text that names the display.
//
// A window system that takes a connection but never answers (a stopped X server) would keep
// the start waiting for good. When the first start has not come back within the limit, the
// process ends with exit status 1 after the text naming the display went to standard error and
// to the hook.
bool InitVideo();

// Seconds the first start of the window system may take.
constexpr int kDisplayAnswerSeconds = 10;

// Called on another thread with the text, just before a start that got no answer ends the
// process: for the application to write the text into its log and flush it. Null: none.
using DisplayNoAnswerHook = void (*)(const char* text);
void SetDisplayNoAnswerHook(DisplayNoAnswerHook hook);

} // namespace lv::platform
