#pragma once
// The lyre: a click plucks one of six strings (its clip plays); the melody is strings 3, 1, 4, 5,
// 2, 6. A wrong string, known when its clip ends, plays the failure clip with the strings hidden
// and the melody starts over; the sixth right string opens it without the completion sound. An
// in-scene minigame that keeps the cursor shown.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/minigames/MinigameInScene.h"

namespace qe {
class CAreaObject;
class CClipObject;
} // namespace qe

namespace game {

class S19Lyra : public MinigameInScene
{
public:
    static constexpr s32 kStringCount = 6;
    static constexpr s32 kMelody[kStringCount] = {2, 0, 3, 4, 1, 5};

    S19Lyra() = default;
    ~S19Lyra() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // The string whose area lies under a screen point, -1 for none.
    s32 HitString(const CPoint2i& point) const;

    bool IsAnimating() const { return m_Animating != 0; }
    // Melody position of the last right string, -1 before the first and while the failure plays.
    s32 GetProgress() const { return m_Progress; }
    s32 GetPlucked() const { return m_Plucked; }
    qe::CClipObject* GetString(s32 string) const { return m_Strings[string]; }
    qe::CAreaObject* GetArea(s32 string) const { return m_Areas[string]; }
    qe::CClipObject* GetFailure() const { return m_Failure; }

private:
    void SetStringsHidden(bool hidden);

    qe::CAreaObject* m_Areas[kStringCount] = {};
    qe::CClipObject* m_Strings[kStringCount] = {};
    qe::CClipObject* m_Failure = nullptr;
    s32 m_Progress = -1;
    s32 m_Plucked = -1;
    s32 m_Time = 0;
    u8 m_Animating = 0;
};

} // namespace game
