/*
 * Runs the inventory panel along the bottom of the screen. It slides between a lowered strip and
 * an open panel, keeps the item cells, flies newly taken items to their places, and hands items to
 * the cursor item on click. The cells change with the mode. Normal and interactive modes use the
 * fixed cells, and interactive cells open scenes or the keys panel. An action search lists the
 * scene's "Action_hog" groups, each shown found or as an outline. A text search keeps only a count
 * of names left. Update must run each frame: it advances the slide, the delays, the scroll offset
 * that Draw and the hit tests read, and the flights. Save and Load write and read the same field
 * order.
 */
#include "game/hud/HudInventory.h"

#include "anim/Clip.h"
#include "anim/TextObject.h"
#include "core/FloatRect.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/Quad.h"
#include "core/StringTable.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HudCursorItem.h"
#include "game/play/GameWindow.h"
#include "game/play/SceneStack.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game {

namespace {

// Length of a slide in milliseconds. Update divides the time since the slide began by it, so t
// runs from 0 to 1 and the clips' timelines run from 0 to 1000.
constexpr s32 kSlideTime = 300;
// Milliseconds between the pointer leaving an open, unpinned panel and the Close that Update then
// calls.
constexpr s32 kCloseDelay = 200;
// Flight speed in pixels per second. A 16 ms frame moves a flight 11.2 pixels, and the per-frame
// step is capped at 100 ms, which is 70 pixels.
constexpr float kFlightSpeed = 700.0f;
// The cursor set over a cell or a key of the keys panel.
constexpr s32 kInventoryHandCursor = 101;

// Log channel for every message this file prints.
const char kInventoryChannel[] = "game";

// The names of the four parts that stack into a single composite cell. The fourth part completes
// the composite.
bool IsCompositePart(const CFixedString& name)
{
    return name == CFixedString("Part_1") || name == CFixedString("Part_2") || name == CFixedString("Part_3") ||
           name == CFixedString("Part_4");
}

// A failed load of the saved piece: logged, and the caller keeps the game as it was.
bool RefuseSavedPiece(const char* reason)
{
    lv::core::CLog::Instance().Print(kInventoryChannel, 2, "Saved inventory refused: %s.", reason);
    return false;
}

// The positive decimal number an object's name stands for (0 when it is none).
s32 NameNumber(const qe::CSceneObject* object)
{
    if (!object)
        return 0;
    // Examples: "12" gives 12. "12a" gives 0 because the parse stops before the end. "" gives 0
    // because nothing is read. "0" and "-3" give 0.
    const char* name = object->GetNameCStr();
    char* end = nullptr;
    const long number = std::strtol(name, &end, 10);
    return end != name && *end == 0 && number > 0 && number <= 0x7FFFFFFF ? static_cast<s32>(number) : 0;
}

} // namespace

// The panel starts at the right edge, 75 pixels above the bottom. Layout later centres it.
CHudInventory::CHudInventory() : m_MainClip(std::make_unique<CClip>()), m_BackClip(std::make_unique<CClip>())
{
    const CPoint2i screen = CHud::GetScreenSize();
    m_BasePosition = CVector2(static_cast<float>(screen.X), static_cast<float>(screen.Y - 75));
    char name[40];
    std::snprintf(name, sizeof(name), "game_inventory_%d", GetLookNumber());
    m_MainClip->Load(name, true);
    m_BackClip->Load("game_inventory_back", true);
    // Only a clip with a positive height replaces the panel height, so a clip that failed to load
    // leaves the default height.
    if (GetMainClipHeight() > 0)
        m_PanelHeight = GetMainClipHeight();
    m_Marker = lv::graphics::CTextureManager::Instance().GetImage("gui_park_inventory_inventory_interact");
    m_Font = lv::core::CFontManager::Instance()->FindFont("font_16");
}

CHudInventory::~CHudInventory() = default;

// Style variant 0 gives look 1, so the normal clip is "game_inventory_1".
s32 CHudInventory::GetLookNumber() const
{
    return CHud::GetStyleVariant(1) + 1;
}

float CHudInventory::GetMainClipHeight() const
{
    return m_MainClip->GetRectSize().Y;
}

// A mode set before the HUD was attached, for example by Load, gets its look here, once the HUD
// and the scene stack are known.
void CHudInventory::Attach(CHud* hud, CHudCursorItem* cursorItem, CSceneStack* sceneStack)
{
    m_Hud = hud;
    m_CursorItem = cursorItem;
    m_SceneStack = sceneStack;
    if (m_Mode != kModeNormal)
        ApplyModeLook();
}

// The name is built in a 48-character buffer, and snprintf truncates a longer one.
void CHudInventory::LoadMainClip(const char* base, bool withLook)
{
    char name[48];
    if (withLook)
        std::snprintf(name, sizeof(name), "%s%d", base, GetLookNumber());
    else
        std::snprintf(name, sizeof(name), "%s", base);
    m_MainClip->Load(name, true);
}

// Picks the clip and the panel state for the mode. Both search modes force the panel open at its
// base position. Normal mode reloads the skins and lowers the panel to its strip. Interactive mode
// reopens the panel, keeping the pinned flag.
void CHudInventory::ApplyModeLook()
{
    switch (m_Mode) {
    case kModeActionSearch:
        m_State = kOpen;
        LoadMainClip("game_inventory_action_hog_", true);
        m_MainClip->SetPosition(m_BasePosition);
        break;
    case kModeTextSearch:
        m_State = kOpen;
        LoadMainClip("game_inventory_text_hog_", true);
        m_MainClip->SetPosition(m_BasePosition);
        RefreshTextSearchLabels();
        break;
    default:
        LoadMainClip("game_inventory_", true);
        m_BackClip->Load("game_inventory_back", true);
        // The panel first goes to its base position. Normal mode then moves it down by the panel
        // height less the strip height, which is the closed position that Open and Close slide
        // from and to.
        MoveClips(m_BasePosition, -1);
        // An interactive mode that finds the panel closed slides it open. Any other state is set
        // straight to open, which also ends a slide in progress.
        if (m_Mode == kModeInteractive) {
            if (m_State == kClosed)
                Open(m_Pinned);
            else
                m_State = kOpen;
        } else {
            m_State = kClosed;
            MoveClips(CVector2(m_BasePosition.X, m_BasePosition.Y + m_PanelHeight - kStripHeight), -1);
        }
        break;
    }
    m_MainClip->Update();
}

// Fills the clip's "quest_info" text with the task string and its "object_count" text with string
// 84 followed by the remaining count. With no current text search only the clip update runs.
void CHudInventory::RefreshTextSearchLabels()
{
    const CTextSearch* search = m_CurrentText >= 0 ? &m_TextSearches[m_CurrentText] : nullptr;
    if (search) {
        // The task text is read again from the search's "Text_hog_" group.
        s32 textId = search->TextId;
        if (qe::CScene* scene = FindSearchScene(search->Scene.GetText()))
            for (qe::CSceneObject* object : scene->GetObjects())
                if (object->GetType() == qe::CSceneObject::kTypeGroup && std::strstr(object->GetNameCStr(), "Text_hog_")) {
                    s32 count = 0;
                    // A malformed group name resets the id to 0, because the parser clears its
                    // outputs before it checks the name.
                    ParseTextHogName(object->GetNameCStr(), &count, &textId);
                    break;
                }
        lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
        if (auto* info = dynamic_cast<lv::misc::anim::CTextObject*>(m_MainClip->FindObject("quest_info"))) {
            const WChar* text = strings.GetString(textId);
            info->SetText(text ? WString(text) : WString());
        }
        if (auto* count = dynamic_cast<lv::misc::anim::CTextObject*>(m_MainClip->FindObject("object_count"))) {
            const WChar* label = strings.GetString(84);
            WString text = label ? WString(label) : WString();
            text.push_back(u' ');
            // Digits are pushed one by one as wide characters, so a count of 7 shows as the label,
            // a space and "7".
            for (const char c : std::to_string(search->Remaining))
                text.push_back(static_cast<WChar>(c));
            count->SetText(text);
        }
    }
    m_MainClip->Update();
}

// An empty or null name finds no scene. The quest comes from the main view's scene when there is
// one, else from the scene stack.
qe::CScene* CHudInventory::FindSearchScene(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    qe::CQuest* quest = nullptr;
    if (m_SceneStack) {
        qe::CSceneView* view = m_SceneStack->GetMainView();
        quest = view && view->GetScene() ? view->GetScene()->GetQuest() : m_SceneStack->GetQuest();
    }
    return quest ? quest->FindScene(name) : nullptr;
}

// Switches the panel between normal, text search and action search. A search that cannot start
// leaves the panel in normal mode. The game save is requested in every case.
void CHudInventory::SetMode(s32 mode, const char* sceneName)
{
    // Flights point into the current cells or entries, and the mode change switches which array
    // GetDrawableCells returns, so every flight lands first.
    LandFlyingItems();
    const CFixedString name(sceneName ? sceneName : "");
    if (mode != kModeNormal) {
        // A search needs its scene and a slot; without them the panel stays in the normal mode.
        qe::CScene* scene = FindSearchScene(sceneName);
        const bool text = mode == kModeTextSearch;
        if (!scene) {
            lv::core::CLog::Instance().Print(kInventoryChannel, 2, "Inventory search: scene '%s' is not in the quest.",
                                             name.GetText());
            mode = kModeNormal;
        } else if (!(text ? StartTextSearch(name, scene) : StartActionSearch(name, scene))) {
            lv::core::CLog::Instance().Print(kInventoryChannel, 2,
                                             "Inventory search: no free %s search for scene '%s' (three are open).",
                                             text ? "text" : "action", name.GetText());
            mode = kModeNormal;
        }
    }
    // Normal mode drops the keys panel and the interactive selection.
    if (mode == kModeNormal) {
        m_Mode = kModeNormal;
        CloseKeysPanel();
        m_SelectedInteractive = -1;
    } else if (mode == kModeTextSearch) {
        m_Mode = kModeTextSearch;
        m_State = kOpen;
        MoveClips(m_BasePosition, -1);
    } else {
        m_Mode = kModeActionSearch;
        m_State = kOpen;
        // Only the action search reloads the back clip before it moves to the base position.
        m_BackClip->Load("game_inventory_back", true);
        MoveClips(m_BasePosition, -1);
    }
    CHud::RequestGameSave();
    ApplyModeLook();
}

