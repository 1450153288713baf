/*
 * Runs a tower puzzle whose stacks are kept as tile indices in m_Stacks, which the scene objects
 * follow. Load takes each peg's slot positions from where the tiles stand in the scene. A press
 * picks up the top tile of the peg under the cursor into m_Held, and Update makes the drag helper
 * carry it. The release moves it into the stacks and LayOut snaps every tile and shine back to a
 * slot. A solved stack goes through Skip, which finishes and completes only once.
 */
#include "game/minigames/MinigameHanoyTower.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

MinigameHanoyTower::MinigameHanoyTower() : m_Steps({.inventoryOff = true, .cursorShown = true})
{
    // Each cell holds a tile index, or -1 when empty. Peg 0 starts with tile i at level i, so
    // level 0 is the bottom and holds tile 0.
    for (s32 peg = 0; peg < kPegCount; ++peg)
        for (s32 level = 0; level < kTileCount; ++level)
            m_Stacks[peg][level] = peg == 0 ? level : -1;
}

MinigameHanoyTower::~MinigameHanoyTower() = default;

void MinigameHanoyTower::Load()
{
    qe::CScene* scene = GetScene();
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
    }
    for (s32 j = 0; j < kTileCount && scene; ++j)
    {
        // Tile j is looked up by number kTileCount - j: index 0 takes number 6 and index 5 takes
        // number 1. Shines are numbered the same way.
        m_Shines[j] = scene->FindClipObject(MinigameCommon::NumberedName("shine_", kTileCount - j).GetText());
        if (m_Shines[j])
        {
            m_Shines[j]->SetDepth(kShineDepth);
            m_Shines[j]->AddFlags(qe::CSceneObject::kHidden);
        }
        m_Tiles[j] = scene->FindImageObject(MinigameCommon::NumberedName("tile_", kTileCount - j).GetText());
        if (m_Tiles[j])
        {
            m_Tiles[j]->SetDepth(kRestingDepth);
            m_Tiles[j]->RemoveFlags(qe::CSceneObject::kHidden);
            // The left peg's slots are wherever the scene placed the tiles.
            m_Slots[0][j] = m_Tiles[j]->GetPosition();
        }
        // The middle peg sits 330 to the right of the left peg, and the right peg sits 330 + 325 =
        // 655 to the right.
        m_Slots[1][j] = m_Slots[0][j] + CVector2(kMiddleShift, 0.0f);
        m_Slots[2][j] = m_Slots[1][j] + CVector2(kRightShift, 0.0f);
    }
    m_Steps.Layout();
}

qe::CSceneObject* MinigameHanoyTower::GetHintObject(const char*)
{
    // While the puzzle is active this is the configured hint object; before that it is the first
    // shine.
    return m_Active ? m_HintObject : m_Shines[0];
}

