/*
 * Runs the fish puzzle: a MinigameDragPieces moves the fifteen parts, and a
 * MinigameFullScreenSteps handles the shared buttons and HUD state. Load reads the parameters and
 * records where each part starts. Update lets the held part follow the mouse. OnMouseDown
 * alternates between picking a part up and putting it down. m_Fixed marks snapped parts and keeps
 * them out of later picks. When the last part is fixed, Skip marks the puzzle solved and runs the
 * finishing steps, guarded by m_Solved so they run at most once.
 */
#include "game/minigames/MinigameFishPuzzle.h"

#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

// Inventory off while active; cursor shown at activation, deactivation and completion, because a
// carried part hides it in between.
MinigameFishPuzzle::MinigameFishPuzzle() : m_Steps({.inventoryOff = true, .cursorShown = true})
{
    m_Parts.SetTargets(kTargets, kPartCount);
}

MinigameFishPuzzle::~MinigameFishPuzzle() = default;

void MinigameFishPuzzle::Load()
{
    qe::CScene* scene = GetScene();
    // Depth sorting makes the SetDepth values below take effect: resting parts 0.1, greed 0.2, a
    // held part 0.5.
    if (scene)
        scene->SetDepthSorting(true);
    // Each parameter line is checked against all three names.
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("place_error"))
            m_Parts.SetPlaceError(params.GetFloat());
    }
    m_Parts.FindPieces(scene, "part_", kPartCount);
    for (s32 i = 0; i < kPartCount; ++i)
        if (qe::CImageObject* part = m_Parts.GetPiece(i))
        {
            part->SetDepth(kRestingDepth);
            // Recorded as loaded, so a part dropped off target can return here.
            m_Starts[i] = part->GetPosition();
        }
    if (scene)
        if (qe::CImageObject* greed = scene->FindImageObject("greed"))
            greed->SetDepth(kGreedDepth);
}

qe::CSceneObject* MinigameFishPuzzle::GetHintObject(const char*)
{
    return nullptr;
}

void MinigameFishPuzzle::Skip()
{
    // The guard lets the hint button path and the last-part path both call this without finishing
    // twice.
    if (m_Solved)
        return;
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void MinigameFishPuzzle::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
}

void MinigameFishPuzzle::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
}

void MinigameFishPuzzle::Update()
{
    if (m_Solved)
        return;
    // Re-asserted every frame, with held set, so the cursor hidden during a carry stays hidden.
    m_Steps.HoldHud();
    m_Steps.UpdateHintButton();
    if (!m_Parts.IsHolding())
    {
        // Hand cursor only over an unfixed part, and only while nothing is held.
        if (m_Parts.PieceAt(m_Steps.GetView(), m_Parts.GetMouseNow(), m_Fixed) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    m_Parts.FollowHeld();
}

void MinigameFishPuzzle::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool MinigameFishPuzzle::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (m_Parts.IsHolding())
    {
        // A press while holding drops the part wherever it is now.
        const s32 held = m_Parts.GetHeld();
        qe::CImageObject* part = m_Parts.GetPiece(held);
        if (part)
            part->SetDepth(kRestingDepth);
        bool solved = false;
        // Strictly closer than the place error: with the default 10, a distance of 9.9 snaps and
        // 10 sends the part back.
        if (m_Parts.IsNearTarget(held))
        {
            m_Parts.MoveToTarget(held);
            m_Fixed[held] = 1;
            solved = true;
            // Solved only if every entry, including the one just set, is nonzero.
            for (const u8 fixed : m_Fixed)
                solved = solved && fixed;
        }
        else if (part)
            part->SetPosition(m_Starts[held]);
        MinigameCommon::SetCursorHidden(false);
        m_Parts.Release();
        if (solved)
            Skip();
        return true;
    }
    // Fixed parts are skipped, so a snapped part can never be picked again.
    const s32 part = m_Parts.PieceAt(m_Steps.GetView(), point, m_Fixed);
    if (part < 0)
        return false;
    m_Parts.Pick(part, m_Steps.GetView(), point);
    if (qe::CImageObject* object = m_Parts.GetPiece(part))
        object->SetDepth(kHeldDepth);
    MinigameCommon::SetCursorHidden(true);
    // The picking click stays free for the scene beneath.
    return false;
}

bool MinigameFishPuzzle::OnMouseMove(const CPoint2i& point)
{
    // Recorded before the buttons see the move, so the held part follows even while a button is
    // hovered.
    m_Parts.SetMouse(point);
    return m_Steps.OnMouseMove(point);
}

void MinigameFishPuzzle::ShowFeedback()
{
    m_Steps.SayHint();
}

} // namespace game
