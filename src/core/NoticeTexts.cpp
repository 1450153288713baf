/*
 * Gives user-facing notice text, taking the string table entry whose id is the enum's value and
 * falling back to built-in English when the entry is missing or empty.
 */
#include "core/NoticeTexts.h"

#include "core/StringTable.h"
#include "core/TextConvert.h"

namespace lv::core {

namespace {

const char* English(ENoticeText text)
{
    switch (text) {
    case ENoticeText::FolderNotWritable: return "The game cannot write to its folder";
    case ENoticeText::NothingKept: return "You can play, but your progress and settings will not be kept.";
    case ENoticeText::SaveFailed: return "Your progress could not be saved in the folder";
    case ENoticeText::LastSaveKept:
        return "The last save is kept. The game tries again at every save,\n"
               "but warns only once until saving works again.";
    case ENoticeText::ScreenTooSmall: return "The game can't run at your current screen resolution.";
    case ENoticeText::CannotStart: return "The game cannot start:";
    case ENoticeText::LastSaveKeptAtQuit: return "The last save is kept.";
    case ENoticeText::WarningTitle: return "Warning";
    case ENoticeText::ErrorTitle: return "Error";
    }
    // A value outside the listed cases gives an empty text.
    return "";
}

} // namespace

std::string NoticeText(ENoticeText text)
{
    // An empty translation counts as missing, so the English text is used.
    if (const WChar* translated = CStringTable::Instance().FindString(static_cast<s32>(text)); translated && *translated)
        return WideToUtf8(translated);
    return English(text);
}

} // namespace lv::core
