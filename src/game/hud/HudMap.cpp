/*
 * Runs the chapter map screen: a table of chapters and their locations, read once into per-chapter
 * arrays, is marked visited, locked and with symbol counts as scenes open, and drawn over the
 * chapter pictures with markers, lock and action icons. A click on the open rectangle opens the
 * map and pushes the HUD's map mode; a click on a visited, unlocked location pops that mode and
 * closes the map, and Close then opens that location's scene through the scene stack and puts the
 * inventory back in normal mode. Action icons come from asking the quest whether a location's
 * scenes have hints for an empty key or for the inventory's carried objects. The per-location
 * state is written to and read from a saved piece whose layout depends on the table's location
 * counts.
 */
#include "game/hud/HudMap.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "core/Color.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "game/hud/Hud.h"
#include "game/hud/HudInventory.h"
#include "game/play/GameWindow.h"
#include "game/play/SceneStack.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneObject.h"
#include "qe/SceneView.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace game {

namespace {

const char kMapChannel[] = "game";

// One row of the location table: the chapter index, the scene name the quest uses, and the marker
// point in the 1366-wide design layout.
struct SMapLocation
{
    s32 Chapter;
    const char* Name;
    CPoint2i Marker;
};

// The story's chapters and their locations with the markers' corners as drawn on the chapter
// pictures.
const SMapLocation kMapLocations[] = {
    {0, "HOME_ENTER", CPoint2i(620, 605)}, {0, "POND", CPoint2i(636, 240)},
    {0, "USHER", CPoint2i(893, 358)},      {0, "PARK", CPoint2i(427, 421)},
    {1, "ARCH", CPoint2i(551, 637)},       {1, "SCOLOPENDRA", CPoint2i(651, 452)},
    {1, "FRANK", CPoint2i(921, 525)},      {1, "BALLOON", CPoint2i(556, 249)},
    {1, "BRIDGE", CPoint2i(337, 421)},     {1, "PANIC_ROOM", CPoint2i(903, 286)},
    {1, "RUINS", CPoint2i(831, 170)},      {2, "CLOWN", CPoint2i(447, 437)},
    {2, "EDGE", CPoint2i(557, 624)},       {2, "STAGE", CPoint2i(567, 282)},
    {2, "GATES", CPoint2i(673, 445)},      {2, "SECRET_ROOM", CPoint2i(852, 536)},
    {2, "STORAGE", CPoint2i(237, 349)},    {2, "CAROUSEL", CPoint2i(925, 347)},
    {2, "DOG", CPoint2i(832, 169)},
};

// A null name never matches, so lookups with a null scene name fail instead of crashing in strcmp.
bool MapNamesEqual(const CFixedString& a, const char* b)
{
    return b && std::strcmp(a.GetText(), b) == 0;
}

// The x shift of the 1366-wide design layout on the current screen: (1366 - W) / 2.
s32 MapShift()
{
    // Example: on a 1280-wide screen the shift is (1366 - 1280) / 2 = 43, so a point at screen x
    // 100 is tested at design x 143, and a marker at design x 600 is drawn at screen x 557.
    return (1366 - CHud::GetScreenSize().X) / 2;
}

} // namespace

CHudMap::CHudMap()
{
    // An action flag of -1 means no action icon; the flags are refilled for the shown chapter each
    // time ShowChapter runs.
    std::fill(std::begin(m_ActionFlags), std::end(m_ActionFlags), -1);
    BuildChapters();
    lv::core::CSettings settings;
    // When the symbol file cannot be loaded the counts stay at -1, so no symbols are ever drawn
    // until ReadSymbolText supplies some.
    if (settings.LoadXml(kSymbolFile))
        ReadSymbols(settings.GetFirstChild());
}

CHudMap::~CHudMap()
{
    ReleaseClips();
}

