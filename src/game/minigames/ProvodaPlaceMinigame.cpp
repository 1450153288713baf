/*
 * Eight wire pieces fill a 6 x 5 board that stores a piece index per cell, -1 for empty; their
 * mask cells add up to exactly thirty, so a full board means every piece is placed. OnMouseDown
 * works in two phases. With nothing held it lifts a tray or board piece, freeing its cells and
 * remembering its top-left cell. With a piece held it drops it on the cell FitCell gives, else
 * back on the remembered cell or in the tray. Update carries the held piece and drops it when it
 * leaves the play area.
 */
#include "game/minigames/ProvodaPlaceMinigame.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

// m_Board has no initializer, so every cell is set to -1 (empty) here; ClearPiece, FitCell and
// IsBoardFull all treat a negative cell as free.
ProvodaPlaceMinigame::ProvodaPlaceMinigame() : m_Steps({.newHintButton = true})
{
    for (auto& row : m_Board)
        for (s32& cell : row)
            cell = -1;
}

ProvodaPlaceMinigame::~ProvodaPlaceMinigame() = default;

void ProvodaPlaceMinigame::Load()
{
    qe::CScene* scene = GetScene();
    // Depth sorting lets the depths set below and while dragging (resting 0.1, front shadows 0.3,
    // held 0.5) put a carried piece over everything else.
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    for (s32 w = 0; w < kPieceCount; ++w)
        m_Sizes[w] = CPoint2i(kSizes[w][0], kSizes[w][1]);
    m_TrayCell = CVector2(kTrayCell, kTrayCell);
    if (!scene)
        return;
    for (s32 w = 0; w < kPieceCount; ++w)
    {
        m_Pieces[w] = scene->FindImageObject(MinigameCommon::NumberedName("wire_", w + 1).GetText());
        m_Shadows[w] = scene->FindImageObject(MinigameCommon::NumberedName("wire_", w + 1, "_shadow").GetText());
        // A piece's scene position at load is its tray spot, where it returns when dropped off the
        // board.
        if (m_Pieces[w])
            m_TrayPositions[w] = m_Pieces[w]->GetPosition();
    }
    for (const char* name : {"front_shadow_1", "front_shadow_2"})
        if (qe::CImageObject* shadow = scene->FindImageObject(name))
            shadow->SetDepth(kFrontShadowDepth);
}

qe::CSceneObject* ProvodaPlaceMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Pieces[0];
}

void ProvodaPlaceMinigame::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    MinigameCommon::SetCursorHidden(false);
    Complete();
}

void ProvodaPlaceMinigame::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void ProvodaPlaceMinigame::Deactivate()
{
    m_Steps.Deactivate();
    MinigameCommon::SetCursorHidden(false);
    m_Active = false;
}

