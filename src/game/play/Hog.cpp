/*
 * Runs a hidden-object search as a minigame. Load reads the scene's parameters, resolves the
 * previous and popup scenes, builds the item list and sizes a framed popup centred on screen. Each
 * frame, Update and Draw drive the popup's objects, the item list and the popup runner. Mouse
 * handlers send input to the popup while it is open and otherwise to the popup area or the item
 * list. The item list holds the items and the completion state, while this class keeps layout,
 * popup state and one saved flag. Update sets g_CurrentHog, so GetInstance returns the search
 * updated most recently.
 */
#include "game/play/Hog.h"

#include "core/FloatRect.h"
#include "core/Log.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "game/play/HogItemList.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/GroupObject.h"
#include "qe/AreaObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game {

namespace {

// SceneShift uses this width: shifted clicks move by half its difference from the screen width,
// e.g. a 1024-wide screen gives (1366 - 1024) / 2 = 171.
constexpr s32 kHogSceneWidth = 1366;
// Raises the popup frame this many pixels above the screen's vertical centre.
constexpr s32 kHogPopupLift = 50;
// Gap between the close button's right edge and the frame's right edge.
constexpr s32 kHogCloseInset = 10;
// The leave area starts this far below the panel's top edge, so it covers only the lower part of
// the panel.
constexpr s32 kHogLeaveInset = 50;
// Cursor ids handed to the cursor manager through HogSetCursor.
constexpr s32 kHogCursorHand = 101;
constexpr s32 kHogCursorItem = 0;
constexpr s32 kHogCursorGear = 1;
constexpr s32 kHogCursorMagnifier = 2;
constexpr s32 kHogCursorArrow = 4;
// Written first in the saved state; LoadState rejects data that does not start with it.
const char* const kHogStateTag = "Hog";

CHog* g_CurrentHog = nullptr;

// Returns null when no game window exists, so every caller checks before use.
CHud* HogHud()
{
    CGameWindow* window = CGameWindow::GetInstance();
    return window ? &window->GetHud() : nullptr;
}

void HogPlay(const char* sound)
{
    CGameWindow::GetAudio().Play(sound);
}

void HogSetCursor(s32 id)
{
    lv::gui::CCursorManager::Instance().SetCursor(id);
}

qe::CQuest* HogQuest()
{
    CGameWindow* window = CGameWindow::GetInstance();
    return window ? window->GetQuest() : nullptr;
}

} // namespace

CHog::CHog() : m_ItemList(std::make_unique<CHogItemList>()) {}

// Clears the global only while it still points here, so destroying another search leaves the
// current one reachable.
CHog::~CHog()
{
    if (g_CurrentHog == this)
        g_CurrentHog = nullptr;
}

CHog* CHog::GetInstance()
{
    return g_CurrentHog;
}

s32 CHog::SceneShift() const
{
    // Negative when the layout is wider than 1366, which shifts points left.
    return (kHogSceneWidth - m_LayoutSize.X) / 2;
}