// Rebuilds all chapters from kMapLocations; a location's index in its chapter is its position
// among that chapter's rows in the table, and the saved piece depends on that order.
void CHudMap::BuildChapters()
{
    for (SChapter& chapter : m_Chapters) {
        chapter = SChapter();
        // A symbol count of -1 means none was read; Draw shows the symbol only for counts above 0.
        std::fill(std::begin(chapter.SymbolCounts), std::end(chapter.SymbolCounts), -1);
        std::fill(std::begin(chapter.Symbol), std::end(chapter.Symbol), CPoint2i(-1, -1));
    }
    for (const SMapLocation& entry : kMapLocations) {
        SChapter& chapter = m_Chapters[entry.Chapter];
        const s32 i = chapter.LocationCount++;
        chapter.Names[i] = CFixedString(entry.Name);
        // The table gives the markers' centres; the pictures are drawn from their corners.
        chapter.Marker[i] = CPoint2i(entry.Marker.X - 20, entry.Marker.Y - 21);
        // Worked example for HOME_ENTER at (620, 605): the marker corner becomes (600, 584) and
        // the action icon sits at (581, 554).
        chapter.Action[i] = CPoint2i(chapter.Marker[i].X - 19, chapter.Marker[i].Y - 30);
    }
    // The first location of chapters 0 and 1 starts visited, so those chapters always have a
    // reachable marker.
    m_Chapters[0].Visited[0] = 1;
    m_Chapters[1].Visited[0] = 1;
}

void CHudMap::Attach(CSceneStack* sceneStack, CHudInventory* inventory)
{
    m_SceneStack = sceneStack;
    m_Inventory = inventory;
}

// Locations and symbols.

bool CHudMap::FindLocation(const char* scene, s32& chapter, s32& location) const
{
    if (!scene)
        return false;
    for (s32 c = 0; c < kChapterCount; ++c)
        for (s32 i = 0; i < m_Chapters[c].LocationCount; ++i)
            if (MapNamesEqual(m_Chapters[c].Names[i], scene)) {
                chapter = c;
                location = i;
                return true;
            }
    return false;
}

// Empties the records and resets every count to -1, so symbols read later do not add to old ones.
void CHudMap::ClearSymbols()
{
    m_Symbols.clear();
    for (SChapter& chapter : m_Chapters)
        std::fill(std::begin(chapter.SymbolCounts), std::end(chapter.SymbolCounts), -1);
}

void CHudMap::ReadSymbols(const lv::core::CSettingsGroup& root)
{
    // Each child of the root names a location by its id attribute; ids that match no location are
    // skipped, and each grandchild becomes one symbol record whose id is a scene name.
    for (const lv::core::CSettingsGroup* entry = root.FindFirstChild(); entry; entry = entry->FindNextSibling()) {
        s32 chapter = 0, location = 0;
        if (!FindLocation(entry->GetAttribute("id").c_str(), chapter, location))
            continue;
        s32 count = 0;
        for (const lv::core::CSettingsGroup* symbol = entry->FindFirstChild(); symbol;
             symbol = symbol->FindNextSibling()) {
            SSymbolRecord record;
            record.Chapter = chapter;
            record.Location = location;
            record.Scene = CFixedString(symbol->GetAttribute("id").c_str());
            m_Symbols.push_back(record);
            ++count;
        }
        // The count is the number of symbol children, so a location listed with no children gets 0
        // and shows no symbol.
        m_Chapters[chapter].SymbolCounts[location] = count;
    }
}

// Clears first, so the text replaces the symbols read from the file rather than adding to them.
void CHudMap::ReadSymbolText(const std::string& text)
{
    ClearSymbols();
    lv::core::CSettings settings;
    if (settings.LoadXmlText(text))
        ReadSymbols(settings.GetFirstChild());
}

// Marks the location visited and makes it both the current one and the chapter the map opens on;
// an unknown scene changes nothing.
void CHudMap::SetCurrentLocation(const char* scene)
{
    s32 chapter = 0, location = 0;
    if (!FindLocation(scene, chapter, location))
        return;
    m_Chapters[chapter].Visited[location] = 1;
    m_CurrentChapter = chapter;
    m_CurrentLocation = location;
    m_ShownChapter = chapter;
}

void CHudMap::SetLocationLocked(const char* scene, bool locked)
{
    s32 chapter = 0, location = 0;
    if (FindLocation(scene, chapter, location))
        m_Chapters[chapter].Locked[location] = locked ? 1 : 0;
}

