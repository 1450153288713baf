/*
 * A hint button in the screen's bottom-right corner with three phases: 0 ready, 1 activation and 2
 * recharge, whose clip is wound to the recharge's progress. A click in phase 0 runs FindTarget,
 * which picks a search by the inventory's and the HUD's modes and lights glows on a target, a
 * place to use it or an inventory cell; only a spent result starts phase 1. Update advances the
 * phases by the frame clock and keeps the glows following their objects. The recharge time is
 * static, shared by every instance, and only the phase and its time are saved.
 */
#include "game/hud/HudHint.h"

#include "anim/Clip.h"
#include "core/FixedString.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HudInventory.h"
#include "game/play/Hog.h"
#include "game/play/SceneStack.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "qe/ScriptEnvironment.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace game {

namespace {

// Indexed like m_StateClips; LoadStateClips appends a look number, so "hint_normal_" becomes, for
// example, "hint_normal_1".
const char* const kHintClipBases[CHudHint::kStateClipCount] = {"hint_normal_", "hint_normal_over_", "hint_activation_",
                                                               "hint_resume_", "hint_back_"};
const char kHintGlowClip[] = "hint_glow";
// A saved phase time is kept below this so a frame's delta added to it cannot overflow.
constexpr s32 kHintMaxPhaseTime = 0x3FFFFFFF;
// A nearest-scene distance standing for "no way there".
constexpr s32 kHintFarAway = 10000;
// Scenes and doors the general search and the action search ask for.
constexpr u32 kHintSceneListSize = 10;
constexpr u32 kHintMinisceneListSize = 15;

bool HintIsMiniscene(const qe::CScene* scene)
{
    return scene && scene->HasFlags(qe::CScene::kMiniscene);
}

bool HintNameHas(const qe::CSceneObject* object, const char* part)
{
    return object && std::strstr(object->GetName().GetText(), part) != nullptr;
}

qe::CSceneObject* HintQuery(const qe::CScene* scene, const char* key, bool local)
{
    return scene ? scene->FindHint(key, local) : nullptr;
}

// The nearest scene with a block for the key; a negative or unreachable distance reads 10000.
qe::CScene* HintNearest(const qe::CScene* scene, const char* key, s32& distance)
{
    // Set before the null check, so a missing scene reads as far away.
    distance = kHintFarAway;
    if (!scene)
        return nullptr;
    s32 found = 0;
    qe::CScene* nearest = scene->FindNearestHintScene(key, &found);
    // A found value of -1 or 2147483647 reads 10000; 3 stays 3.
    distance = found < 0 || found == 2147483647 ? kHintFarAway : found;
    return nearest;
}

CFixedString HintPathOf(const qe::CSceneObject* object)
{
    CFixedString path;
    object->GetPath(path);
    return path;
}

} // namespace

// Phase 2 lasts s_RechargeTime after phase 1's kActivationTime, so the whole wait from click to
// ready is kDefaultRechargeTime.
s32 CHudHint::s_RechargeTime = CHudHint::kDefaultRechargeTime - CHudHint::kActivationTime;

// The general search's working values.
struct CHudHint::SSearch
{
    qe::CSceneObject* Target = nullptr;
    qe::CSceneObject* Fallback = nullptr;
    bool Weak = false;
    // 1000 is the unset bound; step 8 of FindInCycle tests for exactly this value.
    s32 Bound = 1000;
    bool MayClose = true;
    // Set when the answer is only an inventory cell; SearchGeneral then moves the target glow off
    // screen.
    bool CellOnly = false;
};

CHudHint::CHudHint()
{
    for (auto& clip : m_StateClips)
        clip = std::make_unique<CClip>();
    m_TargetGlow = std::make_unique<CClip>();
    m_UseGlow = std::make_unique<CClip>();
    m_CellGlow = std::make_unique<CClip>();
    LoadStateClips();
    // Every construction restores the default, undoing an earlier difficulty or SetRechargeTime.
    s_RechargeTime = kDefaultRechargeTime - kActivationTime;
    // Each glow is its own instance of the same clip, so the three can stand and play at different
    // places.
    for (CClip* glow : {m_TargetGlow.get(), m_UseGlow.get(), m_CellGlow.get()})
        if (!glow->Load(kHintGlowClip, true))
            lv::core::ShowMessageBoxF("Error", "Can't load clip '%s'.", kHintGlowClip);
}

CHudHint::~CHudHint() = default;

void CHudHint::Attach(CSceneStack* sceneStack, CHudInventory* inventory, CHud* hud)
{
    m_SceneStack = sceneStack;
    m_Inventory = inventory;
    m_Hud = hud;
    // On difficulty 2 the wait from click to ready doubles to 2 * kDefaultRechargeTime.
    if (CHud::GetDifficulty() == 2)
        s_RechargeTime = 2 * kDefaultRechargeTime - kActivationTime;
}

