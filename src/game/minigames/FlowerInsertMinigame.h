#pragma once
// The flower insert: ten flowers lie about, four of them belong into four spots. A press picks a
// flower up (it follows the mouse), the next puts it down: on its own spot it is inserted, else
// it goes back where it lay. Solved when the four spots are filled. A full-screen minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CImageObject;
} // namespace qe

namespace game {

class FlowerInsertMinigame : public CMinigame
{
public:
    static constexpr s32 kFlowerCount = 10;
    static constexpr s32 kSpotCount = 4;
    // A held flower is dropped once the pointer leaves this part of the scene.
    static constexpr float kFieldWidth = 540.0f;
    static constexpr float kFieldHeight = 512.0f;
    static constexpr float kLyingDepth = 0.3f;
    static constexpr float kHeldDepth = 0.5f;

    FlowerInsertMinigame();
    ~FlowerInsertMinigame() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;
    void Layout() override;
    void ShowFeedback() override;

    // The flower (0-based) under a screen point, hidden ones skipped; -1 for none.
    s32 HitFlower(const CPoint2i& point) const;
    // The held flower's own spot when it lies under the screen point; -1 otherwise.
    s32 HitSpot(const CPoint2i& point) const;

    bool IsDone() const { return m_Solved != 0; }
    s32 GetHeld() const { return m_Held; }
    qe::CImageObject* GetFlower(s32 flower) const { return m_Flowers[flower]; }
    qe::CImageObject* GetInserted(s32 spot) const { return m_Inserted[spot]; }
    const CVector2& GetHome(s32 flower) const { return m_Homes[flower]; }
    MinigameFullScreenSteps& GetSteps() { return m_Steps; }

private:
    // Puts the carried flower down: into its spot inside the field, else home. True when that
    // filled the last spot. A press does it, and so does carrying it out of the field, which
    // presses no button.
    bool DropHeld(const CPoint2i& point);
    CVector2 ToScene(const CPoint2i& point) const;
    bool AllInserted() const;
    void SayWrong() const;

    MinigameFullScreenSteps m_Steps;
    u8 m_Solved = 0;
    CPoint2i m_Current;
    CPoint2i m_Previous;
    qe::CImageObject* m_Flowers[kFlowerCount] = {};
    qe::CImageObject* m_Inserted[kSpotCount] = {};
    qe::CAreaObject* m_Spots[kSpotCount] = {};
    CVector2 m_Homes[kFlowerCount];
    s32 m_Held = -1;
    s32 m_SayWrong = -1;
};

} // namespace game
