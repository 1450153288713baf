/*
 * Keeps up to 70 collected note numbers and the index of the spread on show, and runs the book
 * that displays them. AddNote fills the next empty entry and makes it the current spread. Open
 * loads the book, cover and note clips and pauses the game window's synced sounds; Close pops the
 * HUD mode, resumes those sounds and frees every clip. While the book is open, OnMouseMove decides
 * which half is hovered, OnClick turns to the neighbouring spread or closes the book, and Update
 * and Draw animate and paint the clips in layers. Save and Load carry the spread as one byte and
 * the 70 entries as a blob.
 */
#include "game/hud/HudNotepad.h"

#include "anim/Clip.h"
#include "core/Color.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace game {

namespace {

// Log channel for the message Load prints when it rejects a piece.
const char kNotepadChannel[] = "game";

// How far the 1366-wide book moves right on the current screen: (W - 1366) / 2.
float NotepadShift()
{
    // The division is done in integers before the cast: on a 1920-wide screen the shift is (1920 -
    // 1366) / 2 = 277, and Draw adds it to the corner and page positions.
    return static_cast<float>((CHud::GetScreenSize().X - 1366) / 2);
}

} // namespace

CHudNotepad::CHudNotepad()
{
    // Every entry starts empty (-1). AddNote relies on this to find the first free entry, and the
    // hover tests rely on it to see which neighbours exist.
    std::fill(std::begin(m_Notes), std::end(m_Notes), static_cast<s8>(-1));
    // A missing font only raises a message box; Draw checks m_PageFont and then skips the page
    // numbers.
    m_PageFont = lv::core::CFontManager::Instance()->FindFont("font_17_script_blue");
    if (!m_PageFont)
        lv::core::ShowMessageBoxF("Error", "Can't load font '%s'.", "font_17_script_blue");
    lv::graphics::CTextureManager& textures = lv::graphics::CTextureManager::Instance();
    m_LeftCornerImage = textures.GetImage("gui_book_corner_left");
    m_RightCornerImage = textures.GetImage("gui_book_corner_right");
}

CHudNotepad::~CHudNotepad()
{
    ReleaseClips();
}

void CHudNotepad::ReleaseClips()
{
    m_NoteClip.reset();
    m_BookClip.reset();
    m_CoverClip.reset();
    m_ArrowClip.reset();
}

void CHudNotepad::AddNote(const char* name)
{
    if (m_Hud)
        m_Hud->GetNotebookButton().SetNews(true);
    s32 index = 0;
    while (index < kEntryCount - 1 && m_Notes[index] != -1)
        ++index;
    m_Current = static_cast<s8>(index);
    lv::sound::GetAudioManager().Play("gui_notepad_add");
    m_Notes[index] = static_cast<s8>(name ? std::atoi(name) : 0);
}

void CHudNotepad::LoadNoteClip()
{
    if (!m_NoteClip)
        m_NoteClip = std::make_unique<CClip>();
    // Before the first note there is no spread to name: the book opens on an empty page.
    if (m_Current < 0) {
        m_NoteClip->Clear();
        return;
    }
    const s32 note = m_Notes[m_Current];
    char name[16];
    // Single digits get a leading zero: note 7 gives "note_07" and note 12 gives "note_12".
    std::snprintf(name, sizeof(name), "note_%s%d", note >= 0 && note < 10 ? "0" : "", note);
    CHud::PlayClipAtCentre(m_NoteClip, name);
}

void CHudNotepad::Open()
{
    m_CloseButton.SetState(0);
    m_Open = 1;
    // Style variants count from 0 while the clip names count from 1, so variant 0 loads
    // "book_main_1".
    const std::string bookLook = std::to_string(CHud::GetStyleVariant(0) + 1);
    const std::string coverLook = std::to_string(CHud::GetStyleVariant(1) + 1);
    CHud::PlayClipAtCentre(m_BookClip, ("book_main_" + bookLook).c_str());
    CHud::PlayClipAtCentre(m_CoverClip, ("book_front_" + coverLook).c_str());
    lv::sound::GetAudioManager().Play("gui_notepad_open_close");
    LoadNoteClip();
    CGameWindow* window = CHud::GetGameWindow();
    if (window)
        window->PauseSyncedSounds();
    // At tutorial step 0, an arrow clip is placed 50 pixels in from the right edge and one
    // arrow-height down, and the tutorial is advanced. The arrow therefore shows only on that
    // opening.
    if (window && CHud::GetTutorialStep() == 0) {
        m_ArrowClip = std::make_unique<CClip>();
        m_ArrowClip->Load("tutorial_notepad_arrow", true);
        const CVector2 size = m_ArrowClip->GetRectSize();
        m_ArrowClip->SetPosition(CVector2(static_cast<float>(CHud::GetScreenSize().X) - size.X - 50, size.Y));
        m_ArrowClip->SetTime(0);
        m_ArrowClip->Play();
        window->AdvanceTutorial();
    }
}

// Close releases the clips, so Update does nothing afterwards (its note-clip test fails) and Open
// has to load them again. Closing at tutorial step 1 advances the tutorial.
void CHudNotepad::Close()
{
    if (m_Hud)
        m_Hud->PopMode();
    m_Open = 0;
    lv::sound::GetAudioManager().Play("gui_notepad_open_close");
    CGameWindow* window = CHud::GetGameWindow();
    if (window)
        window->ResumeSyncedSounds();
    ReleaseClips();
    if (window && CHud::GetTutorialStep() == 1)
        window->AdvanceTutorial();
}

