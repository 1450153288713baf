#pragma once
// The main menu's cross-promotion: the "more games" button and its dialog, fed by the file
// "ovk.xml" beside the program. The file is not read as XML: the values "ButtonTitle",
// "DialogTitle", "image" and "links" are found as literal "<name>" ... "</name>" markers, and
// the links value holds entries of the form
//   <URL x="10" y="20" width="100" height="50">https://example.org/</URL>
// whose attributes may stand in any order. The picture is read through the file system; the
// dialog draws it at (20, 20) and opens the target of the region the player presses.
#include "game/frontend/CrossPromotionLinks.h"

#include <memory>

namespace lv::graphics {
class CImageHandle;
}

namespace lv::gui {
class CBaseWidget;
class CBaseWindow;
} // namespace lv::gui

namespace game {

class CCrossPromotion
{
public:
    static constexpr const char* kFileName = "ovk.xml";
    // The most characters of the file that are read; the rest is ignored.
    static constexpr size_t kMaxTextLength = 8191;
    // Paths are handed on in a buffer of 260 bytes.
    static constexpr size_t kMaxPathBytes = 259;

    CCrossPromotion();
    ~CCrossPromotion();
    CCrossPromotion(const CCrossPromotion&) = delete;
    CCrossPromotion& operator=(const CCrossPromotion&) = delete;

    // True when cross-promotion is available. Without the file the owner's "more_games_button"
    // is hidden and disabled; a file that cannot be used leaves the button alone (the menu moves
    // it away). A null owner gives false.
    bool Attach(lv::gui::CBaseWindow* owner);
    // Reads the file and, when every value, the picture and at least one link are usable, keeps
    // them; false (with a log line when the file was there) otherwise.
    bool LoadFile(const char* path = kFileName);
    // The same over text already read.
    bool LoadText(WStringView text);
    // Shows the dialog modally over the owner, centred on the design screen.
    void OpenDialog();
    // Opens the selected link's target when it is a web address; any other is logged and
    // skipped. Nothing happens without a selection.
    void OpenSelectedLink();
    bool IsAvailable() const { return m_Available; }

    static const char* GetDestroyedEventName() { return "more_games_dialog_destroyed"; }
    static const char* GetOpenLinkEventName() { return "more_games_dialog_open_link"; }

    // The file's text: each byte one character, CR LF read as LF, at most kMaxTextLength
    // characters. opened tells whether the file could be opened.
    static WString ReadFileText(const char* path, bool* opened = nullptr);
    // The text between the first "<name>" and the first "</name>" of the text; empty when a
    // marker is missing or the closing one comes first.
    static WString ReadElement(WStringView text, WStringView name);
    // Reads the next link entry of the rest of the links value and moves the rest past it. False
    // when there is no further entry or it is malformed: an attribute or its closing quote
    // missing, ">" or "</URL>" missing, "</URL>" before ">", or no target text.
    static bool ReadLinkEntry(WStringView& rest, CFloatRect& region, WString& target);
    // Loads the picture (more than 2 pixels wide and high) into a texture of its own.
    bool LoadImage(WStringView path);
    // Has the picture the file names decoded on the thread pool ahead of LoadImage
    // (PrefetchPictureFiles); nothing without a usable "image" value.
    static void PrefetchPicture(const char* path = kFileName);

    lv::gui::CBaseWindow* GetOwner() const { return m_Owner; }
    lv::gui::CBaseWidget* GetButton() const { return m_Button; }
    const WString& GetButtonTitle() const { return m_ButtonTitle; }
    const WString& GetImagePath() const { return m_ImagePath; }
    const WString& GetDialogTitle() const { return m_DialogTitle; }
    const WString& GetLastOpenedLink() const { return m_LastOpenedLink; }
    lv::graphics::CImageHandle* GetPicture() const { return m_Picture.get(); }
    CCrossPromotionLinks& GetLinks() { return m_Links; }
    const CCrossPromotionLinks& GetLinks() const { return m_Links; }

private:
    lv::gui::CBaseWindow* m_Owner = nullptr;
    lv::gui::CBaseWidget* m_Button = nullptr;
    WString m_ButtonTitle;
    WString m_ImagePath;
    WString m_DialogTitle;
    bool m_Available = false;
    WString m_LastOpenedLink;
    std::unique_ptr<lv::graphics::CImageHandle> m_Picture;
    CCrossPromotionLinks m_Links;
};

} // namespace game
