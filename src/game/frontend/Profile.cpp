/*
 * Reads and writes one player's profile file as a single "Profile" element whose attributes hold
 * the name, the uid and the values. Load only overwrites the fields whose attributes are present,
 * so the caller sets the profile up before loading (CProfileManager calls Init first). Save
 * reports every outcome to the save-failure notice and also logs failures. ParseProfileNumber is
 * shared with the settings file's reader.
 */
#include "game/frontend/Profile.h"

#include "core/Log.h"
#include "core/PathUtils.h"
#include "core/SaveFailureNotice.h"
#include "core/Settings.h"
#include "core/TextConvert.h"
#include "core/XmlWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace game {

namespace {

// Entry i names Achievements[i] in both Load and Save.
const char* const kAchievementAttributes[SProfileValues::kAchievementCount] = {
    "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11", "a12", "a13", "a14", "a15",
};

// An absent attribute leaves out unchanged. Clamping at 0xFFFF keeps the cast to u16 from
// wrapping.
void ReadProfileNumber(const lv::core::CSettingsGroup& node, const char* name, u16& out)
{
    if (node.HasAttribute(name))
        out = static_cast<u16>(ParseProfileNumber(node.GetAttribute(name), 0xFFFFu));
}

// Only the exact text "true" reads as true; any other text that is present reads as false.
void ReadProfileFlag(const lv::core::CSettingsGroup& node, const char* name, bool& out)
{
    if (node.HasAttribute(name))
        out = node.GetAttribute(name) == "true";
}

// The UTF-16 high-surrogate range, the first half of a pair.
bool IsHighSurrogate(WChar c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

u32 ParseProfileNumber(const std::string& text, u32 max)
{
    u64 value = 0;
    // Reading stops at the first non-digit, so "70x" gives 70. The u64 cannot overflow because the
    // value returns at max first: with max 0xFFFF, "99999" reaches 99999 ≥ 65535 and gives 65535.
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<u64>(text[i] - '0');
        if (value >= max)
            return max;
    }
    return static_cast<u32>(value);
}

bool SProfileValues::HasUnknownStyle() const
{
    for (u32 group = 0; group < kStyleGroupCount; ++group) {
        // Each group uses four bits and the variant is its low two. For Styles 0x0302, group 2's
        // bits, (0x0302 >> 8) & 3, are 3, so the result is true.
        if (((Styles >> (group * 4)) & 3u) == 3u)
            return true;
    }
    return false;
}

void CProfile::Init()
{
    m_Name.Clear();
    // The whole buffer is zeroed, so the uid stays terminated.
    std::memset(m_Uid, 0, sizeof(m_Uid));
    SetDefaults();
}

void CProfile::SetDefaults()
{
    // Value-initialisation zeroes every field, Reserved, Stream, Difficulty and the achievements
    // included, before the non-zero defaults are set.
    m_Values = SProfileValues{};
    m_Values.SoundVolume = 70;
    m_Values.MusicVolume = 70;
    m_Values.CustomCursors = true;
    m_Values.PreserveAspectRatio = 1;
}

void CProfile::SetName(const WChar* name)
{
    m_Name.Assign(name);
    // A cut between the two halves of a pair would leave half a character, which no file can hold.
    const size_t length = m_Name.GetLength();
    // For a pair at positions 15 and 16 of a longer name, the cut keeps the high half as the 15th
    // character, so the name is reassigned with 14.
    if (m_Name.IsTruncated() && length > 0 && IsHighSurrogate(m_Name.GetAt(length - 1)))
        m_Name.AssignN(name, length - 1);
}

void CProfile::SetUid(const char* uid)
{
    // Cleared first, so a rejected uid leaves the uid empty instead of keeping the old one.
    std::memset(m_Uid, 0, sizeof(m_Uid));
    if (uid && std::strlen(uid) == kUidLength)
        std::memcpy(m_Uid, uid, kUidLength);
}

bool CProfile::Load(const WChar* path)
{
    lv::core::CSettings settings;
    if (!settings.LoadXml(path))
        return false;
    const lv::core::CSettingsGroup& root = settings.GetFirstChild();
    const WString name = Utf8ToWide(root.GetAttribute("name"));
    SetName(name.c_str());
    // The uid names the profile's files, so only what the store itself hands out is taken.
    const std::string& uid = root.GetAttribute("uid");
    // Digits and lowercase letters, the set GenerateProfileUid draws from.
    if (uid.size() != kUidLength ||
        !std::all_of(uid.begin(), uid.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
        return false;
    SetUid(uid.c_str());
    // PreserveAspectRatio is neither read nor written here; CProfileManager takes it from
    // settings.xml.
    ReadProfileNumber(root, "sound_vol", m_Values.SoundVolume);
    ReadProfileNumber(root, "music_vol", m_Values.MusicVolume);
    ReadProfileFlag(root, "custom_cursors", m_Values.CustomCursors);
    ReadProfileFlag(root, "standart", m_Values.Standart);
    ReadProfileFlag(root, "bonus", m_Values.Bonus);
    ReadProfileNumber(root, "difficulty", m_Values.Difficulty);
    ReadProfileNumber(root, "stream", m_Values.Stream);
    ReadProfileNumber(root, "c", m_Values.Candies);
    ReadProfileNumber(root, "s", m_Values.Styles);
    for (u32 i = 0; i < SProfileValues::kAchievementCount; ++i)
        ReadProfileNumber(root, kAchievementAttributes[i], m_Values.Achievements[i]);
    // Kept as it stands (it still records what was bought); the looks read the variant as 0.
    if (m_Values.HasUnknownStyle())
        lv::core::CLog::Instance().Print("game", 2, "Profile '%s' chooses an unknown style (s=%u): the standard look is used",
                                         m_Uid, static_cast<unsigned>(m_Values.Styles));
    return true;
}

bool CProfile::Save(const WChar* path) const
{
    lv::core::CXmlWriter writer(true);
    {
        lv::core::CXmlWriter::CElement element(writer, "Profile");
        // The writer escapes the name, so any name reads back as it was.
        element.SetAttribute("name", m_Name.GetText());
        element.SetAttribute("uid", static_cast<const char*>(m_Uid));
        element.SetAttribute("sound_vol", m_Values.SoundVolume);
        element.SetAttribute("music_vol", m_Values.MusicVolume);
        element.SetAttribute("custom_cursors", m_Values.CustomCursors);
        element.SetAttribute("standart", m_Values.Standart);
        element.SetAttribute("bonus", m_Values.Bonus);
        element.SetAttribute("difficulty", m_Values.Difficulty);
        element.SetAttribute("stream", m_Values.Stream);
        element.SetAttribute("c", m_Values.Candies);
        element.SetAttribute("s", m_Values.Styles);
        for (u32 i = 0; i < SProfileValues::kAchievementCount; ++i)
            element.SetAttribute(kAchievementAttributes[i], m_Values.Achievements[i]);
        // The element is closed inside its scope, before the writer saves the file.
        element.Close();
    }
    int error = 0;
    const bool saved = writer.SaveToFile(path, &error);
    const std::string pathText = lv::core::PathToUtf8(WStringView(path));
    // The notice is told of successes too, not only failures.
    lv::core::CSaveFailureNotice::Instance().WriteEnded(pathText, saved, error);
    if (saved)
        return true;
    lv::core::CLog::Instance().Print("game", 3, "Can't save profile '%s' to \"%s\"", m_Uid, pathText.c_str());
    return false;
}

} // namespace game