void CHudHint::LoadStateClips()
{
    // Variant 0 gives look 1, as in "hint_normal_1"; the background clip takes its number from
    // style 1 instead.
    const s32 buttonLook = CHud::GetStyleVariant(2) + 1;
    const s32 backLook = CHud::GetStyleVariant(1) + 1;
    for (s32 i = 0; i < kStateClipCount; ++i) {
        char name[48];
        std::snprintf(name, sizeof(name), "%s%d", kHintClipBases[i], i == kBackgroundClip ? backLook : buttonLook);
        if (!m_StateClips[i]->Load(name, true))
            lv::core::ShowMessageBoxF("Error", "Can't load clip '%s'.", kHintClipBases[i]);
    }
    // Layout runs after the loads because it places the clips by their sizes.
    Layout();
}

void CHudHint::Layout()
{
    const CPoint2i screen = CHud::GetScreenSize();
    const CVector2 corner(static_cast<float>(screen.X), static_cast<float>(screen.Y));
    for (auto& clip : m_StateClips) {
        const CVector2 size = clip->GetRectSize();
        clip->SetSize(size);
        // Each clip is centred on the screen's corner: a 200×200 clip on 1024×768 sits at (924,
        // 668).
        clip->SetPosition(CVector2(corner.X - size.X / 2, corner.Y - size.Y / 2));
    }
    const s32 x = screen.X - 130;
    const s32 y = screen.Y - 170;
    // The rectangle runs from (X-130, Y-170) to the last pixel: on 1024×768 it is (894, 598, 129,
    // 169).
    m_ButtonRect = CIntRect(x, y, screen.X - 1 - x, screen.Y - 1 - y);
}

void CHudHint::SetRechargeTime(s32 ms)
{
    // ms is the whole wait from click to ready; the activation part is taken off and the rest kept
    // at or above kMinimumRechargeTime.
    s_RechargeTime = std::max(kMinimumRechargeTime, ms - kActivationTime);
}

const char* CHudHint::GetReadySoundName(s32 variant)
{
    if (variant == 0)
        return "gui_add_hint_owl";
    return variant == 1 ? "gui_add_hint_rabbit" : "gui_add_hint_cat";
}

s32 CHudHint::GetStateClipIndex() const
{
    // Phase 0 shows clip 0 or the hovered clip 1, phase 1 the activation clip 2, any other phase
    // the resume clip 3; the background clip 4 is drawn separately.
    if (m_Phase == 0)
        return m_Hovered ? 1 : 0;
    return m_Phase == 1 ? 2 : 3;
}

void CHudHint::RestartStateClip()
{
    CClip& clip = *m_StateClips[GetStateClipIndex()];
    clip.Stop();
    clip.Play();
}

void CHudHint::Reset()
{
    // Undoes what the glows set up: PointAtCell's KeepVisible(false, 3000) is replaced by
    // KeepVisible(true, -1), and an inventory opened for a cell is closed if it is in normal mode.
    SetTarget(nullptr);
    if (m_Inventory)
        m_Inventory->KeepVisible(true, -1);
    SetUseObject(nullptr);
    if (m_CellItem) {
        m_CellItem = nullptr;
        if (m_Inventory && m_Inventory->GetMode() == CHudInventory::kModeNormal)
            m_Inventory->Close();
    }
}

s32 CHudHint::GetHudMode() const
{
    return m_Hud ? m_Hud->GetMode() : CHud::kModeNormal;
}

void CHudHint::SetPhase(s32 phase)
{
    // A request for phase 1 does not set it; SpendOnTarget does, only when the search spends, so a
    // search that finds nothing or gives a free hint leaves phase 0 and the button ready.
    if (phase == 1) {
        // One step for the scripts, as a change of the main scene is: the search may close
        // close-ups, whose close events build no image before it has closed all it closes and
        // the hint is spent, or a game continued from that image would have them open and the
        // hint charged. A save the events asked for, or a notice they gave, is built at its end.
        qe::CQuest* quest = m_SceneStack ? m_SceneStack->GetQuest() : nullptr;
        qe::scripts::CScriptEnvironment* scripts = quest ? quest->GetScriptEnvironment() : nullptr;
        // Counted before the hold so that Release learns whether the search raised a notice.
        const u32 notices = scripts ? scripts->GetNoticeCount() : 0;
        if (scripts)
            scripts->Hold();
        const bool spent = SpendOnTarget();
        if (scripts)
            scripts->Release(scripts->GetNoticeCount() != notices);
        if (spent)
            RestartStateClip();
        return;
    }
    // Going back to ready clears every glow and the pointed cell.
    if (phase == 0)
        Reset();
    m_Phase = phase;
    m_PhaseTime = 0;
    RestartStateClip();
}