void ProvodaPlaceMinigame::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (m_Held < 0)
    {
        const CPoint2i& now = m_Mouse.GetMouseNow();
        if (TrayPieceAt(now) >= 0 || BoardPieceAt(now) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    if (!m_Mouse.Follow(m_Pieces[m_Held]))
        return;
    const CPoint2i now = m_Mouse.GetMouseNow();
    const CVector2 p = MinigameDragPieces::ToScene(m_Steps.GetView(), now);
    // Leaving the 700 x 512 scene area drops the piece as a second click would, e.g. at scene x
    // 710.
    if (p.X < 0.0f || p.X > kAreaWidth || p.Y < 0.0f || p.Y > kAreaHeight)
        OnMouseDown(now);
}

void ProvodaPlaceMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool ProvodaPlaceMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    // The steps helper gets the press before any piece does.
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (m_Held < 0)
    {
        m_Held = TrayPieceAt(point);
        m_PickedCell = CPoint2i(-1, -1);
        if (m_Held < 0)
        {
            m_Held = BoardPieceAt(point);
            if (m_Held < 0)
                return false;
            // Row-major scan: the first cell found is the leftmost cell of the piece's top row.
            for (s32 row = 0; row < kRows && m_PickedCell.X < 0; ++row)
                for (s32 column = 0; column < kColumns; ++column)
                    if (m_Board[row][column] == m_Held)
                    {
                        // Pieces whose mask starts with an empty cell: their top-left is one further left.
                        m_PickedCell = CPoint2i(kMasks[m_Held][0][0] ? column : column - 1, row);
                        break;
                    }
            // Its cells are freed at once, so a drop elsewhere leaves no stale cells; m_PickedCell
            // keeps where to put it back.
            ClearPiece(m_Held);
        }
        MinigameCommon::SetCursorHidden(true);
        qe::CImageObject* piece = m_Pieces[m_Held];
        if (piece)
        {
            // The piece is nudged by (2, -4) to look lifted, and m_Grab keeps the offset from the
            // cursor's scene point to the piece centre, which DropCell adds back.
            const CVector2 lifted = piece->GetPosition() + CVector2(2.0f, -4.0f);
            piece->SetPosition(lifted);
            lifted.Subtract(m_Grab, MinigameDragPieces::ToScene(m_Steps.GetView(), point));
            piece->SetDepth(kHeldDepth);
        }
        m_Mouse.ResetMouse(point);
        if (m_Shadows[m_Held])
            m_Shadows[m_Held]->AddFlags(qe::CSceneObject::kHidden);
        return true;
    }
    const s32 held = m_Held;
    const CPoint2i cell = FitCell(point, held);
    MinigameCommon::SetCursorHidden(false);
    if (cell.X >= 0)
        PlacePiece(cell, held);
    else
    {
        // A drop off the board sends the piece to the tray even if it came from the board; a
        // misfit on the board puts it back on its old cell.
        if (IsOutsideBoard(point))
            m_PickedCell = CPoint2i(-1, -1);
        if (m_PickedCell.X < 0)
        {
            if (m_Pieces[held])
            {
                m_Pieces[held]->SetPosition(m_TrayPositions[held]);
                m_Pieces[held]->SetDepth(kRestingDepth);
            }
            if (m_Shadows[held])
                m_Shadows[held]->RemoveFlags(qe::CSceneObject::kHidden);
            ClearPiece(held);
        }
        else
        {
            PlacePiece(m_PickedCell, held);
            m_PickedCell = CPoint2i(-1, -1);
        }
    }
    m_Held = -1;
    if (IsBoardFull())
        Skip();
    return true;
}

bool ProvodaPlaceMinigame::OnMouseMove(const CPoint2i& point)
{
    m_Mouse.SetMouse(point);
    return m_Steps.OnMouseMove(point);
}

void ProvodaPlaceMinigame::ShowFeedback()
{
    m_Steps.SayHint();
}

s32 ProvodaPlaceMinigame::TrayPieceAt(const CPoint2i& point) const
{
    const CVector2 p = MinigameDragPieces::ToScene(m_Steps.GetView(), point);
    for (s32 w = 0; w < kPieceCount; ++w)
    {
        const CVector2& tray = m_TrayPositions[w];
        const float halfW = static_cast<float>(m_Sizes[w].X) * m_TrayCell.X * 0.5f;
        const float halfH = static_cast<float>(m_Sizes[w].Y) * m_TrayCell.Y * 0.5f;
        if (p.X > tray.X - halfW && p.X < tray.X + halfW && p.Y > tray.Y - halfH && p.Y < tray.Y + halfH)
        {
            if (!m_Pieces[w])
                return -1;
            CVector2 d;
            m_Pieces[w]->GetPosition().Subtract(d, p);
            return d.Length() < kPickRadius ? w : -1;
        }
    }
    return -1;
}

// Adding half a cell makes the later truncation round to the nearest cell corner: with origin
// (225, 137), scene x 250 gives 49 / 48, column 1.
CVector2 ProvodaPlaceMinigame::CellOf(const CVector2& scenePoint) const
{
    CVector2 d;
    (scenePoint + CVector2(kCell * 0.5f, kCell * 0.5f)).Subtract(d, m_Origin);
    return d;
}

s32 ProvodaPlaceMinigame::BoardPieceAt(const CPoint2i& point) const
{
    // The cell the point lies in. Rounding to the nearest cell corner, as a drop does, picked the
    // neighbour's piece (or none) on the lower right half of a cell.
    CVector2 d;
    MinigameDragPieces::ToScene(m_Steps.GetView(), point).Subtract(d, m_Origin);
    if (d.X < 0.0f || d.Y < 0.0f)
        return -1;
    // Example: scene (300, 200) gives d (75, 63), column 1.56 and row 1.31, so cell [1][1].
    const float column = d.X / kCell;
    const float row = d.Y / kCell;
    if (column >= static_cast<float>(kColumns) || row >= static_cast<float>(kRows))
        return -1;
    return m_Board[static_cast<s32>(row)][static_cast<s32>(column)];
}