// Reads "Text_hog_<tag>_<count>_<text id>". "Text_hog_a_5_300" gives count 5 and id 300.
// "Text_hog_a_5" has a single underscore after the prefix and is refused. Both outputs are zeroed
// before any check, so a refusal leaves count 0 and id 0.
bool CHudInventory::ParseTextHogName(const char* name, s32* count, s32* textId)
{
    *count = 0;
    *textId = 0;
    const char* found = name ? std::strstr(name, "Text_hog_") : nullptr;
    if (!found)
        return false;
    // The count lies between the first and the last underscore after the prefix.
    const char* rest = found + 9;
    const char* first = std::strchr(rest, '_');
    const char* last = std::strrchr(rest, '_');
    if (!first || first == last) {
        lv::core::CLog::Instance().Print(kInventoryChannel, 2,
                                         "Text search group '%s' is not named Text_hog_<tag>_<count>_<text id>.", name);
        return false;
    }
    const long parsed = std::strtol(first + 1, nullptr, 10);
    // A count above kMaxTextSearchCount is logged and then clamped to it.
    if (parsed > kMaxTextSearchCount) {
        lv::core::CLog::Instance().Print(kInventoryChannel, 2, "Text search group '%s' counts more than %d names; %d are counted.",
                                         name, kMaxTextSearchCount, kMaxTextSearchCount);
    }
    *count = static_cast<s32>(std::min<long>(parsed, kMaxTextSearchCount));
    *textId = static_cast<s32>(std::strtol(last + 1, nullptr, 10));
    return true;
}

// Reads "scenes: <name> <name> <name> <n> <n> <n>" and returns how many fields past the three
// names sscanf filled. All six fields give 3. Three names and no numbers give 0. A null or empty
// text gives EOF, counted as 0, so the result is -3. Names that were not read stay empty.
s32 CHudInventory::ParseSceneList(const WChar* text, CFixedString names[3], s32 numbers[3])
{
    std::string narrow;
    for (const WChar* c = text; c && *c; ++c)
        narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    char first[kSceneListNameLength + 1] = {}, second[kSceneListNameLength + 1] = {},
         third[kSceneListNameLength + 1] = {};
    s32 a = 0, b = 0, c = 0;
    const int read = std::sscanf(narrow.c_str(), "scenes: %87s %87s %87s %d %d %d", first, second, third, &a, &b, &c);
    names[0] = CFixedString(first);
    names[1] = CFixedString(second);
    names[2] = CFixedString(third);
    numbers[0] = a;
    numbers[1] = b;
    numbers[2] = c;
    return (read < 0 ? 0 : read) - 3;
}

// An open search of the same scene, one with names left, becomes current again. Otherwise the
// first slot with a zero count is reset and takes the scene. False only when no slot is free.
bool CHudInventory::StartTextSearch(const CFixedString& name, qe::CScene* scene)
{
    for (s32 i = 0; i < kSearchSlots; ++i)
        if (m_TextSearches[i].Remaining > 0 && m_TextSearches[i].Scene == name) {
            m_CurrentText = i;
            return true;
        }
    m_CurrentText = -1;
    for (s32 i = 0; i < kSearchSlots && m_CurrentText < 0; ++i)
        if (m_TextSearches[i].Remaining == 0)
            m_CurrentText = i;
    if (m_CurrentText < 0)
        return false;
    CTextSearch& search = m_TextSearches[m_CurrentText];
    search = CTextSearch();
    search.Scene = name;
    // With no scene the slot is named but keeps a zero count, so it still counts as free.
    if (!scene)
        return true;
    // Only the first "Text_hog_" group sets the count and the text id. A scene without one leaves
    // the count at 0.
    for (qe::CSceneObject* object : scene->GetObjects()) {
        if (object->GetType() != qe::CSceneObject::kTypeGroup || !std::strstr(object->GetNameCStr(), "Text_hog_"))
            continue;
        ParseTextHogName(object->GetNameCStr(), &search.Remaining, &search.TextId);
        break;
    }
    return true;
}

// While a search is current, the last slot already holding this scene becomes current. Otherwise
// the first slot with an empty scene is reset and filled from the scene's "Action_hog" groups.
// False only when no slot is free.
bool CHudInventory::StartActionSearch(const CFixedString& name, qe::CScene* scene)
{
    if (m_CurrentAction >= 0) {
        m_CurrentAction = -1;
        for (s32 i = 0; i < kSearchSlots; ++i)
            if (!m_ActionSearches[i].Scene.IsEmpty() && m_ActionSearches[i].Scene == name)
                m_CurrentAction = i;
    }
    if (m_CurrentAction < 0) {
        for (s32 i = 0; i < kSearchSlots && m_CurrentAction < 0; ++i)
            if (m_ActionSearches[i].Scene.IsEmpty())
                m_CurrentAction = i;
        if (m_CurrentAction < 0)
            return false;
        CActionSearch& search = m_ActionSearches[m_CurrentAction];
        search = CActionSearch();
        if (scene)
            for (qe::CSceneObject* object : scene->GetObjects()) {
                if (object->GetType() != qe::CSceneObject::kTypeGroup || !std::strstr(object->GetNameCStr(), "Action_hog"))
                    continue;
                // At most kCellCount entries are kept, and later groups are logged and skipped.
                if (search.EntryCount >= kCellCount) {
                    lv::core::CLog::Instance().Print(kInventoryChannel, 2,
                                                     "Action search '%s': more than %d Action_hog groups, '%s' is left out.",
                                                     name.GetText(), kCellCount, object->GetNameCStr());
                    continue;
                }
                CCell& entry = search.Entries[search.EntryCount++];
                entry.Object = object;
                entry.Name = object->GetName();
                // Each entry keeps the group, its name, its "__inv" image as the found look and
                // its "outline" image.
                entry.Found = object->FindChildImage(CFixedString("__inv"));
                entry.Outline = object->FindChildImage(CFixedString("outline"));
                // A hidden found image, one not found yet, shows the outline. Otherwise the found
                // image shows, and it may be null.
                entry.Shown = entry.Found && entry.Found->HasFlags(qe::CSceneObject::kHidden) ? entry.Outline : entry.Found;
            }
    }
    // The name is set last for both the reused and the new slot. A non-empty scene marks the slot
    // taken for the free-slot search, GetCurrentAction's users and Save.
    m_ActionSearches[m_CurrentAction].Scene = name;
    return true;
}

CHudInventory::CActionSearch* CHudInventory::GetCurrentAction()
{
    return m_CurrentAction >= 0 ? &m_ActionSearches[m_CurrentAction] : nullptr;
}

// An entry counts as shown when its found image or its outline is visible.
bool CHudInventory::IsEntryShown(const CCell& entry) const
{
    return (entry.Found && !entry.Found->HasFlags(qe::CSceneObject::kHidden)) ||
           (entry.Outline && !entry.Outline->HasFlags(qe::CSceneObject::kHidden));
}

// An action search yields its entries. Every other mode yields all kCellCount fixed cells, empty
// ones included, and Draw skips them for a text search.
CHudInventory::CCell* CHudInventory::GetDrawableCells(s32* count)
{
    if (m_Mode == kModeActionSearch) {
        CActionSearch* search = GetCurrentAction();
        *count = search ? search->EntryCount : 0;
        return search ? search->Entries : nullptr;
    }
    *count = kCellCount;
    return m_Cells;
}

// Ends the running search. A text search frees its slot by zeroing the count. An action search
// hides both images of every entry and empties the slot. The panel then returns to normal mode and
// its look.
void CHudInventory::FinishHogMode(qe::CSceneObject* reward, const char* nextScene)
{
    if (m_Mode == kModeTextSearch && m_CurrentText >= 0) {
        m_TextSearches[m_CurrentText].Remaining = 0;
        m_CurrentText = -1;
    }
    if (m_Mode == kModeActionSearch) {
        if (CActionSearch* search = GetCurrentAction()) {
            for (s32 i = 0; i < search->EntryCount; ++i) {
                CCell& entry = search->Entries[i];
                if (entry.Found)
                    entry.Found->AddFlags(qe::CSceneObject::kHidden);
                if (entry.Outline)
                    entry.Outline->AddFlags(qe::CSceneObject::kHidden);
                entry = CCell();
            }
            search->EntryCount = 0;
            search->Scene.Clear();
        }
        m_CurrentAction = -1;
    }
    // Normal mode is set before AddItem, because in a search mode AddItem would not put the reward
    // into the cells.
    m_Mode = kModeNormal;
    CloseKeysPanel();
    ApplyModeLook();
    if (!reward)
        return;
    AddItem(reward, true);
    // The reward's path and the next scene are kept, and saved, so Load can show the same popup
    // again.
    reward->GetPath(m_FinishedObjectPath);
    m_FinishedScene = CFixedString(nextScene ? nextScene : "");
    if (!m_Hud)
        return;
    // With a HUD the panel closes, the next scene waits, and the popup shows the reward's "__inv"
    // image, or the reward itself when that is an image, before the popup mode is pushed.
    m_Hud->GetHint().Reset();
    Close();
    m_Hud->SetPendingScene(m_FinishedScene);
    qe::CSceneObject* icon = reward->GetType() == qe::CSceneObject::kTypeGroup
                                 ? reward->FindChild(CFixedString("__inv"))
                                 : reward;
    m_Hud->SetPopupIcon(icon && icon->GetType() == qe::CSceneObject::kTypeImage
                            ? static_cast<qe::CImageObject*>(icon)->GetImage()
                            : nullptr);
    m_Hud->PushMode(CHud::kModePopup);
}