bool CHudHint::SpendOnTarget()
{
    if (!FindTarget())
        return false;
    // A hog use is counted only at a negative tutorial step and in hog mode.
    if (CHud::GetTutorialStep() < 0 && GetHudMode() == CHud::kModeHog)
        if (CHog* hog = CHog::GetInstance())
            hog->CountHintUse();
    m_Phase = 1;
    m_PhaseTime = 0;
    return true;
}

// Unlike Reset, this keeps the use glow and its object.
void CHudHint::DropCellGlow()
{
    SetTarget(nullptr);
    m_TargetGlow->Stop();
    m_CellItem = nullptr;
    m_CellGlow->Stop();
    if (m_Inventory)
        m_Inventory->KeepVisible(true, -1);
}

void CHudHint::SetTarget(qe::CSceneObject* object)
{
    m_Target = object;
    // Whether the object was shown when lit decides whether EndGlowsOfGoneObjects may end its glow
    // later.
    m_TargetShownWhenLit = object && !object->HasFlags(qe::CSceneObject::kHidden);
}

void CHudHint::SetUseObject(qe::CSceneObject* object)
{
    m_UseObject = object;
    m_UseShownWhenLit = object && !object->HasFlags(qe::CSceneObject::kHidden);
}

void CHudHint::EndGlowsOfGoneObjects()
{
    // A glow whose object the player took or the story hid would light an empty place until the
    // next reset, a minute and more away on a long recharge. An object lit while hidden (the item
    // whose inventory cell glows) is left alone.
    if (m_Target && m_TargetShownWhenLit && m_Target->HasFlags(qe::CSceneObject::kHidden)) {
        SetTarget(nullptr);
        m_TargetGlow->Stop();
    }
    if (m_UseObject && m_UseShownWhenLit && m_UseObject->HasFlags(qe::CSceneObject::kHidden)) {
        SetUseObject(nullptr);
        m_UseGlow->Stop();
    }
}

void CHudHint::Update(bool frame)
{
    // With frame false the phases do not advance, but every clip is still updated.
    const s32 delta = frame ? CHud::GetClock().GetFrameDelta() : 0;
    if (m_Phase == 1) {
        m_PhaseTime += delta;
        // Phase 1 ends once kActivationTime has passed; SetPhase(2) zeroes the time for the
        // recharge.
        if (m_PhaseTime >= kActivationTime)
            SetPhase(2);
    } else if (m_Phase == 2) {
        m_PhaseTime += delta;
        if (m_PhaseTime < s_RechargeTime) {
            // The resume clip is wound to the recharge's share of kRechargeClipSpan, so halfway
            // through the recharge it stands at half the span; the product is taken in double.
            const double time = static_cast<double>(m_PhaseTime) * kRechargeClipSpan / s_RechargeTime;
            m_ResumeClipTime = static_cast<s32>(time);
            m_StateClips[3]->SetTime(m_ResumeClipTime);
            // The ready sound plays once, kReadySoundLead before the end; the flag is cleared when
            // the recharge ends.
            if (m_PhaseTime + kReadySoundLead > s_RechargeTime && !m_ReadySoundPlayed) {
                m_ReadySoundPlayed = true;
                lv::sound::GetAudioManager().Play(GetReadySoundName(CHud::GetStyleVariant(2)));
            }
        } else {
            m_ReadySoundPlayed = false;
            // SetPhase(0) also runs Reset, so the glows go out when the button is ready again.
            SetPhase(0);
        }
    }
    m_StateClips[GetStateClipIndex()]->Update();
    if (m_CellItem) {
        // Carrying an item, or having no inventory, ends the cell glow; otherwise the inventory is
        // kept scrolled to the cell and the glow follows the cell each frame.
        if (!m_Inventory || m_Inventory->IsCarrying()) {
            DropCellGlow();
        } else {
            m_Inventory->ScrollTo(m_CellIndex);
            m_CellGlow->SetPosition(m_Inventory->GetCellScreenPosition(m_CellIndex));
            m_CellGlow->Update();
        }
    }
    // Gone objects are checked before their glows update.
    EndGlowsOfGoneObjects();
    if (m_Target)
        m_TargetGlow->Update();
    if (m_UseObject)
        m_UseGlow->Update();
}

void CHudHint::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Visible)
        return;
    // The background is drawn first and the state clip over it.
    m_StateClips[kBackgroundClip]->Draw(renderer);
    m_StateClips[GetStateClipIndex()]->Draw(renderer);
    if (m_Target)
        m_TargetGlow->Draw(renderer);
    if (m_UseObject)
        m_UseGlow->Draw(renderer);
    // The cell glow is drawn only while its X position is above 0.
    if (m_CellItem && m_CellGlow->GetPosition().X > 0)
        m_CellGlow->Draw(renderer);
}

