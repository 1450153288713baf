/*
 * Runs the flower puzzle as a drag loop on top of the full-screen steps, which own the buttons,
 * the view and the hint speech. OnMouseMove only records the pointer in m_Current. Update moves
 * the held flower by the change since m_Previous. OnMouseDown hands presses to the steps first,
 * then drops and picks up. DropHeld settles every drop, and when the last spot fills it calls
 * Skip, which completes the puzzle. m_Held, -1 for nothing held, is the state these calls share.
 */
#include "game/minigames/FlowerInsertMinigame.h"

#include "game/hud/Hud.h"
#include "game/hud/HudSpeechBubble.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "game/play/GameWindow.h"
#include "qe/AreaObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "qe/SceneView.h"

namespace game {

FlowerInsertMinigame::FlowerInsertMinigame() = default;

FlowerInsertMinigame::~FlowerInsertMinigame() = default;

void FlowerInsertMinigame::Load()
{
    qe::CScene* scene = GetScene();
    if (scene)
        scene->SetDepthSorting(true);
    // "say_hint" goes to the steps, "hint_obj" becomes the hint object while active, and
    // "say_wrong" is the string id spoken on a missed drop.
    for (MinigameParamReader params(*this); params.Next();)
    {
        if (params.Is("say_hint"))
            m_Steps.SetSayHint(params.GetInt());
        if (params.Is("hint_obj"))
            m_HintObject = params.GetObject();
        if (params.Is("say_wrong"))
            m_SayWrong = params.GetInt();
    }
    // Without a scene every object pointer stays null.
    if (!scene)
        return;
    // Scene objects are numbered from 1 and stored 0-based, so "flower_1" lands in slot 0. A
    // flower's home is where it lies at load, and DropHeld puts it back there.
    for (s32 n = 1; n <= kFlowerCount; ++n)
    {
        m_Flowers[n - 1] = scene->FindImageObject(MinigameCommon::NumberedName("flower_", n).GetText());
        if (m_Flowers[n - 1])
            m_Homes[n - 1] = m_Flowers[n - 1]->GetPosition();
    }
    for (s32 n = 1; n <= kSpotCount; ++n)
    {
        m_Inserted[n - 1] = scene->FindImageObject(MinigameCommon::NumberedName("insert", n).GetText());
        m_Spots[n - 1] = scene->FindAreaObject(MinigameCommon::NumberedName("area_", n).GetText());
    }
}

qe::CSceneObject* FlowerInsertMinigame::GetHintObject(const char*)
{
    // Before activation the first flower is the hint target.
    return m_Active ? m_HintObject : m_Flowers[0];
}

void FlowerInsertMinigame::Skip()
{
    // The solved flag makes Skip run once, whether the last drop or an outside call reaches it
    // first.
    if (m_Solved)
        return;
    // A held flower hides the cursor, so finishing mid-drag must show it again.
    MinigameCommon::SetCursorHidden(false);
    m_Solved = 1;
    m_Steps.Finish();
    Complete();
}

void FlowerInsertMinigame::Activate(qe::CSceneView* view)
{
    m_Active = true;
    m_Steps.Activate(view);
    m_Held = -1;
}

void FlowerInsertMinigame::Deactivate()
{
    m_Steps.Deactivate();
    m_Active = false;
    MinigameCommon::SetCursorHidden(false);
}

void FlowerInsertMinigame::Update()
{
    if (m_Solved)
        return;
    m_Steps.UpdateHintButton();
    // With nothing held, Update only turns the cursor into a hand over a visible flower.
    if (m_Held < 0)
    {
        if (HitFlower(m_Current) >= 0)
            MinigameCommon::SetHandCursor();
        return;
    }
    // The move is the raw screen-pixel change, added unscaled to the scene position. A pointer
    // going from (100,50) to (104,47) shifts the flower by (+4,-3).
    if (m_Current == m_Previous)
        return;
    if (qe::CImageObject* flower = m_Flowers[m_Held])
    {
        const CVector2 at = flower->GetPosition();
        flower->SetPosition(CVector2(at.X + static_cast<float>(m_Current.X - m_Previous.X),
                                     at.Y + static_cast<float>(m_Current.Y - m_Previous.Y)));
    }
    m_Previous = m_Current;
    const CVector2 p = ToScene(m_Current);
    // Leaving the field drops the flower through DropHeld; since that point is outside the field,
    // the flower goes home.
    if (p.X < 0.0f || p.Y < 0.0f || p.X > kFieldWidth || p.Y > kFieldHeight)
        DropHeld(m_Current);
}

void FlowerInsertMinigame::Draw(lv::graphics::CRenderer& renderer)
{
    m_Steps.Draw(renderer);
}

bool FlowerInsertMinigame::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    // dropped remembers the flower just put down, so the same press cannot lift it again from its
    // home.
    s32 dropped = -1;
    if (m_Held >= 0)
    {
        dropped = m_Held;
        // The press that fills the last spot ends the puzzle: it picks nothing up.
        if (DropHeld(point))
            return true;
    }
    // The same press picks up a flower lying under the pointer.
    const s32 flower = HitFlower(point);
    // A press that dropped a flower but finds none to lift still reports unhandled.
    if (flower < 0 || flower == dropped)
    {
        m_Held = -1;
        return false;
    }
    m_Held = flower;
    qe::CImageObject* object = m_Flowers[flower];
    // 0.5 sits above the lying depth of 0.3, and Load turned depth sorting on.
    object->SetDepth(kHeldDepth);
    MinigameCommon::SetCursorHidden(true);
    // The drag starts from the last moved point, not from the pressed point.
    m_Previous = m_Current;
    // Its anchor under the pointer.
    const CVector2 at = ToScene(m_Previous);
    const CVector2 position = object->GetPosition();
    // The flower shifts by the pointer minus its home. With its home at (200,100) and the pointer
    // at scene (230,140), it moves by (30,40).
    object->SetPosition(CVector2(position.X + at.X - m_Homes[flower].X, position.Y + at.Y - m_Homes[flower].Y));
    return true;
}