void CHog::Load()
{
    // The popup always starts closed after a load.
    m_PopupOpen = false;
    qe::CScene* scene = GetScene();
    // A saved game re-creates the search while it loads its quest, before that quest is the
    // window's: names resolve in the search's own quest.
    qe::CQuest* quest = scene ? scene->GetQuest() : HogQuest();
    const u32 count = GetParamCount();
    for (u32 i = 0; i < count; ++i)
    {
        // Values are parsed as plain text: index with strtol (base 10, 0 on junk), scenes and
        // areas by name lookup, the flag only on exact "true".
        const char* key = GetParamKey(i).GetText();
        const char* value = GetParamValue(i).GetText();
        // The keys are tested by substring and in this order: "popup_active_zone..." contains
        // "popup" and must not count as it.
        if (std::strstr(key, "index"))
            m_HogIndex = static_cast<s32>(std::strtol(value, nullptr, 10));
        else if (std::strstr(key, "prev_scene"))
            m_PreviousScene = quest ? quest->FindScene(value) : nullptr;
        else if (std::strstr(key, "popup_active_zone_say") || std::strstr(key, "popup_active_zone"))
            continue;
        else if (std::strstr(key, "popup_area"))
            m_PopupArea = scene ? scene->FindAreaObject(value) : nullptr;
        else if (std::strstr(key, "popup"))
            m_PopupScene = quest ? quest->FindScene(value) : nullptr;
        else if (std::strstr(key, "texture_list_view"))
            m_TextureListView = std::strcmp(value, "true") == 0;
    }

    // Init must come before the special-item pass, which is given every parameter again, including
    // those consumed above.
    m_ItemList->Init(this);
    for (u32 i = 0; i < count; ++i)
        m_ItemList->ReadSpecialItem(GetParamKey(i).GetText(), GetParamValue(i).GetText(), scene);

    lv::graphics::CTextureManager& textures = lv::graphics::CTextureManager::Instance();
    m_FrameImage = textures.GetImage("windows_miniframe_miniframe");
    m_CloseImages[0] = textures.GetImage("windows_miniframe_button_closed_normal");
    m_CloseImages[1] = textures.GetImage("windows_miniframe_button_closed_on");
    m_CloseState = 0;

    // Set here because the frame below is centred on it; Layout reads it again at the end.
    m_LayoutSize = CHud::GetScreenSize();
    if (m_PopupScene)
    {
        const CPoint2i size = m_PopupScene->GetSize();
        // Centres the popup scene and wraps it in frame borders, e.g. screen 1366x768 and popup
        // 600x400 give X = 383 - kFrameLeft and Y = 184 - kFrameTop - 50.
        m_FrameRect = CIntRect((m_LayoutSize.X - size.X) / 2 - kFrameLeft,
                               (m_LayoutSize.Y - size.Y) / 2 - kFrameTop - kHogPopupLift,
                               size.X + kFrameLeft + kFrameRight, size.Y + kFrameTop + kFrameBottom);
        // Without a close image the close rectangle has zero size.
        const s32 closeWidth = m_CloseImages[0] ? m_CloseImages[0]->GetWidth() : 0;
        const s32 closeHeight = m_CloseImages[0] ? m_CloseImages[0]->GetHeight() : 0;
        m_CloseRect = CIntRect(m_FrameRect.X + m_FrameRect.Width - closeWidth - kHogCloseInset, m_FrameRect.Y,
                               closeWidth, closeHeight);
        m_PopupObjects.clear();
        // Null objects are dropped so Update and Draw can dereference every entry without checks.
        for (qe::CSceneObject* object : m_PopupScene->GetObjects())
            if (object)
                m_PopupObjects.push_back(object);
        // The popup origin is the frame's inner top-left, used to turn screen points into
        // popup-local ones.
        m_ItemList->SetPopupOrigin(CPoint2i(m_FrameRect.X + kFrameLeft, m_FrameRect.Y + kFrameTop));
    }

    // Picks the panel by style variant plus one, e.g. variant 1 gives the name ending in "_2".
    const std::string panel = "gui_park_inventory_hog_inv_" + std::to_string(CHud::GetStyleVariant(1) + 1);
    m_PanelImage = textures.GetImage(panel.c_str());
    m_Font = lv::core::CFontManager::Instance()->FindFont("font_16");

    // Build needs the popup scene and the font resolved above.
    m_ItemList->Build(m_HogIndex, scene, m_Font, m_PopupScene);
    Layout();
}

void CHog::Layout()
{
    m_LayoutSize = CHud::GetScreenSize();
    const s32 panelHeight = m_PanelImage ? m_PanelImage->GetHeight() : 0;
    // The leave strip is the panel minus its top 50 px, e.g. screen height 768 and panel 150 give
    // y = 668, height 100.
    m_LeaveArea = CIntRect(0, m_LayoutSize.Y - panelHeight + kHogLeaveInset, m_LayoutSize.X,
                           panelHeight - kHogLeaveInset);
}

void CHog::Activate(qe::CSceneView* view)
{
    CMinigame::Activate(view);
    // Pushes the search's HUD mode; Leave pops it again.
    m_Active = true;
    if (CHud* hud = HogHud())
        hud->PushMode(CHud::kModeHog);
    m_PopupOpen = false;
}

qe::CSceneObject* CHog::GetHintObject(const char*)
{
    // The hint is drawn from popup items while the popup is open.
    qe::CSceneObject* item = m_ItemList->RandomHintItem(m_PopupOpen);
    return item;
}

bool CHog::IsInputBlocked() const
{
    return m_ItemList->IsCompletionPending();
}

