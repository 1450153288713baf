/*
 * Converts between UTF-8 and UTF-16 by decoding each input sequence to one code point and
 * re-encoding it with the private Append helpers. Both directions first cut the input at its first
 * zero unit with UpToZero, so anything after it is ignored. Invalid input never stops a
 * conversion: each broken sequence, lone surrogate, overlong form or value above U+10FFFF becomes
 * one U+FFFD, and decoding resumes after it.
 */
#include "platform/Utf16.h"

namespace lv::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string_view UpToZero(std::string_view s)
{
    auto z = s.find('\0');
    return z == std::string_view::npos ? s : s.substr(0, z);
}

WStringView UpToZero(WStringView s)
{
    auto z = s.find(u'\0');
    return z == WStringView::npos ? s : s.substr(0, z);
}

// Code points from U+10000 up become a surrogate pair, for example U+1F600: 0x1F600 - 0x10000 =
// 0xF600, high 0xD800 + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
void AppendUtf16(WString& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<WChar>(0xD800 + (c >> 10)));
        out.push_back(static_cast<WChar>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<WChar>(c));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

WString Utf8ToUtf16(std::string_view text)
{
    text = UpToZero(text);
    WString out;
    // No sequence yields more UTF-16 units than it has bytes (four bytes give two units, the
    // shorter forms and every rejected byte give one), so this reserve is the most the output
    // needs.
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const u8 b = static_cast<u8>(text[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        // The lead byte sets how many continuation bytes follow, its payload bits, and the
        // smallest value that length may encode; a value below that minimum is an overlong form
        // and is rejected below.
        if ((b & 0xE0) == 0xC0) { extra = 1; c = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07; min = 0x10000; }
        else { AppendUtf16(out, kReplacement); ++i; continue; }
        size_t j = i + 1;
        int got = 0;
        // Collects continuation bytes only while they carry the 10xxxxxx tag; for E2 82 AC, c goes
        // 0x2, then 0x82, then 0x20AC.
        while (got < extra && j < n && (static_cast<u8>(text[j]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<u8>(text[j]) & 0x3F);
            ++j;
            ++got;
        }
        // For E2 82 followed by 'A', got stays 1 of 2, so E2 82 become one U+FFFD and 'A' is
        // decoded on the next pass; C0 80 decodes to 0, below its minimum 0x80, and is rejected
        // the same way.
        if (got < extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // A broken sequence is one replacement; its valid continuation bytes go with it.
            AppendUtf16(out, kReplacement);
            i = j;
            continue;
        }
        AppendUtf16(out, c);
        i = j;
    }
    return out;
}

std::string Utf16ToUtf8(WStringView text)
{
    std::string out;
    out.reserve(UpToZero(text).size());
    Utf16ToUtf8(text, out);
    return out;
}

void Utf16ToUtf8(WStringView text, std::string& out)
{
    text = UpToZero(text);
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts only when the very next unit is a low surrogate; otherwise it
        // alone becomes U+FFFD and the following unit is converted on its own.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
}

// The text must be non-null and zero-terminated; the count excludes the terminator.
size_t WideLength(const WChar* text)
{
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

} // namespace lv::platform