bool CHudHint::OnClick(const CVector2& point)
{
    // A click that is hidden, locked, outside the rectangle or made during the tutorial returns
    // false and goes on; a click in a busy phase is taken and ignored; with an item carried the
    // click drops it instead of asking for a hint.
    if (!m_Visible || m_Locked)
        return false;
    if (!m_ButtonRect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y)))
        return false;
    if (CHud::GetTutorialStep() >= 0)
        return false;
    if (m_Phase != 0)
        return true;
    if (m_Inventory && m_Inventory->IsCarrying()) {
        m_Inventory->ReleaseCarried();
        return true;
    }
    SetPhase(1);
    return true;
}

bool CHudHint::OnMouseMove(const CVector2& point)
{
    if (!m_Visible)
        return false;
    const bool hovered = m_ButtonRect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y));
    // Only phase 0's clip depends on hovering, so only it restarts.
    if (hovered != m_Hovered) {
        m_Hovered = hovered;
        if (m_Phase == 0)
            RestartStateClip();
    }
    if (m_Hovered)
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kHand);
    return m_Hovered;
}

void CHudHint::SetAlpha(u16 alpha)
{
    // Only the button's clips fade; the glows keep their alpha.
    for (auto& clip : m_StateClips)
        CHud::SetClipAlpha(*clip, alpha);
}

// Glows and targets.

qe::CScene* CHudHint::GetTopScene() const
{
    qe::CSceneView* view = CHud::GetTopView(m_SceneStack);
    return view ? view->GetScene() : nullptr;
}

void CHudHint::CloseScene(qe::CScene* scene)
{
    // Interactive inventory mode is left before a scene closes, and m_CloseCount counts the closes
    // of one search.
    if (m_Inventory && m_Inventory->GetMode() == CHudInventory::kModeInteractive)
        m_Inventory->SetMode(CHudInventory::kModeNormal, nullptr);
    ++m_CloseCount;
    if (m_SceneStack && scene)
        m_SceneStack->CloseSceneView(scene);
}

void CHudHint::PlaceGlow(CClip& glow, const CVector2& position)
{
    glow.SetPosition(position);
    glow.Stop();
    glow.Play();
}

CVector2 CHudHint::GetGlowPosition(qe::CSceneObject* object)
{
    // A group glows at its "__inv" child when it has one.
    if (object->GetType() == qe::CSceneObject::kTypeGroup)
        if (qe::CSceneObject* inv = object->FindChild(CFixedString("__inv")))
            return inv->GetPosition();
    return object->GetPosition();
}

CVector2 CHudHint::ToScreen(const CVector2& scenePoint) const
{
    return CHud::SceneToScreen(m_SceneStack, scenePoint);
}

void CHudHint::ShowTarget(qe::CSceneObject* object)
{
    PlaceGlow(*m_TargetGlow, ToScreen(GetGlowPosition(object)));
    SetTarget(object);
}

qe::CSceneObject* CHudHint::ShowUsePlace(qe::CScene* scene, qe::CSceneObject* object)
{
    if (!scene || !object)
        return nullptr;
    // The use place is looked up by the object's full path, then by its bare name.
    qe::CSceneObject* place = HintQuery(scene, HintPathOf(object).GetText(), true);
    if (!place)
        place = HintQuery(scene, object->GetName().GetText(), true);
    if (place) {
        SetUseObject(place);
        PlaceGlow(*m_UseGlow, ToScreen(GetGlowPosition(place)));
    }
    return place;
}

void CHudHint::PointAtCell(s32 index, qe::CSceneObject* item)
{
    m_CellIndex = index;
    m_Inventory->Open(true);
    m_CellItem = item;
    m_Inventory->ScrollTo(index);
    PlaceGlow(*m_CellGlow, m_Inventory->GetCellScreenPosition(index));
    // The inventory is held visible while the cell glows; Reset and DropCellGlow undo this.
    m_Inventory->KeepVisible(false, 3000);
}

// The search.

