/*
 * Runs the rocket puzzle, where each button turns the four pieces of its 2 x 2 block. Load reads
 * the tuning parameters, finds the button and piece images and snaps each piece to its cell. A
 * press on a button records which pieces sit in that button's group and where they stand, then
 * starts the timed move. Update slides those pieces part way each frame; when the move ends it
 * writes their new cells, snaps them into place and checks the solution. m_Cells, indexed by
 * piece, holds the puzzle state, and between moves each piece's position comes from it through
 * CellPosition.
 */
#include "game/minigames/CRocetMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

namespace game {

namespace {

constexpr u16 kHiddenFlag = 2;

} // namespace

CRocetMinigame::CRocetMinigame() = default;

CRocetMinigame::~CRocetMinigame() = default;

void CRocetMinigame::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("base_pos_x"))
            m_Origin.X = params.GetFloat();
        if (params.Is("base_pos_y"))
            m_Origin.Y = params.GetFloat();
        if (params.Is("offset_x"))
            m_Spacing.X = params.GetFloat();
        if (params.Is("offset_y"))
            m_Spacing.Y = params.GetFloat();
        if (params.Is("move_time"))
            m_MoveLength = params.GetFloat();
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 b = 0; b < kButtonCount; ++b)
    {
        // Buttons are looked up by 1-based name. Each centre is read once here, and HitButton
        // tests against that stored point, not the live image.
        m_Buttons[b] = scene->FindImageObject(MinigameCommon::NumberedName("button", b + 1).GetText());
        if (!m_Buttons[b])
            continue;
        m_ButtonCentres[b] = m_Buttons[b]->GetPosition();
        // Clears only the kHiddenFlag bit and leaves the button's other flags as they were.
        m_Buttons[b]->SetFlags(static_cast<u16>(m_Buttons[b]->GetFlags() & ~kHiddenFlag));
    }
    for (s32 k = 0; k < kPieceCount; ++k)
    {
        m_Pieces[k] = scene->FindImageObject(MinigameCommon::NumberedName("", k + 1).GetText());
        // Shown, and out of the scene's own click handling.
        if (m_Pieces[k])
            m_Pieces[k]->SetFlags(1);
    }
    PlacePieces();
}

qe::CSceneObject* CRocetMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Pieces[0];
}

