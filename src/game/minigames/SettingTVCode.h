#pragma once
// The television's tuning dials: three dials of nine positions, each turned one position further
// by a click on its press area while the knob beside it swings between its two rest poses; the
// set is tuned at the positions "pass1".."pass3" name. An in-scene minigame. A dial whose knob,
// dial or press area the scene lacks cannot turn (logged once), so the set cannot be tuned.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInScene.h"
#include "game/minigames/MinigameWheelLock.h"

namespace qe {
class CClipObject;
class CSceneObject;
} // namespace qe

namespace game {

class SettingTVCode : public MinigameInScene
{
public:
    static constexpr s32 kDialCount = 3;
    static constexpr s32 kPositions = 9;
    static constexpr const char* kName = "s06_tv_setting";

    SettingTVCode() = default;
    ~SettingTVCode() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    bool IsSolved() const;
    // The usable dial whose press area lies under a screen point, -1 for none.
    s32 HitDial(const CPoint2i& point) const;

    bool IsTurning() const { return m_Dials.IsTurning(); }
    s32 GetPosition(s32 dial) const { return m_Dials.GetValue(dial); }
    s32 GetTarget(s32 dial) const { return m_Targets[dial]; }
    s32 GetPhase(s32 dial) const { return m_Phases[dial]; }
    bool IsUsable(s32 dial) const { return m_Dial[dial] && m_Knob[dial] && m_Area[dial]; }
    const MinigameWheelLock& GetDials() const { return m_Dials; }
    qe::CClipObject* GetKnob(s32 dial) const { return m_Knob[dial]; }

private:
    void ReadParam(const MinigameParamReader& params);
    // The object of that name when it is of the wanted kind; otherwise logged, null.
    qe::CSceneObject* FindPart(const char* prefix, s32 number, bool clip) const;
    void ShowKnob(s32 dial, s32 time);

    u8 m_Started = 0;
    qe::CClipObject* m_Knob[kDialCount] = {};
    qe::CClipObject* m_Dial[kDialCount] = {};
    qe::CSceneObject* m_Area[kDialCount] = {};
    s32 m_Targets[kDialCount] = {};
    MinigameWheelLock m_Dials;
    s32 m_Phases[kDialCount] = {};
};

} // namespace game