CPoint2i CHog::GetPopupOrigin() const
{
    return m_ItemList->GetPopupOrigin();
}

void CHog::ResetHudHint()
{
    if (CHud* hud = HogHud())
        hud->GetHint().Reset();
}

void CHog::RequestSave()
{
    if (qe::CQuest* quest = HogQuest())
        quest->SaveState();
}

void CHog::Update()
{
    g_CurrentHog = this;
    // Popup objects update in reverse order. The popup closes on its own once every item is taken.
    if (m_PopupOpen)
    {
        for (auto it = m_PopupObjects.rbegin(); it != m_PopupObjects.rend(); ++it)
            (*it)->Update();
        if (m_ItemList->AllTaken())
            m_PopupOpen = false;
    }
    m_ItemList->Update();
    m_PopupRunner.Update();
}

void CHog::DrawPopupObject(lv::graphics::CRenderer& renderer, qe::CSceneObject* object, const CVector2& offset)
{
    // Hidden or removed objects are skipped along with their whole subtree; types other than
    // group, image and clip are not drawn.
    if (!object || object->HasFlags(qe::CSceneObject::kHidden | qe::CSceneObject::kRemoved))
        return;
    const s32 type = object->GetType();
    if (type == qe::CSceneObject::kTypeGroup)
    {
        const auto& children = static_cast<qe::CGroupObject*>(object)->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            DrawPopupObject(renderer, *it, offset);
    }
    else if (type == qe::CSceneObject::kTypeImage || type == qe::CSceneObject::kTypeClip)
    {
        const CVector2 position = object->GetPosition();
        // The offset is applied only for this render and then undone, so stored positions stay
        // popup-local between frames.
        object->SetPosition(CVector2(position.X + offset.X, position.Y + offset.Y));
        object->Render(renderer);
        object->SetPosition(position);
    }
}

void CHog::Draw(lv::graphics::CRenderer& renderer)
{
    // Nothing is drawn once the item list reports done.
    if (m_ItemList->IsDone())
        return;
    if (m_PopupOpen)
    {
        const CVector2 offset(static_cast<float>(m_FrameRect.X + kFrameLeft), static_cast<float>(m_FrameRect.Y + kFrameTop));
        for (auto it = m_PopupObjects.rbegin(); it != m_PopupObjects.rend(); ++it)
            DrawPopupObject(renderer, *it, offset);
        if (m_FrameImage)
            renderer.DrawTiledFrame(m_FrameImage,
                                    CFloatRect(static_cast<float>(m_FrameRect.X), static_cast<float>(m_FrameRect.Y),
                                               static_cast<float>(m_FrameRect.Width),
                                               static_cast<float>(m_FrameRect.Height)),
                                    0, CColor());
        // State 1 is the hover image set by HandlePopupMove.
        if (lv::graphics::CImageHandle* close = m_CloseImages[m_CloseState == 1 ? 1 : 0])
            renderer.DrawImage(close, static_cast<float>(m_CloseRect.X), static_cast<float>(m_CloseRect.Y), 0, CColor());
    }
    CGameWindow* window = CGameWindow::GetInstance();
    // Item outlines are drawn only in cheat mode.
    if (window && window->IsCheatMode())
        m_ItemList->DrawDebugOutlines(m_PopupOpen, renderer);
    if (m_PanelImage)
    {
        const float height = static_cast<float>(m_PanelImage->GetHeight());
        // The panel is stretched across the full width and anchored to the bottom.
        renderer.DrawImageRect(m_PanelImage,
                               CFloatRect(0, static_cast<float>(m_LayoutSize.Y) - height,
                                          static_cast<float>(m_LayoutSize.X), height),
                               0, CColor());
    }
    m_ItemList->Draw(renderer);
}

bool CHog::PopupHasActivateEntries()
{
    return m_PopupScene && m_PopupRunner.HasActivateEntries(m_PopupScene->GetName().GetText(), m_HogIndex);
}