void CHudInventory::DecrementTextHogCount()
{
    // A search with nothing left to find counts no further (a scene without the group gives one).
    if (m_CurrentText < 0 || m_TextSearches[m_CurrentText].Remaining <= 0)
        return;
    --m_TextSearches[m_CurrentText].Remaining;
    RefreshTextSearchLabels();
    // A search whose count ran out is over, as a finished one is: its slot is free and none is
    // current (the saved game has no index for a free slot).
    if (m_TextSearches[m_CurrentText].Remaining == 0)
        m_CurrentText = -1;
}

// Opening twice does nothing. The keys clip is centred on the screen, and Draw centres it again on
// every frame.
void CHudInventory::OpenKeysPanel()
{
    if (m_KeysClip)
        return;
    m_KeysClip = std::make_unique<CClip>();
    m_KeysClip->Load("keys_clip", true);
    const CPoint2i screen = CHud::GetScreenSize();
    m_KeysClip->SetPosition(CVector2(static_cast<float>(screen.X) / 2, static_cast<float>(screen.Y) / 2));
    m_KeysClip->Update();
    lv::sound::GetAudioManager().Play("locations_park_m05_arch_key_apply");
}

// After this FindKey returns null, and the selected key is forgotten.
void CHudInventory::CloseKeysPanel()
{
    m_SelectedKey = -1;
    m_KeysClip.reset();
}

// A negative time moves the clips but leaves their timelines where they are.
void CHudInventory::MoveClips(const CVector2& position, float time)
{
    m_MainClip->SetPosition(position);
    m_BackClip->SetPosition(position);
    if (time >= 0) {
        m_MainClip->SetTime(static_cast<s32>(time));
        m_BackClip->SetTime(static_cast<s32>(time));
    }
}

// Centres the panel horizontally, with the base Y half a clip height above the screen bottom. On a
// 1024 by 768 screen with a 150-pixel clip, the base is (512, 693). The clips go to the closed
// position below it, and modes other than normal are reapplied.
void CHudInventory::Layout()
{
    m_Hover = false;
    const CPoint2i screen = CHud::GetScreenSize();
    m_BasePosition =
        CVector2(static_cast<float>(screen.X) / 2, static_cast<float>(screen.Y) - GetMainClipHeight() / 2);
    MoveClips(CVector2(m_BasePosition.X, m_BasePosition.Y + m_PanelHeight - kStripHeight), -1);
    if (m_Mode != kModeNormal)
        ApplyModeLook();
}

void CHudInventory::ReloadSkin()
{
    char name[40];
    std::snprintf(name, sizeof(name), "game_inventory_%d", GetLookNumber());
    const CVector2 position = m_MainClip->GetPosition();
    m_MainClip->Load(name, true);
    m_MainClip->SetPosition(position);
    m_BackClip->Load("game_inventory_back", true);
    // The back stays with the strip wherever the panel stands: the map's mode reloads the skins
    // without the layout that would lower it again, and a back left raised over the lowered strip
    // shows the panel half open until the next layout.
    m_BackClip->SetPosition(position);
    if (m_Mode != kModeNormal)
        ApplyModeLook();
}

// Clears the items, flights, flags, keys panel and mode for a new level.
void CHudInventory::ResetForLevel()
{
    m_State = kClosed;
    m_ItemCount = 0;
    for (CCell& cell : m_Cells)
        cell = CCell();
    for (CFlight& flight : m_Flights)
        flight = CFlight();
    m_Disabled = false;
    m_Pinned = false;
    m_Hover = false;
    m_KeepVisible = false;
    m_KeepVisibleIndex = -1;
    m_Mode = kModeNormal;
    m_SelectedKey = -1;
    m_SelectedInteractive = -1;
    m_KeysClip.reset();
    // Text searches outlive a level; the current action search does not.
    if (CActionSearch* search = GetCurrentAction())
        *search = CActionSearch();
    m_CurrentAction = -1;
}

CVector2 CHudInventory::GetOrigin() const
{
    return m_MainClip->GetPosition();
}

// An open panel is hit in a 600-pixel-wide rectangle centred on the clip, panel-height tall from
// half a clip above the base. A closed one is hit only in its strip, starting 30 pixels above the
// clip's lower edge. While sliding nothing is hit. Left and top edges are inside, right and bottom
// edges are not.
bool CHudInventory::HitTestPanel(const CVector2& point) const
{
    const CVector2 origin = GetOrigin();
    const float clipHeight = GetMainClipHeight();
    CFloatRect rect;
    if (m_State == kOpen)
        rect = CFloatRect(origin.X - 300, m_BasePosition.Y - clipHeight / 2, 600, m_PanelHeight);
    else if (m_State == kClosed)
        rect = CFloatRect(origin.X - 300, m_BasePosition.Y + clipHeight / 2 - 30, 600, kStripHeight);
    else
        return false;
    return point.X >= rect.X && point.X < rect.X + rect.Width && point.Y >= rect.Y && point.Y < rect.Y + rect.Height;
}

// The slide always starts from the closed position, so an Open during a close starts again from
// the bottom. An open panel only takes the new pinned flag.
void CHudInventory::Open(bool pinned)
{
    if (m_State != kOpen) {
        lv::sound::GetAudioManager().Play("gui_inv_show_hide");
        m_State = kOpening;
        m_SlideStart = CVector2(m_BasePosition.X, m_BasePosition.Y + m_PanelHeight - kStripHeight);
        m_SlideStartY = m_SlideStart.Y;
        m_SlideEndY = m_BasePosition.Y;
        m_SlideStartTime = CHud::GetClock().GetTime();
    }
    m_Pinned = pinned;
}

// Leaving interactive mode happens first, even for a panel that is already closed. The pin is
// always dropped.
void CHudInventory::Close()
{
    if (m_Mode == kModeInteractive) {
        // The keys ring's pointers in its scene go with the panel.
        const CCell* selected =
            m_SelectedInteractive >= 0 && m_SelectedInteractive < kCellCount ? &m_Cells[m_SelectedInteractive] : nullptr;
        qe::CSceneView* top = CHud::GetTopView(m_SceneStack);
        if (selected && IsKeysRing(*selected) && top && top->GetScene())
            for (const char* name : {"anim_pointer", "anim_key_1", "anim_key_2", "anim_key_3", "anim_key_4"}) {
                qe::CSceneObject* object = top->GetScene()->FindObject(name);
                if (object && object->GetType() == qe::CSceneObject::kTypeClip)
                    object->AddFlags(qe::CSceneObject::kHidden);
            }
        m_Mode = kModeNormal;
        CloseKeysPanel();
    }
    m_Pinned = false;
    if (m_State == kClosed)
        return;
    lv::sound::GetAudioManager().Play("gui_inv_show_hide");
    m_State = kClosing;
    m_SlideStart = m_BasePosition;
    m_SlideStartY = m_BasePosition.Y;
    m_SlideEndY = m_BasePosition.Y + m_PanelHeight - kStripHeight;
    m_SlideStartTime = CHud::GetClock().GetTime();
}

