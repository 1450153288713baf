#include "game/frontend/CrossPromotion.h"

#include "core/Log.h"
#include "game/frontend/MoreGamesDialog.h"
#include "game/frontend/WebLink.h"
#include "game/frontend/PictureFile.h"
#include "graphics/ImageHandle.h"
#include "gui/BaseWindow.h"
#include "gui/GuiServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace game {

namespace {

constexpr WStringView kLinkStart = u"<URL";
constexpr WStringView kLinkEnd = u"</URL>";

void LogPromotionFailure(const char* what)
{
    lv::core::CLog::Instance().Print("game", 2, "cross-promotion unavailable: \"%s\" %s", CCrossPromotion::kFileName,
                                     what);
}

// The characters back as the bytes they were read from; false for one that came from no byte
// (or a NUL, which would cut the text short on its way out).
bool PromotionBytes(WStringView text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (const WChar c : text) {
        if (c == 0 || c > 0xFF)
            return false;
        out.push_back(static_cast<char>(c));
    }
    return true;
}

bool IsPromotionBlank(WChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Optional blanks and sign, then digits up to the first non-digit; 0 without digits. Values
// beyond 32 bits stay at the nearest bound.
s32 ParsePromotionNumber(WStringView text)
{
    size_t i = 0;
    while (i < text.size() && IsPromotionBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    s64 value = 0;
    constexpr s64 kLimit = static_cast<s64>(std::numeric_limits<s32>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<s64>(value * 10 + (text[i] - u'0'), kLimit);
    value = negative ? -value : value;
    if (value > std::numeric_limits<s32>::max())
        value = std::numeric_limits<s32>::max();
    return static_cast<s32>(value);
}

// The picture comes from the program folder only: a relative path without "..", whose file on
// disk (links followed) is a regular file inside the folder. A path no file answers is left to
// the packs. Nothing else, no FIFO, device or file elsewhere, is ever opened for it.
bool IsProgramFolderPicture(const std::string& path)
{
    const std::filesystem::path given(path);
    if (given.empty() || given.has_root_path())
        return false;
    for (const std::filesystem::path& part : given)
        if (part == "..")
            return false;
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(given, error).type();
    if (type == std::filesystem::file_type::not_found)
        return true;
    if (error || type != std::filesystem::file_type::regular)
        return false;
    const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::current_path(error), error);
    if (error)
        return false;
    const std::filesystem::path target = std::filesystem::canonical(given, error);
    if (error)
        return false;
    const auto mismatch = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return mismatch.first == folder.end() && mismatch.second != target.end();
}

} // namespace

CCrossPromotion::CCrossPromotion() = default;

CCrossPromotion::~CCrossPromotion() = default;

bool CCrossPromotion::Attach(lv::gui::CBaseWindow* owner)
{
    if (!owner)
        return false;
    m_Owner = owner;
    m_Available = false;
    if (std::FILE* file = std::fopen(kFileName, "rb")) {
        std::fclose(file);
    } else {
        if (const lv::gui::CBaseWidget::Ptr button = owner->FindChild(CFixedString("more_games_button"), false))
            button->SetFlags(lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled);
        return false;
    }
    if (!LoadFile(kFileName))
        return false;
    m_Button = owner->FindChild(CFixedString("more_games_button"), false).get();
    m_Available = true;
    return true;
}

WString CCrossPromotion::ReadFileText(const char* path, bool* opened)
{
    WString text;
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (opened)
        *opened = file != nullptr;
    if (!file)
        return text;
    // As a text-mode read: CR LF ends a line as LF does.
    int c = 0;
    while (text.size() < kMaxTextLength && (c = std::getc(file)) != EOF) {
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        text.push_back(static_cast<WChar>(static_cast<unsigned char>(c)));
    }
    std::fclose(file);
    return text;
}

WString CCrossPromotion::ReadElement(WStringView text, WStringView name)
{
    // Appended piece by piece: GCC's -Wrestrict misjudges a literal added to a temporary at -O2.
    WString opening = u"<";
    opening += name;
    opening += u">";
    const size_t at = text.find(opening);
    if (at == WStringView::npos)
        return WString();
    const size_t start = at + opening.size();
    WString closing = u"</";
    closing += name;
    closing += u">";
    const size_t end = text.find(closing);
    // A closing marker before the opening one would give a negative length.
    if (end == WStringView::npos || end < start)
        return WString();
    return WString(text.substr(start, end - start));
}

bool CCrossPromotion::ReadLinkEntry(WStringView& rest, CFloatRect& region, WString& target)
{
    target.clear();
    const size_t at = rest.find(kLinkStart);
    if (at == WStringView::npos)
        return false;
    rest = rest.substr(at + kLinkStart.size());
    static constexpr WStringView kMarkers[] = {u"x=\"", u"y=\"", u"width=\"", u"height=\""};
    s32 values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const size_t marker = rest.find(kMarkers[i]);
        if (marker == WStringView::npos)
            return false;
        const size_t begin = marker + kMarkers[i].size();
        const size_t end = rest.find(u'"', begin);
        if (end == WStringView::npos)
            return false;
        values[i] = ParsePromotionNumber(rest.substr(begin, end - begin));
    }
    const size_t close = rest.find(u'>');
    const size_t end = rest.find(kLinkEnd);
    // Without either marker, or with "</URL>" first, the target's length would be negative;
    // right after one another there is no target.
    if (close == WStringView::npos || end == WStringView::npos || end <= close + 1)
        return false;
    target = WString(rest.substr(close + 1, end - close - 1));
    // The rest starts with "L>", which the next search skips.
    rest = rest.substr(end + 4);
    region = CFloatRect(static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
                        static_cast<float>(values[3]));
    return true;
}

bool CCrossPromotion::LoadImage(WStringView path)
{
    std::string narrow;
    if (!PromotionBytes(path, narrow))
        return false;
    // Where the picture lies is told first, however long its path: an absolute path or one
    // through ".." names no file of the program folder whatever that folder's depth.
    if (!IsProgramFolderPicture(narrow)) {
        LogPromotionFailure("names a picture that is no file of the program folder");
        return false;
    }
    if (narrow.size() > kMaxPathBytes)
        return false;
    m_Picture = LoadPictureFile(narrow.c_str());
    return m_Picture != nullptr;
}

void CCrossPromotion::PrefetchPicture(const char* path)
{
    bool opened = false;
    const WString text = ReadFileText(path, &opened);
    std::string narrow;
    if (opened && PromotionBytes(ReadElement(text, u"image"), narrow) && !narrow.empty() &&
        narrow.size() <= kMaxPathBytes && IsProgramFolderPicture(narrow))
        PrefetchPictureFiles({narrow});
}

bool CCrossPromotion::LoadFile(const char* path)
{
    bool opened = false;
    const WString text = ReadFileText(path, &opened);
    if (!opened)
        return false;
    return LoadText(text);
}

bool CCrossPromotion::LoadText(WStringView text)
{
    m_Links.Clear();
    m_Picture.reset();
    m_ButtonTitle = ReadElement(text, u"ButtonTitle");
    if (m_ButtonTitle.empty()) {
        LogPromotionFailure("has no \"ButtonTitle\"");
        return false;
    }
    m_DialogTitle = ReadElement(text, u"DialogTitle");
    if (m_DialogTitle.empty()) {
        LogPromotionFailure("has no \"DialogTitle\"");
        return false;
    }
    m_ImagePath = ReadElement(text, u"image");
    if (m_ImagePath.empty()) {
        LogPromotionFailure("has no \"image\"");
        return false;
    }
    if (!LoadImage(m_ImagePath)) {
        std::string narrow;
        PromotionBytes(m_ImagePath.substr(0, 200), narrow);
        for (char& c : narrow)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        lv::core::CLog::Instance().Print("game", 2,
                                         "cross-promotion unavailable: the picture \"%s\" cannot be used",
                                         narrow.c_str());
        return false;
    }
    const WString links = ReadElement(text, u"links");
    if (links.empty()) {
        LogPromotionFailure("has no \"links\"");
        return false;
    }
    WStringView rest = links;
    // The table holds twenty links: the entries after them are left unread.
    while (m_Links.GetCount() < CCrossPromotionLinks::kMaxLinks) {
        CFloatRect region;
        WString target;
        if (!ReadLinkEntry(rest, region, target))
            break;
        if (target.empty()) {
            LogPromotionFailure("has a link without a target");
            m_Links.Clear();
            return false;
        }
        m_Links.Add(region, target);
    }
    if (m_Links.GetCount() == 0) {
        LogPromotionFailure("has no readable link");
        return false;
    }
    return true;
}

void CCrossPromotion::OpenDialog()
{
    const CMoreGamesDialog::Ptr dialog(new CMoreGamesDialog(&m_Links, m_Picture.get()));
    if (!m_Owner)
        return;
    m_Owner->ShowModal(dialog);
    dialog->ApplyLayout();
    // Centred on the design screen: the positions of the windows it is shown over, each in its
    // own parent's scale, are taken off.
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    const CVector2 size = dialog->GetSize();
    float offsetX = 0, offsetY = 0;
    for (const lv::gui::CBaseWidget* window = dialog->GetListener(); window; window = window->GetListener()) {
        float scale = window->GetTransform().M00;
        if (scale == 0)
            scale = 1;
        offsetX += window->GetPosition().X / scale;
        offsetY += window->GetPosition().Y / scale;
    }
    dialog->SetPosition((static_cast<float>(screen.X) - size.X) / 2 - offsetX,
                        (static_cast<float>(screen.Y) - size.Y) / 2 - offsetY);
}

void CCrossPromotion::OpenSelectedLink()
{
    const s32 selected = m_Links.GetSelected();
    if (selected < 0 || selected >= m_Links.GetCount())
        return;
    m_LastOpenedLink = m_Links.GetTarget(selected);
    if (m_LastOpenedLink.empty())
        return;
    std::string target;
    if (!PromotionBytes(m_LastOpenedLink, target)) {
        lv::core::CLog::Instance().Print("game", 2, "Not a web link, not opened: a target with a NUL");
        return;
    }
    OpenWebLink(target);
}

} // namespace game
