/*
 * Turns stones over with a two-half flip and tests the board against five fixed patterns after
 * each flip. A click on a showing side starts a flip; Update squashes that side's height to
 * nothing over the first half of m_FlipLength, swaps which image is shown, then grows the other
 * side back. EndFlip toggles the side, lays the stones out again and starts the clip of the first
 * newly matched pattern; EndAnimation leaves that clip on its end, lights the pattern's shine and
 * completes the game once patterns 1, 2 and 3 and one of 4 and 5 are found. Clicks are ignored
 * while a flip or clip runs.
 */
#include "game/minigames/MinigameColorStones.h"

#include "core/FixedString.h"
#include "game/minigames/MinigameCommon.h"
#include "game/minigames/MinigameGrid.h"
#include "game/minigames/MinigameParamReader.h"
#include "graphics/ImageHandle.h"
#include "qe/ClipObject.h"
#include "qe/GroupObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

using SEntry = MinigameColorStones::SEntry;

// Entries by stone index (stone number less one): the first-side stones, then the second-side ones.
constexpr SEntry kPattern1[] = {{19, 1}, {26, 1}, {32, 0}, {34, 0}, {35, 0}, {36, 0}, {39, 0}, {40, 0}, {41, 0}};
constexpr SEntry kPattern2[] = {{0, 0},  {1, 0},  {2, 0},  {6, 0},  {7, 0}, {13, 0},
                                {20, 0}, {21, 0}, {22, 0}, {24, 0}, {25, 0}};
constexpr SEntry kPattern3[] = {{20, 1}, {24, 1}, {3, 0},  {8, 0},  {15, 0}, {16, 0}, {17, 0},
                                {19, 0}, {21, 0}, {22, 0}, {26, 0}, {28, 0}, {29, 0}, {30, 0}};
// Patterns 4 and 5 share several entries; EndFlip treats them as alternatives, so only one of them
// is ever played.
constexpr SEntry kPattern4[] = {{17, 1}, {24, 1}, {28, 1}, {34, 1}, {35, 1}, {5, 0},
                                {11, 0}, {18, 0}, {27, 0}, {29, 0}, {30, 0}, {42, 0}};
constexpr SEntry kPattern5[] = {{17, 1}, {20, 1}, {24, 1}, {26, 1}, {35, 1}, {5, 0},  {11, 0},
                                {18, 0}, {19, 0}, {21, 0}, {22, 0}, {28, 0}, {29, 0}, {30, 0},
                                {32, 0}, {34, 0}, {39, 0}, {40, 0}, {41, 0}, {42, 0}};

// The count comes from the array's own size, so kPattern1 gives {kPattern1, 9} and an edited table
// needs no count kept by hand.
template <size_t N> constexpr MinigameColorStones::SPattern PatternOf(const SEntry (&entries)[N])
{
    return {entries, static_cast<s32>(N)};
}

constexpr MinigameColorStones::SPattern kPatternTable[MinigameColorStones::kPatterns] = {
    PatternOf(kPattern1), PatternOf(kPattern2), PatternOf(kPattern3), PatternOf(kPattern4), PatternOf(kPattern5)};
// Patterns 4 and 5 light the same shine object.
constexpr const char* kShines[MinigameColorStones::kPatterns] = {"purple_shine", "red_shine", "green_shine",
                                                                 "blue_shine", "blue_shine"};

// Resets a side to its image's pixel size, undoing the squashed height a flip left on it; an
// object without an image is left as it is.
void SetNaturalSize(qe::CImageObject* object)
{
    if (!object || !object->GetImage())
        return;
    object->SetSize(CVector2(static_cast<float>(object->GetImage()->GetWidth()),
                             static_cast<float>(object->GetImage()->GetHeight())));
}

} // namespace

// The pattern must lie in 0 to kPatterns - 1.
const MinigameColorStones::SPattern& MinigameColorStones::Pattern(s32 pattern)
{
    return kPatternTable[pattern];
}

const char* MinigameColorStones::ShineOf(s32 pattern)
{
    return kShines[pattern];
}

MinigameColorStones::MinigameColorStones() : FullScreenMinigame({.inventoryOff = true})
{
    // Every stone starts with its first side showing.
    for (u8& side : m_Sides)
        side = 1;
}

MinigameColorStones::~MinigameColorStones() = default;

void MinigameColorStones::Load()
{
    for (MinigameParamReader params(*this); params.Next();)
        ReadCommonParameter(params);
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    qe::CGroupObject* first = scene->FindGroupObject("side_1");
    qe::CGroupObject* second = scene->FindGroupObject("side_2");
    for (s32 k = 0; k < kStones; ++k)
    {
        // Stone k is named with its number k + 1 padded to two digits: k = 0 gives "part_1_01", k
        // = 44 gives "part_1_45"; a missing group leaves that whole side null.
        m_Stones[k][0] = first ? first->FindChildImage(MinigameCommon::PaddedName("part_1_", k + 1)) : nullptr;
        m_Stones[k][1] = second ? second->FindChildImage(MinigameCommon::PaddedName("part_2_", k + 1)) : nullptr;
    }
    ShowStones();
}

qe::CSceneObject* MinigameColorStones::GetHintObject(const char*)
{
    return nullptr;
}

void MinigameColorStones::ShowStones()
{
    for (s32 k = 0; k < kStones; ++k)
    {
        MinigameGrid::SetHidden(Showing(k), false);
        MinigameGrid::SetHidden(Hidden(k), true);
        SetNaturalSize(m_Stones[k][0]);
        SetNaturalSize(m_Stones[k][1]);
    }
}

