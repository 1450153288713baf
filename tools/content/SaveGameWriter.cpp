/*
 * Lays out saved-game images byte by byte for the loader's tests. WriteSaveGame appends two name
 * records and six ints as the 216-byte header, then the five sections, a CRC-32 of all earlier
 * bytes, and fill up to the declared total. The Size functions resolve the -1 defaults for it.
 * WriteDamagedSaveGame alters WriteSaveGame's output at offsets taken from SaveGameChecksumOffset
 * and from the header layout, so both depend on that same layout.
 */
#include "content/SaveGameWriter.h"

#include "core/ByteOrder.h"
#include "core/Checksum.h"

#include <algorithm>
#include <cstring>

namespace lv::content {

namespace {

// A 96-byte name record: 16-bit length, 16-bit capacity (88), 16-bit hash 0 ("not computed yet",
// as the game writes names it never compared), 16-bit padding, then the text and zeros.
void AppendSaveName(std::string& out, const std::string& name)
{
    // Zero-filled, so the hash, the padding and every byte after the text stay zero; cutting the
    // text to 87 bytes keeps the last byte of its 88-byte room zero.
    char record[96] = {};
    const size_t length = std::min<size_t>(name.size(), 87);
    const u16 len16 = static_cast<u16>(length);
    const u16 capacity = 88;
    std::memcpy(record, &len16, 2);
    std::memcpy(record + 2, &capacity, 2);
    std::memcpy(record + 8, name.data(), length);
    out.append(record, sizeof(record));
}

void AppendSaveInt(std::string& out, s32 value)
{
    u8 bytes[4];
    lv::core::WriteU32(bytes, static_cast<u32>(value));
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

// Overwrites an int already written; the caller must keep at + 4 within the string.
void PutSaveInt(std::string& out, size_t at, s32 value)
{
    lv::core::WriteU32(reinterpret_cast<u8*>(out.data() + at), static_cast<u32>(value));
}

} // namespace

std::string SaveGameIdleWindowState()
{
    std::string out;
    AppendSaveInt(out, 0); // no close-up open
    for (int i = 0; i < 6; ++i)
        AppendSaveName(out, ""); // five close-ups' places, the pending scene
    AppendSaveInt(out, 0);       // open countdown
    AppendSaveInt(out, -1);      // fade-out
    AppendSaveInt(out, -1);      // fade-in
    AppendSaveInt(out, 0);       // fade level
    AppendSaveInt(out, 0);       // pop the HUD mode
    AppendSaveInt(out, 0);       // last mouse-down x (0.0f)
    AppendSaveInt(out, 0);       // and y
    AppendSaveInt(out, 15000);   // autosave countdown
    AppendSaveInt(out, 0);       // built between frames
    AppendSaveName(out, "");     // the spare view keeps no scene
    // The fields above total 4 + 6 × 96 + 9 × 4 + 96 = 712 bytes, so this only pads or cuts if
    // that layout and kSaveGameWindowSize disagree.
    out.resize(kSaveGameWindowSize, '\0');
    return out;
}

// A negative declared size takes the default: the section's own length for quest and HUD, and a
// fixed reservation for host, ambient and window.
s32 SaveGameQuestSize(const SSaveGame& save)
{
    return save.questSize >= 0 ? save.questSize : static_cast<s32>(save.questState.size());
}

s32 SaveGameHudSize(const SSaveGame& save)
{
    return save.hudSize >= 0 ? save.hudSize : static_cast<s32>(save.hudState.size());
}

s32 SaveGameHostSize(const SSaveGame& save)
{
    return save.hostSize >= 0 ? save.hostSize : kSaveGameHostSize;
}

s32 SaveGameAmbientSize(const SSaveGame& save)
{
    return save.ambientSize >= 0 ? save.ambientSize : kSaveGameAmbientSize;
}

s32 SaveGameWindowSize(const SSaveGame& save)
{
    return save.windowSize >= 0 ? save.windowSize : kSaveGameWindowSize;
}

namespace {
std::string WindowStateOf(const SSaveGame& save)
{
    return save.windowState.empty() ? SaveGameIdleWindowState() : save.windowState;
}
} // namespace

// Uses the bytes actually written, not the declared sizes, since WriteSaveGame puts the checksum
// right after the sections whatever the header says.
size_t SaveGameChecksumOffset(const SSaveGame& save)
{
    return kSaveGameHeaderSize + save.questState.size() + save.hudState.size() + save.hostState.size() +
           save.ambientState.size() + WindowStateOf(save).size();
}

std::string WriteSaveGame(const SSaveGame& save)
{
    std::string out;
    AppendSaveName(out, save.quest);
    AppendSaveName(out, save.scene);
    const s32 q = SaveGameQuestSize(save);
    const s32 h = SaveGameHudSize(save);
    const s32 m = SaveGameHostSize(save);
    const s32 a = SaveGameAmbientSize(save);
    const s32 w = SaveGameWindowSize(save);
    AppendSaveInt(out, q);
    AppendSaveInt(out, h);
    AppendSaveInt(out, m);
    AppendSaveInt(out, a);
    AppendSaveInt(out, save.tutorialStep);
    AppendSaveInt(out, w);
    out += save.questState;
    out += save.hudState;
    out += save.hostState;
    out += save.ambientState;
    out += WindowStateOf(save);
    AppendSaveInt(out, static_cast<s32>(lv::core::Crc32(out.data(), out.size())));
    // Computed in 64 bits so that huge or negative sizes cannot overflow. For example, take a
    // 100-byte quest, a 50-byte HUD, empty host and ambient sections and an idle window: 1082
    // bytes are written, the total is 216 + 100 + 50 + 13204 + 25504 + 712 + 4 = 39790, and 38708
    // fill bytes follow. A total not above the written size, or of 2^31 or more, adds nothing.
    const s64 total = kSaveGameHeaderSize + static_cast<s64>(q) + h + m + a + w + 4;
    if (total > static_cast<s64>(out.size()) && total < (s64(1) << 31))
        out.append(static_cast<size_t>(total) - out.size(), static_cast<char>(save.restFill));
    return out;
}

std::string WriteDamagedSaveGame(const SSaveGame& save, ESaveGameDamage damage)
{
    std::string out = WriteSaveGame(save);
    const size_t checksum = SaveGameChecksumOffset(save);
    switch (damage)
    {
    case ESaveGameDamage::None:
        break;
    case ESaveGameDamage::HeaderOnly:
        out.resize(kSaveGameHeaderSize - 1);
        break;
    case ESaveGameDamage::OneByteShort:
        out.pop_back();
        break;
    case ESaveGameDamage::OneByteLong:
        out.push_back('\0');
        break;
    case ESaveGameDamage::QuestByte:
        // Flips bits of the section's middle byte, at 216 + length / 2; an empty quest section
        // leaves the file unchanged.
        if (!save.questState.empty())
            out[kSaveGameHeaderSize + save.questState.size() / 2] ^= 0x5A;
        break;
    case ESaveGameDamage::ChecksumByte:
        out[checksum + 1] ^= 0x01;
        break;
    case ESaveGameDamage::RestByte:
        // Only when some rest follows the checksum; otherwise nothing changes.
        if (out.size() > checksum + 4)
            out[out.size() - 1] ^= 0x77;
        break;
    // 0x55555556 + 2 × 0x55555555 = 2^32, so the three added amounts cancel modulo 2^32.
    case ESaveGameDamage::HugeSizes: {
        // 220 + Q + H + M + A + W taken modulo 2^32 still gives the real file size.
        const u32 h = static_cast<u32>(SaveGameHudSize(save)) + 0x55555556u;
        const u32 m = static_cast<u32>(SaveGameHostSize(save)) + 0x55555555u;
        const u32 a = static_cast<u32>(SaveGameAmbientSize(save)) + 0x55555555u;
        PutSaveInt(out, 196, static_cast<s32>(h));
        PutSaveInt(out, 200, static_cast<s32>(m));
        PutSaveInt(out, 204, static_cast<s32>(a));
        break;
    }
    case ESaveGameDamage::NegativeSize: {
        const s32 q = SaveGameQuestSize(save);
        // Q + H stays the same, so the declared total does too: Q 100 and H 50 become -1 and 151.
        PutSaveInt(out, 192, -1);
        PutSaveInt(out, 196, SaveGameHudSize(save) + q + 1);
        break;
    }
    }
    // Changed sizes keep the file consistent otherwise: its checksum follows the new header.
    if ((damage == ESaveGameDamage::HugeSizes || damage == ESaveGameDamage::NegativeSize) && out.size() >= checksum + 4)
        PutSaveInt(out, checksum, static_cast<s32>(lv::core::Crc32(out.data(), checksum)));
    return out;
}

} // namespace lv::content