// Only the first record whose scene matches is counted down, once per call; names with no record
// are ignored.
void CHudMap::DecrementLocationCount(const char* scene)
{
    for (const SSymbolRecord& record : m_Symbols)
        if (MapNamesEqual(record.Scene, scene)) {
            s32& count = m_Chapters[record.Chapter].SymbolCounts[record.Location];
            // The count is saved as a signed byte; it never falls below -128.
            if (count > -128)
                --count;
            return;
        }
}

// Opening, chapters and closing.

void CHudMap::Open()
{
    // Open must run before ShowChapter, since ShowChapter plays into m_ChapterClip and sets the
    // chapters clip's time.
    CHud::PlayClipAtCentre(m_BackClip, "map_back");
    if (!m_ChapterClip)
        m_ChapterClip = std::make_unique<CClip>();
    CHud::PlayClipAtCentre(m_NextClip, "map_btn_right");
    CHud::PlayClipAtCentre(m_PreviousClip, "map_btn_left");
    CHud::PlayClipAtCentre(m_SymbolClip, "map_simbol");
    // Parked off screen; Draw moves it to each symbol point before drawing it.
    m_SymbolClip->SetPosition(CVector2(2000, 2000));
    CHud::PlayClipAtCentre(m_ChaptersClip, "map_chapters");
    // The chapters clip is paused and stepped only by SetTime, so its picture is chosen by time:
    // 1000 here, and ShowChapter picks 2000 for chapters above 1.
    m_ChaptersClip->Pause();
    m_ChaptersClip->SetTime(1000);
    m_ChaptersClip->Update();

    lv::graphics::CTextureManager& textures = lv::graphics::CTextureManager::Instance();
    m_LocationImage = textures.GetImage("gui_park_map_location");
    m_ActionImage = textures.GetImage("gui_park_map_action");
    m_LockImage = textures.GetImage("gui_park_map_lock");

    // Opening on the scene now shown marks it visited and current, so the map opens on that
    // scene's chapter.
    qe::CSceneView* view = CHud::GetTopView(m_SceneStack);
    const qe::CScene* scene = view ? view->GetScene() : nullptr;
    if (scene)
        SetCurrentLocation(scene->GetName().GetText());

    if (m_Hud)
        m_Hud->GetSpeechBubble().Hide();
    m_Selected = -1;
    lv::sound::GetAudioManager().Play("gui_map_open");
    // At tutorial step 2 opening the map moves the tutorial on; Close does the same at step 3.
    if (CHud::GetTutorialStep() == 2)
        if (CGameWindow* window = CHud::GetGameWindow())
            window->AdvanceTutorial();
    m_CloseButton.SetState(0);
    ShowChapter();
}

void CHudMap::ShowChapter()
{
    const SChapter& chapter = m_Chapters[m_ShownChapter];
    // Clip names count from 1: chapter 0 plays "map_1", chapter 2 plays "map_3".
    const std::string name = "map_" + std::to_string(m_ShownChapter + 1);
    CHud::PlayClipAtCentre(m_ChapterClip, name.c_str());
    for (s32 i = 0; i < chapter.LocationCount; ++i) {
        const char* location = chapter.Names[i].GetText();
        // The object named after a location stays active while it is unvisited, and its "_fade"
        // twin shows only for visited, locked locations.
        if (lv::misc::anim::CClipObject* object = m_ChapterClip->FindObject(location))
            object->SetActive(!chapter.Visited[i]);
        const std::string fade = std::string(location) + "_fade";
        if (lv::misc::anim::CClipObject* object = m_ChapterClip->FindObject(fade.c_str()))
            object->SetActive(chapter.Visited[i] && chapter.Locked[i]);
    }
    if (m_ChaptersClip) {
        m_ChaptersClip->SetTime(m_ShownChapter > 1 ? 2000 : 1000);
        m_ChaptersClip->Update();
    }
    RefreshActionFlags();
}

