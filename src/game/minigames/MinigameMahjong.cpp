/*
 * Runs mahjong solitaire: Load maps each scene tile image to a layer, column and row by its
 * position and records its kind, OnMouseDown selects a free tile and then a second one, and Update
 * pulses a matched pair's alpha before hiding both tiles. m_Cells holds kind and matched state and
 * m_Tiles the images, indexed alike. HasTile and IsFree read only m_Cells, so a pair counts as
 * gone the moment it matches, before it vanishes. m_Elapsed times both the pulse and the reset
 * delay.
 */
#include "game/minigames/MinigameMahjong.h"

#include "core/FixedString.h"
#include "core/Log.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/AreaObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {

// The cell of the STile that FindFreeTileAt returns when no free tile lies under the point.
const CPoint2i kNoCell{-1, -1};
// Opaque white, the resting colour each tile gets on reset and after its pulse.
const CColor kTileWhite(0xFFFFFFFFu);

} // namespace

MinigameMahjong::MinigameMahjong() : FullScreenMinigame({.inventoryOff = true}) {}

MinigameMahjong::~MinigameMahjong() = default;

void MinigameMahjong::Load()
{
    qe::CScene* scene = GetScene();
    if (scene)
        scene->SetDepthSorting(true);
    // Each parameter is offered to the common reader first; anim_len sets how long a matched pair
    // pulses.
    for (MinigameParamReader params(*this); params.Next();) {
        ReadCommonParameter(params);
        if (params.Is("anim_len"))
            m_AnimLength = params.GetInt();
    }
    // Every kind, layer and number from 1 to kNumbers is tried by name, and a name the scene lacks
    // is skipped, so any subset of the 12 x 5 x 4 tiles may be authored. A later tile landing in
    // an already filled cell replaces the earlier one.
    for (s32 kind = 0; kind < kKinds && scene; ++kind)
        for (s32 layer = 0; layer < kLayers; ++layer)
            for (s32 m = 1; m <= kNumbers; ++m) {
                CFixedString name = MinigameCommon::NumberedName("", layer + 1, "_");
                name.Append(kKindNames[kind]);
                name.Append("_0");
                name.Append(MinigameCommon::NumberedName("", m).GetText());
                qe::CImageObject* tile = nullptr;
                if (!scene->TryFindImageObject(name.GetText(), tile) || !tile)
                    continue;
                const CVector2 p = tile->GetPosition();
                // Adding 0.4 before truncating rounds up a tile lying at least 0.6 of a cell past
                // a column: x = 503.3 gives (503.3 - 344) / 59 = 2.7, plus 0.4 is 3.1, so column
                // 3, while x = 491.5 gives 2.5 + 0.4 = 2.9, so column 2.
                const double column =
                    std::trunc((static_cast<double>(p.X) - m_Origin.X) / m_CellSize.X + 0.4);
                const double row = std::trunc((static_cast<double>(p.Y) - m_Origin.Y) / m_CellSize.Y + 0.4);
                // A tile off the board has no cell: it is left out rather than written anywhere.
                if (!(column >= 0.0 && column < kColumns && row >= 0.0 && row < kRows)) {
                    lv::core::CLog::Instance().Print(
                        "game", 2, "Mahjong: tile '%s' lies outside the board; left out.", name.GetText());
                    continue;
                }
                const s32 c = static_cast<s32>(column);
                const s32 r = static_cast<s32>(row);
                m_Cells[layer][c][r].kind = kind;
                m_Tiles[layer][c][r] = tile;
            }
    if (scene) {
        m_Shine = scene->FindImageObject("shine");
        m_Button = scene->FindImageObject("button");
        m_ButtonArea = scene->FindAreaObject("button_area");
    }
    // Shows every found tile, white and unmatched, and hides the highlight just looked up.
    ResetBoard();
}

qe::CSceneObject* MinigameMahjong::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Shine;
}