CPoint2i ProvodaPlaceMinigame::DropCell(const CPoint2i& point, s32 piece) const
{
    if (piece < 0 || piece >= kPieceCount)
        return CPoint2i(-1, -1);
    // The cursor plus the grab offset is the piece centre, and minus half the image size its
    // top-left corner. Example: a 96 x 144 image centred at (330, 260) has corner (282, 188), so
    // CellOf gives (81, 75) and the cell is (1, 1).
    CVector2 corner = MinigameDragPieces::ToScene(m_Steps.GetView(), point) + m_Grab;
    if (m_Pieces[piece])
        corner -= m_Pieces[piece]->GetSize() * 0.5f;
    const CVector2 d = CellOf(corner);
    if (d.X < 0.0f || d.Y < 0.0f)
        return CPoint2i(-1, -1);
    const float column = d.X / kCell;
    const float row = d.Y / kCell;
    if (column >= static_cast<float>(kColumns) || row >= static_cast<float>(kRows))
        return CPoint2i(-1, -1);
    return CPoint2i(static_cast<s32>(column), static_cast<s32>(row));
}

CPoint2i ProvodaPlaceMinigame::FitCell(const CPoint2i& point, s32 piece) const
{
    const CPoint2i cell = DropCell(point, piece);
    if (cell.X < 0)
        return cell;
    // The piece's bounding size must fit, e.g. the 3-wide piece 3 at column 4 overruns six
    // columns; then each mask cell must be empty or already hold this piece.
    if (cell.X + m_Sizes[piece].X > kColumns || cell.Y + m_Sizes[piece].Y > kRows)
        return CPoint2i(-1, -1);
    for (s32 r = 0; r < 3; ++r)
        for (s32 c = 0; c < 3; ++c)
            if (kMasks[piece][r][c])
            {
                const s32 taken = m_Board[cell.Y + r][cell.X + c];
                if (taken >= 0 && taken != piece)
                    return CPoint2i(-1, -1);
            }
    return cell;
}

void ProvodaPlaceMinigame::PlacePiece(const CPoint2i& cell, s32 piece)
{
    // Clearing first keeps a re-placed piece from leaving its old cells behind; mask cells off the
    // board are skipped.
    ClearPiece(piece);
    for (s32 r = 0; r < 3; ++r)
        for (s32 c = 0; c < 3; ++c)
        {
            const s32 row = cell.Y + r;
            const s32 column = cell.X + c;
            if (kMasks[piece][r][c] && row >= 0 && row < kRows && column >= 0 && column < kColumns)
                m_Board[row][column] = piece;
        }
    if (qe::CImageObject* object = m_Pieces[piece])
    {
        const CVector2 half = object->GetSize() * 0.5f;
        // The image is centred on its box: cell (1, 1) with a 96 x 144 image gives (225 + 48 + 48,
        // 137 + 48 + 72) = (321, 257).
        object->SetPosition(CVector2(static_cast<float>(cell.X) * kCell + m_Origin.X + half.X,
                                     static_cast<float>(cell.Y) * kCell + m_Origin.Y + half.Y));
        object->SetDepth(kRestingDepth);
    }
}

void ProvodaPlaceMinigame::ClearPiece(s32 piece)
{
    for (auto& row : m_Board)
        for (s32& cell : row)
            if (cell == piece)
                cell = -1;
}

bool ProvodaPlaceMinigame::IsOutsideBoard(const CPoint2i& point) const
{
    const CVector2 d = CellOf(MinigameDragPieces::ToScene(m_Steps.GetView(), point));
    return d.X < 0.0f || d.Y < 0.0f || d.X / kCell > static_cast<float>(kColumns) ||
           d.Y / kCell > static_cast<float>(kRows);
}

bool ProvodaPlaceMinigame::IsBoardFull() const
{
    for (const auto& row : m_Board)
        for (const s32 cell : row)
            if (cell < 0)
                return false;
    return true;
}

} // namespace game
