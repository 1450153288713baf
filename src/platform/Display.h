#pragma once
// Whether the program runs where a user can see windows, and the start of the window system.
#include <string>

namespace lv::platform {

// True when a window system is named in the environment (DISPLAY or WAYLAND_DISPLAY), SDL is
// not told to draw offscreen (SDL_VIDEODRIVER "offscreen" or "dummy") and the display was not
// lost.
bool HasDisplay();

// The displays the environment names, for messages: "display \":0\"", or both names when
// DISPLAY and WAYLAND_DISPLAY are set; a sentence saying that none is named otherwise.
std::string DescribeDisplay();

// Where SDL's video runs, for messages: the display (as DescribeDisplay) on X11 and Wayland,
// "SDL's video driver \"dummy\"" and the like elsewhere.
std::string DescribeVideoTarget();

// Why the game's window or its OpenGL context could not be made, in words for the player (what
// is missing, and where); empty until something failed. The window and device layers set it.
std::string GetGraphicsStartError();
void SetGraphicsStartError(const std::string& text);

// Brings up SDL's video subsystem (one more reference each call; SDL_QuitSubSystem gives it
// back). SDL falls back to drawing offscreen when no window system answers: a game would run
// where nobody sees it. That is refused unless SDL_VIDEODRIVER asked for a driver. False with
// SDL's error set to a text that names the display and what went wrong there: no server, a
// server that refused the connection, or one that took it but never answered within the limit
// (asked with a probe of its own before SDL's start, which has no limit).
//
// Each D-Bus bus the start talks to (the session bus, the system bus, the IBus input method's
// bus) that does not answer within its limit is left out of the start (the game goes on without
// it). A start that still does not come back within the limit ends the process with exit status
// 1, its text naming a bus that does not answer then if one does not, after the text went to
// standard error and to the hook; a request to end the program while it waits ends it with 0,
// its text going to the hook alone. A request while a probe waits makes the call return false.
//
// Once the X server's connection is made, its loss in play ends the process (EndForLostDisplay).
bool InitVideo();

// Seconds the first start of the window system, and the X server's first answer, may take.
constexpr int kDisplayAnswerSeconds = 10;
// Seconds the buses the start talks to, all asked at once, may take to answer before the game
// starts without them.
constexpr int kBusAnswerSeconds = 3;
// Seconds a blocked start is given, after a request to end the program, before it is cut short.
constexpr int kRequestGraceSeconds = 2;

// Called, on whatever thread noticed it, with the text just before the process ends for a start
// of its window system that did not come back: for the application to write the text into its
// log and flush it. `onRequest`: the start was cut short because the program was told to end,
// which is no failure. Null: none.
using DisplayEndHook = void (*)(const char* text, bool onRequest);
void SetDisplayEndHook(DisplayEndHook hook);

// Called once, on the thread that started the window system, with the text saying that the
// display was lost: for the application to make the save a close makes and say so in its log.
// Nothing on its way may touch the display, OpenGL or the broken connection again. It returns
// the exit status the process ends with. Null: none.
using DisplayLostHook = int (*)(const char* text);
void SetDisplayLostHook(DisplayLostHook hook);

// True once the display was lost: nothing may use it again (HasDisplay says false from then on).
bool IsDisplayLost();

// The X server's connection broke (a logout ends the session's X server): marks the display
// lost, says so on standard error and runs the hook. The exit status the process is to end with:
// the hook's; without a hook 0 where a request to end the program was pending, 1 otherwise.
int ReportDisplayLost();
// ReportDisplayLost, then the end of the process with its status.
[[noreturn]] void EndForLostDisplay();
// What Xlib calls where it found the connection broken (its I/O error handler, which must not
// return): on the thread that started the window system, EndForLostDisplay. Any other thread
// only marks the display lost and waits for the end, which the window system's thread makes at
// its next look for window events (EndIfDisplayLost).
[[noreturn]] void OnXConnectionBroken();
// EndForLostDisplay when the display was found lost elsewhere; nothing otherwise.
void EndIfDisplayLost();

} // namespace lv::platform