bool FlowerInsertMinigame::DropHeld(const CPoint2i& point)
{
    const CVector2 p = ToScene(point);
    MinigameCommon::SetCursorHidden(false);
    // HitSpot reads m_Held, so it must run before m_Held is cleared.
    const s32 spot = HitSpot(point);
    const s32 held = m_Held;
    m_Held = -1;
    // Insertion needs a point strictly inside the field and over the flower's own spot. Then the
    // inserted image shows and the loose flower hides.
    if (p.X > 0.0f && p.Y > 0.0f && p.X < kFieldWidth && p.Y < kFieldHeight && spot >= 0)
    {
        if (m_Inserted[spot])
            m_Inserted[spot]->RemoveFlags(qe::CSceneObject::kHidden);
        if (m_Flowers[held])
            m_Flowers[held]->AddFlags(qe::CSceneObject::kHidden);
        if (AllInserted())
        {
            Skip();
            return true;
        }
        return false;
    }
    // Only a miss of every spot speaks, and only with a positive say_wrong id. A drop on its spot
    // but outside the field goes home silently.
    if (spot < 0 && m_SayWrong > 0)
        SayWrong();
    if (qe::CImageObject* flower = m_Flowers[held])
    {
        flower->SetPosition(m_Homes[held]);
        flower->SetDepth(kLyingDepth);
    }
    return false;
}

bool FlowerInsertMinigame::OnMouseMove(const CPoint2i& point)
{
    m_Current = point;
    return m_Steps.OnMouseMove(point);
}

void FlowerInsertMinigame::Layout()
{
    m_Steps.Layout();
}

void FlowerInsertMinigame::ShowFeedback()
{
    m_Steps.SayHint();
}

s32 FlowerInsertMinigame::HitFlower(const CPoint2i& point) const
{
    // Flowers are tested in index order, and the first visible hit wins.
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 i = 0; i < kFlowerCount; ++i)
        if (m_Flowers[i] && !m_Flowers[i]->HasFlags(qe::CSceneObject::kHidden) &&
            MinigameCommon::HitTest(m_Flowers[i], scene))
            return i;
    return -1;
}

s32 FlowerInsertMinigame::HitSpot(const CPoint2i& point) const
{
    // Flower i belongs only in spot i, so flowers 4 to 9 never match a spot and always go home.
    if (m_Held < 0 || m_Held >= kSpotCount)
        return -1;
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    return MinigameCommon::HitTest(m_Spots[m_Held], scene) ? m_Held : -1;
}

CVector2 FlowerInsertMinigame::ToScene(const CPoint2i& point) const
{
    const CVector2 screen(static_cast<float>(point.X), static_cast<float>(point.Y));
    const qe::CSceneView* view = m_Steps.GetView();
    // Without a view, screen coordinates serve as scene coordinates.
    return view ? view->ViewToScene(screen) : screen;
}

bool FlowerInsertMinigame::AllInserted() const
{
    // A missing inserted image counts as unfilled, so that spot blocks completion.
    for (qe::CImageObject* inserted : m_Inserted)
        if (!inserted || inserted->HasFlags(qe::CSceneObject::kHidden))
            return false;
    return true;
}

void FlowerInsertMinigame::SayWrong() const
{
    CGameWindow* window = CGameWindow::GetInstance();
    if (!window)
        return;
    CHudSpeechBubble& bubble = window->GetHud().GetSpeechBubble();
    // A bubble already showing is hidden first, so the wrong line replaces it.
    if (bubble.IsActive())
        bubble.Hide();
    bubble.SayStringId(m_SayWrong);
}

} // namespace game