// Answers whether a location has work for the player: the scene or its related scenes have a hint
// for an empty key or for the path of an object the inventory shows.
bool CHudMap::LocationHasSomethingToDo(const char* sceneName) const
{
    const qe::CQuest* quest = m_SceneStack ? m_SceneStack->GetQuest() : nullptr;
    qe::CScene* scene = quest ? quest->FindScene(sceneName) : nullptr;
    if (!scene)
        return false;
    // The carried objects' paths, each a key the quest's blocks may wait for.
    std::vector<CFixedString> paths;
    // The shown count is capped by the slots GetObjectAt can answer, so the loop never asks past
    // the last object.
    const s32 shown = m_Inventory ? std::min(m_Inventory->GetShownCount(), m_Inventory->GetObjectSlotCount()) : 0;
    for (s32 j = 0; j < shown; ++j)
        if (const qe::CSceneObject* object = m_Inventory->GetObjectAt(j)) {
            CFixedString path;
            object->GetPath(path);
            paths.push_back(path);
        }
    const auto anyObjectHint = [&paths](const qe::CScene& target) {
        return std::any_of(paths.begin(), paths.end(),
                           [&target](const CFixedString& path) { return target.FindHint(path.GetText(), true); });
    };
    if (scene->FindHint("", true) || anyObjectHint(*scene))
        return true;
    // Up to 10 active scenes are checked: any whose name contains "_hidden" counts at once, while
    // "_big" scenes count only with a hint; the scene itself is skipped.
    qe::CScene* scenes[10] = {};
    const u32 sceneCount = scene->GetActiveScenes(scenes, 10);
    for (u32 k = 0; k < sceneCount; ++k) {
        const qe::CScene* other = scenes[k];
        if (!other || other == scene)
            continue;
        const char* name = other->GetName().GetText();
        if (std::strstr(name, "_hidden"))
            return true;
        if (std::strstr(name, "_big") && (other->FindHint("", true) || anyObjectHint(*other)))
            return true;
    }
    // Up to 15 active miniscenes: an empty-key hint counts unless the miniscene's name contains
    // "_way", while an object's hint counts in any miniscene.
    qe::CScene* miniscenes[15] = {};
    const u32 minisceneCount = scene->GetActiveMiniscenes(miniscenes, 15);
    for (u32 k = 0; k < minisceneCount; ++k) {
        const qe::CScene* miniscene = miniscenes[k];
        if (!miniscene)
            continue;
        const qe::CSceneObject* hint = miniscene->FindHint("", true);
        if (hint && !std::strstr(miniscene->GetName().GetText(), "_way"))
            return true;
        if (anyObjectHint(*miniscene))
            return true;
    }
    return false;
}

// Only visited locations of the shown chapter are checked, and each check walks the quest, so this
// runs when a chapter is shown rather than per frame.
void CHudMap::RefreshActionFlags()
{
    std::fill(std::begin(m_ActionFlags), std::end(m_ActionFlags), -1);
    const SChapter& chapter = m_Chapters[m_ShownChapter];
    for (s32 i = 0; i < chapter.LocationCount; ++i)
        if (chapter.Visited[i] && LocationHasSomethingToDo(chapter.Names[i].GetText()))
            m_ActionFlags[i] = 0;
}

void CHudMap::ReleaseClips()
{
    m_BackClip.reset();
    m_ChapterClip.reset();
    m_NextClip.reset();
    m_PreviousClip.reset();
    m_SymbolClip.reset();
    m_ChaptersClip.reset();
}

// Plays the map's sound and releases the clips before anything else, so the map is gone even when
// there is no game window.
void CHudMap::Close()
{
    ReleaseClips();
    lv::sound::GetAudioManager().Play("gui_map_open");
    CGameWindow* window = CHud::GetGameWindow();
    if (!window)
        return;
    if (m_Hud)
        m_Hud->GetSpeechBubble().Hide();
    if (CHud::GetTutorialStep() == 3)
        window->AdvanceTutorial();
    // With nothing selected, or the current location chosen, the player stays in the present
    // scene.
    if (m_Selected == -1)
        return;
    const s32 selected = m_Selected;
    m_Selected = -1;
    // The selected location becomes current before the scene opens, so the next Open marks the
    // same place.
    m_CurrentLocation = selected;
    m_CurrentChapter = m_ShownChapter;
    window->StopSyncedAnimations();
    if (m_Inventory)
        m_Inventory->SetMode(CHudInventory::kModeNormal, nullptr);
    if (m_SceneStack)
        m_SceneStack->OpenScene(m_Chapters[m_ShownChapter].Names[selected].GetText());
}