bool CHudHint::FindTarget()
{
    // The search considers entries up to the smaller of the hint item count and the slot count,
    // and each search starts with no closes counted.
    m_EntryCount = m_Inventory ? std::min(m_Inventory->GetHintItemCount(), m_Inventory->GetObjectSlotCount()) : 0;
    m_CloseCount = 0;
    if (m_Hud)
        m_Hud->GetTaskList().CancelAutoClose();
    EResult result = kResultNone;
    bool handled = false;
    // The interactive search runs first; when it does not handle the hint, the HUD's and
    // inventory's modes choose the next search.
    if (m_Inventory && m_Inventory->GetMode() == CHudInventory::kModeInteractive)
        result = SearchInteractiveMode(handled);
    if (!handled) {
        if (GetHudMode() == CHud::kModeHog)
            result = SearchHog();
        else if (m_Inventory && m_Inventory->GetMode() == CHudInventory::kModeActionSearch)
            result = SearchActionMode();
        else
            result = SearchGeneral();
    }
    m_LastResult = result;
    // Only kResultSpent counts: a free result lights its glows but leaves the button ready, with
    // no recharge.
    return result == kResultSpent;
}

qe::CSceneObject* CHudHint::GetEntryObject(s32 index) const
{
    return m_Inventory ? m_Inventory->GetObjectAt(index) : nullptr;
}

CHudHint::EResult CHudHint::SearchInteractiveMode(bool& handled)
{
    handled = false;
    qe::CScene* scene = GetTopScene();
    // Only the scene named "heart" whose "area_trigger" lacks flag 1 gets the part search.
    qe::CSceneObject* trigger = scene && std::strcmp(scene->GetName().GetText(), "heart") == 0 ? scene->FindObject("area_trigger") : nullptr;
    if (trigger && !trigger->HasFlags(1)) {
        // The parts are tried 01 to 10, then 12 before 11.
        static const s32 order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10};
        for (const s32 h : order) {
            char key[32];
            // For h = 10 the key is "heart/R_part_11", and key + 6 skips "heart/" to find the
            // object "R_part_11" in the scene.
            std::snprintf(key, sizeof(key), "heart/R_part_%02d", h + 1);
            qe::CSceneObject* target = HintQuery(scene, key, true);
            if (!target)
                continue;
            if (qe::CSceneObject* part = scene->FindObject(key + 6)) {
                SetUseObject(part);
                PlaceGlow(*m_UseGlow, GetGlowPosition(part));
            }
            // An image target glows at its position, any other type at the scene's origin, both
            // converted to the screen.
            const CVector2 point =
                target->GetType() == qe::CSceneObject::kTypeImage ? target->GetPosition() : CVector2(0, 0);
            PlaceGlow(*m_TargetGlow, ToScreen(point));
            SetTarget(target);
            handled = true;
            return kResultSpent;
        }
    }
    // With the keys panel shown, the speech bubble says text kKeysPanelTextId and the hint ends
    // unspent.
    if (m_Inventory->IsKeysPanelShown()) {
        if (m_Hud)
            m_Hud->GetSpeechBubble().SayStringId(kKeysPanelTextId);
        handled = true;
    }
    return kResultNone;
}

CHudHint::EResult CHudHint::SearchHog()
{
    CHog* hog = CHog::GetInstance();
    if (!hog)
        return kResultNone;
    SetUseObject(nullptr);
    if (hog->IsPopupActive()) {
        qe::CSceneObject* second = nullptr;
        if (qe::CSceneObject* item = hog->FindHintItem(second)) {
            const CPoint2i o = hog->GetPopupOrigin();
            const CVector2 origin(static_cast<float>(o.X), static_cast<float>(o.Y));
            // Popup objects' glows get the popup origin added to their positions.
            PlaceGlow(*m_TargetGlow, item->GetPosition() + origin);
            SetTarget(item);
            if (second) {
                PlaceGlow(*m_UseGlow, second->GetPosition() + origin);
                SetUseObject(second);
            }
            return kResultSpent;
        }
    }
    if (qe::CSceneObject* own = hog->GetHintObject("")) {
        bool spend = true;
        CVector2 point;
        hog->GetHintPoint(own, spend, point);
        PlaceGlow(*m_TargetGlow, point);
        SetTarget(own);
        // GetHintPoint decides whether this hint costs anything.
        return spend ? kResultSpent : kResultFree;
    }
    qe::CScene* scene = GetTopScene();
    if (qe::CSceneObject* target = HintQuery(scene, "", true)) {
        // The place the target goes to is looked up by its name, then as "scene/name".
        qe::CSceneObject* place = HintQuery(scene, target->GetName().GetText(), true);
        if (!place) {
            CFixedString path = scene->GetName();
            path.Append("/");
            path.Append(target->GetName().GetText());
            place = HintQuery(scene, path.GetText(), true);
        }
        if (place) {
            SetUseObject(place);
            PlaceGlow(*m_UseGlow, place->GetPosition());
        }
        bool spend = true;
        CVector2 point;
        hog->GetHintPoint(target, spend, point);
        PlaceGlow(*m_TargetGlow, point);
        SetTarget(target);
        return kResultSpent;
    }
    // A popup that is not open but has a hint candidate is shown for free.
    if (!hog->IsPopupActive() && hog->HasPopupHintCandidate())
        if (qe::CSceneObject* area = hog->GetPopupArea()) {
            SetTarget(area);
            PlaceGlow(*m_TargetGlow, area->GetPosition());
            return kResultFree;
        }
    return kResultNone;
}

