#pragma once
// The chain reaction: six parts of a contraption are carried from their start places into their
// places in the machine (shown in the ring at the cursor while held), then the start button runs
// a timed chain of clips and sounds (archer, boxing spring, cannon with fuse, kick with swing and
// bucket) while every part not in its machine place drops away. A run with all six in place
// solves it; after a failed run the button resets the machine. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

#include <vector>

class CClip;

namespace lv::graphics {
class CImageHandle;
}

namespace qe {
class CAreaObject;
class CClipObject;
class CImageObject;
class CSceneObject;
} // namespace qe

namespace game {

class MinigamePhysics : public CMinigame
{
public:
    static constexpr s32 kPartCount = 6;
    static constexpr s32 kPlaceCount = 2 * kPartCount;
    static constexpr s32 kGroupCount = 6;
    static constexpr s32 kGroupClips = 4;
    enum EPart : s32
    {
        kSpring = 0,
        kGlove = 1,
        kCandle = 2,
        kPlankWall = 3,
        kSwingPlank = 4,
        kBucket = 5,
    };
    enum EState : s32
    {
        kIdle = 0,
        kStartPressed = 1,
        kResetting = 2,
        kResetPressed = 3,
        kButtonComingUp = 4,
        kRunFinished = 5,
        kChainRunning = 6,
    };
    static constexpr const char* kPartNames[kPartCount] = {"spring",     "boxing_glove", "candle",
                                                           "plank_wall", "swing_plank",  "bucket"};
    static constexpr const char* kGroupClipNames[kGroupCount][kGroupClips] = {
        {"anim_archer_right", "anim_archer_wrong", nullptr, nullptr},
        {"anim_boxing_spring", "anim_boxing_spring_empty", nullptr, nullptr},
        {"anim_cannon_fuse", "anim_cannon_shot_far", "anim_cannon_shot_wrong", "anim_cannon_shot_right"},
        {"anim_kick_no_swing", "anim_kick_no_ball", "anim_kick_no_bucket", "anim_kick_final"},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr}};
    static constexpr s32 kChainStage = 3000;
    static constexpr s32 kBoxingDelay = 1100;
    static constexpr s32 kKickStart = 7000;
    static constexpr s32 kCompleteDelay = 6200;
    // A falling part drops 100 units in the first second: half of 200 units per second squared.
    static constexpr float kFall = 100.0f;
    static constexpr s32 kGearCursor = 1;
    static constexpr const char* kStartSound = "locations_park_m11_ruins_start_reset";
    static constexpr const char* kTakeSound = "gui_take_cursor";
    static constexpr const char* kPlaceSound = "locations_park_m11_ruins_place_part";

    struct SScheduled
    {
        const char* name;
        s32 delay;
        u8 played;
    };

    MinigamePhysics();
    ~MinigamePhysics() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void ShowFeedback() override;

    // Every place that holds a look shows it there; the chain's clips back at their rest.
    void PlaceParts();
    void StartChain();
    // One frame of the running machine: the sound schedule, the clips, the falling parts.
    void ChainStep();
    void HideStartClips();
    // The first place whose drop area, or whose shown look, lies under the screen point; -1.
    s32 PlaceAt(const CPoint2i& point) const;
    s32 PartAt(const CPoint2i& point) const;
    // The position nudged by half a unit where the object's half size and the coordinate do not
    // agree on being whole, so that its pixels land on whole screen pixels.
    static CVector2 SnapPosition(const CVector2& position, const qe::CSceneObject* object);

    bool IsInPlace(s32 part) const { return m_Contents[2 * part] == 2 * part + 1; }
    bool AreAllInPlace() const;
    bool IsDone() const { return m_Solved != 0; }
    s32 GetState() const { return m_State; }
    s32 GetContent(s32 place) const { return m_Contents[place]; }
    s32 GetSourcePlace() const { return m_SourcePlace; }
    s32 GetHeldCode() const { return m_HeldCode; }
    bool IsMoved(s32 part) const { return m_Moved[part] != 0; }
    s32 GetChainElapsed() const { return m_ChainElapsed; }
    s32 GetStageElapsed() const { return m_StageElapsed; }
    const std::vector<SScheduled>& GetSchedule() const { return m_Schedule; }
    // The object that shows a look (its image, or the copy clip) and its shadow.
    qe::CSceneObject* LookObject(s32 code) const;
    qe::CImageObject* LookShadow(s32 code) const { return m_Objects[2 * code + 1]; }
    qe::CAreaObject* GetDropArea(s32 place) const { return m_DropAreas[place]; }
    const CVector2& GetPlacePosition(s32 place) const { return m_PlacePositions[place][0]; }
    const CVector2& GetShadowPosition(s32 place) const { return m_PlacePositions[place][1]; }
    qe::CClipObject* GetGroupClip(s32 group, s32 index) const { return m_Groups[group][index]; }
    qe::CAreaObject* GetStartArea() const { return m_StartArea; }
    lv::graphics::CImageHandle* GetHeldImage() const { return m_HeldImage; }
    CClip* GetHeldClip() const { return m_HeldClip; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    void ShowLook(s32 code, s32 place, bool snap);
    void ShowLookAt(s32 code, const CVector2& position, const CVector2& shadow);
    void HideLook(s32 code);
    void HidePart(s32 part);
    void Hold(s32 code);
    void EndDrop();
    void StopSchedule();
    void Schedule(const char* name, s32 delay);
    void Hover();
    void RunStage();
    void FinishStage();

    std::vector<SScheduled> m_Schedule;
    s32 m_ScheduleClock = 0;
    MinigameFullScreenSteps m_Steps;
    u8 m_StageRunning = 0;
    s32 m_StageElapsed = 0;
    s32 m_ChainElapsed = 0;
    s32 m_StageLength = 0;
    lv::graphics::CImageHandle* m_HeldImage = nullptr;
    CClip* m_HeldClip = nullptr;
    lv::graphics::CImageHandle* m_Ring = nullptr;
    CPoint2i m_HeldOffset = CPoint2i(70, 70);
    s32 m_SourcePlace = -1;
    s32 m_HeldCode = -1;
    // Per part: its image, its shadow, its copy image (null when the copy is a clip), its copy
    // shadow; look code c uses the slots 2c and 2c + 1.
    qe::CImageObject* m_Objects[4 * kPartCount] = {};
    qe::CClipObject* m_Groups[kGroupCount][kGroupClips] = {};
    u8 m_GroupRunning[kGroupCount] = {};
    s32 m_GroupDelays[kGroupCount] = {};
    qe::CClipObject* m_CopyClip = nullptr;
    // The part whose copy is the clip; -1 without one.
    s32 m_CopyClipPart = -1;
    qe::CClipObject* m_Cannon = nullptr;
    u8 m_CannonFired = 0;
    qe::CClipObject* m_StartUp = nullptr;
    qe::CClipObject* m_StartDown = nullptr;
    qe::CClipObject* m_ResetUp = nullptr;
    qe::CClipObject* m_ResetDown = nullptr;
    qe::CAreaObject* m_StartArea = nullptr;
    qe::CClipObject* m_LeverRope = nullptr;
    qe::CAreaObject* m_DropAreas[kPlaceCount] = {};
    CVector2 m_PlacePositions[kPlaceCount][2];
    s32 m_Contents[kPlaceCount] = {};
    u8 m_Moved[kPartCount] = {};
    u8 m_Solved = 0;
    CPoint2i m_MousePosition;
    s32 m_State = kIdle;
};

} // namespace game
