/*
 * Runs the open-eyes puzzle, where an eye counts as open while its image is shown. Load derives
 * each line's two eyes from its name and copies each eye's neighbour list. OnMouseDown opens the
 * clicked eye, which after the first must be a closed neighbour of the current one, then relights
 * the lines and solves the puzzle once all are open. Update pulses the current eye's red channel
 * and runs the reset delay, after which every eye closes again.
 */
#include "game/minigames/MinigameOpenEyes.h"

#include "core/Color.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameParamReader.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <cmath>
#include <cstdlib>

namespace game {

namespace {

constexpr u32 kOpaqueWhite = 0xFFFFFFFFu;

// "line_18_14" -> (17, 13).
CPoint2i EdgeOf(const char* name)
{
    // The two numbers sit at fixed offsets after "line_", and atoi stops at the underscore between
    // them, so each must have two digits; both become indices from 0.
    return CPoint2i(std::atoi(name + 5) - 1, std::atoi(name + 8) - 1);
}

} // namespace

const std::vector<s32>& MinigameOpenEyes::Neighbours(s32 eye)
{
    static const std::vector<s32> kTable[kEyes] = {
        {1, 6},          {0, 2},           {1, 3, 7, 8},     {2, 4, 8},          {3, 9},       {11, 16},
        {0, 7},          {2, 6, 11, 12},   {2, 3, 9, 12, 13, 14}, {4, 8, 10, 14}, {9, 14},     {5, 7, 12, 16},
        {7, 8, 11, 13, 16}, {8, 12, 17, 18, 23}, {8, 9, 10, 15}, {14, 18, 19, 20}, {5, 11, 12, 17, 21},
        {13, 16, 22},    {13, 15, 19, 25, 26}, {15, 18, 26},  {15, 26},           {16, 22},     {17, 21, 23, 24},
        {13, 22, 25},    {22, 25},         {18, 23, 24, 26}, {18, 19, 20, 25}};
    static const std::vector<s32> kNone;
    // An index outside 0 to 26 gets an empty list, so no move leads from it.
    return eye >= 0 && eye < kEyes ? kTable[eye] : kNone;
}

MinigameOpenEyes::MinigameOpenEyes() : FullScreenMinigame({.inventoryOff = true, .cursorShown = true}) {}

MinigameOpenEyes::~MinigameOpenEyes() = default;

void MinigameOpenEyes::Load()
{
    qe::CScene* scene = GetScene();
    if (scene)
        scene->SetDepthSorting(true);
    for (MinigameParamReader params(*this); params.Next();)
        ReadCommonParameter(params);
    // The edges and neighbour lists are filled even without a scene.
    for (s32 k = 0; k < kLines; ++k)
        m_Edges[k] = EdgeOf(kLineNames[k]);
    for (s32 e = 0; e < kEyes; ++e)
        m_Neighbours[e] = Neighbours(e);
    if (!scene)
        return;
    for (s32 e = 0; e < kEyes; ++e)
        m_Eyes[e] = scene->FindImageObject(MinigameCommon::PaddedName("eye_", e + 1).GetText());
    for (s32 k = 0; k < kLines; ++k)
        m_Lines[k] = scene->FindImageObject(kLineNames[k]);
    m_Reset = scene->FindImageObject("reset");
    // The puzzle starts with every eye closed.
    CloseAllEyes();
}

qe::CSceneObject* MinigameOpenEyes::GetHintObject(const char*)
{
    return m_Active ? m_HintObject : m_Eyes[0];
}

void MinigameOpenEyes::CloseAllEyes()
{
    for (qe::CImageObject* line : m_Lines)
        if (line)
            line->AddFlags(qe::CSceneObject::kHidden);
    for (qe::CImageObject* eye : m_Eyes)
        if (eye)
        {
            eye->AddFlags(qe::CSceneObject::kHidden);
            // Clears any colour the pulse left on an eye.
            eye->SetColor(CColor(kOpaqueWhite));
        }
    m_CurrentEye = -1;
    m_PulseTime = 0;
}

bool MinigameOpenEyes::IsOpen(s32 eye) const
{
    // An eye with no image counts as closed here, while AllEyesOpen passes over it.
    return m_Eyes[eye] && !m_Eyes[eye]->HasFlags(qe::CSceneObject::kHidden);
}

void MinigameOpenEyes::RefreshLines()
{
    // All lines are hidden first, then each open pair is shown; a pair is seen from both its eyes
    // and finds the same line both times.
    for (qe::CImageObject* line : m_Lines)
        if (line)
            line->AddFlags(qe::CSceneObject::kHidden);
    for (s32 e = 0; e < kEyes; ++e)
    {
        if (!IsOpen(e))
            continue;
        for (const s32 n : m_Neighbours[e])
        {
            if (!IsOpen(n))
                continue;
            // The first line joining the pair; a pair no line joins lights nothing.
            for (s32 k = 0; k < kLines; ++k)
                if ((m_Edges[k].X == e && m_Edges[k].Y == n) || (m_Edges[k].X == n && m_Edges[k].Y == e))
                {
                    if (m_Lines[k])
                        m_Lines[k]->RemoveFlags(qe::CSceneObject::kHidden);
                    break;
                }
        }
    }
}

s32 MinigameOpenEyes::EyeAt(const CPoint2i& point) const
{
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    auto tryEye = [&](s32 e) { return m_Eyes[e] && !IsOpen(e) && MinigameCommon::HitTest(m_Eyes[e], scene); };
    // Before the first eye, any closed eye may open, the lowest index winning where images
    // overlap; afterwards only closed neighbours of the current eye may. When the current eye has
    // none left, no eye can open and only the reset button acts.
    if (m_CurrentEye < 0)
    {
        for (s32 e = 0; e < kEyes; ++e)
            if (tryEye(e))
                return e;
        return -1;
    }
    for (const s32 n : m_Neighbours[m_CurrentEye])
        if (tryEye(n))
            return n;
    return -1;
}

bool MinigameOpenEyes::AllEyesOpen() const
{
    // Eyes without an image are passed over.
    for (const qe::CImageObject* eye : m_Eyes)
        if (eye && eye->HasFlags(qe::CSceneObject::kHidden))
            return false;
    return true;
}

bool MinigameOpenEyes::OnMouseDown(const CPoint2i& point)
{
    // While solved or during the reset delay every click is swallowed.
    if (m_Solved || m_Resetting)
        return true;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    if (m_Reset && MinigameCommon::HitTest(m_Reset, MinigameCommon::ViewToScene(m_Steps.GetView(), point)))
    {
        // The eyes stay open and the button hidden until the delay ends in Update.
        m_Resetting = 1;
        m_ResetElapsed = 0;
        m_Reset->AddFlags(qe::CSceneObject::kHidden);
        return true;
    }
    const s32 eye = EyeAt(point);
    if (eye < 0)
        return false;
    // The eye left behind stops pulsing and turns white again; the new one becomes current with
    // its pulse restarted from zero.
    if (m_CurrentEye >= 0 && m_Eyes[m_CurrentEye])
        m_Eyes[m_CurrentEye]->SetColor(CColor(kOpaqueWhite));
    m_CurrentEye = eye;
    m_Eyes[eye]->RemoveFlags(qe::CSceneObject::kHidden);
    m_PulseTime = 0;
    RefreshLines();
    if (AllEyesOpen())
        Skip();
    return true;
}

bool MinigameOpenEyes::OnMouseUp(const CPoint2i&)
{
    return false;
}

void MinigameOpenEyes::Update()
{
    // The hint button updates even once solved; the HUD hint and inventory are re-enabled every
    // frame while unsolved.
    m_Steps.UpdateHintButton();
    if (m_Solved)
        return;
    MinigameCommon::SetHudHintVisible(true);
    MinigameCommon::SetInventoryAvailable(true);
    const s32 dt = MinigameCommon::CappedFrameDelta();
    if (m_Resetting)
    {
        m_ResetElapsed += dt;
        // Reaching m_ResetDelay closes every eye, clears the current eye and shows the button
        // again.
        if (m_ResetElapsed >= m_ResetDelay)
        {
            m_Resetting = 0;
            if (m_Reset)
                m_Reset->RemoveFlags(qe::CSceneObject::kHidden);
            CloseAllEyes();
        }
        return;
    }
    if (m_CurrentEye >= 0 && m_Eyes[m_CurrentEye])
    {
        m_PulseTime += dt;
        // red = 128 + 128 sin²(0.01 t): 128 at t = 0, 256 (held at 255) near t = 157 and 128 again
        // near t = 314, so the pulse repeats about every 314 time units.
        const double s = std::sin(0.01 * static_cast<double>(m_PulseTime));
        const u32 red = 128u + static_cast<u32>(128.0 * s * s);
        // A full swing would reach 256: the red channel holds at 255.
        const u32 channel = red > 255u ? 255u : red;
        // The other three bytes stay 0xFF, and only bits 16 to 23 carry the pulse.
        m_Eyes[m_CurrentEye]->SetColor(CColor(0xFF00FFFFu | (channel << 16)));
    }
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), m_MousePosition);
    // The hand shows over any eye that may open next or over the reset button.
    if (EyeAt(m_MousePosition) >= 0 || (m_Reset && MinigameCommon::HitTest(m_Reset, scene)))
        MinigameCommon::SetHandCursor();
}

} // namespace game