// Runs every frame. It advances the slide, the key and close delays and the scroll, moves the
// flights, updates the cells' objects, and drops the hover when the pointer has moved.
void CHudInventory::Update()
{
    if (m_State == kUnavailable)
        return;
    lv::core::CTimeSystem& clock = CHud::GetClock();
    const s32 delta = clock.GetFrameDelta();

    if (m_State == kClosing || m_State == kOpening) {
        // Example: 150 ms into a 300 ms slide, t is 0.5, the clips stand halfway and their
        // timelines are at 500.
        const float t = static_cast<float>(clock.GetTime() - m_SlideStartTime) / kSlideTime;
        if (t < 1) {
            MoveClips(CVector2(m_BasePosition.X, m_SlideStartY + (m_SlideEndY - m_SlideStartY) * t), t * 1000);
        } else if (m_State == kClosing) {
            MoveClips(CVector2(m_BasePosition.X, m_BasePosition.Y + m_PanelHeight - kStripHeight), 1000);
            m_State = kClosed;
        } else {
            MoveClips(m_BasePosition, 1000);
            m_State = kOpen;
        }
    }

    // The delay added by AddInputDelay counts down. When it falls below 1, keys 1 to 4 of the keys
    // panel are active again.
    if (m_KeyDelay > 0) {
        m_KeyDelay -= delta;
        if (m_KeyDelay < 1) {
            // A dropped key shows in the panel again.
            m_KeyDelay = 0;
            for (s32 k = 1; k <= 4; ++k)
                if (lv::misc::anim::CClipObject* key = FindKey(k))
                    key->SetActive(true);
        }
    }

    const s32 shown = GetShownCount();
    // From six shown cells on, the strip scrolls with the pointer's offset from the base X,
    // clamped to 245 either way. A pointer 245 or more to the left gives offset 0. One 245 or more
    // to the right gives minus the shown width less 490. Positions between scale linearly.
    if (shown >= 6) {
        const float d = std::clamp(m_BasePosition.X - m_LastPointer.X, -245.0f, 245.0f);
        // A saved text search may count any number of names left: the strip's width is
        // worked out in floating point so a large count cannot overflow.
        m_ScrollOffset = (d - 245) * (static_cast<float>(shown) * kCellWidth - 490) / 490;
        // A kept-visible cell overrides the pointer scroll. The keep time only counts down while
        // six or more cells show, and when it runs out the panel is unpinned.
        if (m_KeepVisible && m_KeepVisibleIndex != -1)
            ScrollTo(m_KeepVisibleIndex);
        if (m_KeepVisible && m_KeepVisibleTime > 0) {
            m_KeepVisibleTime -= delta;
            if (m_KeepVisibleTime <= 0) {
                m_Pinned = false;
                m_KeepVisible = false;
            }
        }
    } else {
        m_ScrollOffset = 0;
    }

    // The delay set by OnMouseMove ends in Close, unless a move back over the panel zeroed it
    // first.
    if (m_CloseDelay > 0) {
        m_CloseDelay -= delta;
        if (m_CloseDelay < 1) {
            m_CloseDelay = 0;
            Close();
        }
    }

    // The frame time is capped at 100 ms, so a long frame cannot move a flight more than 70
    // pixels.
    const float step = static_cast<float>(std::min(delta, 100)) / 1000 * kFlightSpeed;
    CActionSearch* search = m_Mode == kModeActionSearch ? GetCurrentAction() : nullptr;
    for (CFlight& flight : m_Flights) {
        if (!flight.Object)
            continue;
        s32 cell = 0;
        s32 place = 0;
        CCell* entry = nullptr;
        if (search) {
            // Entries aim at their running place among the entries shown.
            for (s32 i = 0; i < search->EntryCount && !entry; ++i) {
                if (search->Entries[i].Object == flight.Object)
                    entry = &search->Entries[i];
                else if (IsEntryShown(search->Entries[i]))
                    ++place;
            }
            cell = kCellCount;
        } else {
            // An object not in the cells leaves cell and place at kCellCount, so its flight aims
            // at the last position.
            while (cell < kCellCount && m_Cells[cell].Object != flight.Object)
                ++cell;
            place = cell;
        }
        // Places 0 to 4 aim at -200 plus one cell width per place from the base X, matching Draw's
        // x with no scroll. Every later place aims at 205, the right end.
        const float dx = place >= 5 ? 205.0f : static_cast<float>(-200 + kCellWidth * place);
        const CVector2 target(m_BasePosition.X + dx, m_BasePosition.Y);
        const float ex = target.X - flight.Position.X, ey = target.Y - flight.Position.Y;
        const float distance = std::sqrt(ex * ex + ey * ey);
        // A flight within one step of its target lands. The cell or entry may then show, and the
        // flight slot is freed. Otherwise the flight moves one step along the unit vector to the
        // target.
        if (distance < step) {
            if (cell < kCellCount)
                m_Cells[cell].InFlight = false;
            if (entry)
                entry->InFlight = false;
            flight.Object = nullptr;
        } else {
            flight.Position = CVector2(flight.Position.X + ex / distance * step, flight.Position.Y + ey / distance * step);
        }
    }

    // Cell objects are updated only in normal mode, and entries only in an action search.
    if (m_Mode == kModeNormal)
        for (u32 i = 0; i < m_ItemCount; ++i)
            if (m_Cells[i].Object)
                m_Cells[i].Object->Update();
    if (search)
        for (s32 i = 0; i < search->EntryCount; ++i)
            if (search->Entries[i].Object)
                search->Entries[i].Object->Update();

    // Moves arrive in whole design pixels: the system pointer is compared as a move there would
    // arrive, else in a window scaled to its screen the hover would go at the next frame.
    const CVector2 pointer = CHud::GetDispatchedPointer();
    if (pointer.X != m_LastPointer.X || pointer.Y != m_LastPointer.Y)
        m_Hover = false;
}

// Shifts the scroll so the cell's centre stays within 200 pixels of the origin. A centre at 260
// lowers the offset by 60, and one at -230 raises it by 30.
void CHudInventory::ScrollTo(s32 index)
{
    m_KeepVisibleIndex = index;
    const float centre = static_cast<float>(index * kCellWidth - 200) + m_ScrollOffset;
    if (centre > 200)
        m_ScrollOffset -= centre - 200;
    else if (centre < -200)
        m_ScrollOffset += -200 - centre;
}

// The cell's centre as Draw places it: x from the cell index, cell width and scroll, y 30 below
// the origin.
CVector2 CHudInventory::GetCellScreenPosition(s32 index) const
{
    const CVector2 origin = GetOrigin();
    return CVector2(origin.X + static_cast<float>(index * kCellWidth - 200) + m_ScrollOffset, origin.Y + 30);
}

// Only cells that are shown and not in flight take a place. k counts those places, each a square
// one cell width wide starting 245 left of the origin and 25 above it. The array index of the hit
// cell is returned, not its place.
CHudInventory::CCell* CHudInventory::FindDrawableCell(const CVector2& point, s32* index)
{
    const CVector2 origin = GetOrigin();
    s32 count = 0;
    CCell* cells = GetDrawableCells(&count);
    s32 k = 0;
    for (s32 i = 0; i < count; ++i) {
        CCell& cell = cells[i];
        if (cell.InFlight || (m_Mode == kModeActionSearch ? !IsEntryShown(cell) : !cell.Shown))
            continue;
        const float left = origin.X - 245 + static_cast<float>(k * kCellWidth) + m_ScrollOffset;
        const float top = origin.Y - 25;
        if (point.X >= left && point.X < left + kCellWidth && point.Y >= top && point.Y < top + kCellWidth) {
            if (index)
                *index = i;
            return &cell;
        }
        ++k;
    }
    return nullptr;
}

// Records the pointer for the scroll and the tooltip, and drops the hover until a cell is found
// again. The result tells the caller whether the pointer is over the panel.
bool CHudInventory::OnMouseMove(const CVector2& point)
{
    m_Hover = false;
    m_LastPointer = point;
    if (m_State == kUnavailable || m_Disabled || m_Mode == kModeTextSearch)
        return false;
    const bool over = HitTestPanel(point);
    if (m_Mode == kModeActionSearch && !over)
        return false;
    if (m_Mode == kModeNormal) {
        // Leaving an open, unpinned panel starts the close delay once. A pinned panel stays open.
        if (m_State == kOpen && !over && m_CloseDelay <= 0) {
            if (!m_Pinned)
                m_CloseDelay = kCloseDelay;
            return false;
        }
        // Entering a panel that is closed or sliding opens it unpinned, so a move back over a
        // closing panel reopens it.
        if (over && m_State != kOpen) {
            m_CloseDelay = 0;
            Open(false);
            return true;
        }
        if (over)
            m_CloseDelay = 0;
    } else if (m_Mode == kModeInteractive) {
        // Keys on the keys panel take the hover before the cells do.
        if (m_KeysClip && !IsCarrying() && OnKeysPanelPoint(point, false))
            return true;
        if (m_State != kOpen) {
            Open(false);
            return true;
        }
    }
    if (!IsCarrying()) {
        s32 index = -1;
        CCell* cell = FindDrawableCell(point, &index);
        const CVector2 origin = GetOrigin();
        if (cell) {
            s32 count = 0;
            const CCell* cells = GetDrawableCells(&count);
            s32 k = 0;
            // The cell's place is counted again as FindDrawableCell counts it. Only a cell whose
            // left edge starts inside the visible 490-pixel window gets the hand cursor and the
            // hover.
            for (s32 i = 0; i < index; ++i)
                k += !cells[i].InFlight && (m_Mode == kModeActionSearch ? IsEntryShown(cells[i]) : cells[i].Shown != nullptr);
            const float left = origin.X - 245 + static_cast<float>(k * kCellWidth) + m_ScrollOffset;
            if (left < origin.X + 245) {
                lv::gui::CCursorManager::Instance().SetCursor(kInventoryHandCursor);
                m_Hover = true;
                m_HoveredIndex = index;
            }
        }
    }
    return over;
}

// Clicks count only on an open, enabled panel outside a text search. A true result means the click
// was used.
bool CHudInventory::OnClick(const CVector2& point)
{
    if (m_State != kOpen || m_Disabled || m_Mode == kModeTextSearch)
        return false;
    if (m_Mode == kModeInteractive) {
        // While the key delay runs, interactive clicks are ignored, so a dropped key cannot be
        // taken again at once.
        if (m_KeyDelay > 0)
            return false;
        if (m_KeysClip && !IsCarrying() && OnKeysPanelPoint(point, true))
            return true;
    }
    s32 index = -1;
    CCell* cell = FindDrawableCell(point, &index);
    if (!cell)
        return false;
    if (m_Mode == kModeActionSearch) {
        // An action-search entry can be taken only once its found image shows, and a click on an
        // outline is still used.
        if (cell->Found && !cell->Found->HasFlags(qe::CSceneObject::kHidden))
            OnCellClicked(cell, true);
        return true;
    }
    // A composite with fewer than four parts cannot be taken, and the bubble says string 512.
    if (cell->Kind == kKindComposite && cell->Count < 4) {
        if (m_Hud)
            m_Hud->GetSpeechBubble().SayStringId(512);
        return true;
    }
    if (cell->Kind == kKindInteractive)
        return OnInteractiveClick(cell, index);
    OnCellClicked(cell, true);
    return true;
}

