/*
 * Runs a sixteen-tile memory game whose tiles are clips: clip time 0 shows a tile's open face and
 * the clip's full length shows it closed. OnMouseDown records the first or second tile and sets
 * m_Busy. Update then plays the turn by setting clip times from m_Timer and calls Opened when the
 * turn ends. After a wrong pair it waits m_Pause before turning both tiles back. A pair matched
 * through kPartner stays open, and Skip completes the game once all sixteen tiles are open.
 */
#include "game/minigames/MinigameAssociate2Blocks.h"

#include "anim/Clip.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"

namespace game {

MinigameAssociate2Blocks::MinigameAssociate2Blocks() = default;

MinigameAssociate2Blocks::~MinigameAssociate2Blocks() = default;

void MinigameAssociate2Blocks::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("wait_time"))
            m_WrongPause = params.GetInt();
    }
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    // Tiles are named with PaddedName starting from 1, and the clip length of the first tile is
    // used as every tile's turn length.
    for (s32 n = 1; n <= kTileCount; ++n)
        m_Tiles[n - 1] = scene->FindClipObject(MinigameCommon::PaddedName("tile_", n).GetText());
    m_TileLength = MinigameCommon::ClipDuration(m_Tiles[0]);
    for (s32 i = 0; i < kTileCount; ++i)
        if (m_Tiles[i])
        {
            // Its first update would otherwise put the clip back to its start, the open face.
            m_Tiles[i]->Update();
            // Every tile starts closed, at the end of its clip, because m_Open starts as all zero.
            ShowTile(i, m_Open[i] ? 0 : m_TileLength);
            m_Tiles[i]->GetClip().Pause();
        }
}

qe::CSceneObject* MinigameAssociate2Blocks::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Tiles[0];
}

void MinigameAssociate2Blocks::Skip()
{
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameAssociate2Blocks::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameAssociate2Blocks::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameAssociate2Blocks::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    if (!m_Busy)
    {
        if (HitTest(m_MousePosition) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    const s32 delta = MinigameCommon::FrameDelta();
    // After a wrong pair the countdown runs first. When it reaches zero, the pair starts closing
    // with the timer reset.
    if (m_Pause > 0)
    {
        m_Pause -= delta;
        if (m_Pause <= 0)
        {
            m_Closing = 1;
            m_Timer = 0;
            m_Pause = 0;
        }
        return;
    }
    m_Timer += delta;
    // A tile clip of no length turns at once rather than dividing by its length.
    if (m_TileLength > 0 && m_Timer <= m_TileLength)
    {
        const s32 x = static_cast<s32>(static_cast<s64>(m_Timer) * m_TileLength / m_TileLength);
        // Closing moves both tiles from open (0) toward closed (the length). Opening runs the
        // pressed tile backward from the length to 0: with a length of 400 and a timer of 160 it
        // shows time 240.
        if (m_Closing)
        {
            ShowTile(m_First, x);
            ShowTile(m_Second, x);
        }
        else
            ShowTile(m_Second >= 0 ? m_Second : m_First, m_TileLength - x);
        return;
    }
    // Once the timer passes the length, a close ends with both tiles shut, their open flags
    // cleared and the game idle again; an open ends in Opened.
    if (m_Closing)
    {
        ShowTile(m_First, m_TileLength);
        ShowTile(m_Second, m_TileLength);
        m_Open[m_First] = 0;
        m_Open[m_Second] = 0;
        m_First = -1;
        m_Second = -1;
        m_Closing = 0;
        m_Busy = 0;
        return;
    }
    Opened();
}

void MinigameAssociate2Blocks::Opened()
{
    // A first tile just stays open and frees input for the second press. A second tile either
    // matches its partner (kPartner[0] is 11, so tiles 0 and 11 pair) or starts the wrong-pair
    // pause with the timer reset.
    const s32 tile = m_Second >= 0 ? m_Second : m_First;
    // Only a tile that was pressed is opening; the optimiser cannot see that and warns.
    if (tile < 0 || tile >= kTileCount)
    {
        m_Busy = 0;
        return;
    }
    ShowTile(tile, 0);
    m_Open[tile] = 1;
    if (m_Second < 0)
    {
        m_Busy = 0;
        return;
    }
    if (kPartner[m_First] == m_Second)
    {
        m_Busy = 0;
        m_First = -1;
        m_Second = -1;
        // Any closed tile means the game goes on; only when all sixteen tiles are open is Skip
        // called.
        for (u8 open : m_Open)
            if (!open)
                return;
        Skip();
        return;
    }
    m_Timer = 0;
    m_Pause = m_WrongPause;
    // A pause of nothing closes the pair on the next frame.
    if (m_Pause <= 0)
        m_Closing = 1;
}

void MinigameAssociate2Blocks::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameAssociate2Blocks::OnMouseDown(const CPoint2i& point)
{
    // Presses during a turn or a pause are ignored. A press on an open tile finds nothing because
    // HitTest skips open tiles, so the second tile is always different from the first. The method
    // returns false even when it turns a tile.
    if (m_Solved || m_Busy)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 tile = HitTest(point);
    if (tile < 0)
        return false;
    if (m_First < 0)
        m_First = tile;
    else
        m_Second = tile;
    MinigameCommon::PlaySound(kTurnSound);
    m_Busy = 1;
    m_Timer = 0;
    return false;
}

bool MinigameAssociate2Blocks::OnMouseMove(const CPoint2i& point)
{
    m_MousePosition = point;
    return m_Steps.OnMouseMove(point);
}

void MinigameAssociate2Blocks::Layout()
{
    m_Steps.Layout();
}

void MinigameAssociate2Blocks::ShowFeedback()
{
    m_Steps.SayHint();
}

s32 MinigameAssociate2Blocks::HitTest(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kTileCount; ++i)
        if (!m_Open[i] && MinigameCommon::HitTest(m_Tiles[i], scene))
            return i;
    return -1;
}

void MinigameAssociate2Blocks::ShowTile(s32 tile, s32 time)
{
    // A negative tile, or one missing from the scene, shows nothing.
    if (tile >= 0 && m_Tiles[tile])
        MinigameCommon::ShowClipTime(m_Tiles[tile]->GetClip(), time);
}

} // namespace game