void MinigameMahjong::Deactivate()
{
    FullScreenMinigame::Deactivate();
    // A pair that pulses keeps both its tiles: the pulse goes on when the player comes back and
    // removes the pair as if he had stayed.
    if (!m_Matching)
        m_First = STile{};
    // Leaving during the reset delay cancels it, so the board is not laid out again; the button is
    // shown and the highlight hidden in either case.
    m_Resetting = 0;
    if (m_Button)
        m_Button->RemoveFlags(qe::CSceneObject::kHidden);
    if (m_Shine)
        m_Shine->AddFlags(qe::CSceneObject::kHidden);
}

void MinigameMahjong::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    // During the reset delay nothing else runs, not even the hover cursor; once more than
    // kResetDelay has passed the board is laid out again and the button returns.
    if (m_Resetting) {
        m_Elapsed += MinigameCommon::CappedFrameDelta();
        if (m_Elapsed > kResetDelay) {
            ResetBoard();
            m_Elapsed = 0;
            m_Resetting = 0;
            if (m_Button)
                m_Button->RemoveFlags(qe::CSceneObject::kHidden);
        }
        return;
    }
    m_Steps.UpdateHintButton();
    // With no pair pulsing the frame only sets the hand cursor over the reset button or a free
    // tile.
    if (!m_Matching) {
        const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MousePosition);
        if (MinigameCommon::HitTest(m_ButtonArea, scene) || FindFreeTileAt(m_MousePosition).layer >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Elapsed += MinigameCommon::CappedFrameDelta();
    if (m_Elapsed < m_AnimLength) {
        // The alpha follows one sine period over m_AnimLength: 128 at the start, 64 a quarter in,
        // 128 halfway, 192 at three quarters and 128 again at the end; only A is set in the colour
        // passed.
        const double p = static_cast<double>(m_Elapsed) / static_cast<double>(m_AnimLength);
        CColor color;
        color.A = static_cast<s16>(128 - static_cast<s32>(64.0 * std::sin(2.0 * std::numbers::pi * p)));
        SetPairColor(color);
        return;
    }
    // The pulse is over: both tiles are hidden and turned white again, the pair is cleared, and
    // the last pair taken solves the puzzle through Skip.
    m_Matching = 0;
    m_Elapsed = 0;
    for (const STile& t : {m_First, m_Second})
        if (t.layer >= 0)
            if (qe::CImageObject* tile = m_Tiles[t.layer][t.cell.X][t.cell.Y])
                tile->AddFlags(qe::CSceneObject::kHidden);
    SetPairColor(kTileWhite);
    m_First = STile{};
    m_Second = STile{};
    if (IsCleared())
        Skip();
}

bool MinigameMahjong::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    // The shared step handler gets the click first; while a pair pulses every other click is
    // swallowed.
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (m_Matching)
        return true;
    // The reset button starts the delay that Update ends with ResetBoard and drops any selected
    // tile; the highlight stays until ResetBoard hides it.
    if (MinigameCommon::HitTest(m_ButtonArea, MinigameCommon::ViewToScene(m_Steps.GetView(), point))) {
        m_Resetting = 1;
        if (m_Button)
            m_Button->AddFlags(qe::CSceneObject::kHidden);
        m_Elapsed = 0;
        m_First = STile{};
        MinigameCommon::PlaySound("locations_park_m03_pond_reset");
        return true;
    }
    const STile t = FindFreeTileAt(point);
    // With nothing selected, a click on a free tile selects it and moves the highlight onto that
    // tile; a click elsewhere is left unhandled.
    if (m_First.layer < 0) {
        if (t.layer < 0)
            return false;
        m_First = t;
        if (m_Shine) {
            if (qe::CImageObject* tile = m_Tiles[t.layer][t.cell.X][t.cell.Y])
                m_Shine->SetPosition(tile->GetPosition());
            m_Shine->RemoveFlags(qe::CSceneObject::kHidden);
        }
        MinigameCommon::PlaySound("locations_park_m03_pond_block_select");
        return true;
    }
    // A second click always hides the highlight and ends the selection, whether or not it makes a
    // pair.
    if (m_Shine)
        m_Shine->AddFlags(qe::CSceneObject::kHidden);
    // A click off any free tile, on the selected tile itself or on a tile of another kind is a
    // miss.
    if (t.layer < 0 || t == m_First ||
        m_Cells[t.layer][t.cell.X][t.cell.Y].kind !=
            m_Cells[m_First.layer][m_First.cell.X][m_First.cell.Y].kind) {
        m_First = STile{};
        MinigameCommon::PlaySound("locations_park_m03_pond_block_miss");
        return true;
    }
    // Both tiles are marked matched at once, so HasTile, IsFree and FindFreeTileAt already treat
    // them as gone; they stay visible until Update ends the pulse.
    m_Cells[t.layer][t.cell.X][t.cell.Y].matched = 1;
    m_Cells[m_First.layer][m_First.cell.X][m_First.cell.Y].matched = 1;
    m_Elapsed = 0;
    m_Second = t;
    m_Matching = 1;
    MinigameCommon::PlaySound("locations_park_m03_pond_block_match");
    return true;
}

