#pragma once
// Writes saved-game files for the loader's tests: the 216-byte header (two 96-byte name records,
// the four section sizes, the tutorial step and the window section's size), the sections from
// given bytes, the checksum of every earlier byte, and the trailing rest up to the size the header
// declares. It can also damage a file on purpose.
#include "core/Types.h"

#include <string>

namespace lv::content {

struct SSaveGame
{
    std::string quest;
    std::string scene;
    s32 tutorialStep = -1;
    // The sections' bytes, as the game's save operations write them.
    std::string questState;
    std::string hudState;
    std::string hostState;
    std::string ambientState;
    // The game window's section; empty for a window in its main scene with nothing under way.
    std::string windowState;
    // Declared sizes; -1 takes the quest section's length (Q) and, for the others, the running
    // game's reservations (H must be given: it follows the HUD's panels).
    s32 questSize = -1;
    s32 hudSize = -1;
    s32 hostSize = -1;
    s32 ambientSize = -1;
    s32 windowSize = -1;
    // The byte the trailing rest is filled with.
    u8 restFill = 0;
};

constexpr s32 kSaveGameHeaderSize = 216;
constexpr s32 kSaveGameHostSize = 13204;
constexpr s32 kSaveGameAmbientSize = 25504;
constexpr s32 kSaveGameWindowSize = 712;

// The window section of a game in its main scene with no close-up open and no scene change under
// way, its autosave's countdown full, built between frames.
std::string SaveGameIdleWindowState();

// The declared sizes as written (defaults resolved).
s32 SaveGameQuestSize(const SSaveGame& save);
s32 SaveGameHudSize(const SSaveGame& save);
s32 SaveGameHostSize(const SSaveGame& save);
s32 SaveGameAmbientSize(const SSaveGame& save);
s32 SaveGameWindowSize(const SSaveGame& save);
// Where the checksum stands: after the header and the five sections.
size_t SaveGameChecksumOffset(const SSaveGame& save);

// The file's bytes: 220 + Q + H + M + A + W of them when the sections fit their sizes (sections
// longer than their room push the checksum on and leave no rest).
std::string WriteSaveGame(const SSaveGame& save);

enum class ESaveGameDamage
{
    None,
    HeaderOnly,   // cut to 215 bytes
    OneByteShort, // the last byte missing
    OneByteLong,  // one byte more
    QuestByte,    // a byte of the quest section changed
    ChecksumByte, // a byte of the checksum changed
    RestByte,     // a byte of the trailing rest changed (not a damage the loader sees)
    // H, M and A so large that a 32-bit sum wraps to the file's size (checksum made anew).
    HugeSizes,
    // Q negative, H grown to keep the sum (checksum made anew).
    NegativeSize,
};

// The file written and then damaged that way.
std::string WriteDamagedSaveGame(const SSaveGame& save, ESaveGameDamage damage);

} // namespace lv::content