CHudHint::EResult CHudHint::SearchActionMode()
{
    qe::CScene* scene = GetTopScene();
    // Each round tries the top scene; a miniscene with nothing is closed and the new top scene
    // tried, and the loop stops at the first scene that is no miniscene or after kMaxSearchRounds
    // rounds.
    for (s32 round = 0; scene && round < kMaxSearchRounds; ++round) {
        if (qe::CSceneObject* target = HintQuery(scene, "", true)) {
            ShowTarget(target);
            return kResultSpent;
        }
        for (s32 i = 0; i < m_EntryCount; ++i) {
            qe::CSceneObject* item = GetEntryObject(i);
            qe::CSceneObject* place = item ? HintQuery(scene, HintPathOf(item).GetText(), true) : nullptr;
            if (!place)
                continue;
            ShowUsePlace(scene, item);
            m_Inventory->ScrollTo(i);
            // The target glow goes to the item's cell while the target object is the place, which
            // the use glow lights.
            PlaceGlow(*m_TargetGlow, m_Inventory->GetCellScreenPosition(i));
            SetTarget(place);
            return kResultSpent;
        }
        if (!HintIsMiniscene(scene))
            break;
        CloseScene(scene);
        scene = GetTopScene();
        if (!HintIsMiniscene(scene))
            break;
    }
    // Every path from here on counts as spent, whether or not a glow was lit.
    if (!scene)
        return kResultSpent;
    qe::CScene* miniscenes[kHintMinisceneListSize] = {};
    // Miniscenes and their doors come in parallel lists, so door k opens miniscene k.
    const u32 count = scene->GetActiveMiniscenes(miniscenes, kHintMinisceneListSize);
    for (u32 k = 0; k < count; ++k) {
        if (HintQuery(miniscenes[k], "", true)) {
            qe::CSceneObject* doors[kHintMinisceneListSize] = {};
            const u32 doorCount = scene->GetActiveMinisceneDoors(doors, kHintMinisceneListSize);
            // A door list shorter than the scene list has no door for this one.
            if (k < doorCount && doors[k]) {
                ShowTarget(doors[k]);
                return kResultSpent;
            }
            continue;
        }
        for (s32 i = 0; i < m_EntryCount; ++i) {
            qe::CSceneObject* item = GetEntryObject(i);
            if (!item || !HintQuery(miniscenes[k], HintPathOf(item).GetText(), true))
                continue;
            // The way there may be closed: then nothing glows.
            if (qe::CSceneObject* way = HintQuery(scene, HintPathOf(item).GetText(), false))
                ShowTarget(way);
            return kResultSpent;
        }
    }
    return kResultSpent;
}

// The ways to blocks for the items in hand nearer than the bound: one into a miniscene next door
// settles the search; any other becomes the weak answer, and the scene may not be closed then.
void CHudHint::WeighItemWays(SSearch& s, qe::CScene* scene, s32 bound)
{
    // Example: item A's block three scenes away, within the bound, leaves A's door as the fallback
    // and forbids closing; a later item B whose block lies in a miniscene one step away makes B's
    // door the target and stops the loop.
    for (s32 i = 0; i < m_EntryCount; ++i) {
        qe::CSceneObject* item = GetEntryObject(i);
        if (!item)
            continue;
        const CFixedString path = HintPathOf(item);
        s32 d = 0;
        qe::CScene* there = HintNearest(scene, path.GetText(), d);
        qe::CSceneObject* door = there && d < bound ? HintQuery(scene, path.GetText(), false) : nullptr;
        if (!door)
            continue;
        s.Weak = false;
        s.Target = door;
        if (HintIsMiniscene(there) && d < 2)
            break;
        s.MayClose = false;
        s.Weak = true;
        s.Fallback = door;
        s.Target = nullptr;
    }
}