bool CHog::OnMouseDown(const CPoint2i& point)
{
    // The scene shift is added unless ClickAt turned it off for this call.
    const float shift = m_AdjustClicks ? static_cast<float>(SceneShift()) : 0.0f;
    const CVector2 p(static_cast<float>(point.X) + shift, static_cast<float>(point.Y));
    // Order matters: a punishment swallows clicks, a done search ignores them, and a pending
    // completion accepts only its own button.
    if (m_ItemList->IsPunishmentActive())
        return true;
    if (m_ItemList->IsDone())
        return false;
    // While the completion message waits, only its button counts.
    if (m_ItemList->IsCompletionPending())
    {
        m_ItemList->Click(p, false, nullptr);
        return true;
    }
    if (m_PopupArea && !m_PopupOpen)
    {
        // During a tutorial step (step >= 0) the popup cannot be opened; the click goes to the
        // item list instead.
        if (CHud::GetTutorialStep() >= 0)
        {
            m_ItemList->Click(p, false, nullptr);
            return true;
        }
        if (!m_PopupArea->HasFlags(qe::CSceneObject::kDisabled) && m_PopupArea->HitTest(p))
        {
            m_PopupOpen = true;
            HogPlay("gui_window_open_close");
            ResetHudHint();
            return true;
        }
    }
    else if (m_PopupArea && m_PopupOpen)
        return HandlePopupClick(p);

    // A hit saves the quest; a miss is counted against the player.
    if (m_ItemList->Click(p, false, nullptr))
    {
        RequestSave();
        return true;
    }
    m_ItemList->CountMiss();
    return false;
}

bool CHog::HandlePopupClick(const CVector2& p)
{
    // While the runner plays an entry, clicks are swallowed.
    if (m_PopupRunner.IsBusy())
        return true;
    // Removes the scene shift again, because the frame and close rectangles are in screen
    // coordinates, e.g. p.X 671 with shift 171 tests x 500.
    const s32 qx = static_cast<s32>(p.X) - SceneShift();
    const s32 qy = static_cast<s32>(p.Y);
    const CIntRect inner(m_FrameRect.X + kFrameLeft, m_FrameRect.Y + kFrameTop,
                         m_FrameRect.Width - kFrameLeft - kFrameRight, m_FrameRect.Height - kFrameTop - kFrameBottom);
    const bool onClose = m_CloseRect.Contains(qx, qy);
    // The close button or any click outside the inner area closes the popup, each with its own
    // sound.
    if (onClose || !inner.Contains(qx, qy))
    {
        HogPlay(onClose ? "gui_button_press" : "gui_window_open_close");
        m_PopupOpen = false;
        ResetHudHint();
        return true;
    }
    if (!m_PopupScene)
        return true;

    const CPoint2i origin = GetPopupOrigin();
    const CVector2 l(p.X - static_cast<float>(origin.X), p.Y - static_cast<float>(origin.Y));
    CHud* hud = HogHud();
    CHudCursorItem* cursor = hud ? &hud->GetCursorItem() : nullptr;
    const bool empty = !cursor || cursor->IsEmpty();
    const bool activate = PopupHasActivateEntries();

    // A clicked activate object is put onto the cursor and ends the click.
    if (qe::CSceneObject* object = m_PopupRunner.ActivateObjectAt(m_PopupScene, l.X, l.Y, m_HogIndex))
    {
        if (cursor)
            cursor->Take(object, object, true);
        return true;
    }
    // Zone speech starts only when the hand is empty.
    if (empty && m_PopupRunner.ZoneSpeechAt(m_PopupScene, m_HogIndex, l.X, l.Y, true))
        return true;

    // The entries name the activate object by itself, not by the scene path the cursor reports.
    qe::CSceneObject* carriedObject = empty ? nullptr : cursor->GetObject();
    const CFixedString carried = carriedObject ? CFixedString(carriedObject->GetNameCStr()) : CFixedString();
    if (m_PopupRunner.StartEntry(m_PopupScene, l.X, l.Y, m_PopupScene->GetName().GetText(), m_HogIndex,
                                 carried.GetText()))
    {
        // After a successful entry the carried object is consumed: it is disabled and hidden both
        // on the cursor and in the main scene, found by the same name.
        if (!empty)
        {
            qe::CSceneObject* object = cursor->GetObject();
            cursor->Release();
            if (object)
                object->AddFlags(qe::CSceneObject::kDisabled | qe::CSceneObject::kHidden);
            if (qe::CScene* scene = GetScene())
                if (qe::CSceneObject* mirror = scene->FindObject(carried))
                    mirror->AddFlags(qe::CSceneObject::kDisabled | qe::CSceneObject::kHidden);
        }
        RequestSave();
        return true;
    }

    // When the popup has activate entries, a carried object that matched nothing is dropped before
    // the item list sees the click.
    if (activate && cursor)
        cursor->Release();
    if (m_ItemList->Click(p, true, GetScene()))
    {
        // Finding the last item closes the popup.
        if (m_ItemList->IsDone())
            m_PopupOpen = false;
        ResetHudHint();
        RequestSave();
    }
    return true;
}

