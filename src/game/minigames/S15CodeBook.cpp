/*
 * Each book in the row is either in (state 0) or out (state 1) and is moved by playing its clip. A
 * press on a book's area starts a move, which Update drives frame by frame over the clip's
 * duration. When the move ends, that book's state flips. The minigame is solved and Skip is called
 * when every state equals its target.
 */
#include "game/minigames/S15CodeBook.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

namespace game {

void S15CodeBook::Load()
{
    ReadParams();
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 k = 0; k < kBookCount; ++k)
    {
        qe::CClipObject* book = scene->FindClipObject(MinigameCommon::PaddedName("anim_book_", k + 1).GetText());
        // Each book starts at clip time 0, the in pose.
        if (book)
            MinigameCommon::ShowClipTime(book->GetClip(), 0);
        m_Books[k] = book;
        m_Areas[k] = scene->FindAreaObject(MinigameCommon::NumberedName("area_press_", k + 1).GetText());
    }
}

qe::CSceneObject* S15CodeBook::GetHintObject(const char*)
{
    for (s32 k = 0; k < kBookCount; ++k)
        if (m_States[k] != m_Targets[k])
            return m_Areas[k];
    return m_Areas[0];
}

void S15CodeBook::Update()
{
    if (m_Solved)
        return;
    if (!m_Moving)
    {
        const s32 book = HitBook(m_MousePosition);
        if (book >= 0)
        {
            m_Selected = book;
            MinigameCommon::SetHandCursor();
        }
        return;
    }
    m_Time += MinigameCommon::CappedFrameDelta();
    qe::CClipObject* book = m_Books[m_Selected];
    // Example: with a clip length of 600 and 200 elapsed, a book that is out shows time 400,
    // sliding it in.
    if (m_Time < m_MoveLength)
    {
        // An out book goes back in: its clip runs backwards.
        if (book)
            MinigameCommon::ShowClipTime(book->GetClip(), m_States[m_Selected] ? m_MoveLength - m_Time : m_Time);
        return;
    }
    // Once the move time is used up the state flips and the clip is pinned to its end pose, since
    // the last frame's time may have overshot.
    m_States[m_Selected] = m_States[m_Selected] ? 0 : 1;
    if (book)
        MinigameCommon::ShowClipTime(book->GetClip(), m_States[m_Selected] ? m_MoveLength : 0);
    m_Moving = 0;
    if (IsSolved())
        Skip();
}

bool S15CodeBook::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Moving)
        return true;
    if (m_Steps.OnMouseDown(point))
        return true;
    const s32 book = HitBook(point);
    if (book < 0)
        return false;
    m_Selected = book;
    m_Time = 0;
    m_Moving = 1;
    m_MoveLength = MinigameCommon::ClipDuration(m_Books[book]);
    return true;
}

s32 S15CodeBook::HitBook(const CPoint2i& point) const
{
    return HitFirst(m_Areas, kBookCount, point);
}

bool S15CodeBook::IsSolved() const
{
    for (s32 k = 0; k < kBookCount; ++k)
        if (m_States[k] != m_Targets[k])
            return false;
    return true;
}

} // namespace game
