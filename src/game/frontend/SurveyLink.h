#pragma once
// The survey address in "link.txt", opened when the game ends with the setting "survey".
#include <string>

namespace game {

// Reads the first word of "link.txt" in the working folder and opens it with the desktop when
// it is a web link; false when nothing was opened.
bool OpenSurveyLink();
// The file's first whitespace-delimited word, at most 1023 characters; empty when the file is
// missing or blank.
std::string ReadSurveyLink(const char* path);

} // namespace game