bool CHog::OnMouseMove(const CPoint2i& point)
{
    if (m_ItemList->IsDone())
        return false;
    // Moves are always shifted, unlike clicks, but the leave area below is tested with the raw
    // point.
    const CVector2 p(static_cast<float>(point.X + SceneShift()), static_cast<float>(point.Y));
    if (m_ItemList->IsCompletionPending())
        return m_ItemList->OnMouseMove(p);
    if (m_PopupOpen)
        return HandlePopupMove(p);
    if (m_PopupArea && !m_PopupArea->HasFlags(qe::CSceneObject::kDisabled) && m_PopupArea->HitTest(p))
    {
        HogSetCursor(kHogCursorMagnifier);
        return true;
    }
    if (m_LeaveArea.Contains(point.X, point.Y))
    {
        HogSetCursor(kHogCursorArrow);
        return true;
    }
    return m_ItemList->OnMouseMove(p);
}

bool CHog::HandlePopupMove(const CVector2& p)
{
    // Reset on every move so the close highlight clears once the pointer leaves it.
    m_CloseState = 0;
    if (m_PopupRunner.IsBusy())
        return true;
    if (m_CloseRect.Contains(static_cast<s32>(p.X) - SceneShift(), static_cast<s32>(p.Y)))
    {
        m_CloseState = 1;
        HogSetCursor(kHogCursorHand);
        return true;
    }
    if (!m_PopupScene)
        return true;
    const CPoint2i origin = GetPopupOrigin();
    const float lx = p.X - static_cast<float>(origin.X);
    const float ly = p.Y - static_cast<float>(origin.Y);
    CHud* hud = HogHud();
    const bool empty = !hud || hud->GetCursorItem().IsEmpty();
    // Cursor precedence: an empty hand gets the hand cursor over activate objects or plain zones,
    // and the item cursor over speech zones; a full hand gets the gear over speech zones.
    if (PopupHasActivateEntries())
    {
        if (empty)
        {
            if (m_PopupRunner.HitsActivateObject(m_PopupScene, lx, ly, m_HogIndex) ||
                m_PopupRunner.IsPlainZoneAt(m_PopupScene, lx, ly, m_HogIndex))
            {
                HogSetCursor(kHogCursorHand);
                return true;
            }
            if (m_PopupRunner.ZoneSpeechAt(m_PopupScene, m_HogIndex, lx, ly, false))
            {
                HogSetCursor(kHogCursorItem);
                return true;
            }
        }
        else if (m_PopupRunner.ZoneSpeechAt(m_PopupScene, m_HogIndex, lx, ly, false))
        {
            HogSetCursor(kHogCursorGear);
            return true;
        }
    }
    if (m_PopupRunner.IsPlainZoneAt(m_PopupScene, lx, ly, m_HogIndex) ||
        m_PopupRunner.ZoneSpeechAt(m_PopupScene, m_HogIndex, lx, ly, false))
        HogSetCursor(kHogCursorHand);
    return true;
}

bool CHog::ClickAt(s32 x, s32 y, bool adjust)
{
    // The flag is set to true afterwards so ordinary clicks are always shifted. The result is
    // always true, whatever the click did.
    m_AdjustClicks = adjust;
    OnMouseDown(CPoint2i(x, y));
    m_AdjustClicks = true;
    return true;
}