void CRocetMinigame::Skip()
{
    // Returning early means Complete runs once, whether the solve comes from Update or from a
    // direct skip.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void CRocetMinigame::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void CRocetMinigame::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void CRocetMinigame::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (!m_Move.IsRunning())
    {
        if (HitButton(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // While Advance returns false, the pieces are drawn part way along their path. The branch
    // below runs once it returns true and commits the move.
    if (!m_Move.Advance(static_cast<float>(MinigameCommon::FrameDelta())))
    {
        const float f = m_Move.GetFraction();
        // Round the block clockwise: right along the top, down, left along the bottom, up.
        const CVector2 steps[kGroupSize] = {CVector2(f * m_Spacing.X, 0.0f), CVector2(0.0f, f * m_Spacing.Y),
                                            CVector2(-f * m_Spacing.X, 0.0f), CVector2(0.0f, -f * m_Spacing.Y)};
        // Each slot i moves one spacing towards the next cell in kGroups order. For example, with
        // button 0 the piece in cell 0 slides right towards cell 1, and the one in cell 5 slides
        // left towards cell 4.
        for (s32 i = 0; i < kGroupSize; ++i)
            if (m_MovingPieces[i] >= 0 && m_Pieces[m_MovingPieces[i]])
                m_Pieces[m_MovingPieces[i]]->SetPosition(
                    CVector2(m_Starts[i].X + steps[i].X, m_Starts[i].Y + steps[i].Y));
        return;
    }
    // Commits the quarter turn: the piece in slot i takes cell group[(i + 1) % 4], so for {0, 1,
    // 5, 4} the cells go 0→1, 1→5, 5→4 and 4→0. m_Cells stays a permutation of 0–7, because a turn
    // only maps the group's four cells onto each other.
    const s32* group = kGroups[m_PressedButton];
    for (s32 i = 0; i < kGroupSize; ++i)
        if (m_MovingPieces[i] >= 0)
            m_Cells[m_MovingPieces[i]] = group[(i + 1) % kGroupSize];
    // Snapping here makes the final positions come from the cells rather than from the last
    // interpolated frame.
    PlacePieces();
    if (qe::CImageObject* button = m_Buttons[m_PressedButton])
        button->SetFlags(static_cast<u16>(button->GetFlags() & ~kHiddenFlag));
    m_PressedButton = -1;
    if (IsSolved())
        Skip();
}

void CRocetMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool CRocetMinigame::OnMouseDown(const CPoint2i& point)
{
    // Returning false while moving or solved leaves the press to the scene.
    if (m_Solved || m_Move.IsRunning())
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 b = HitButton(point);
    if (b < 0)
        return false;
    m_Move.Start(m_MoveLength);
    m_PressedButton = b;
    // The pressed button stays hidden until Update commits the move.
    if (m_Buttons[b])
        m_Buttons[b]->AddFlags(kHiddenFlag);
    // For each group slot, this finds the piece now in that cell; since m_Cells is a permutation,
    // exactly one matches. The start position falls back to the cell's position when the piece
    // image is missing.
    for (s32 i = 0; i < kGroupSize; ++i)
    {
        m_MovingPieces[i] = -1;
        for (s32 k = 0; k < kPieceCount; ++k)
            if (m_Cells[k] == kGroups[b][i])
            {
                m_MovingPieces[i] = k;
                m_Starts[i] = m_Pieces[k] ? m_Pieces[k]->GetPosition() : CellPosition(m_Cells[k]);
            }
    }
    // The press goes on to the scene as well.
    return false;
}

bool CRocetMinigame::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    // Stores the point so Update can show the hand cursor over buttons between moves.
    return m_Steps.OnMouseMove(point);
}

void CRocetMinigame::ShowFeedback()
{
    m_Steps.SayHint();
}

bool CRocetMinigame::IsSolved() const
{
    // The puzzle is solved only when piece k sits in cell k for every k. In the start layout {5,
    // 2, 3, 7, 1, 4, 6, 0}, only piece 6 is in place.
    for (s32 k = 0; k < kPieceCount; ++k)
        if (m_Cells[k] != k)
            return false;
    return true;
}

s32 CRocetMinigame::HitButton(const CPoint2i& point) const
{
    // The point is converted to scene coordinates only when the steps have a view. A hit needs dx²
    // + dy² < 625 (radius 25), so an offset of (15, 20), which gives exactly 625, misses. The
    // first matching button wins.
    CVector2 scene(static_cast<float>(point.X), static_cast<float>(point.Y));
    if (const qe::CSceneView* view = m_Steps.GetView())
        scene = view->ViewToScene(scene);
    for (s32 b = 0; b < kButtonCount; ++b)
    {
        const float dx = scene.X - m_ButtonCentres[b].X;
        const float dy = scene.Y - m_ButtonCentres[b].Y;
        if (dx * dx + dy * dy < kButtonRadius * kButtonRadius)
            return b;
    }
    return -1;
}

CVector2 CRocetMinigame::CellPosition(s32 cell) const
{
    // Cell 6 lies in column 6 % 4 = 2 and row 6 / 4 = 1, so with the default origin and spacing it
    // stands at (124 + 300, 177 + 150) = (424, 327).
    return CVector2(m_Origin.X + static_cast<float>(cell % kColumns) * m_Spacing.X,
                    m_Origin.Y + static_cast<float>(cell / kColumns) * m_Spacing.Y);
}

void CRocetMinigame::PlacePieces()
{
    for (s32 k = 0; k < kPieceCount; ++k)
        if (m_Pieces[k])
            m_Pieces[k]->SetPosition(CellPosition(m_Cells[k]));
}

} // namespace game