// Returns true to end the cycle; false after closing a scene with nothing found, so SearchGeneral
// tries the new top scene.
bool CHudHint::FindInCycle(SSearch& s, qe::CScene* scene, s32 entries)
{
    // 1. A block in this scene that needs nothing.
    s.Target = HintQuery(scene, "", true);
    if (s.Target)
        return true;
    // 2. A block here for an item in hand.
    for (s32 i = 0; i < entries; ++i) {
        qe::CSceneObject* item = GetEntryObject(i);
        if (item && (s.Target = HintQuery(scene, HintPathOf(item).GetText(), true))) {
            PointAtCell(i, item);
            return true;
        }
    }
    // 3 and 4. An interactive item whose own scene has something to do, alone or with an item.
    if (m_Inventory && m_Inventory->GetMode() != CHudInventory::kModeInteractive) {
        qe::CQuest* quest = scene->GetQuest();
        const auto interactiveScene = [this, quest](s32 i, qe::CSceneObject** item) -> qe::CScene* {
            const CHudInventory::CCell* cell = m_Inventory->GetCellAt(i);
            // A cell's Name is used as the name of the item's own scene.
            if (!cell || !cell->Object || cell->Kind != CHudInventory::kKindInteractive || !quest)
                return nullptr;
            *item = cell->Object;
            return quest->FindScene(cell->Name.GetText());
        };
        for (s32 i = 0; i < entries; ++i) {
            qe::CSceneObject* item = nullptr;
            qe::CScene* own = interactiveScene(i, &item);
            if (own && HintQuery(own, "", true)) {
                PointAtCell(i, item);
                s.CellOnly = true;
                s.Target = item;
                return true;
            }
        }
        for (s32 i = 0; i < entries; ++i) {
            qe::CSceneObject* interactive = nullptr;
            qe::CScene* own = interactiveScene(i, &interactive);
            if (!own)
                continue;
            for (s32 j = 0; j < entries; ++j) {
                const CHudInventory::CCell* cell = m_Inventory->GetCellAt(j);
                if (!cell || !cell->Object || cell->Kind != CHudInventory::kKindOrdinary)
                    continue;
                if (HintQuery(own, HintPathOf(cell->Object).GetText(), true)) {
                    PointAtCell(i, cell->Object);
                    s.CellOnly = true;
                    s.Target = cell->Object;
                    return true;
                }
            }
        }
    }
    // 5. A close-up reached from here ("_big") with something to do.
    qe::CScene* scenes[kHintSceneListSize] = {};
    const u32 sceneCount = scene->GetActiveScenes(scenes, kHintSceneListSize);
    for (u32 k = 0; k < sceneCount; ++k) {
        qe::CScene* closeUp = scenes[k];
        if (!closeUp || closeUp == scene || HintIsMiniscene(closeUp) ||
            !std::strstr(closeUp->GetName().GetText(), "_big"))
            continue;
        qe::CSceneObject* found = HintQuery(closeUp, "", true);
        // Items here are limited by the shown count rather than by the search's entry count.
        const s32 shown = m_Inventory ? std::min(m_Inventory->GetShownCount(), m_Inventory->GetObjectSlotCount()) : 0;
        for (s32 j = 0; !found && j < shown; ++j)
            if (qe::CSceneObject* item = GetEntryObject(j))
                found = HintQuery(closeUp, HintPathOf(item).GetText(), true);
        if (!found)
            continue;
        qe::CSceneObject* doors[kHintSceneListSize] = {};
        const u32 doorCount = scene->GetActiveSceneDoors(doors, kHintSceneListSize);
        // A door list shorter than the scene list has no door for this one.
        if (k >= doorCount || !doors[k])
            continue;
        s.Target = doors[k];
        s.Weak = false;
        s.Bound = 1;
        return true;
    }
    // 6. The nearest block anywhere that needs nothing.
    s32 distance = 0;
    qe::CScene* nearest = HintNearest(scene, "", distance);
    qe::CSceneObject* way = nearest ? HintQuery(scene, "", false) : nullptr;
    if (way) {
        s.Target = way;
        const bool hidden = std::strstr(nearest->GetName().GetText(), "hidden") != nullptr;
        s.Weak = false;
        // A "_way" door, or a "_through" door at most two scenes away, is a weak answer bounded at
        // 1; a door towards an ordinary scene keeps its distance as the bound; from an ordinary
        // scene towards a miniscene or hidden scene more than one away, the target is dropped and
        // only the fallback stays; otherwise the door is a strong answer.
        if (HintNameHas(way, "_way") || (HintNameHas(way, "_through") && distance <= 2)) {
            s.Weak = true;
            s.Fallback = way;
            s.Bound = 1;
        } else if (!HintIsMiniscene(nearest) && !hidden) {
            s.Weak = true;
            s.Fallback = way;
            s.Bound = distance;
        } else if (!HintIsMiniscene(scene) && distance > 1) {
            s.Weak = true;
            s.Fallback = way;
            s.Target = nullptr;
            s.Bound = distance;
        }
    }
    // 7. A weak answer gives way to a nearer block for an item in hand.
    if (s.Weak)
        WeighItemWays(s, scene, s.Bound);
    // 8. Nothing yet in a miniscene: a passage near by, else the miniscene closes.
    if (!s.Target && s.Bound == 1000 && HintIsMiniscene(scene)) {
        for (s32 i = 0; i < entries; ++i) {
            qe::CSceneObject* item = GetEntryObject(i);
            if (!item)
                continue;
            const CFixedString path = HintPathOf(item);
            s32 d = 0;
            qe::CScene* there = HintNearest(scene, path.GetText(), d);
            // Only blocks at most two scenes away are considered.
            if (d > 2 || !there)
                continue;
            s.Target = HintQuery(scene, path.GetText(), false);
            if (s.Target && HintNameHas(s.Target, "_through")) {
                s.Weak = true;
                s.Fallback = s.Target;
                s.Bound = 1;
                break;
            }
            if (!HintIsMiniscene(there)) {
                s.Target = HintQuery(scene, path.GetText(), false);
                if (s.Target && HintNameHas(s.Target, "_way")) {
                    s.Weak = true;
                    s.Fallback = s.Target;
                    s.Bound = 1;
                    break;
                }
            }
        }
        if (s.Weak)
            return true;
        // Without a marked passage the miniscene closes; a door left from the loop still ends the
        // cycle as a strong target.
        CloseScene(scene);
        return s.Target != nullptr;
    }
    // 9. Otherwise the search ends here, unless a miniscene with nothing near closes first.
    if (!s.Target && !s.Weak)
        return true;
    // The cycle stops with any answer whose bound is below 2, or outside a miniscene.
    if (s.Bound < 2 || !HintIsMiniscene(scene))
        return true;
    // Otherwise the miniscene is closed and the cycle goes on from the new top scene, keeping any
    // weak fallback.
    s.Target = nullptr;
    CloseScene(scene);
    return false;
}

