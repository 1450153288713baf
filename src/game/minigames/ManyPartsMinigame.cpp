/*
 * Runs the many-parts picture puzzle. Every grid cell holds a state from 0 to kStates - 1, and the
 * cell shows the image of the piece m_Pieces lists for that state; at state 0 this is the cell's
 * own piece. A press on a cell stops it being drawn for m_TurnLength ms, then advances its state
 * by one. Each row and column lamp is lit only while all cells on its line are at state 0, and all
 * cells at 0 solves the puzzle. RefreshImages and RefreshLamps must follow every state change,
 * because Draw uses only the cached images.
 */
#include "game/minigames/ManyPartsMinigame.h"

#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Random.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameGrid.h"
#include "game/minigames/MinigameParamReader.h"
#include "graphics/Renderer.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

#include <cstring>

namespace game {

ManyPartsMinigame::ManyPartsMinigame() = default;

ManyPartsMinigame::~ManyPartsMinigame() = default;

void ManyPartsMinigame::Load()
{
    m_Solved = 0;
    for (MinigameParamReader params(*this); params.Next();)
    {
        ReadCommonParameter(params);
        if (params.Is("anim_len"))
            m_TurnLength = params.GetInt();
        if (params.Is("show_cells"))
            m_ShowPieces = std::strcmp(params.GetText(), "true") == 0 ? 1 : 0;
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    for (s32 a = 1; a <= kSize; ++a)
        for (s32 b = 1; b <= kSize; ++b)
        {
            const CFixedString name = MinigameCommon::NumberedName(
                MinigameCommon::NumberedName("element_", a, "_").GetText(), b);
            qe::CImageObject* piece = scene->FindImageObject(name.GetText());
            // The piece of row a, column b belongs in cell (b - 1, a - 1); state 1 shows the piece
            // of ((x + 3) mod 5, (y + 4) mod 5) in (x, y), state 2 that of ((x + 4) mod 5, (y + 2) mod 5).
            const s32 x = b - 1;
            const s32 y = a - 1;
            m_Pieces[0][x][y] = piece;
            // For element_1_1, whose home is (0, 0), state 1 shows it in cell (2, 1) and state 2
            // in cell (1, 3).
            m_Pieces[1][(x + 2) % kSize][(y + 1) % kSize] = piece;
            m_Pieces[2][(x + 1) % kSize][(y + 3) % kSize] = piece;
            // Each cell starts in a random state; a start with every cell at 0 would begin solved
            // but is only noticed after the next turn.
            m_States[a - 1][b - 1] = RandomInt() % kStates;
        }
    ShowStateZeroPieces(m_ShowPieces != 0);
    for (s32 n = 0; n < kSize; ++n)
    {
        m_ColumnLamps[n][0] = scene->FindImageObject(MinigameCommon::NumberedName("top_", n + 1).GetText());
        m_ColumnLamps[n][1] = scene->FindImageObject(MinigameCommon::NumberedName("top_", n + 1, "_false").GetText());
        m_RowLamps[n][0] = scene->FindImageObject(MinigameCommon::NumberedName("side_", n + 1).GetText());
        m_RowLamps[n][1] = scene->FindImageObject(MinigameCommon::NumberedName("side_", n + 1, "_false").GetText());
    }
    RefreshImages();
    RefreshLamps();
}

qe::CSceneObject* ManyPartsMinigame::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Pieces[0][0][0];
}

void ManyPartsMinigame::ShowStateZeroPieces(bool shown)
{
    for (s32 x = 0; x < kSize; ++x)
        for (s32 y = 0; y < kSize; ++y)
            MinigameGrid::SetHidden(m_Pieces[0][x][y], !shown);
}

void ManyPartsMinigame::RefreshImages()
{
    for (s32 x = 0; x < kSize; ++x)
        for (s32 y = 0; y < kSize; ++y)
        {
            const qe::CImageObject* piece = m_Pieces[m_States[x][y]][x][y];
            m_Images[x][y] = piece ? piece->GetImage() : nullptr;
        }
}

void ManyPartsMinigame::RefreshLamps()
{
    // Index 0 is the lit lamp and index 1 the "_false" one, so exactly one of the pair is shown.
    auto light = [](qe::CImageObject* const lamps[2], bool lit) {
        MinigameGrid::SetHidden(lamps[0], !lit);
        MinigameGrid::SetHidden(lamps[1], lit);
    };
    for (s32 n = 0; n < kSize; ++n)
    {
        bool column = true;
        bool row = true;
        for (s32 k = 0; k < kSize; ++k)
        {
            // The first index is the column, so lamp n of the columns checks m_States[n][k] over
            // every row k.
            column = column && m_States[n][k] == 0;
            row = row && m_States[k][n] == 0;
        }
        light(m_ColumnLamps[n], column);
        light(m_RowLamps[n], row);
    }
}

CPoint2i ManyPartsMinigame::CellAt(const CPoint2i& point) const
{
    CVector2 scene(static_cast<float>(point.X), static_cast<float>(point.Y));
    if (const qe::CSceneView* view = m_Steps.GetView())
        scene = view->ViewToScene(scene);
    const float dx = scene.X - m_Origin.X;
    const float dy = scene.Y - m_Origin.Y;
    // Negative offsets are rejected before dividing, because the cast truncates toward zero and
    // would otherwise fold points just left of or above the grid into cell 0.
    if (dx < 0.0f || dy < 0.0f)
        return CPoint2i(-1, -1);
    const float column = dx / m_CellSize.X;
    const float row = dy / m_CellSize.Y;
    if (column >= static_cast<float>(kSize) || row >= static_cast<float>(kSize))
        return CPoint2i(-1, -1);
    return CPoint2i(static_cast<s32>(column), static_cast<s32>(row));
}

bool ManyPartsMinigame::IsSolved() const
{
    for (s32 x = 0; x < kSize; ++x)
        for (s32 y = 0; y < kSize; ++y)
            if (m_States[x][y] != 0)
                return false;
    return true;
}

void ManyPartsMinigame::Skip()
{
    if (m_Solved)
        return;
    // The whole picture: every cell home and the scene's own pieces shown.
    for (s32 x = 0; x < kSize; ++x)
        for (s32 y = 0; y < kSize; ++y)
            m_States[x][y] = 0;
    // After solving, the scene's own pieces form the picture, since Draw stops drawing cached
    // images.
    ShowStateZeroPieces(true);
    m_TurningCell = CPoint2i(-1, -1);
    RefreshImages();
    RefreshLamps();
    FullScreenMinigame::Skip();
}

bool ManyPartsMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Turning)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    m_TurningCell = CellAt(point);
    if (m_TurningCell.X >= 0)
    {
        m_TurnElapsed = 0;
        m_Turning = 1;
    }
    // The turning click stays free for the scene beneath.
    return false;
}