void MinigameHanoyTower::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameHanoyTower::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameHanoyTower::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameHanoyTower::Update()
{
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    // The tower leaves the HUD hint and the inventory to the player while it is played.
    MinigameCommon::SetHudHintVisible(true);
    MinigameCommon::SetInventoryAvailable(true);
    for (qe::CClipObject* shine : m_Shines)
        if (shine)
            shine->Update();
    if (m_Held.X < 0)
    {
        if (PegUnder(m_Mouse.GetMouseNow()) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // m_Held is a peg and level rather than a tile. The stacks change only on release, so this
    // cell still holds the carried tile.
    m_Mouse.Follow(m_Tiles[m_Stacks[m_Held.X][m_Held.Y]]);
}

void MinigameHanoyTower::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameHanoyTower::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return true;
    // The shared buttons get the press before the pegs do.
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    // The release of the held tile was missed: this press puts it down.
    if (m_Held.X >= 0)
        return OnMouseUp(point);
    const s32 peg = PegUnder(point);
    if (peg < 0)
        return false;
    s32 top = -1;
    // The highest occupied level wins. Stacks fill from level 0 upward and only their top is
    // taken, so no gaps appear.
    for (s32 level = 0; level < kTileCount; ++level)
        if (m_Stacks[peg][level] >= 0)
            top = level;
    if (top < 0)
        return false;
    m_Held = CPoint2i(peg, top);
    const s32 tile = m_Stacks[peg][top];
    // The held tile is drawn above the resting ones (0.7 against 0.1), and its shine is hidden
    // while it is off its place.
    if (m_Tiles[tile])
        m_Tiles[tile]->SetDepth(kHeldDepth);
    if (m_Shines[tile])
        m_Shines[tile]->AddFlags(qe::CSceneObject::kHidden);
    // The drag helper starts from the press point so that the tile moves by the mouse's offset
    // from here.
    MinigameCommon::SetCursorHidden(true);
    m_Mouse.ResetMouse(point);
    return true;
}

bool MinigameHanoyTower::OnMouseUp(const CPoint2i& point)
{
    if (m_Held.X < 0)
        return false;
    // Drops go by x zone rather than by hit-testing tiles, so an empty peg can still take a tile.
    const s32 peg = PegAt(point);
    // A release outside the zones, on the same peg or on a full peg leaves the stacks as they are,
    // and LayOut returns the tile to its slot.
    if (peg >= 0 && peg != m_Held.X)
    {
        const s32 level = FreeLevel(peg);
        if (level >= 0)
        {
            m_Stacks[peg][level] = m_Stacks[m_Held.X][m_Held.Y];
            m_Stacks[m_Held.X][m_Held.Y] = -1;
        }
    }
    LayOut();
    MinigameCommon::SetCursorHidden(false);
    m_Held = CPoint2i(-1, -1);
    if (IsSolved())
        Skip();
    return true;
}

bool MinigameHanoyTower::OnMouseMove(const CPoint2i& point)
{
    m_Mouse.SetMouse(point);
    return m_Steps.OnMouseMove(point);
}

void MinigameHanoyTower::ShowFeedback()
{
    m_Steps.SayHint();
}

s32 MinigameHanoyTower::PegUnder(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 peg = 0; peg < kPegCount; ++peg)
        for (s32 level = kTileCount - 1; level >= 0; --level)
        {
            const s32 tile = m_Stacks[peg][level];
            if (tile >= 0 && MinigameCommon::HitTest(m_Tiles[tile], scene))
                return peg;
        }
    return -1;
}

s32 MinigameHanoyTower::PegAt(const CPoint2i& point) const
{
    // For example, a scene x of 700 lies between 530 and 830 and gives the middle peg. An x below
    // 200 or above 1150 gives none.
    const float x = MinigameDragPieces::ToScene(m_Steps.GetView(), point).X;
    if (x < kDropLeft || x > kDropRight)
        return -1;
    if (x < kLeftPegEnd)
        return 0;
    return x > kRightPegStart ? 2 : 1;
}

void MinigameHanoyTower::LayOut()
{
    for (s32 peg = 0; peg < kPegCount; ++peg)
        for (s32 level = 0; level < kTileCount; ++level)
        {
            const s32 tile = m_Stacks[peg][level];
            if (tile < 0 || !m_Tiles[tile])
                continue;
            // The top tile and the top level sit half a unit lower, the two together not.
            const bool lowered = (tile == kTileCount - 1) != (level == kTileCount - 1);
            m_Tiles[tile]->SetPosition(m_Slots[peg][level] + CVector2(0.0f, lowered ? 0.5f : 0.0f));
            m_Tiles[tile]->SetDepth(kRestingDepth);
        }
    for (s32 tile = 0; tile < kTileCount; ++tile)
        if (m_Shines[tile])
        {
            // The shine shows only when the right peg holds the tile at its own index as its
            // level, which is where the solved state puts it.
            if (m_Stacks[2][tile] == tile)
                m_Shines[tile]->RemoveFlags(qe::CSceneObject::kHidden);
            else
                m_Shines[tile]->AddFlags(qe::CSceneObject::kHidden);
        }
}

bool MinigameHanoyTower::IsSolved() const
{
    for (s32 level = 0; level < kTileCount; ++level)
        if (m_Stacks[2][level] != level)
            return false;
    return true;
}

s32 MinigameHanoyTower::FreeLevel(s32 peg) const
{
    // An occupied top level means the peg is full.
    if (m_Stacks[peg][kTileCount - 1] >= 0)
        return -1;
    // The middle peg searches only levels 0 and 1, so it returns -1 once it holds two tiles.
    const s32 levels = peg == kMiddlePeg ? kMiddleLevels : kTileCount;
    for (s32 level = 0; level < levels; ++level)
        if (m_Stacks[peg][level] < 0)
            return level;
    return -1;
}

} // namespace game
