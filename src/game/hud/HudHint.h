#pragma once
// The hint button at the bottom right: a charged click asks the quest which object the story
// needs next and lights it up (and, where useful, the place it is used and the inventory cell
// of the item to use); a glow ends with its object once that is taken or hidden. A spent hint
// activates briefly, then recharges while the button fills up, and a sound announces it is
// nearly ready again.
#include "core/IntRect.h"
#include "core/Types.h"
#include "core/Vector2.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CRenderer;
}

namespace qe {
class CBinaryReader;
class CBinaryWriter;
class CScene;
class CSceneObject;
} // namespace qe

namespace game {

class CHud;
class CHudInventory;
class CSceneStack;

class CHudHint
{
public:
    static constexpr s32 kDefaultRechargeTime = 45000;
    static constexpr s32 kActivationTime = 1000;
    static constexpr s32 kMinimumRechargeTime = 1000;
    // The part of the "hint_resume_" clip's timeline one recharge runs through.
    static constexpr s32 kRechargeClipSpan = 60600;
    // The ready sound plays this long before the recharge ends.
    static constexpr s32 kReadySoundLead = 3000;
    static constexpr s32 kStateClipCount = 5;
    static constexpr s32 kBackgroundClip = 4;
    // Scene views that can be open at once (the main view and five miniscenes): the search
    // closes at most this many before it gives up.
    static constexpr s32 kMaxSearchRounds = 6;
    // The string the speech bubble says while the keys panel hides the hint.
    static constexpr s32 kKeysPanelTextId = 200;

    enum EResult : s32
    {
        kResultNone = 0,
        kResultFree = 1,
        kResultSpent = 2,
    };

    CHudHint();
    ~CHudHint();
    CHudHint(const CHudHint&) = delete;
    CHudHint& operator=(const CHudHint&) = delete;

    // The HUD, when given, lends the task list, the speech bubble and the mode.
    void Attach(CSceneStack* sceneStack, CHudInventory* inventory, CHud* hud = nullptr);
    void LoadStateClips();
    void Layout();
    void ResetForLevel() { SetPhase(0); }
    void Reset();
    void SetPhase(s32 phase);
    s32 GetPhase() const { return m_Phase; }
    s32 GetPhaseTime() const { return m_PhaseTime; }
    // The state clip the phase and the hover choose (0..3).
    s32 GetStateClipIndex() const;

    s32 GetDefaultRechargeTime() const { return kDefaultRechargeTime; }
    void SetRechargeTime(s32 ms);
    // The full cycle as set: activation plus recharge.
    s32 GetRechargeTime() const { return kActivationTime + s_RechargeTime; }

    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    void SetLocked(bool locked) { m_Locked = locked; }
    bool IsLocked() const { return m_Locked; }
    bool IsHovered() const { return m_Hovered; }
    bool IsReadySoundPlayed() const { return m_ReadySoundPlayed; }
    // The ready sound of a look variant of style group 2.
    static const char* GetReadySoundName(s32 variant);

    // `frame` false: an update in the middle of a frame, in which the charge does not run.
    void Update(bool frame = true);
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnClick(const CVector2& point);
    bool OnMouseMove(const CVector2& point);
    void SetAlpha(u16 alpha);

    // The search for what the story needs next: true when the hint is to be spent. The last
    // result (none, free or spent) is kept for the tests and the developer overlay.
    bool FindTarget();
    EResult GetLastResult() const { return m_LastResult; }
    // Scene views the last search asked to close.
    s32 GetLastCloseCount() const { return m_CloseCount; }
    // Lights up where the object is used in the scene; the place found, or null.
    qe::CSceneObject* ShowUsePlace(qe::CScene* scene, qe::CSceneObject* object);

    const CIntRect& GetButtonRect() const { return m_ButtonRect; }
    qe::CSceneObject* GetTargetObject() const { return m_Target; }
    qe::CSceneObject* GetUseObject() const { return m_UseObject; }
    qe::CSceneObject* GetCellItem() const { return m_CellItem; }
    s32 GetCellIndex() const { return m_CellIndex; }
    const CClip& GetStateClip(s32 index) const { return *m_StateClips[index]; }
    // Where the recharge put the "hint_resume_" clip's timeline last.
    s32 GetResumeClipTime() const { return m_ResumeClipTime; }
    const CClip& GetTargetGlow() const { return *m_TargetGlow; }
    const CClip& GetUseGlow() const { return *m_UseGlow; }
    const CClip& GetCellGlow() const { return *m_CellGlow; }

    s32 GetSaveSize() const { return 8; }
    void Save(qe::CBinaryWriter& writer);
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return 8; }

private:
    struct SSearch;

    // The search, and on a target the hint spent (phase 1); false when it found none.
    bool SpendOnTarget();
    qe::CScene* GetTopScene() const;
    void CloseScene(qe::CScene* scene);
    void RestartStateClip();
    void PlaceGlow(CClip& glow, const CVector2& position);
    // The glow position of an object in its scene: a group's "__inv" child's position.
    static CVector2 GetGlowPosition(qe::CSceneObject* object);
    CVector2 ToScreen(const CVector2& scenePoint) const;
    void ShowTarget(qe::CSceneObject* object);
    // The objects the target and use glows light, with whether each was shown when lit.
    void SetTarget(qe::CSceneObject* object);
    void SetUseObject(qe::CSceneObject* object);
    // Ends the target and use glows whose objects, shown when lit, are hidden now.
    void EndGlowsOfGoneObjects();
    void PointAtCell(s32 index, qe::CSceneObject* item);
    void DropCellGlow();
    EResult SearchInteractiveMode(bool& handled);
    EResult SearchHog();
    EResult SearchActionMode();
    EResult SearchGeneral();
    bool FindInCycle(SSearch& search, qe::CScene* scene, s32 entries);
    bool SearchFallback(SSearch& search);
    void WeighItemWays(SSearch& search, qe::CScene* scene, s32 bound);
    s32 GetHudMode() const;
    qe::CSceneObject* GetEntryObject(s32 index) const;

    std::unique_ptr<CClip> m_StateClips[kStateClipCount];
    std::unique_ptr<CClip> m_TargetGlow;
    qe::CSceneObject* m_Target = nullptr;
    bool m_TargetShownWhenLit = false;
    std::unique_ptr<CClip> m_UseGlow;
    qe::CSceneObject* m_UseObject = nullptr;
    bool m_UseShownWhenLit = false;
    std::unique_ptr<CClip> m_CellGlow;
    qe::CSceneObject* m_CellItem = nullptr;
    s32 m_Phase = 0;
    bool m_Hovered = false;
    CIntRect m_ButtonRect;
    s32 m_PhaseTime = 0;
    s32 m_CellIndex = -1;
    bool m_Visible = true;
    bool m_Locked = false;
    bool m_ReadySoundPlayed = false;
    CSceneStack* m_SceneStack = nullptr;
    CHudInventory* m_Inventory = nullptr;
    CHud* m_Hud = nullptr;
    EResult m_LastResult = kResultNone;
    // The inventory entries the running search looks at.
    s32 m_EntryCount = 0;
    s32 m_CloseCount = 0;
    s32 m_ResumeClipTime = 0;

    // Shared by every hint button.
    static s32 s_RechargeTime;
};

} // namespace game