// A cell is the keys ring when its shown object's name is a positive number. The same number is
// the string id of its scene list.
bool CHudInventory::IsKeysRing(const CCell& cell) const
{
    return NameNumber(cell.Shown) > 0;
}

// Returns how many of the listed numbers were read, capped at 3, and not how many names were. A
// list with names but no numbers gives 0.
s32 CHudInventory::GetRingScenes(const CCell& cell, CFixedString names[3]) const
{
    const s32 id = NameNumber(cell.Shown);
    if (id <= 0)
        return 0;
    s32 numbers[3];
    return std::min(ParseSceneList(lv::core::CStringTable::Instance().GetString(id), names, numbers), 3);
}

bool CHudInventory::IsTopMiniscene() const
{
    return m_SceneStack && m_SceneStack->GetTopMinisceneView() != nullptr;
}

// The scene is the one named by the cell's Name. If it has a "close_over" image and a miniscene is
// on top, that miniscene is closed first. The map location, hint and symbol counter then follow
// the new scene.
void CHudInventory::OpenInteractiveScene(const CCell& cell)
{
    if (!m_SceneStack)
        return;
    qe::CQuest* quest = m_SceneStack->GetQuest();
    qe::CScene* scene = quest ? quest->FindScene(cell.Name.GetText()) : nullptr;
    qe::CSceneObject* closeOver = scene ? scene->FindObject("close_over") : nullptr;
    if (closeOver && closeOver->GetType() == qe::CSceneObject::kTypeImage && IsTopMiniscene())
        m_SceneStack->CloseSceneView(m_SceneStack->GetTopView()->GetScene());
    if (CGameWindow* window = CHud::GetGameWindow())
        window->SetPopupClipping(false);
    m_SceneStack->OpenScene(cell.Name.GetText());
    if (m_Hud) {
        m_Hud->GetMap().SetCurrentLocation(cell.Name.GetText());
        m_Hud->GetHint().Reset();
        m_Hud->GetSymbolCounter().Reset();
    }
}

// The first click on an interactive cell selects it and enters interactive mode. A keys ring whose
// list names the top scene, with at least two entries listed, opens the keys panel there; any
// other cell opens its scene.
bool CHudInventory::OnInteractiveClick(CCell* cell, s32 index)
{
    if (m_Mode != kModeInteractive) {
        m_SelectedInteractive = index;
        m_Mode = kModeInteractive;
        // The keys ring opens its panel of keys in the scenes its text names.
        CFixedString names[3];
        const s32 listed = GetRingScenes(*cell, names);
        bool ringScene = false;
        qe::CSceneView* top = CHud::GetTopView(m_SceneStack);
        if (listed > 1 && top && top->GetScene())
            for (s32 i = 0; i < listed; ++i)
                ringScene = ringScene || names[i] == top->GetScene()->GetName();
        if (ringScene)
            OpenKeysPanel();
        else
            OpenInteractiveScene(*cell);
        // Every click on an item that is no group takes it.
        if (cell->Object && cell->Object->GetType() != qe::CSceneObject::kTypeGroup)
            OnCellClicked(cell, false);
        return true;
    }
    // A second click on the selected keys ring closes the keys panel, or the top scene when no
    // panel is open, and returns to normal mode.
    if (index == m_SelectedInteractive && IsKeysRing(*cell)) {
        if (m_KeysClip) {
            m_KeysClip.reset();
            lv::sound::GetAudioManager().Play("locations_park_m05_arch_key_apply");
        } else if (qe::CSceneView* top = CHud::GetTopView(m_SceneStack); top && top->GetScene()) {
            m_SceneStack->CloseSceneView(top->GetScene());
        }
        m_Mode = kModeNormal;
        CloseKeysPanel();
        return true;
    }
    if (m_Hud)
        m_Hud->GetHint().Reset();
    lv::sound::GetAudioManager().Play("gui_window_open_close");
    // Any other click closes the selected cell's scene, closing a miniscene on top of it first. A
    // click on the same cell ends the mode, and a click on another cell selects and opens it.
    if (m_SelectedInteractive >= 0 && m_SceneStack) {
        if (IsTopMiniscene())
            m_SceneStack->CloseSceneView(m_SceneStack->GetTopView()->GetScene());
        m_SceneStack->CloseScene(m_Cells[m_SelectedInteractive].Name.GetText());
    }
    if (index == m_SelectedInteractive) {
        m_Mode = kModeNormal;
        CloseKeysPanel();
        return true;
    }
    m_SelectedInteractive = index;
    OpenInteractiveScene(*cell);
    return true;
}

// Finds "key_1" to "key_4" in the keys clip. There are none without the panel.
lv::misc::anim::CClipObject* CHudInventory::FindKey(s32 k) const
{
    char name[16];
    std::snprintf(name, sizeof(name), "key_%d", k);
    return m_KeysClip ? m_KeysClip->FindObject(name) : nullptr;
}

// Needs the keys clip loaded, which both callers check. The point is turned into scene coordinates
// of the main view, when there is one, before the keys are hit-tested.
bool CHudInventory::OnKeysPanelPoint(const CVector2& point, bool click)
{
    qe::CSceneView* main = m_SceneStack ? m_SceneStack->GetMainView() : nullptr;
    const CVector2 at = main ? main->ViewToScene(point) : point;
    for (s32 k = 1; k <= 4; ++k) {
        lv::misc::anim::CClipObject* key = FindKey(k);
        if (!key || !key->IsVisible() || !key->HitTest(at))
            continue;
        // A hover over a key only sets the hand cursor.
        if (!click) {
            lv::gui::CCursorManager::Instance().SetCursor(kInventoryHandCursor);
            return true;
        }
        // A clicked key takes the quest object "keys/<k>" onto the cursor, shown by its "__inv"
        // child, and goes inactive in the panel until the key delay ends. A missing object is
        // logged, and the click is still used.
        char path[24];
        std::snprintf(path, sizeof(path), "keys/%d", k);
        qe::CQuest* quest = m_SceneStack ? m_SceneStack->GetQuest() : nullptr;
        qe::CSceneObject* object = quest ? quest->FindObjectByPath(path) : nullptr;
        if (!object) {
            lv::core::CLog::Instance().Print(kInventoryChannel, 2, "Keys panel: the quest has no key '%s'.", path);
            return true;
        }
        m_SelectedKey = k;
        if (m_CursorItem) {
            qe::CSceneObject* shown = object->FindChild(CFixedString("__inv"));
            m_CursorItem->Take(object, shown ? shown : object, false);
        }
        key->SetActive(false);
        return true;
    }
    // A point off every key is used only when it falls on the panel's "black" object.
    lv::misc::anim::CClipObject* black = m_KeysClip->FindObject("black");
    return black && black->HitTest(at);
}

// Does nothing without an object or a cursor item, or when the object is already held.
void CHudInventory::OnCellClicked(CCell* cell, bool take)
{
    if (!cell || !cell->Object || !m_CursorItem || m_CursorItem->GetObject() == cell->Object)
        return;
    // Outside a text search, holding an item that belongs to the cells or the entries turns the
    // click into putting it back, and nothing is taken.
    if (m_Mode != kModeTextSearch && IsCarrying()) {
        s32 count = 0;
        const CCell* cells = GetDrawableCells(&count);
        for (s32 i = 0; i < count; ++i)
            if (cells[i].Object && cells[i].Object == m_CursorItem->GetObject()) {
                m_CursorItem->Release();
                return;
            }
        for (const CCell& held : m_Cells)
            if (held.Object && held.Object == m_CursorItem->GetObject()) {
                m_CursorItem->Release();
                return;
            }
    }
    // Taking an item ends any keep-visible request.
    m_KeepVisibleTime = 0;
    m_Pinned = false;
    m_KeepVisible = false;
    // An action entry goes to the cursor with its found image. A group goes with its shown image,
    // and only when take is set. Anything else is its own image.
    if (m_Mode == kModeActionSearch) {
        m_CursorItem->Take(cell->Object, cell->Found, false);
    } else if (cell->Object->GetType() == qe::CSceneObject::kTypeGroup) {
        if (take)
            m_CursorItem->Take(cell->Object, cell->Shown, false);
    } else {
        m_CursorItem->Take(cell->Object, cell->Object, false);
    }
}

// A non-group is its own image, and null stays null. A group without an "__inv" child raises an
// error box and yields null.
qe::CSceneObject* CHudInventory::GetInventoryImage(qe::CSceneObject* object) const
{
    if (!object || object->GetType() != qe::CSceneObject::kTypeGroup)
        return object;
    qe::CSceneObject* child = object->FindChild(CFixedString("__inv"));
    if (!child)
        lv::core::ShowMessageBoxF("Error", "__inv state is not found in group '%s'.", object->GetNameCStr());
    return child;
}

