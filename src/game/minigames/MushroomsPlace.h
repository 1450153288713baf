#pragma once
// The mushroom gathering: six mushrooms grow in the scene, three hidden behind a rabbit, a fern
// and a hollow. A click on a hiding spot plays its animation and uncovers the mushroom behind
// it; a click on a reachable mushroom picks it: it fades out and the next of six places fades
// in. Six picks complete it. A minigame of its own pattern: no buttons, the HUD left alone.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MushroomsPlace : public CMinigame
{
public:
    static constexpr s32 kCount = 6;
    // An area whose flag value 1 is set is not offered.
    static constexpr u16 kDisabled = 1;
    static constexpr s32 kDefaultFadeTime = 400;

    enum EMode : s32
    {
        kPlaceFadingIn = 0,
        kMushroomFadingOut = 1,
        kSpotClip = 2,
        kFirstOfTwoClips = 3,
    };

    struct SSpotHit
    {
        s32 Spot = -1;
        s32 Entry = -1;
    };

    MushroomsPlace() = default;
    ~MushroomsPlace() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;

    // The first enabled take area under a screen point; -1 for none.
    s32 HitTakeArea(const CPoint2i& point) const;
    // The hiding spot and its clip under a screen point (a later visible clip of a spot first).
    SSpotHit HitHidingSpot(const CPoint2i& point) const;

    bool IsDone() const { return m_Solved != 0; }
    bool IsBusy() const { return m_Busy != 0; }
    s32 GetFilled() const { return m_Filled; }
    s32 GetFadeTime() const { return m_FadeTime; }
    qe::CImageObject* GetPlace(s32 i) const { return m_Places[i]; }
    qe::CImageObject* GetMushroom(s32 i) const { return m_Mushrooms[i]; }
    qe::CAreaObject* GetTakeArea(s32 i) const { return m_TakeAreas[i]; }
    qe::CClipObject* GetSpotClip(s32 spot, s32 entry) const { return m_SpotClips[spot][entry]; }

private:
    static bool Enabled(const qe::CSceneObject* area);
    static void SetEnabled(qe::CSceneObject* area, bool enabled);
    void StartSpotClip(s32 spot, s32 entry);

    u8 m_Solved = 0;
    qe::CClipObject* m_SpotClips[kCount][2] = {};
    qe::CImageObject* m_Places[kCount] = {};
    qe::CImageObject* m_Mushrooms[kCount] = {};
    qe::CAreaObject* m_TakeAreas[kCount] = {};
    qe::CAreaObject* m_SpotAreas[kCount] = {};
    CPoint2i m_MousePosition;
    qe::CSceneView* m_View = nullptr;
    s32 m_Time = 0;
    u8 m_Busy = 0;
    s32 m_Length = 0;
    s32 m_Index = -1;
    s32 m_Mode = kPlaceFadingIn;
    s32 m_Filled = 0;
    s32 m_FadeTime = kDefaultFadeTime;
};

} // namespace game
