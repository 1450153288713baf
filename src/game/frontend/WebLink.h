#pragma once
// Web addresses that the game hands to the desktop (the survey at exit, the more-games links).
// Only "http://" and "https://" addresses leave the game: a local path or a launcher file named
// in a data file would otherwise be opened or run.
#include <string>

namespace game {

// True when the link begins with "http://" or "https://" (letter case counts) and holds no
// control character.
bool IsWebLink(const std::string& link);
// Opens a web link with the desktop; any other target is logged (channel "game", level 2) and
// skipped. False when nothing was opened.
bool OpenWebLink(const std::string& link);

} // namespace game