void CHudNotepad::Update()
{
    // Also returns when Open has not yet created the note clip.
    if (!m_Open || !m_NoteClip)
        return;
    m_NoteClip->Update();
    if (m_BookClip)
        m_BookClip->Update();
    if (m_CoverClip)
        m_CoverClip->Update();
    if (m_ArrowClip)
        m_ArrowClip->Update();
    // State 1 is the hover state that OnMouseMove sets over the close button.
    if (m_CloseButton.GetState() == 1)
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kHand);
}

// Layers are painted in this order: book, note page, corner highlights, page numbers, cover, close
// button, and the tutorial arrow on top.
void CHudNotepad::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Open)
        return;
    if (m_BookClip)
        m_BookClip->Draw(renderer);
    if (m_NoteClip)
        m_NoteClip->Draw(renderer);
    const float shift = NotepadShift();
    const CColor white;
    if (m_LeftHover && m_LeftCornerImage)
        renderer.DrawImage(m_LeftCornerImage, m_LeftCorner.X + shift, m_LeftCorner.Y, 0, white);
    if (m_RightHover && m_RightCornerImage)
        renderer.DrawImage(m_RightCornerImage, m_RightCorner.X + shift, m_RightCorner.Y, 0, white);
    if (m_Current >= 0 && m_PageFont) {
        const CColor ink = CColor::CColorArgb(200, 0, 0, 0);
        const CColor none = CColor::CColorArgb(0, 0, 0, 0);
        char page[32];
        const auto drawPage = [&](s32 number, const CVector2& at) {
            std::snprintf(page, sizeof(page), "- %d -", number);
            // The ASCII page text is widened character by character into the UTF-16 string the
            // renderer takes.
            const std::u16string text(page, page + std::char_traits<char>::length(page));
            renderer.DrawTextAt(m_PageFont, text.c_str(), at.X + shift, at.Y, 0, 0, 1.0f, ink, none);
        };
        // Spread n shows pages 2n+1 and 2n+2: spread 0 shows "- 1 -" and "- 2 -", and spread 3
        // shows "- 7 -" and "- 8 -".
        drawPage(2 * m_Current + 1, m_LeftPage);
        drawPage(2 * m_Current + 2, m_RightPage);
    }
    if (m_CoverClip)
        m_CoverClip->Draw(renderer);
    m_CloseButton.Draw(renderer);
    if (m_ArrowClip)
        m_ArrowClip->Draw(renderer);
}

bool CHudNotepad::OnMouseMove(const CVector2& point)
{
    if (!m_Open)
        return false;
    const CPoint2i screen = CHud::GetScreenSize();
    // Converts the screen x back into book coordinates, undoing NotepadShift: on a 1920-wide
    // screen, a point at 447 maps to 170.
    const float x = point.X + static_cast<float>((1366 - screen.X) / 2);
    m_LeftHover = 0;
    m_RightHover = 0;
    // Hovering needs y between 30 and 740. The left half also needs x > 170 and a non-empty
    // previous entry; the right half needs x < 1130 and a non-empty next entry. Corner highlights
    // therefore appear only where a turn is possible.
    const bool band = point.Y > 30 && point.Y < 740;
    if (point.X < static_cast<float>(screen.X) / 2) {
        if (x > 170 && band && m_Current > 0 && m_Notes[m_Current - 1] != -1)
            m_LeftHover = 1;
    } else if (x < 1130 && band && m_Current + 1 < kEntryCount && m_Notes[m_Current + 1] != -1) {
        m_RightHover = 1;
    }
    m_CloseButton.SetState(0);
    if (m_CloseButton.Contains(point))
        m_CloseButton.SetState(1);
    else if (point.Y > 700)
        lv::gui::CCursorManager::Instance().SetCursor(kArrowCursor);
    // Returns true while the book is open, so it takes every mouse move.
    return true;
}

bool CHudNotepad::OnClick(const CVector2& point)
{
    if (!m_Open)
        return false;
    if (m_CloseButton.Contains(point)) {
        m_CloseButton.SetState(2);
        Close();
    } else if (point.Y < 701) {
        if (m_LeftHover || m_RightHover) {
            m_NoteClip = std::make_unique<CClip>();
            m_Current = static_cast<s8>(m_Current + (m_LeftHover ? -1 : 1));
            LoadNoteClip();
            lv::sound::GetAudioManager().Play("gui_notepad_scroll");
        }
    } else {
        // A click in the bottom strip closes the book.
        Close();
    }
    return true;
}

void CHudNotepad::Save(qe::CBinaryWriter& writer)
{
    // m_Current is written as one byte, -1 included, followed by the entries as a 70-byte blob.
    writer.WriteByte(m_Current);
    writer.WriteBlob(m_Notes, kEntryCount);
}

bool CHudNotepad::Load(qe::CBinaryReader& reader)
{
    // Casting through s8 sign-extends the byte, so a stored -1 reads back as -1.
    const s32 current = static_cast<s8>(reader.ReadByte());
    s32 length = 0;
    const std::unique_ptr<u8[]> notes = reader.ReadBlob(length);
    // Every value is read and checked before any member changes, so a rejected piece leaves the
    // notepad as it was.
    if (reader.HasError())
        return false;
    if (length != kEntryCount || current < -1 || current >= kEntryCount) {
        lv::core::CLog::Instance().Print(kNotepadChannel, 2,
                                         "HUD load: the notepad's piece holds %d notes (70 expected) and spread %d",
                                         length, current);
        return false;
    }
    m_Current = static_cast<s8>(current);
    // The bytes are copied unchanged into the s8 entries, so the values Save wrote come back as
    // the same notes.
    std::copy(notes.get(), notes.get() + kEntryCount, reinterpret_cast<u8*>(m_Notes));
    return true;
}

} // namespace game