// A clip's position comes from its clip, and a group's from its "__inv" child when it has one. The
// result is turned from scene coordinates into screen coordinates.
CVector2 CHudInventory::GetScreenPosition(qe::CSceneObject* object) const
{
    CVector2 position;
    if (object->GetType() == qe::CSceneObject::kTypeClip)
        position = static_cast<qe::CClipObject*>(object)->GetClip().GetPosition();
    else if (object->GetType() == qe::CSceneObject::kTypeGroup) {
        qe::CSceneObject* image = object->FindChild(CFixedString("__inv"));
        position = image ? image->GetPosition() : object->GetPosition();
    } else
        position = object->GetPosition();
    return CHud::SceneToScreen(m_SceneStack, position);
}

// Flights use kFlightCount slots in turn. A slot still busy is reused: its object lands at once,
// so its cell or entry does not stay hidden behind InFlight.
void CHudInventory::StartFlight(qe::CSceneObject* object, const CVector2& from)
{
    CFlight& flight = m_Flights[m_NextFlight];
    if (flight.Object) {
        for (CCell& landed : m_Cells)
            if (landed.Object == flight.Object)
                landed.InFlight = false;
        if (CActionSearch* search = GetCurrentAction())
            for (s32 i = 0; i < search->EntryCount; ++i)
                if (search->Entries[i].Object == flight.Object)
                    search->Entries[i].InFlight = false;
    }
    flight.Position = from;
    flight.Object = object;
    m_NextFlight = (m_NextFlight + 1) % kFlightCount;
}

// Text searches take no items. An object without a cell is refused with an error box.
void CHudInventory::AddItem(qe::CSceneObject* object, bool animate)
{
    if (!object || m_Mode == kModeTextSearch)
        return;
    if (m_Mode == kModeActionSearch) {
        CActionSearch* search = GetCurrentAction();
        if (!search)
            return;
        // An action search matches the object by name. A match shows the found image, hides the
        // outline and flies from the found image's place. An object that matches no entry is
        // ignored.
        for (s32 i = 0; i < search->EntryCount; ++i) {
            CCell& entry = search->Entries[i];
            if (!(entry.Name == object->GetName()))
                continue;
            if (entry.Found)
                entry.Found->RemoveFlags(qe::CSceneObject::kHidden);
            if (entry.Outline)
                entry.Outline->AddFlags(qe::CSceneObject::kHidden);
            entry.Shown = entry.Found;
            entry.InFlight = animate && entry.Found;
            if (entry.InFlight)
                StartFlight(entry.Object, CHud::SceneToScreen(m_SceneStack, entry.Found->GetPosition()));
            lv::sound::GetAudioManager().Play("gui_add_to_inventory");
            return;
        }
        return;
    }
    if (IsCompositePart(object->GetName())) {
        s32 index = 0;
        // Parts stack into the first cell that is either empty or composite. A part arriving when
        // no such cell exists raises the full-inventory error.
        while (index < kCellCount && m_Cells[index].Object && m_Cells[index].Kind != kKindComposite)
            ++index;
        if (index == kCellCount) {
            lv::core::ShowMessageBoxF("Error", "No free cells left in inventory.");
            return;
        }
        CCell& cell = m_Cells[index];
        const bool wasEmpty = cell.Object == nullptr;
        ++cell.Count;
        qe::CSceneObject* item = object;
        // The fourth part makes the cell the quest's "heart/Details", when the quest has it, and
        // an ordinary cell. Example: parts 1 to 3 show "1/4" to "3/4", and part 4 lands without a
        // flight.
        if (cell.Count >= 4) {
            qe::CSceneView* view = CHud::GetTopView(m_SceneStack);
            qe::CQuest* quest = view && view->GetScene() ? view->GetScene()->GetQuest() : nullptr;
            qe::CSceneObject* details = quest ? quest->FindObjectByPath("heart/Details") : nullptr;
            if (details)
                item = details;
            else
                lv::core::CLog::Instance().Print(kInventoryChannel, 2,
                                                 "The whole composite 'heart/Details' is not in the quest; the last part stays.");
        }
        cell.Object = item;
        cell.Shown = GetInventoryImage(item);
        cell.Kind = cell.Count < 4 ? kKindComposite : kKindOrdinary;
        cell.InFlight = cell.Count < 4 && animate;
        if (cell.InFlight) {
            // Only a group part flies, and the flight starts from that part's own place in the
            // scene.
            if (object->GetType() == qe::CSceneObject::kTypeGroup)
                StartFlight(cell.Object, GetScreenPosition(object));
            else
                cell.InFlight = false;
        }
        // Only the first part of a composite takes an item count.
        if (wasEmpty)
            ++m_ItemCount;
        lv::sound::GetAudioManager().Play("gui_add_to_inventory");
        return;
    }
    s32 index = 0;
    while (index < kCellCount && m_Cells[index].Object)
        ++index;
    if (index == kCellCount) {
        lv::core::ShowMessageBoxF("Error", "No free cells left in inventory.");
        return;
    }
    CCell& cell = m_Cells[index];
    cell = CCell();
    cell.Object = object;
    cell.Shown = GetInventoryImage(object);
    cell.Kind = kKindOrdinary;
    cell.InFlight = animate;
    if (animate)
        StartFlight(object, GetScreenPosition(object));
    ++m_ItemCount;
    lv::sound::GetAudioManager().Play("gui_add_to_inventory");
}

// Always animated. Name holds the scene that a click on the cell opens.
void CHudInventory::AddInteractiveItem(qe::CSceneObject* object, const CFixedString& sceneName)
{
    if (!object)
        return;
    s32 index = 0;
    while (index < kCellCount && m_Cells[index].Object)
        ++index;
    if (index == kCellCount) {
        lv::core::ShowMessageBoxF("Error", "No free cells left in inventory.");
        return;
    }
    CCell& cell = m_Cells[index];
    cell = CCell();
    cell.Object = object;
    cell.Shown = GetInventoryImage(object);
    cell.Kind = kKindInteractive;
    cell.Name = sceneName;
    cell.InFlight = true;
    StartFlight(object, GetScreenPosition(object));
    ++m_ItemCount;
    lv::sound::GetAudioManager().Play("gui_add_to_inventory");
}

void CHudInventory::AddInputDelay(s32 ms)
{
    // A script's delay may be any 32-bit value: the sum is held within the range.
    const s64 sum = static_cast<s64>(m_KeyDelay) + ms;
    m_KeyDelay = static_cast<s32>(std::clamp<s64>(sum, -2147483647 - 1, 2147483647));
}

// In an action search, the entry with the object's name has both images hidden, and it stays among
// the entries. Otherwise the cell holding this exact object is removed.
bool CHudInventory::RemoveItem(qe::CSceneObject* object)
{
    if (!object || m_Mode == kModeTextSearch)
        return false;
    if (m_Mode == kModeActionSearch) {
        CActionSearch* search = GetCurrentAction();
        for (s32 i = 0; search && i < search->EntryCount; ++i) {
            CCell& entry = search->Entries[i];
            if (!(entry.Name == object->GetName()))
                continue;
            if (m_CursorItem && entry.Object && m_CursorItem->GetObject() == entry.Object)
                m_CursorItem->Release();
            if (entry.Found)
                entry.Found->AddFlags(qe::CSceneObject::kHidden);
            if (entry.Outline)
                entry.Outline->AddFlags(qe::CSceneObject::kHidden);
            return true;
        }
        return false;
    }
    s32 index = 0;
    while (index < kCellCount && m_Cells[index].Object != object)
        ++index;
    if (index == kCellCount)
        return false;
    // Removing the selected interactive item also closes its scene and leaves interactive mode.
    if (m_Mode == kModeInteractive && index == m_SelectedInteractive) {
        if (m_Hud)
            m_Hud->GetHint().Reset();
        Close();
        lv::sound::GetAudioManager().Play("gui_window_open_close");
        if (m_SceneStack)
            m_SceneStack->CloseScene(m_Cells[index].Name.GetText());
        m_SelectedInteractive = -1;
        m_Mode = kModeNormal;
        CloseKeysPanel();
    }
    if (m_CursorItem && m_CursorItem->GetObject() == object)
        m_CursorItem->Release();
    // Flights of the object are cancelled.
    for (CFlight& flight : m_Flights)
        if (flight.Object == object)
            flight.Object = nullptr;
    // Later cells shift down one, keeping the items packed from the first cell, which Save,
    // GetCellAt and the item count rely on.
    for (s32 i = index; i + 1 < kCellCount; ++i)
        m_Cells[i] = m_Cells[i + 1];
    m_Cells[kCellCount - 1] = CCell();
    // A selection after the removed cell moves down with it, for example 3 becomes 2 when cell 1
    // goes. A selection of -1 never changes.
    if (m_SelectedInteractive >= index)
        --m_SelectedInteractive;
    if (m_ItemCount > 0)
        --m_ItemCount;
    return true;
}

// Cancels every flight at once. Action entries still in flight show found straight away, since
// their flights will not end them.
void CHudInventory::LandFlyingItems()
{
    for (CFlight& flight : m_Flights)
        flight = CFlight();
    for (CCell& cell : m_Cells)
        cell.InFlight = false;
    if (CActionSearch* search = GetCurrentAction())
        for (s32 i = 0; i < search->EntryCount; ++i) {
            CCell& entry = search->Entries[i];
            if (!entry.InFlight)
                continue;
            entry.InFlight = false;
            if (entry.Found)
                entry.Found->RemoveFlags(qe::CSceneObject::kHidden);
            if (entry.Outline)
                entry.Outline->AddFlags(qe::CSceneObject::kHidden);
        }
}

bool CHudInventory::IsCarrying() const
{
    return m_CursorItem && !m_CursorItem->IsEmpty();
}

