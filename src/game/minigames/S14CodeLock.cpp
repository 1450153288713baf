/*
 * Configures the code-lock base for three wheels of six symbols and adds a lever pair per wheel: a
 * pulled image shown only while that wheel turns and a resting image shown otherwise. The base's
 * hooks drive the levers: OnLoaded finds the images, OnTurnBegun plays the turning sound and pulls
 * the lever, OnTurnEnded lets it rest.
 */
#include "game/minigames/S14CodeLock.h"

#include "game/minigames/MinigameCommon.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

namespace game {

namespace {

const SCodeLockLayout kS14CodeLockLayout = {"s14_code_lock",
                                            "code",
                                            "area_press_",
                                            S14CodeLock::kWheelCount,
                                            S14CodeLock::kSymbolCount,
                                            S14CodeLock::kStartSymbols,
                                            S14CodeLock::kTargetSymbols,
                                            nullptr, false, false};

} // namespace

S14CodeLock::S14CodeLock() : MinigameCodeLock(kS14CodeLockLayout) {}

// With no scene every lever slot stays null and ShowLever changes nothing; otherwise each wheel
// starts with its resting lever visible.
void S14CodeLock::OnLoaded()
{
    qe::CScene* scene = GetScene();
    for (s32 n = 1; n <= kWheelCount; ++n)
    {
        m_PulledLevers[n - 1] =
            scene ? scene->FindImageObject(MinigameCommon::NumberedName("lever_pushed_", n).GetText()) : nullptr;
        m_RestingLevers[n - 1] =
            scene ? scene->FindImageObject(MinigameCommon::NumberedName("lever_", n).GetText()) : nullptr;
        ShowLever(n - 1, false);
    }
}

void S14CodeLock::OnTurnBegun(s32 wheel)
{
    PlayTurningWheel();
    ShowLever(wheel, true);
}

void S14CodeLock::OnTurnEnded(s32 wheel)
{
    ShowLever(wheel, false);
}

bool S14CodeLock::IsLeverPulled(s32 wheel) const
{
    if (wheel < 0 || wheel >= kWheelCount)
        return false;
    const qe::CImageObject* pulled = m_PulledLevers[wheel];
    return pulled && !pulled->HasFlags(qe::CSceneObject::kHidden);
}

// The two images get opposite hidden flags, so when both exist exactly one shows; wheels outside
// 0..2 are ignored.
void S14CodeLock::ShowLever(s32 wheel, bool pulled)
{
    if (wheel < 0 || wheel >= kWheelCount)
        return;
    if (qe::CImageObject* lever = m_PulledLevers[wheel])
        pulled ? lever->RemoveFlags(qe::CSceneObject::kHidden) : lever->AddFlags(qe::CSceneObject::kHidden);
    if (qe::CImageObject* lever = m_RestingLevers[wheel])
        pulled ? lever->AddFlags(qe::CSceneObject::kHidden) : lever->RemoveFlags(qe::CSceneObject::kHidden);
}

} // namespace game