void CHog::Leave(bool popHudMode, bool checkAchievement)
{
    CGameWindow* window = CGameWindow::GetInstance();
    CHud* hud = window ? &window->GetHud() : nullptr;
    // With a previous scene, opening it handles the HUD mode through popHudMode.
    if (m_PreviousScene)
    {
        if (window)
            window->OpenScene(m_PreviousScene->GetName().GetText(), popHudMode, true);
    }
    else
    {
        // Nowhere to return to: stay in the scene but still leave the search's HUD mode.
        if (!m_ReportedNoPrevious)
        {
            // Logged once per search instance.
            lv::core::CLog::Instance().Print("game", 2, "Hidden-object search '%s' has no previous scene to return to.",
                                             GetMinigameName() ? GetMinigameName() : "");
            m_ReportedNoPrevious = true;
        }
        // Pops only if the search's mode is still on top.
        if (popHudMode && hud && hud->GetMode() == CHud::kModeHog)
            hud->PopMode();
    }
    // Hint, inventory and task-list auto-close are reset in both branches.
    if (hud)
    {
        hud->GetHint().Reset();
        hud->GetInventory().Close();
        hud->GetTaskList().CancelAutoClose();
    }
    if (checkAchievement && window && CHud::IsDetectivePopupDue())
        window->ShowDetectiveAchievement();
}

void CHog::GetHintPoint(qe::CSceneObject* object, bool& direct, CVector2& point)
{
    // direct stays true unless the point is the popup area standing in for an item inside the
    // closed popup.
    point = CVector2(0, 0);
    direct = true;
    if (!object)
        return;
    if (!m_PopupArea)
    {
        point = object->GetPosition();
        return;
    }
    const bool popupItem = m_ItemList->IsPopupItem(object);
    if (m_PopupOpen)
    {
        point = CHogItemList::GetItemPosition(object);
        if (popupItem)
        {
            const CPoint2i origin = GetPopupOrigin();
            point = CVector2(point.X + static_cast<float>(origin.X), point.Y + static_cast<float>(origin.Y));
        }
        else
            m_PopupOpen = false;
        return;
    }
    if (popupItem)
    {
        direct = false;
        point = m_PopupArea->GetPosition();
        return;
    }
    point = CHogItemList::GetItemPosition(object);
}

bool CHog::HasPopupHintCandidate()
{
    return m_PopupScene && m_PopupRunner.HasEnabledZone(m_PopupScene, m_HogIndex);
}

qe::CSceneObject* CHog::FindHintItem(qe::CSceneObject*& second)
{
    // Only an open popup yields candidates. Order: a popup item, then an activate/zone pair
    // (activate returned, zone in second), then the first enabled zone.
    second = nullptr;
    if (!m_PopupOpen)
        return nullptr;
    if (qe::CSceneObject* item = m_ItemList->RandomPopupItem(false, false))
        return item;
    if (!m_PopupScene)
        return nullptr;
    if (PopupHasActivateEntries())
    {
        qe::CSceneObject* activate = nullptr;
        if (qe::CSceneObject* zone = m_PopupRunner.HintPair(m_PopupScene, m_HogIndex, activate))
        {
            second = zone;
            return activate;
        }
    }
    for (const CFixedString& id : m_PopupRunner.ZoneIds(m_PopupScene->GetName().GetText(), m_HogIndex))
    {
        qe::CSceneObject* zone = id.IsEmpty() ? nullptr : m_PopupScene->FindObject(id);
        if (zone && !zone->HasFlags(qe::CSceneObject::kDisabled))
            return zone;
    }
    return nullptr;
}

void CHog::CountHintUse()
{
    // Hints used while the completion message waits are not counted.
    if (!m_ItemList->IsCompletionPending())
        m_ItemList->CountHint();
}

void CHog::SaveState(qe::CBinaryWriter& writer)
{
    // Layout: tag, version, list-view flag, then the item list's own data; LoadState reads it back
    // in the same order.
    writer.WriteNameString(CFixedString(kHogStateTag));
    writer.WriteInt32(kStateVersion);
    writer.WriteBool(m_TextureListView);
    m_ItemList->SaveState(writer);
}

bool CHog::LoadState(qe::CBinaryReader& reader)
{
    const CFixedString tag = reader.ReadNameString();
    const s32 version = reader.ReadInt32();
    // Any header mismatch or read error rejects the state before anything changes.
    if (reader.HasError() || !(tag == CFixedString(kHogStateTag)) || version != kStateVersion)
        return false;
    const bool textureList = reader.ReadBool();
    if (reader.HasError())
        return false;
    // The flag is applied only after it reads without error.
    m_TextureListView = textureList;
    return m_ItemList->LoadState(reader);
}

} // namespace game
