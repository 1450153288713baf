/*
 * Implements path text helpers over wide strings. The fixed-buffer functions wrap their inputs as
 * views and build the result as a WString through Combine, which joins with one '/' and rewrites
 * each '\' to '/'. They copy it back only when it fits kMaxPath with its terminator. The scanning
 * functions walk the NUL-terminated text in place, and the UTF-8 forms convert first, then rewrite
 * separators.
 */
#include "core/PathUtils.h"

#include "core/TextConvert.h"
#include "platform/Utf16.h"

#include <algorithm>

namespace lv::core {

namespace {

WStringView View(const WChar* text)
{
    // A null pointer becomes an empty view, so Combine treats a null folder or file as empty.
    return text ? WStringView(text, WideLength(text)) : WStringView();
}

void UseForwardSlashes(WString& path)
{
    std::replace(path.begin(), path.end(), u'\\', u'/');
}

WString Combine(WStringView folder, WStringView file)
{
    WString result;
    // An absolute file replaces the folder: folder "a" with file "/b" gives "/b".
    if (folder.empty() || (!file.empty() && IsPathSeparator(file.front()))) {
        result = file;
    } else if (file.empty()) {
        result = folder;
    } else {
        result.reserve(folder.size() + 1 + file.size());
        result = folder;
        // Adds a '/' only when the folder lacks one: "a/" and "b" give "a/b", not "a//b".
        if (!IsPathSeparator(result.back()))
            result.push_back(u'/');
        result += file;
    }
    // Rewrites backslashes in the whole result, including those inside the folder and the file.
    UseForwardSlashes(result);
    return result;
}

WStringView SkipLeadingSeparators(WStringView text)
{
    while (!text.empty() && IsPathSeparator(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string PathToUtf8(WStringView path)
{
    std::string s = WideToUtf8(path);
    // Replacing after conversion works because the byte '\' appears in UTF-8 only as that
    // character itself.
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

void PathToUtf8(WStringView path, std::string& out)
{
    lv::platform::Utf16ToUtf8(path, out);
    std::replace(out.begin(), out.end(), '\\', '/');
}

WChar* CombinePath(WChar* out, const WChar* folder, const WChar* file)
{
    if (!out)
        return nullptr;
    if (!folder && !file) {
        out[0] = 0;
        return nullptr;
    }
    // The result is built apart from out, so out may be the folder's own buffer.
    const WString result = Combine(View(folder), View(file));
    // A result of 260 characters leaves no room for the terminator; 259 is the longest that fits.
    if (result.size() >= kMaxPath) {
        out[0] = 0;
        return nullptr;
    }
    std::copy(result.begin(), result.end(), out);
    out[result.size()] = 0;
    return out;
}

bool IsRelativePath(const WChar* path)
{
    return !path || !IsPathSeparator(path[0]);
}

bool AppendPath(WChar* path, const WChar* more)
{
    if (!path || !more)
        return false;
    // Skipping leading separators makes an absolute more append instead of replace: "a" with "/x"
    // gives "a/x".
    const WString result = Combine(View(path), SkipLeadingSeparators(View(more)));
    if (result.size() >= kMaxPath)
        return false;
    std::copy(result.begin(), result.end(), path);
    path[result.size()] = 0;
    return true;
}

const WChar* FindExtension(const WChar* path)
{
    if (!path)
        return nullptr;
    const WChar* dot = nullptr;
    const WChar* p = path;
    for (; *p; ++p) {
        // A separator or a blank cancels an earlier dot: "a.b/c" and "f.x y" both have no
        // extension.
        if (IsPathSeparator(*p) || *p == u' ')
            dot = nullptr;
        else if (*p == u'.')
            dot = p;
    }
    // Without a dot this is p, the terminating NUL.
    return dot ? dot : p;
}

const WChar* FindFileName(const WChar* path)
{
    if (!path)
        return nullptr;
    const WChar* name = path;
    for (const WChar* p = path; *p; ++p) {
        // Moves only past a separator followed by a non-separator, so "a/b/" gives "b/" and "a//b"
        // gives "b".
        if (IsPathSeparator(p[0]) && p[1] && !IsPathSeparator(p[1]))
            name = p + 1;
    }
    return name;
}

bool RemoveLastPathComponent(WChar* path)
{
    if (!path)
        return false;
    const size_t n = WideLength(path);
    if (n <= 1)
        return false;
    bool sawName = false;
    // Scans from the end down to index 1. For "a/b/c", 'c' sets sawName and the '/' at index 3 is
    // cut. For "/a", the loop ends without a cut.
    for (size_t i = n - 1; i >= 1; --i) {
        if (IsPathSeparator(path[i])) {
            if (!sawName)
                return false;
            path[i] = 0;
            return true;
        }
        sawName = true;
    }
    // Only the first character is left: a separator there is the root, not a component end.
    path[0] = 0;
    return true;
}

WString JoinPath(WStringView folder, WStringView name)
{
    // Strips leading separators as AppendPath does, with no kMaxPath check.
    return Combine(folder, SkipLeadingSeparators(name));
}

} // namespace lv::core