// Answers the index of a visited location under the point, with kLockedHitBits OR-ed in when it is
// locked, or -1; unvisited markers are left to HitsUnvisitedLocation.
s32 CHudMap::HitLocation(const CVector2& point) const
{
    if (!m_ChapterClip)
        return -1;
    const CVector2 shifted(point.X + static_cast<float>(MapShift()), point.Y);
    const SChapter& chapter = m_Chapters[m_ShownChapter];
    for (s32 i = 0; i < chapter.LocationCount; ++i) {
        if (!chapter.Visited[i])
            continue;
        const lv::misc::anim::CClipObject* object = m_ChapterClip->FindObject(chapter.Names[i].GetText());
        if (object && object->HitTest(shifted))
            return chapter.Locked[i] ? (i | kLockedHitBits) : i;
    }
    return -1;
}

bool CHudMap::HitsUnvisitedLocation(const CVector2& point) const
{
    if (!m_ChapterClip)
        return false;
    const CVector2 shifted(point.X + static_cast<float>(MapShift()), point.Y);
    const SChapter& chapter = m_Chapters[m_ShownChapter];
    for (s32 i = 0; i < chapter.LocationCount; ++i) {
        if (chapter.Visited[i])
            continue;
        const lv::misc::anim::CClipObject* object = m_ChapterClip->FindObject(chapter.Names[i].GetText());
        if (object && object->HitTest(shifted))
            return true;
    }
    return false;
}

CPoint2i CHudMap::GetSymbolPoint(s32 chapter, s32 location) const
{
    const SChapter& data = m_Chapters[chapter];
    // A point of (-1, -1) means the location has no symbol point of its own.
    if (data.Symbol[location] != CPoint2i(-1, -1))
        return data.Symbol[location];
    // No point of its own: the symbol sits on the location marker's top-right corner rather than
    // on the screen's corner.
    return CPoint2i(data.Marker[location].X + 40, data.Marker[location].Y);
}

// Chapters outside the range count as having no visited location, which keeps CanGoNext and
// CanGoPrevious from reading past the chapters array.
bool CHudMap::HasVisitedLocation(s32 chapter) const
{
    if (chapter < 0 || chapter >= kChapterCount)
        return false;
    const SChapter& data = m_Chapters[chapter];
    return std::any_of(data.Visited, data.Visited + data.LocationCount, [](u8 visited) { return visited != 0; });
}

// The next arrow needs the shown chapter above 1 and a visited location in the following chapter;
// CanGoPrevious needs it above 2 and one in the chapter before.
bool CHudMap::CanGoNext() const
{
    return m_ShownChapter > 1 && HasVisitedLocation(m_ShownChapter + 1);
}

bool CHudMap::CanGoPrevious() const
{
    return m_ShownChapter > 2 && HasVisitedLocation(m_ShownChapter - 1);
}

// Per frame.

void CHudMap::Update()
{
    if (!m_Open)
        return;
    if (m_BackClip)
        m_BackClip->Update();
    if (m_ChapterClip)
        m_ChapterClip->Update();
    // State 1 is the close button's hover state, set by OnMouseMove.
    if (m_CloseButton.GetState() == 1)
        lv::gui::CCursorManager::Instance().SetCursor(lv::gui::CCursorManager::kHand);
}