void ManyPartsMinigame::Update()
{
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    if (!m_Turning)
    {
        if (CellAt(m_MousePosition).X >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_TurnElapsed += MinigameCommon::FrameDelta();
    if (m_TurnElapsed < m_TurnLength)
        return;
    // States wrap around, so a cell at kStates - 1 returns to 0.
    s32& state = m_States[m_TurningCell.X][m_TurningCell.Y];
    state = (state + 1) % kStates;
    m_TurningCell = CPoint2i(-1, -1);
    RefreshImages();
    RefreshLamps();
    m_Turning = 0;
    if (IsSolved())
        Skip();
}

CVector2 ManyPartsMinigame::CellCorner(s32 x, s32 y) const
{
    CVector2 origin = m_Origin;
    // Cells are drawn in view coordinates, so the scene origin is converted here, just as CellAt
    // converts the pointer the other way.
    if (const qe::CSceneView* view = m_Steps.GetView())
        origin = view->SceneToView(origin);
    return CVector2(origin.X + static_cast<float>(x) * m_CellSize.X, origin.Y + static_cast<float>(y) * m_CellSize.Y);
}

void ManyPartsMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
    if (m_Solved)
        return;
    const CColor white(0xFFFFFFFFu);
    for (s32 x = 0; x < kSize; ++x)
        for (s32 y = 0; y < kSize; ++y)
        {
            // The turning cell is left undrawn for the whole turn, as are cells whose piece object
            // was not found.
            if (!m_Images[x][y] || (m_TurningCell.X == x && m_TurningCell.Y == y))
                continue;
            const CVector2 corner = CellCorner(x, y);
            renderer.DrawImage(m_Images[x][y], corner.X, corner.Y, 0, white);
        }
}

} // namespace game