void CHudInventory::ReleaseCarried()
{
    if (m_CursorItem)
        m_CursorItem->Release();
}

// A text search gives its remaining count, or -1 with none current. An action search gives its
// visible found images, and other modes give the item count. Update scrolls from six on.
s32 CHudInventory::GetShownCount() const
{
    if (m_Mode == kModeTextSearch)
        return m_CurrentText >= 0 ? m_TextSearches[m_CurrentText].Remaining : -1;
    if (m_Mode == kModeActionSearch) {
        s32 shown = 0;
        if (m_CurrentAction >= 0) {
            const CActionSearch& search = m_ActionSearches[m_CurrentAction];
            for (s32 i = 0; i < search.EntryCount; ++i)
                shown += search.Entries[i].Found && !search.Entries[i].Found->HasFlags(qe::CSceneObject::kHidden);
        }
        return shown;
    }
    return static_cast<s32>(m_ItemCount);
}

// Counts the items, the current action's entries, found or not, and the current text search's
// names left.
s32 CHudInventory::GetHintItemCount() const
{
    s32 count = static_cast<s32>(m_ItemCount);
    if (m_CurrentAction >= 0)
        count += m_ActionSearches[m_CurrentAction].EntryCount;
    if (m_CurrentText >= 0)
        count += m_TextSearches[m_CurrentText].Remaining;
    return count;
}

// The range of indices GetObjectAt takes: the current action's entries first, then the cells.
s32 CHudInventory::GetObjectSlotCount() const
{
    return (m_CurrentAction >= 0 ? m_ActionSearches[m_CurrentAction].EntryCount : 0) + kCellCount;
}

qe::CSceneObject* CHudInventory::GetObjectAt(s32 index) const
{
    const CCell* cell = GetCellAt(index);
    return cell ? cell->Object : nullptr;
}

// With three entries and five items: indices 0 to 2 give the entries, null until found; 3 to 7
// give cells 0 to 4; 8 and up give null. Without a current action, any index below kCellCount
// gives its cell, even an empty one.
const CHudInventory::CCell* CHudInventory::GetCellAt(s32 index) const
{
    if (index < 0)
        return nullptr;
    if (m_CurrentAction >= 0) {
        const CActionSearch& search = m_ActionSearches[m_CurrentAction];
        if (index < search.EntryCount) {
            const CCell& entry = search.Entries[index];
            return entry.Found && !entry.Found->HasFlags(qe::CSceneObject::kHidden) ? &entry : nullptr;
        }
        index -= search.EntryCount;
        if (index >= static_cast<s32>(m_ItemCount))
            return nullptr;
    }
    if (index >= kCellCount)
        return nullptr;
    return &m_Cells[index];
}

// A release clears the keep-visible flag. The time counts down in Update while six or more cells
// show.
void CHudInventory::KeepVisible(bool release, s32 ms)
{
    m_KeepVisible = !release;
    m_KeepVisibleTime = ms;
}

// Forgets the finished search, so a later Load shows no popup for it.
void CHudInventory::ClearFinishedSearch()
{
    m_FinishedObjectPath.Clear();
    m_FinishedScene.Clear();
}

// Only the main clip's alpha changes, and the back clip and the cells keep their own.
void CHudInventory::SetAlpha(u16 alpha)
{
    CColor colour = m_MainClip->GetColor();
    colour.A = static_cast<s16>(alpha);
    m_MainClip->SetColor(colour);
}

// Draws the back clip, then the cells clipped to a 550-pixel window around the origin, the main
// clip over them, the tooltip, the flights in screen coordinates and the keys panel on top.
void CHudInventory::Draw(lv::graphics::CRenderer& renderer)
{
    if (m_State == kUnavailable)
        return;
    m_BackClip->Draw(renderer);

    const CVector2 origin = GetOrigin();
    const float clipHeight = GetMainClipHeight();
    renderer.PushState();
    CMatrix3 move;
    CMatrix3::MakeTranslation(move, origin.X, origin.Y);
    renderer.MultiplyTransform(move);
    renderer.IntersectClip(CQuad(-275, -clipHeight / 2, 550, clipHeight));
    const CColor none = CColor::CColorArgb(0, 0, 0, 0);
    s32 drawableCount = 0;
    const CCell* cells = m_Mode == kModeTextSearch ? nullptr : GetDrawableCells(&drawableCount);
    s32 k = -1;
    for (s32 i = 0; i < drawableCount; ++i) {
        // A copy, so the adjustments below never change the entry itself.
        CCell drawn = cells[i];
        if (m_Mode == kModeActionSearch) {
            // The found image once found and landed, else the outline.
            if (!drawn.Object || !IsEntryShown(drawn))
                continue;
            ++k;
            // A found entry that has landed shows its found image, and every other entry shows its
            // outline. Clearing the copy's InFlight keeps the outline drawn while the found image
            // flies.
            drawn.Shown = drawn.Found && !drawn.Found->HasFlags(qe::CSceneObject::kHidden) && !drawn.InFlight
                              ? drawn.Found
                              : drawn.Outline;
            drawn.InFlight = false;
            if (!drawn.Shown)
                continue;
        } else {
            // Outside action searches each cell keeps its array index as its place, empty ones
            // included.
            k = i;
        }
        const CCell& cell = drawn;
        // Cells in flight are hidden, except composites whose count is not 1. A second part flying
        // still shows the stack already there, while a first part waits until it lands.
        if (!cell.Shown || (cell.InFlight && !(cell.Kind == kKindComposite && cell.Count != 1)))
            continue;
        const float x = static_cast<float>(k * kCellWidth - 200) + m_ScrollOffset;
        const float y = 30;
        // An item held on the cursor, or the selected interactive cell, is drawn faded.
        const bool faded = (m_CursorItem && m_CursorItem->GetObject() == cell.Object) ||
                           (m_Mode == kModeInteractive && i == m_SelectedInteractive);
        const CColor tint = faded ? CColor::CColorArgb(120, 255, 255, 255) : CColor();
        if (cell.Shown->GetType() == qe::CSceneObject::kTypeImage) {
            lv::graphics::CImageHandle* image = static_cast<qe::CImageObject*>(cell.Shown)->GetImage();
            if (image)
                renderer.DrawImage(image, x - image->GetWidth() / 2.0f, y - image->GetHeight() / 2.0f, 0, tint);
        } else if (cell.Shown->GetType() == qe::CSceneObject::kTypeClip) {
            CClip& clip = static_cast<qe::CClipObject*>(cell.Shown)->GetClip();
            // The clip belongs to the scene object, so its position is restored after drawing.
            const CVector2 saved = clip.GetPosition();
            clip.SetPosition(CVector2(x, y));
            clip.Draw(renderer);
            clip.SetPosition(saved);
        }
        if (cell.Kind == kKindInteractive && m_Marker)
            renderer.DrawImage(m_Marker, x + 43 - m_Marker->GetWidth(), y - 35, 0, tint);
        // An unfinished composite shows its count, for example "2/4".
        if (cell.Kind == kKindComposite && cell.Count != 4 && m_Font) {
            char text[16];
            std::snprintf(text, sizeof(text), "%d/4", cell.Count);
            WString wide;
            for (const char* c = text; *c; ++c)
                wide.push_back(static_cast<WChar>(*c));
            renderer.DrawTextAtString(m_Font, wide, x + 20, y - 45, -1, -1, 1.0f, CColor(),
                                      CColor::CColorArgb(255, 0, 0, 0));
        }
    }
    renderer.PopState();

    m_MainClip->Draw(renderer);

    // The tooltip reads the hovered object's name as a string id. A name that does not start with
    // a positive number shows "empty object name" instead.
    if (m_Mode != kModeTextSearch && m_Hover && m_State == kOpen && m_Font && m_HoveredIndex >= 0 &&
        m_HoveredIndex < drawableCount && cells[m_HoveredIndex].Object) {
        const char* name = cells[m_HoveredIndex].Object->GetNameCStr();
        const long id = std::strtol(name, nullptr, 10);
        const WChar* text = id > 0 ? lv::core::CStringTable::Instance().GetString(static_cast<s32>(id)) : u"empty object name";
        renderer.DrawTextAt(m_Font, text, m_LastPointer.X + 15, m_LastPointer.Y - 15, -1, -1, 1.0f, CColor(), none);
    }

    for (const CFlight& flight : m_Flights) {
        if (!flight.Object)
            continue;
        qe::CSceneObject* shown = flight.Object;
        if (shown->GetType() == qe::CSceneObject::kTypeGroup) {
            // A flying group shows its "__fly" child, or its "__inv" child when it has none, and
            // nothing when it has neither.
            qe::CSceneObject* fly = shown->FindChild(CFixedString("__fly"));
            shown = fly ? fly : shown->FindChild(CFixedString("__inv"));
        }
        if (!shown)
            continue;
        if (shown->GetType() == qe::CSceneObject::kTypeImage) {
            lv::graphics::CImageHandle* image = static_cast<qe::CImageObject*>(shown)->GetImage();
            if (image)
                renderer.DrawImage(image, flight.Position.X - image->GetWidth() / 2.0f,
                                   flight.Position.Y - image->GetHeight() / 2.0f, 0, CColor());
        } else if (shown->GetType() == qe::CSceneObject::kTypeClip) {
            CClip& clip = static_cast<qe::CClipObject*>(shown)->GetClip();
            clip.SetPosition(flight.Position);
            clip.Draw(renderer);
        }
    }

    // The keys clip is centred on the screen on every frame.
    if (m_KeysClip) {
        const CPoint2i screen = CHud::GetScreenSize();
        m_KeysClip->SetPosition(CVector2(static_cast<float>(screen.X) / 2, static_cast<float>(screen.Y) / 2));
        m_KeysClip->Draw(renderer);
    }
}

