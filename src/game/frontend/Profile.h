#pragma once
// One player: a name, an 8-character uid that names the player's files, and the block of values
// the game, the HUD and the front end read and change in place. A plain record, copied by value.
#include "core/FixedString.h"
#include "core/FixedWString.h"
#include "core/Types.h"

#include <cstddef>
#include <string>

namespace game {

// The player's values. Their order and widths are fixed: code that counts 16-bit words from 1
// finds the stream at word 5, the difficulty at word 6, the achievements at words 8 to 22 and
// the styles at word 23; "standart" is byte 5.
struct SProfileValues
{
    static constexpr u32 kAchievementCount = 15;
    // An achievement slot is earned from this value up: showing the detective awards' popup
    // raises their slots one past it, so that the popup shows once, and files keep such values.
    static constexpr u16 kAchievementEarned = 1001;
    static constexpr bool IsEarned(u16 value) { return value >= kAchievementEarned; }

    u16 SoundVolume;         // 0..100, the audio group "sound"
    u16 MusicVolume;         // 0..100, the audio group "music"
    bool CustomCursors;      // the game's image cursors (true) or the system ones
    bool Standart;           // the main story has been completed
    bool Bonus;              // the final button has been reached
    u8 Reserved;             // keeps the words below on even offsets
    u16 Stream;              // story stream; selects the resource packs
    u16 Difficulty;          // 0 none chosen yet, 1 easy, 2 hard
    u16 PreserveAspectRatio; // 1 letterboxed, 0 stretched; kept in settings.xml, not the profile
    u16 Achievements[kAchievementCount]; // "a1" .. "a15"
    u16 Styles;              // "s": three groups of four bits, see GetStyle
    u16 Candies;             // "c": candies left to spend

    static constexpr u32 kStyleGroupCount = 3;
    static constexpr u32 kStyleVariantCount = 3;

    // The chosen variant (0..2) of style group 0, 1 or 2; the two variant bits holding 3 (only
    // an edited file has them) name no look and read as 0.
    u32 GetStyle(u32 group) const
    {
        const u32 variant = (Styles >> (group * 4)) & 3u;
        return variant < kStyleVariantCount ? variant : 0;
    }
    // True when a group's variant bits hold 3.
    bool HasUnknownStyle() const;
};

static_assert(offsetof(SProfileValues, Standart) == 5);
static_assert(offsetof(SProfileValues, Stream) == 8);
static_assert(offsetof(SProfileValues, Difficulty) == 10);
static_assert(offsetof(SProfileValues, Achievements) == 14);
static_assert(offsetof(SProfileValues, Styles) == 44);
static_assert(sizeof(SProfileValues) == 48);

class CProfile
{
public:
    static constexpr u32 kUidLength = 8;
    // Room for 15 characters of name.
    using Name = CFixedWString<16>;

    CProfile() { Init(); }

    // Empty name and uid, default values.
    void Init();
    void SetDefaults();

    SProfileValues& GetValues() { return m_Values; }
    const SProfileValues& GetValues() const { return m_Values; }
    const Name& GetName() const { return m_Name; }
    // Longer names are cut to 15 characters (14 when the 15th would be half of a pair).
    void SetName(const WChar* name);
    // The 8 characters and a terminating zero; empty for a slot that never got one.
    const char* GetUid() const { return m_Uid; }
    // Only an 8-character text is taken; anything else leaves the uid empty.
    void SetUid(const char* uid);

    // Reads one profile file; false when it cannot be read or its uid is not 8 characters.
    bool Load(const WChar* path);
    // Writes the profile file; false when the file could not be written (the previous file is
    // then kept as it was, and the failure logged).
    bool Save(const WChar* path) const;

private:
    Name m_Name;
    char m_Uid[kUidLength + 1] = {};
    SProfileValues m_Values{};
};

// A number in a profile or settings file: its leading decimal digits, clamped to max; no digits
// give 0 (so a sign reads as 0), and nothing wraps.
u32 ParseProfileNumber(const std::string& text, u32 max);

} // namespace game