void CHudMap::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Open)
        return;
    if (m_BackClip)
        m_BackClip->Draw(renderer);
    if (m_ChapterClip)
        m_ChapterClip->Draw(renderer);
    const float shift = static_cast<float>(MapShift());
    const SChapter& chapter = m_Chapters[m_ShownChapter];
    const CColor white;
    // The current-location marker is drawn only while the shown chapter is the one the player is
    // in.
    if (m_CurrentChapter == m_ShownChapter && m_LocationImage) {
        const CPoint2i& at = chapter.Marker[m_CurrentLocation];
        renderer.DrawImage(m_LocationImage, static_cast<float>(at.X) - shift, static_cast<float>(at.Y), 0, white);
    }
    for (s32 i = 0; i < chapter.LocationCount; ++i) {
        if (chapter.Locked[i] && m_LockImage)
            renderer.DrawImage(m_LockImage, static_cast<float>(chapter.Marker[i].X) - shift,
                               static_cast<float>(chapter.Marker[i].Y), 0, white);
        if (chapter.Visited[i] && m_ActionFlags[i] == 0 && m_ActionImage)
            renderer.DrawImage(m_ActionImage, static_cast<float>(chapter.Action[i].X) - shift,
                               static_cast<float>(chapter.Action[i].Y), 0, white);
        // The symbol clip is moved and drawn once per location with symbols, so one clip serves
        // every symbol.
        if (m_ShowSymbols && chapter.Visited[i] && chapter.SymbolCounts[i] > 0 && m_SymbolClip) {
            const CPoint2i at = GetSymbolPoint(m_ShownChapter, i);
            m_SymbolClip->SetPosition(CVector2(static_cast<float>(at.X) - shift, static_cast<float>(at.Y)));
            m_SymbolClip->Draw(renderer);
        }
    }
    if (m_NextClip && CanGoNext())
        m_NextClip->Draw(renderer);
    if (m_PreviousClip && CanGoPrevious())
        m_PreviousClip->Draw(renderer);
    if (m_ChaptersClip)
        m_ChaptersClip->Draw(renderer);
    m_CloseButton.Draw(renderer);
}

// Input.

bool CHudMap::OnMouseMove(const CVector2& point)
{
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    const s32 x = static_cast<s32>(point.X), y = static_cast<s32>(point.Y);
    // While closed, only the open rectangle is handled; during tutorial steps 0 to 10 other than 2
    // the point is taken but the cursor is not changed.
    if (!m_Open) {
        if (!m_OpenRect.Contains(x, y))
            return false;
        const s32 step = CHud::GetTutorialStep();
        if (step >= 0 && step <= 10 && step != 2)
            return true;
        cursors.SetHidden(false);
        cursors.SetCursor(lv::gui::CCursorManager::kHand);
        return true;
    }
    const s32 hit = HitLocation(point);
    if (hit != -1) {
        // Locked locations take the point without the hand cursor, so the pointer shows they
        // cannot be chosen.
        if ((hit & kLockedHitBits) == 0)
            cursors.SetCursor(lv::gui::CCursorManager::kHand);
        return true;
    }
    // The hover state is cleared on every move before testing, so leaving the button turns its
    // highlight off.
    m_CloseButton.SetState(0);
    if (m_CloseButton.Contains(point)) {
        m_CloseButton.SetState(1);
        return true;
    }
    if (m_PreviousRect.Contains(x, y)) {
        if (CanGoPrevious())
            cursors.SetCursor(lv::gui::CCursorManager::kHand);
        return true;
    }
    if (m_NextRect.Contains(x, y)) {
        if (CanGoNext())
            cursors.SetCursor(lv::gui::CCursorManager::kHand);
        return true;
    }
    return false;
}

