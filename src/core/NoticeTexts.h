#pragma once
// The texts and titles of the boxes the game itself shows at its start and when its progress
// cannot be kept, in the game's language: the content's string table gives them by these ids (its language copy
// picks the translation), and a table that lacks one gets the English text. Only the boxes use
// them: standard error and the log keep their English lines.
#include "core/Types.h"

#include <string>

namespace lv::core {

enum class ENoticeText : s32
{
    FolderNotWritable = 4090,  // "The game cannot write to its folder"
    NothingKept = 4091,        // "You can play, but your progress and settings will not be kept."
    SaveFailed = 4092,         // "Your progress could not be saved in the folder"
    LastSaveKept = 4093,       // "The last save is kept. The game tries again at every save, ..."
    ScreenTooSmall = 4094,     // "The game can't run at your current screen resolution."
    CannotStart = 4095,        // "The game cannot start:" (the reason follows)
    LastSaveKeptAtQuit = 4096, // "The last save is kept." (a save failed as the game ends)
    WarningTitle = 4097,       // "Warning"
    ErrorTitle = 4098,         // "Error"
};

// The text (UTF-8) from the loaded string table, or the English one.
std::string NoticeText(ENoticeText text);

} // namespace lv::core
