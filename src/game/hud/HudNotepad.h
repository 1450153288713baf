#pragma once
// The notepad: a full-screen book in which each collected note is one two-page spread. The
// notebook button opens it; the player turns the spreads with the book's halves and closes it
// with the close button or a click along the bottom edge.
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/hud/HudCloseButton.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CFont;
class CImageHandle;
class CRenderer;
} // namespace lv::graphics

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace game {

class CHud;

class CHudNotepad
{
public:
    // Note numbers, -1 for an empty entry; the last entry takes every note past the 69th.
    static constexpr s32 kEntryCount = 70;
    // The custom cursor shown over the bottom strip, which closes the book.
    static constexpr s32 kArrowCursor = 4;

    CHudNotepad();
    ~CHudNotepad();
    CHudNotepad(const CHudNotepad&) = delete;
    CHudNotepad& operator=(const CHudNotepad&) = delete;

    // The HUD whose mode and notebook button the notepad uses (set by the HUD itself).
    void SetHud(CHud* hud) { m_Hud = hud; }

    // `name` holds a note id as decimal text.
    void AddNote(const char* name);
    s32 GetNote(s32 index) const { return m_Notes[index]; }
    s32 GetCurrentSpread() const { return m_Current; }

    void Open();
    void Close();
    void ReleaseClips();
    bool IsOpen() const { return m_Open != 0; }
    bool IsLeftHovered() const { return m_LeftHover != 0; }
    bool IsRightHovered() const { return m_RightHover != 0; }
    const CClip* GetNoteClip() const { return m_NoteClip.get(); }
    const CClip* GetBookClip() const { return m_BookClip.get(); }
    const CClip* GetCoverClip() const { return m_CoverClip.get(); }
    const CHudCloseButton& GetCloseButton() const { return m_CloseButton; }

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnClick(const CVector2& point);
    bool OnMouseMove(const CVector2& point);

    // The recorded size of the piece; the piece itself (the spread, the block's length and its
    // 70 bytes) takes GetMaxSaveSize bytes.
    s32 GetSaveSize() const { return 71; }
    void Save(qe::CBinaryWriter& writer);
    // False, with a log line and the notepad as it was, for a piece cut short, a block of
    // another length than 70 or a spread outside -1..69.
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return 1 + 4 + kEntryCount; }

private:
    // Loads the current spread's note (an empty clip before the first note) at the centre.
    void LoadNoteClip();

    CHud* m_Hud = nullptr;
    lv::graphics::CFont* m_PageFont = nullptr;
    std::unique_ptr<CClip> m_NoteClip;
    std::unique_ptr<CClip> m_BookClip;
    std::unique_ptr<CClip> m_CoverClip;
    std::unique_ptr<CClip> m_ArrowClip;
    CVector2 m_LeftCorner = CVector2(233, 514);
    CVector2 m_RightCorner = CVector2(968, 40);
    lv::graphics::CImageHandle* m_LeftCornerImage = nullptr;
    lv::graphics::CImageHandle* m_RightCornerImage = nullptr;
    u8 m_LeftHover = 0;
    u8 m_RightHover = 0;
    CVector2 m_LeftPage = CVector2(470, 670);
    CVector2 m_RightPage = CVector2(900, 670);
    u8 m_Open = 0;
    s8 m_Current = -1;
    s8 m_Notes[kEntryCount];
    CHudCloseButton m_CloseButton;
};

} // namespace game