bool CHudMap::OnClick(const CVector2& point)
{
    const s32 x = static_cast<s32>(point.X), y = static_cast<s32>(point.Y);
    if (!m_Open) {
        if (!m_OpenRect.Contains(x, y))
            return false;
        const s32 step = CHud::GetTutorialStep();
        // While closed, the map opens only when no tutorial step is running (negative) or at step
        // 2; other steps swallow the click.
        if (step >= 0 && step != 2)
            return true;
        m_Open = 1;
        lv::gui::CCursorManager::Instance().SetHidden(false);
        Open();
        if (m_Hud)
            m_Hud->PushMode(CHud::kModeMap);
        return true;
    }
    const s32 hit = HitLocation(point);
    if (hit != -1) {
        if (hit & kLockedHitBits) {
            if (m_Hud)
                m_Hud->GetSpeechBubble().SayStringId(kLockedTextId);
            return true;
        }
        // Choosing the location the player is already in leaves m_Selected at -1, so Close opens
        // no scene.
        if (hit != m_CurrentLocation || m_ShownChapter != m_CurrentChapter)
            m_Selected = hit;
        if (m_Hud)
            m_Hud->PopMode();
        m_Open = 0;
        Close();
        return true;
    }
    if (m_CloseButton.Contains(point)) {
        m_CloseButton.SetState(2);
        if (m_Hud)
            m_Hud->PopMode();
        m_Open = 0;
        m_Selected = -1;
        Close();
        return true;
    }
    if (m_PreviousRect.Contains(x, y) || m_NextRect.Contains(x, y)) {
        // When the point lies in both rectangles the previous arrow wins.
        const bool next = !m_PreviousRect.Contains(x, y);
        if (next ? CanGoNext() : CanGoPrevious()) {
            m_ShownChapter += next ? 1 : -1;
            lv::sound::GetAudioManager().Play("gui_map_button");
            ShowChapter();
        }
        return true;
    }
    // A place not yet reached cannot be travelled to: it answers as the far-away parts of the map
    // do rather than leaving the player without a word.
    bool farAway = HitsUnvisitedLocation(point);
    for (s32 k = 0; k < 3 && !farAway; ++k) {
        // Zone 0 is skipped for chapters 0 and 1 and zone 1 for chapter 2; any zone hit, or an
        // unvisited marker, gives the far-away line.
        if ((k == 0 && m_ShownChapter <= 1) || (k == 1 && m_ShownChapter == 2))
            continue;
        farAway = m_Zones[k].Contains(x, y);
    }
    if (!farAway)
        return false;
    if (m_Hud)
        m_Hud->GetSpeechBubble().Say(lv::core::CStringTable::Instance().GetString(kFarAwayTextId), false);
    return true;
}

// Saved piece.

s32 CHudMap::GetSaveSize() const
{
    // Four bytes for the current chapter, then per chapter one byte per location and a four-byte
    // mask; chapters 0, 1 and 2 hold 4, 7 and 8 locations, so they add 19 bytes.
    s32 size = 4 + 4 * kChapterCount;
    for (const SChapter& chapter : m_Chapters)
        size += chapter.LocationCount;
    return size;
}

void CHudMap::Save(qe::CBinaryWriter& writer)
{
    writer.WriteInt32(m_CurrentChapter);
    for (const SChapter& chapter : m_Chapters) {
        u32 bits = 0;
        for (s32 i = 0; i < chapter.LocationCount; ++i) {
            // Counts are stored as signed bytes; clamping keeps counts above 127 from wrapping.
            writer.WriteByte(static_cast<s8>(std::clamp(chapter.SymbolCounts[i], -128, 127)));
            // Bit i of the mask marks location i visited and bit i + 16 marks it locked, so a
            // chapter can hold at most 16 locations.
            if (chapter.Visited[i])
                bits |= 1u << i;
            if (chapter.Locked[i])
                bits |= 1u << (i + 16);
        }
        writer.WriteInt32(static_cast<s32>(bits));
    }
}

bool CHudMap::Load(qe::CBinaryReader& reader)
{
    // Everything is read into locals first and applied only after the error and range checks pass,
    // so a failed load leaves the map as it was.
    const s32 current = reader.ReadInt32();
    s32 counts[kChapterCount][kLocationSlots] = {};
    u32 bits[kChapterCount] = {};
    for (s32 c = 0; c < kChapterCount; ++c) {
        // The number of bytes read per chapter comes from the current table, so a piece written
        // with other location counts is read out of step.
        for (s32 i = 0; i < m_Chapters[c].LocationCount; ++i)
            counts[c][i] = static_cast<s8>(reader.ReadByte());
        bits[c] = static_cast<u32>(reader.ReadInt32());
    }
    if (reader.HasError())
        return false;
    if (current < 0 || current >= kChapterCount) {
        lv::core::CLog::Instance().Print(kMapChannel, 2, "HUD load: the map's current chapter %d is not 0 to 6",
                                         current);
        return false;
    }
    m_CurrentChapter = current;
    for (s32 c = 0; c < kChapterCount; ++c) {
        SChapter& chapter = m_Chapters[c];
        for (s32 i = 0; i < chapter.LocationCount; ++i) {
            chapter.SymbolCounts[i] = counts[c][i];
            chapter.Visited[i] = (bits[c] >> i) & 1u;
            chapter.Locked[i] = (bits[c] >> (i + 16)) & 1u;
        }
    }
    return true;
}

} // namespace game