// Writes, in order: mode, finished path and scene, current text search and text count, then each
// open text search's count and scene, action count and current action, each action search's scene
// and entry names, and last the item cells. Load reads the same order.
void CHudInventory::Save(qe::CBinaryWriter& writer)
{
    // Interactive mode is never written, so a loaded game starts in normal mode.
    writer.WriteInt32(m_Mode == kModeInteractive ? kModeNormal : m_Mode);
    writer.WriteNameString(m_FinishedObjectPath);
    writer.WriteNameString(m_FinishedScene);
    // Only open searches are written, packed; the current indices count among them, as
    // loading fills the slots from the first.
    s32 textCount = 0, currentText = -1;
    for (s32 i = 0; i < kSearchSlots; ++i)
        if (m_TextSearches[i].Remaining > 0) {
            if (i == m_CurrentText)
                currentText = textCount;
            ++textCount;
        }
    writer.WriteInt32(currentText);
    writer.WriteInt32(textCount);
    for (const CTextSearch& search : m_TextSearches)
        if (search.Remaining > 0) {
            writer.WriteInt32(search.Remaining);
            writer.WriteNameString(search.Scene);
        }
    s32 actionCount = 0, currentAction = -1;
    for (s32 i = 0; i < kSearchSlots; ++i)
        if (!m_ActionSearches[i].Scene.IsEmpty()) {
            if (i == m_CurrentAction)
                currentAction = actionCount;
            ++actionCount;
        }
    writer.WriteInt32(actionCount);
    writer.WriteInt32(currentAction);
    for (const CActionSearch& search : m_ActionSearches) {
        if (search.Scene.IsEmpty())
            continue;
        writer.WriteNameString(search.Scene);
        writer.WriteInt32(search.EntryCount);
        for (s32 j = 0; j < search.EntryCount; ++j)
            writer.WriteNameString(search.Entries[j].Name);
    }
    // Only the first m_ItemCount cells are written, which relies on the items being packed from
    // cell 0.
    writer.WriteInt32(static_cast<s32>(m_ItemCount));
    for (u32 i = 0; i < m_ItemCount; ++i) {
        const CCell& cell = m_Cells[i];
        CFixedString path;
        if (cell.Object)
            cell.Object->GetPath(path);
        writer.WriteNameString(path);
        writer.WriteInt32(cell.Kind);
        writer.WriteInt32(cell.Count);
        if (cell.Kind == kKindInteractive)
            writer.WriteNameString(cell.Name);
    }
}

// Reads everything into local copies and checks it. Any refusal returns false before a member
// changes, so the panel keeps its state; only after every check passes are the copies committed.
bool CHudInventory::Load(qe::CBinaryReader& reader, qe::CQuest& quest)
{
    s32 mode = reader.ReadInt32();
    const CFixedString finishedPath = reader.ReadNameString();
    const CFixedString finishedScene = reader.ReadNameString();
    const s32 currentText = reader.ReadInt32();
    const s32 textSearches = reader.ReadInt32();
    if (reader.HasError())
        return RefuseSavedPiece("unreadable mode, finished search or text searches");
    // The look and the game window act on the mode and the current searches: each must be one
    // they know.
    if (mode < kModeNormal || mode > kModeInteractive)
        return RefuseSavedPiece("search mode out of range");
    if (currentText < -1 || currentText >= kSearchSlots)
        return RefuseSavedPiece("current text search out of range");
    if (textSearches < 0 || textSearches > kSearchSlots)
        return RefuseSavedPiece("text search count out of range");
    CTextSearch texts[kSearchSlots];
    for (s32 i = 0; i < textSearches; ++i) {
        texts[i].Remaining = reader.ReadInt32();
        texts[i].Scene = reader.ReadNameString();
        // Only open searches are saved, and none counts more than its scene's name can give.
        if (!reader.HasError() && (texts[i].Remaining < 1 || texts[i].Remaining > kMaxTextSearchCount))
            return RefuseSavedPiece("text search count out of range");
    }
    const s32 actionSearches = reader.ReadInt32();
    const s32 currentAction = reader.ReadInt32();
    if (reader.HasError())
        return RefuseSavedPiece("unreadable text or action searches");
    if (actionSearches < 0 || actionSearches > kSearchSlots)
        return RefuseSavedPiece("action search count out of range");
    if (currentAction < -1 || currentAction >= kSearchSlots)
        return RefuseSavedPiece("current action search out of range");
    auto actions = std::make_unique<CActionSearch[]>(kSearchSlots);
    for (s32 i = 0; i < actionSearches; ++i) {
        CActionSearch& search = actions[i];
        search.Scene = reader.ReadNameString();
        search.EntryCount = reader.ReadInt32();
        if (reader.HasError())
            return RefuseSavedPiece("unreadable action search");
        if (search.EntryCount < 0 || search.EntryCount > kCellCount)
            return RefuseSavedPiece("action search entry count out of range");
        for (s32 j = 0; j < search.EntryCount; ++j) {
            CCell& entry = search.Entries[j];
            entry.Name = reader.ReadNameString();
            if (reader.HasError())
                return RefuseSavedPiece("unreadable action search entry");
            // Each entry is looked up as "<scene>/<name>" and must be a group of the quest. Its
            // found and outline images are taken again from the group as they stand now.
            const std::string path = std::string(search.Scene.GetText()) + "/" + entry.Name.GetText();
            entry.Object = quest.FindObjectByPath(path.c_str());
            if (!entry.Object || entry.Object->GetType() != qe::CSceneObject::kTypeGroup)
                return RefuseSavedPiece("an action search entry is not a group of the quest");
            entry.Found = entry.Object->FindChildImage(CFixedString("__inv"));
            entry.Outline = entry.Object->FindChildImage(CFixedString("outline"));
            entry.Shown = entry.Found && entry.Found->HasFlags(qe::CSceneObject::kHidden) ? entry.Outline : entry.Found;
        }
    }
    // A negative count becomes a large unsigned value and is refused by the cell count check.
    const u32 count = static_cast<u32>(reader.ReadInt32());
    if (reader.HasError())
        return RefuseSavedPiece("unreadable item count");
    if (count > kCellCount)
        return RefuseSavedPiece("item count above 20");
    CCell cells[kCellCount];
    for (u32 i = 0; i < count; ++i) {
        const CFixedString path = reader.ReadNameString();
        CCell& cell = cells[i];
        cell.Kind = reader.ReadInt32();
        cell.Count = reader.ReadInt32();
        // The kind is checked before the interactive scene name is read, since only that kind has
        // one.
        if (!reader.HasError() && (cell.Kind < kKindOrdinary || cell.Kind > kKindComposite))
            return RefuseSavedPiece("item kind out of range");
        if (cell.Kind == kKindInteractive)
            cell.Name = reader.ReadNameString();
        if (reader.HasError())
            return RefuseSavedPiece("unreadable item");
        cell.Object = quest.FindObjectByPath(path.GetText());
        if (!cell.Object)
            return RefuseSavedPiece("an item is not in the quest");
        cell.Shown = GetInventoryImage(cell.Object);
    }
    if (mode == kModeInteractive)
        mode = kModeNormal;
    // A search mode falls back to normal when the saved scene is in the quest and its name lacks
    // "_hidden". A saved name the quest does not know keeps the mode.
    if (mode == kModeActionSearch || mode == kModeTextSearch) {
        // A search resumes only when the game was saved inside its hidden scene.
        CGameWindow* window = CHud::GetGameWindow();
        const char* saved = window ? window->GetSavedSceneName().GetText() : "";
        if (quest.FindScene(saved) && !std::strstr(saved, "_hidden"))
            mode = kModeNormal;
    }
    m_Mode = mode;
    for (s32 i = 0; i < kSearchSlots; ++i) {
        m_TextSearches[i] = texts[i];
        m_ActionSearches[i] = actions[i];
    }
    // A current index beyond the loaded searches leaves none current.
    m_CurrentText = currentText >= 0 && currentText < textSearches ? currentText : -1;
    m_CurrentAction = currentAction >= 0 && currentAction < actionSearches ? currentAction : -1;
    m_KeysClip.reset();
    m_SelectedKey = -1;
    m_FinishedObjectPath = finishedPath;
    m_FinishedScene = finishedScene;
    for (s32 i = 0; i < kCellCount; ++i)
        m_Cells[i] = cells[i];
    m_ItemCount = count;

    // A finished search whose reward is still in the quest replays its popup: the panel closes
    // and, with a HUD, the hint resets, the next scene waits and the reward's image becomes the
    // icon.
    if (!m_FinishedObjectPath.IsEmpty() && !m_FinishedScene.IsEmpty())
        if (qe::CSceneObject* object = quest.FindObjectByPath(m_FinishedObjectPath.GetText())) {
            Close();
            if (m_Hud) {
                m_Hud->GetHint().Reset();
                m_Hud->SetPendingScene(m_FinishedScene);
                qe::CSceneObject* icon = GetInventoryImage(object);
                m_Hud->SetPopupIcon(icon && icon->GetType() == qe::CSceneObject::kTypeImage
                                        ? static_cast<qe::CImageObject*>(icon)->GetImage()
                                        : nullptr);
            }
        }
    return true;
}

} // namespace game