bool CHudHint::SearchFallback(SSearch& s)
{
    for (s32 round = 0; round < kMaxSearchRounds; ++round) {
        qe::CScene* scene = GetTopScene();
        if (!scene)
            return false;
        s32 distance = 0;
        qe::CScene* nearest = HintNearest(scene, "", distance);
        if (nearest && (s.Target = HintQuery(scene, "", false))) {
            s.Weak = false;
            if (HintIsMiniscene(nearest) || std::strstr(nearest->GetName().GetText(), "hidden"))
                return true;
            s.Weak = true;
            s.Fallback = s.Target;
            s.Target = nullptr;
        }
        // A bound of kHintFarAway + 1 lets every item's block through, even ones read as
        // unreachable.
        if (!s.Target)
            WeighItemWays(s, scene, kHintFarAway + 1);
        if (s.Target)
            return true;
        // A miniscene is closed only while no far item way has forbidden it.
        if (HintIsMiniscene(scene) && s.MayClose) {
            CloseScene(scene);
            continue;
        }
        if (s.Weak && s.Fallback) {
            s.Target = s.Fallback;
            return true;
        }
        return false;
    }
    return s.Target != nullptr;
}

CHudHint::EResult CHudHint::SearchGeneral()
{
    SSearch s;
    for (s32 round = 0; round < kMaxSearchRounds; ++round) {
        qe::CScene* scene = GetTopScene();
        if (!scene || FindInCycle(s, scene, m_EntryCount))
            break;
    }
    // The fallback search runs only when the cycle left neither a target nor a weak answer.
    if (!s.Target && !s.Weak)
        SearchFallback(s);
    if (!s.Target) {
        if (!s.Weak || !s.Fallback)
            return kResultNone;
        s.Target = s.Fallback;
    }
    // The use place is looked up in the top scene as it stands after any closes.
    ShowUsePlace(GetTopScene(), s.Target);
    ShowTarget(s.Target);
    if (s.CellOnly) {
        CVector2 position = m_TargetGlow->GetPosition();
        // X 10000 puts the target glow off the screen, leaving the cell glow to show the answer.
        position.X = 10000;
        m_TargetGlow->SetPosition(position);
    }
    return s.Weak ? kResultFree : kResultSpent;
}

// The saved piece.

void CHudHint::Save(qe::CBinaryWriter& writer)
{
    // Glows and targets are not saved, so a loaded hint shows none.
    writer.WriteInt32(m_Phase);
    writer.WriteInt32(m_PhaseTime);
}

bool CHudHint::Load(qe::CBinaryReader& reader)
{
    const s32 phase = reader.ReadInt32();
    const s32 time = reader.ReadInt32();
    if (reader.HasError())
        return false;
    if (phase < 0 || phase > 2) {
        lv::core::CLog::Instance().Print("game", 2, "Saved hint refused: phase %d is out of range.", phase);
        return false;
    }
    m_Phase = phase;
    // A negative saved time reads as 0.
    m_PhaseTime = std::clamp(time, 0, kHintMaxPhaseTime);
    RestartStateClip();
    return true;
}

} // namespace game