s32 MinigameColorStones::StoneAt(const CPoint2i& point) const
{
    // The first stone in index order whose showing side takes the point wins.
    const CPoint2i scene = MinigameCommon::ViewToScene(m_Steps.GetView(), point);
    for (s32 k = 0; k < kStones; ++k)
        if (MinigameCommon::HitTest(Showing(k), scene))
            return k;
    return -1;
}

bool MinigameColorStones::Matches(s32 pattern) const
{
    const SPattern& p = kPatternTable[pattern];
    // Only the listed stones are tested; every other stone may show either side.
    for (s32 i = 0; i < p.count; ++i)
        if (m_Sides[p.entries[i].stone] != p.entries[i].side)
            return false;
    return true;
}

bool MinigameColorStones::OnMouseDown(const CPoint2i& point)
{
    if (m_Solved || m_Flipping || m_Animating)
        return false;
    if (m_Steps.OnMouseDown(*this, point))
        return true;
    const s32 stone = StoneAt(point);
    if (stone < 0)
        return false;
    m_SecondHalf = 0;
    m_FlippedStone = stone;
    // A stone without a first-side image flips with a zero size.
    m_FlipSize = m_Stones[stone][0] ? m_Stones[stone][0]->GetSize() : CVector2();
    m_Elapsed = 0;
    m_Flipping = 1;
    return true;
}

void MinigameColorStones::Update()
{
    if (m_Solved)
        return;
    m_Steps.HoldHud();
    m_Steps.UpdateHintButton();
    // A long frame moves the flip or clip on by at most 100 ms.
    const s32 dt = MinigameCommon::CappedFrameDelta();
    if (m_Animating)
    {
        m_Elapsed += dt;
        // A missing clip has duration 0, so the animation ends on its first update.
        const s32 duration = MinigameCommon::ClipDuration(m_Clip);
        if (m_Elapsed < duration)
        {
            MinigameCommon::ShowClipTime(m_Clip->GetClip(), m_Elapsed);
            return;
        }
        EndAnimation();
        return;
    }
    if (m_Flipping)
    {
        m_Elapsed += dt;
        // With m_FlipLength 400 and 100 ms elapsed, t is 0.25 and the turning side shows at half
        // its height; at 300 ms, t is 0.75 and the incoming side shows at half height.
        const float t = static_cast<float>(m_Elapsed) / static_cast<float>(m_FlipLength);
        const s32 k = m_FlippedStone;
        if (t < 0.5f)
        {
            if (qe::CImageObject* side = Showing(k))
                side->SetSize(CVector2(m_FlipSize.X, (1.0f - 2.0f * t) * m_FlipSize.Y));
        }
        else
        {
            // The swap runs once; m_Sides is not toggled yet, so Showing(k) is still the side
            // turning away, given back its full size before it is hidden.
            if (!m_SecondHalf)
            {
                m_SecondHalf = 1;
                MinigameGrid::SetHidden(Showing(k), true);
                MinigameGrid::SetHidden(Hidden(k), false);
                if (Showing(k))
                    Showing(k)->SetSize(m_FlipSize);
            }
            if (qe::CImageObject* side = Hidden(k))
                side->SetSize(CVector2(m_FlipSize.X, (t - 0.5f) * 2.0f * m_FlipSize.Y));
        }
        // On the last frame t may pass 1 and overshoot the height; EndFlip's ShowStones resets
        // both sizes.
        if (m_Elapsed >= m_FlipLength)
            EndFlip();
        return;
    }
    if (StoneAt(m_MousePosition) >= 0)
        MinigameCommon::SetHandCursor();
}

void MinigameColorStones::EndFlip()
{
    m_Flipping = 0;
    // After the toggle, ShowStones shows the side that grew in and hides the other.
    m_Sides[m_FlippedStone] = m_Sides[m_FlippedStone] ? 0 : 1;
    ShowStones();
    qe::CScene* scene = GetScene();
    for (s32 p = 0; p < kPatterns; ++p)
    {
        // At most one pattern starts per flip; another pattern that also matches is tested again
        // only after a later flip.
        if (m_Found[p] || (p == 3 && m_Found[4]) || (p == 4 && m_Found[3]) || !Matches(p))
            continue;
        m_Found[p] = 1;
        m_PlayingPattern = p;
        // Pattern p plays the clip "anim_" p + 1, so pattern index 3 plays "anim_4".
        m_Clip = scene ? scene->FindClipObject(MinigameCommon::NumberedName("anim_", p + 1).GetText()) : nullptr;
        MinigameGrid::SetHidden(m_Clip, false);
        m_Animating = 1;
        m_Elapsed = 0;
        // The alternative's clip is hidden while this one plays.
        if (scene && p == 3)
            MinigameGrid::SetHidden(scene->FindClipObject("anim_5"), true);
        if (scene && p == 4)
            MinigameGrid::SetHidden(scene->FindClipObject("anim_4"), true);
        break;
    }
}

void MinigameColorStones::EndAnimation()
{
    if (m_Clip)
    {
        // The clip is left on its last frame.
        MinigameCommon::ShowClipTime(m_Clip->GetClip(), MinigameCommon::ClipDuration(m_Clip));
    }
    m_Animating = 0;
    qe::CScene* scene = GetScene();
    if (scene)
    {
        MinigameGrid::SetHidden(scene->FindImageObject(kShines[m_PlayingPattern]), false);
        if (m_PlayingPattern >= 3)
        {
            MinigameGrid::SetHidden(scene->FindClipObject("anim_4"), true);
            MinigameGrid::SetHidden(scene->FindClipObject("anim_5"), true);
        }
    }
    // Completion goes through Skip.
    if (m_Found[0] && m_Found[1] && m_Found[2] && (m_Found[3] || m_Found[4]))
        Skip();
}

} // namespace game