void MinigameMahjong::ResetBoard()
{
    // Only cells with an image are touched; cell kinds are kept, so the same layout returns.
    for (s32 layer = 0; layer < kLayers; ++layer)
        for (s32 column = 0; column < kColumns; ++column)
            for (s32 row = 0; row < kRows; ++row)
                if (qe::CImageObject* tile = m_Tiles[layer][column][row]) {
                    tile->RemoveFlags(qe::CSceneObject::kHidden);
                    tile->SetColor(kTileWhite);
                    m_Cells[layer][column][row].matched = 0;
                }
    if (m_Shine)
        m_Shine->AddFlags(qe::CSceneObject::kHidden);
}

bool MinigameMahjong::HasTile(s32 layer, s32 column, s32 row) const
{
    // Out-of-range cells count as empty, which lets IsFree probe one and two cells past the
    // board's edges.
    if (layer < 0 || layer >= kLayers || column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return false;
    const SCell& cell = m_Cells[layer][column][row];
    return cell.kind != -1 && !cell.matched;
}

bool MinigameMahjong::IsFree(s32 layer, s32 column, s32 row) const
{
    // Lower layer numbers lie on top: any unmatched tile on any of them within one column and one
    // row blocks. For a tile at layer 2, column 5, row 4, layers 0 and 1 are checked in columns 4
    // to 6 and rows 3 to 5.
    for (s32 above = layer - 1; above >= 0; --above)
        for (s32 dc = -1; dc <= 1; ++dc)
            for (s32 dr = -1; dr <= 1; ++dr)
                if (HasTile(above, column + dc, row + dr))
                    return false;
    // A layer-0 tile is free without any side check; on deeper layers the cell two columns left or
    // the cell two columns right must be empty.
    if (layer == 0)
        return true;
    return !HasTile(layer, column - 2, row) || !HasTile(layer, column + 2, row);
}

MinigameMahjong::STile MinigameMahjong::FindFreeTileAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    // Layers are scanned top first; a tile that is hit but not free is passed over, so a free tile
    // beneath it at the same point can still be returned.
    for (s32 layer = 0; layer < kLayers; ++layer)
        for (s32 column = 0; column < kColumns; ++column)
            for (s32 row = 0; row < kRows; ++row) {
                qe::CImageObject* tile = m_Tiles[layer][column][row];
                if (!tile || m_Cells[layer][column][row].matched || !MinigameCommon::HitTest(tile, scene))
                    continue;
                if (IsFree(layer, column, row))
                    return STile{layer, CPoint2i(column, row)};
            }
    return STile{-1, kNoCell};
}

bool MinigameMahjong::IsCleared() const
{
    // Cleared means every tile that has an image is matched; empty cells do not count.
    for (s32 layer = 0; layer < kLayers; ++layer)
        for (s32 column = 0; column < kColumns; ++column)
            for (s32 row = 0; row < kRows; ++row)
                if (m_Tiles[layer][column][row] && !m_Cells[layer][column][row].matched)
                    return false;
    return true;
}

void MinigameMahjong::SetPairColor(const CColor& color)
{
    // Only the tiles of the pair that are set get the colour.
    for (const STile& t : {m_First, m_Second})
        if (t.layer >= 0)
            if (qe::CImageObject* tile = m_Tiles[t.layer][t.cell.X][t.cell.Y])
                tile->SetColor(color);
}

} // namespace game
