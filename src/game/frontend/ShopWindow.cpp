/*
 * Runs the extras screen as pages of preloaded clips whose playback time is set by hand instead of
 * left to play. Mouse moves hit-test the current page against fixed design-screen rectangles and
 * record the hovered item; UpdateAreaTimes turns that hover and the current profile's progress
 * into each main-page area clip's time. Presses go to PressMainArea, which opens a page or starts
 * the extras game, or to PressItem. Update advances the sketch and wallpaper transitions by the
 * frame delta, and the back button returns to the main page or frees the clips and closes.
 */
#include "game/frontend/ShopWindow.h"

#include "anim/Clip.h"
#include "core/Color.h"
#include "core/FileSystem.h"
#include "core/FloatRect.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/TimeSystem.h"
#include "game/frontend/MainMenuWindow.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameWindow.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "gui/GuiServices.h"
#include "platform/Win32Window.h"
#include "sound/AudioManager.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace game {

namespace {

// Both flags together make a button neither visible nor pressable; the wallpaper buttons are
// switched on and off as a pair.
constexpr u32 kShopHiddenDisabled = lv::gui::CBaseWidget::Hidden | lv::gui::CBaseWidget::Disabled;
constexpr s32 kShopHandCursor = 101;
constexpr s32 kShopStopAllFadeMs = 500;
constexpr float kShopMusicPageVolume = 50;
constexpr s32 kShopBackInset = 144;
constexpr s32 kShopTextFlags = 0x48; // word wrap, centred
constexpr s32 kTooltipWidth = 430;
constexpr s32 kOpenTooltipHeight = 420;
constexpr s32 kEarnedTooltipHeight = 300;
// Extra height an open tooltip gets when it also shows a count line.
constexpr s32 kExtraTextGrowth = 40;
// kUnlockCountHard is also the value the cup at index 3 needs and the total its tooltip prints.
constexpr s32 kUnlockCountHard = 35;
constexpr s32 kUnlockCountEasy = 25;
const char kShopMenuMusic[] = "main_menu";
const char kShopOverSound[] = "gui_button_over";
const char kShopExtrasPack[] = "game5.pack";
// The wallpaper is written under this name in the working directory and handed to the system under
// the same name in wide characters.
const char kTempWallpaper[] = "temp.bmp";
const WChar kTempWallpaperWide[] = u"temp.bmp";
const char* const kWallpaperButtons[] = {"wallpaper_ok", "wallpaper_ok_locked", "wallpaper_cancel"};
// Indexed by track number: PressItem plays and stops tracks by these names, and Update shows track
// t at clip time (t + 1) * 1000.
const char* const kTrackNames[CShopWindow::kTrackCount] = {"main_menu", "cutscene01", "cutscene02", "cutscene03",
                                                           "cutscene04"};

// Design-screen hit rectangles. Index i of kAreaRects is both the area number and the page it
// opens, because PressMainArea sets m_Page to the area.
const CIntRect kAreaRects[CShopWindow::kAreaCount] = {
    {376, 259, 312, 242}, {680, 236, 308, 242}, {993, 256, 327, 228}, {471, 566, 330, 250}, {867, 578, 338, 270}};
const CIntRect kTrackRects[CShopWindow::kTrackCount] = {
    {901, 177, 52, 52}, {900, 255, 52, 52}, {895, 340, 52, 52}, {894, 423, 52, 52}, {887, 506, 52, 52}};
const CIntRect kWallpaperRects[CShopWindow::kWallpaperCount] = {
    {498, 266, 300, 250}, {930, 270, 300, 250}, {450, 540, 300, 250}, {880, 570, 300, 250}};
const CIntRect kSketchArrows[2] = {{367, 606, 85, 45}, {1044, 572, 85, 45}};
const CIntRect kCornerSquare{0, 0, 50, 50};

// Per cup: the tooltip's top-left corner, the hit rectangle, and string-table ids for the title,
// earned text, open text and an extra line; Extra -1 means the cup has no count line.
struct SCupInfo
{
    CPoint2i Point;
    CIntRect Rect;
    s32 Title, Earned, Open, Extra;
};

const SCupInfo kCups[CShopWindow::kCupCount] = {
    {{480, 280}, {569, 241, 120, 70}, 1494, 1506, 1505, 1523},
    {{570, 320}, {728, 172, 140, 170}, 1498, 1514, 1513, -1},
    {{630, 300}, {523, 409, 180, 180}, 1495, 1508, 1507, 1523},
    {{200, 215}, {687, 430, 140, 100}, 1492, 1502, 1500, 1501},
    {{350, 215}, {856, 404, 170, 170}, 1496, 1510, 1509, 1523},
    {{570, 170}, {480, 625, 180, 210}, 1499, 1516, 1515, -1},
    {{200, 140}, {673, 621, 170, 200}, 1497, 1512, 1511, 1525},
    {{552, 120}, {837, 641, 180, 240}, 1493, 1504, 1503, -1},
};

// Null when there is no store or no current profile; callers then treat every value as unmet.
const SProfileValues* ShopValues()
{
    CProfileManager* profiles = CProfileManager::Instance();
    return profiles ? profiles->GetCurrentValues() : nullptr;
}

std::unique_ptr<CClip> ShopClip(const char* name)
{
    auto clip = std::make_unique<CClip>();
    clip->Load(name, true);
    return clip;
}

void SetClipTime(const std::unique_ptr<CClip>& clip, s32 ms)
{
    if (clip)
        clip->SetTime(ms);
}

// Encodes a count that has not earned its cup as -(count + 1): 0 becomes -1 and 20 becomes -21.
// DrawCupTooltip reverses this with -progress - 1.
s32 OpenCount(s32 count)
{
    return -(count + 1);
}

WString ShopString(s32 id)
{
    const WChar* text = lv::core::CStringTable::Instance().GetString(id);
    return text ? WString(text) : WString();
}

} // namespace

// Out of range yields an empty name instead of reading past the table.
const char* CShopWindow::GetTrackName(s32 track)
{
    return track >= 0 && track < kTrackCount ? kTrackNames[track] : "";
}

CShopWindow::CShopWindow()
{
    LoadWindow("extras_window");
    // Read once here: it picks the locked or unlocked wallpaper clip, which stays for the life of
    // the window, and the OK button's position below.
    const bool story = IsStoryCompleted();
    m_Main = ShopClip("extras_main");
    m_Main->SetTime(0);
    m_Main->Play();
    for (s32 i = 0; i < kAreaCount; ++i)
        m_Areas[static_cast<size_t>(i)] = ShopClip(("extras_" + std::to_string(i + 1)).c_str());
    m_Music = ShopClip("extras_music");
    m_WallpaperClip = ShopClip(story ? "extras_wallpapers" : "extras_wallpapers_locked");
    m_SketchClip = ShopClip("extras_sketches");
    m_Cups = ShopClip("extras_cups");
    for (s32 i = 0; i < kCupCount; ++i)
        m_CupClips[static_cast<size_t>(i)] = ShopClip(("extras_cup_" + std::to_string(i + 1)).c_str());

    lv::graphics::CTextureManager& textures = lv::graphics::CTextureManager::Instance();
    m_TitledFrame = textures.GetImage("windows_window_titled");
    m_StandartFrame = textures.GetImage("windows_window_standart");
    if (lv::core::CFontManager* fonts = lv::core::CFontManager::Instance()) {
        m_Font16 = fonts->FindFont("font_16");
        m_Font20 = fonts->FindFont("font_20");
    }

    if (lv::gui::CBaseWidget* ok = Child(story ? "wallpaper_ok" : "wallpaper_ok_locked"))
        ok->SetPosition(story ? 532.0f : 562.0f, 685.0f);
    if (lv::gui::CBaseWidget* cancel = Child("wallpaper_cancel"))
        cancel->SetPosition(682, 685);
    // Every wallpaper and lock button starts hidden and disabled; the end of a wallpaper opening
    // in Update shows the ones that apply.
    for (const char* name : {"wallpaper_ok", "wallpaper_ok_locked", "wallpaper_cancel", "lock_ok"})
        if (lv::gui::CBaseWidget* button = Child(name))
            button->SetFlags(kShopHiddenDisabled);
    // Progress is computed once, before any hover, and the area clips get their idle times.
    ComputeCupProgress();
    UpdateAreaTimes();
    ApplyLayout();
}

CShopWindow::~CShopWindow() = default;

lv::gui::CBaseWidget* CShopWindow::Child(const char* name) const
{
    return FindChild(CFixedString(name), true).get();
}

bool CShopWindow::IsStoryCompleted() const
{
    const SProfileValues* values = ShopValues();
    return values && values->Standart;
}

void CShopWindow::ComputeCupProgress()
{
    const SProfileValues* values = ShopValues();
    SProfileValues none{};
    const SProfileValues& v = values ? *values : none;
    // a(n) reads achievement n, counted from 1.
    const auto a = [&v](s32 n) { return static_cast<s32>(v.Achievements[static_cast<size_t>(n - 1)]); };
    const bool both = v.Standart && v.Bonus;
    // Earned at or under the limit once the story and the bonus chapter are both done.
    const auto bounded = [both](s32 count, s32 limit) { return both && count <= limit ? kCupEarned : OpenCount(count); };
    // With both chapters done, a value of 4 against limit 5 earns the cup, while 7 leaves -8,
    // which the tooltip shows as 7.
    m_CupProgress[0] = bounded(a(1), 5);
    // The cups set to -1 here (OpenCount(0)) are the ones whose kCups entry has Extra -1, so no
    // count line is drawn for them.
    m_CupProgress[1] = both ? kCupEarned : -1;
    m_CupProgress[2] = bounded(a(3), 3);
    m_CupProgress[3] = a(4) == kUnlockCountHard ? kCupEarned : OpenCount(a(4));
    m_CupProgress[4] = bounded(a(5), 5);
    m_CupProgress[5] = a(6) != 0 ? kCupEarned : -1;
    // Earned for any value from 1 to 19; 0 does not count.
    m_CupProgress[6] = a(7) >= 1 && a(7) <= 19 ? kCupEarned : OpenCount(a(7));
    m_CupProgress[7] = a(8) != 0 ? kCupEarned : -1;
}

void CShopWindow::OnActivate()
{
    lv::gui::CWindow::OnActivate();
    // Recomputed on each activation from the current screen size: the back button sits
    // kShopBackInset from the right edge and every clip is centred.
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    if (lv::gui::CBaseWidget* back = Child("back_btn"))
        back->SetPosition(static_cast<float>(screen.X - kShopBackInset), 6);
    const CVector2 centre(screen.X / 2.0f, screen.Y / 2.0f);
    for (CClip* clip : {m_Main.get(), m_Music.get(), m_WallpaperClip.get(), m_SketchClip.get(), m_Cups.get()})
        if (clip)
            clip->SetPosition(centre);
    for (const auto& clip : m_Areas)
        if (clip) {
            clip->SetPosition(centre);
            // On the main page, Update overwrites these times from m_AreaTimes every frame.
            clip->SetTime(IsStoryCompleted() ? 1000 : 0);
        }
    for (const auto& clip : m_CupClips)
        if (clip)
            clip->SetPosition(centre);
}

void CShopWindow::UpdateAreaTimes()
{
    const SProfileValues* values = ShopValues();
    const bool story = values && values->Standart;
    const s32 a4 = values ? values->Achievements[3] : 0;
    // The game area opens after 35 of achievement 4 at difficulty 2, and after 25 otherwise.
    const bool unlocked = a4 >= (values && values->Difficulty == 2 ? kUnlockCountHard : kUnlockCountEasy);
    for (s32 area = 0; area < kAreaCount; ++area) {
        // Only a hover on the main page counts; on other pages every area takes its idle time.
        const bool hovered = m_Page == kMainPage && m_Hover && m_Hovered == area;
        s32 over = 500, idle = 0;
        // A hovered area takes 'over', otherwise 'idle'. The cup area always gives 2000 and 0.
        // With the story done, an open area gives 2000/1000 and a locked game area 500/0. Before
        // the story, only the wallpaper area gives 2000/1000; the rest give 500/0.
        if (area == kCupPage) {
            over = 2000;
        } else if (story) {
            const bool open = area != kGameArea || unlocked;
            over = open ? 2000 : 500;
            idle = open ? 1000 : 0;
        } else if (area == kWallpaperPage) {
            over = 2000;
            idle = 1000;
        }
        m_AreaTimes[static_cast<size_t>(area)] = hovered ? over : idle;
    }
}

s32 CShopWindow::HitItem(const CPoint2i& point) const
{
    const auto inside = [&point](const CIntRect& rect) { return rect.Contains(point.X, point.Y); };
    switch (m_Page) {
    case kMainPage:
        // The corner square is tested before the area rectangles, so a press in the top-left
        // corner starts the extras game.
        if (inside(kCornerSquare))
            return kGameArea;
        for (s32 i = 0; i < kAreaCount; ++i)
            if (inside(kAreaRects[i]))
                return i;
        return -1;
    case kMusicPage:
        for (s32 i = 0; i < kTrackCount; ++i)
            if (inside(kTrackRects[i]))
                return i;
        return -1;
    case kWallpaperPage:
        // While a wallpaper is open or moving, the thumbnails under it take no hover or press.
        if (m_SelectedWallpaper >= 0 || m_Wallpaper.Running)
            return -1;
        for (s32 i = 0; i < kWallpaperCount; ++i)
            if (inside(kWallpaperRects[i]))
                return i;
        return -1;
    case kSketchPage:
        if (m_Sketch.Running)
            return -1;
        // Arrow 0 turns back and arrow 1 forward; each is inactive at its end of the range and
        // during a turn.
        if (m_CurrentSketch > 0 && inside(kSketchArrows[0]))
            return 0;
        if (m_CurrentSketch < kLastSketch && inside(kSketchArrows[1]))
            return 1;
        return -1;
    case kCupPage:
        for (s32 i = 0; i < kCupCount; ++i)
            if (inside(kCups[i].Rect))
                return i;
        return -1;
    default: return -1;
    }
}

bool CShopWindow::OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass)
{
    // A message over the window (a saved game the extras game cannot continue) takes the mouse:
    // nothing of the page under it is hovered, so nothing of it takes a press.
    const s32 item = GetModalWindow() ? -1 : HitItem(point);
    // The hover sound plays only when a different item comes under the mouse, not on every move
    // over the same one.
    if (item >= 0 && (!m_Hover || item != m_Hovered))
        CGameWindow::GetAudio().Play(kShopOverSound);
    m_Hovered = item;
    m_Hover = item >= 0;
    // Recomputed on every move so the area clips show the hover in the next Update.
    UpdateAreaTimes();
    return lv::gui::CWindow::OnMouseMove(point, keyFlags, pass);
}

bool CShopWindow::OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass)
{
    if (!m_Hover || m_Hovered < 0)
        return lv::gui::CWindow::OnMouseDown(point, button, keyFlags, pass);
    const s32 item = m_Hovered;
    // Hover is cleared before acting, so the new page starts with no hovered item until the mouse
    // moves.
    m_Hover = false;
    m_Hovered = -1;
    if (m_Page == kMainPage)
        PressMainArea(item);
    else
        PressItem(item);
    UpdateAreaTimes();
    // The press is consumed; only presses away from any item reach the base window.
    return true;
}

void CShopWindow::PressMainArea(s32 area)
{
    lv::sound::CAudioManager& audio = CGameWindow::GetAudio();
    if (area == kGameArea) {
        audio.StopAll(kShopStopAllFadeMs);
        UnmountStreamPacks();
        lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
        // Mounted only when not already mounted, so repeated starts do not mount it twice.
        if (!files.IsPackMounted(kShopExtrasPack))
            files.MountPack(kShopExtrasPack);
        // A saved game it cannot continue is told over this window, as the main menu tells it.
        m_GameStart.Start(true, true, false);
        // m_Page stays on the main page for the game area.
        return;
    }
    if (area == kMusicPage) {
        CProfileManager* profiles = CProfileManager::Instance();
        // Kept so that leaving the music page can restore it; 0 without a store.
        m_SavedMusicVolume = profiles ? profiles->GetMusicVolume() : 0;
        audio.SetGroupVolume("music", kShopMusicPageVolume);
        audio.StopSoundsByName(kShopMenuMusic, 0);
    } else if (area == kCupPage) {
        // Only earned cups' clips are moved to time 1000; the rest keep their time.
        for (s32 i = 0; i < kCupCount; ++i)
            if (m_CupProgress[static_cast<size_t>(i)] == kCupEarned)
                SetClipTime(m_CupClips[static_cast<size_t>(i)], 1000);
    } else if (area == kWallpaperPage) {
        // The wallpaper page always opens on the thumbnail grid: no selection, no animation, clip
        // at 0, buttons hidden.
        m_SelectedWallpaper = -1;
        m_Wallpaper = SAnimation();
        SetClipTime(m_WallpaperClip, 0);
        HideWallpaperButtons();
    } else if (area == kSketchPage) {
        // The sketch clip holds one sketch per 1000 ms, so sketch 2 is at 2000.
        SetClipTime(m_SketchClip, m_CurrentSketch * 1000);
    }
    m_Page = area;
}

void CShopWindow::PressItem(s32 item)
{
    if (m_Page == kMusicPage) {
        lv::sound::CAudioManager& audio = CGameWindow::GetAudio();
        // Pressing the playing track stops it; pressing another one stops the current track and
        // plays the new one. With track 2 playing, pressing 2 leaves none playing and pressing 4
        // plays 4.
        const s32 playing = m_PlayingTrack;
        if (playing >= 0)
            audio.StopSoundsByName(kTrackNames[playing], 0);
        m_PlayingTrack = -1;
        if (item != playing) {
            audio.Play(kTrackNames[item]);
            m_PlayingTrack = item;
        }
    } else if (m_Page == kWallpaperPage) {
        m_SelectedWallpaper = item;
        // Opening runs forward (direction 1) from the selected wallpaper's place in the clip.
        m_Wallpaper = SAnimation{true, 0, 1};
    } else if (m_Page == kSketchPage) {
        // The sketch index changes only when the turn ends, in Update.
        m_Sketch = SAnimation{true, 0, item == 0 ? -1 : 1};
    }
}

void CShopWindow::HideWallpaperButtons()
{
    for (const char* name : kWallpaperButtons)
        if (lv::gui::CBaseWidget* button = Child(name))
            button->AddFlags(kShopHiddenDisabled);
}

void CShopWindow::Update()
{
    // Milliseconds since the last frame drive the two page transitions.
    const s32 delta = CGameWindow::GetClock().GetFrameDelta();
    if (m_Page == kMainPage) {
        if (m_Main)
            m_Main->Update();
        for (s32 i = 0; i < kAreaCount; ++i)
            SetClipTime(m_Areas[static_cast<size_t>(i)], m_AreaTimes[static_cast<size_t>(i)]);
    } else if (m_Page == kMusicPage) {
        SetClipTime(m_Music, m_PlayingTrack >= 0 ? (m_PlayingTrack + 1) * 1000 : 0);
    } else if (m_Page == kSketchPage && m_Sketch.Running) {
        m_Sketch.Elapsed += delta;
        if (m_Sketch.Elapsed >= kAnimationMs) {
            m_CurrentSketch += m_Sketch.Direction;
            m_Sketch.Running = false;
            SetClipTime(m_SketchClip, m_CurrentSketch * 1000);
        } else {
            // Sketch 2 turning forward at 300 ms elapsed shows 2300; turning back, it shows 1700.
            SetClipTime(m_SketchClip, m_CurrentSketch * 1000 + m_Sketch.Direction * m_Sketch.Elapsed);
        }
    } else if (m_Page == kWallpaperPage && m_Wallpaper.Running) {
        m_Wallpaper.Elapsed += delta;
        // Each wallpaper has 2000 ms of clip. Opening plays upward from selected * 2000; closing
        // plays downward from selected * 2000 + 1000. Wallpaper 1 opens from 2000 to 3000 and
        // closes downward from 3000.
        const s32 base = m_SelectedWallpaper * 2000 + (m_Wallpaper.Direction < 0 ? 1000 : 0);
        if (m_Wallpaper.Elapsed < kAnimationMs) {
            SetClipTime(m_WallpaperClip, base + m_Wallpaper.Direction * m_Wallpaper.Elapsed);
        } else {
            m_Wallpaper.Running = false;
            if (m_Wallpaper.Direction < 0) {
                // After a close the grid returns: clip at 0, no selection, buttons hidden.
                SetClipTime(m_WallpaperClip, 0);
                m_SelectedWallpaper = -1;
                HideWallpaperButtons();
            } else {
                const bool story = IsStoryCompleted();
                // With the story done, OK and Cancel are shown; otherwise only the locked OK, at x
                // 607, midway between the other two.
                const struct
                {
                    const char* Name;
                    float X;
                    bool Shown;
                } buttons[] = {{"wallpaper_ok", 532, story}, {"wallpaper_cancel", 682, story},
                               {"wallpaper_ok_locked", 607, !story}};
                for (const auto& b : buttons)
                    if (lv::gui::CBaseWidget* button = Child(b.Name); button && b.Shown) {
                        button->SetPosition(b.X, 685);
                        button->RemoveFlags(kShopHiddenDisabled);
                    }
                SetClipTime(m_WallpaperClip, m_SelectedWallpaper * 2000 + 1000);
            }
            // The direction flips so the next run goes the other way; OnEvent also sets -1 itself
            // before a close.
            m_Wallpaper.Direction = -m_Wallpaper.Direction;
        }
    }
    // Set every frame while an item is hovered.
    if (m_Hover)
        lv::gui::CCursorManager::Instance().SetCursor(kShopHandCursor);
    lv::gui::CWindow::Update();
}

void CShopWindow::SetDesktopWallpaper() const
{
    char path[64];
    // Wallpaper file names count from 1.
    std::snprintf(path, sizeof(path), "images/wallpapers/wallpaper_%d.bmp", m_SelectedWallpaper + 1);
    lv::core::CFileSystem& files = lv::core::CFileSystem::Instance();
    u32 size = 0;
    const u8* data = files.LoadFile(path, &size);
    if (!data) {
        // Each kind of failure is logged once per run.
        static bool toldMissing = false;
        if (!toldMissing)
            lv::core::CLog::Instance().Print("game", 2, "shop: the wallpaper '%s' does not load", path);
        toldMissing = true;
        return;
    }
    // The bytes come from the game's file system and are written to a plain file so the system
    // call can be given a path; the file is removed afterwards.
    std::FILE* file = std::fopen(kTempWallpaper, "wb");
    const bool written = file && std::fwrite(data, 1, size, file) == size;
    const bool closed = file && std::fclose(file) == 0;
    files.FreeFile(data);
    if (!written || !closed) {
        static bool toldUnwritable = false;
        if (!toldUnwritable)
            lv::core::CLog::Instance().Print("game", 2, "shop: '%s' cannot be written", kTempWallpaper);
        toldUnwritable = true;
        // Removed only when the file was opened, so a partial file does not remain.
        if (file)
            std::remove(kTempWallpaper);
        return;
    }
    // The answer is not needed: the picture stays on the page either way.
    lv::platform::SystemParametersInfoW(lv::platform::SPI_SETDESKWALLPAPER, 0,
                                        const_cast<WChar*>(kTempWallpaperWide), lv::platform::SPIF_UPDATEINIFILE);
    std::remove(kTempWallpaper);
}

void CShopWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName || !sender || std::strcmp(eventName, "pressed") != 0)
        return;
    const CFixedString& name = sender->GetName();
    // All three wallpaper buttons start the closing animation; only OK, with the story done and a
    // wallpaper selected, also sets the desktop wallpaper.
    const bool ok = name.CompareText("wallpaper_ok") == 0;
    if (ok || name.CompareText("wallpaper_ok_locked") == 0 || name.CompareText("wallpaper_cancel") == 0) {
        if (ok && IsStoryCompleted() && m_SelectedWallpaper >= 0)
            SetDesktopWallpaper();
        HideWallpaperButtons();
        m_Wallpaper.Running = true;
        m_Wallpaper.Elapsed = 0;
        m_Wallpaper.Direction = -1;
        return;
    }
    if (name.CompareText("back_btn") != 0)
        return;
    if (m_Page == kMainPage) {
        // Back from the main page frees every clip and closes; from any other page it returns to
        // the main page.
        DeleteClips();
        AddFlags(Closed);
        return;
    }
    if (m_Page == kMusicPage) {
        lv::sound::CAudioManager& audio = CGameWindow::GetAudio();
        if (m_PlayingTrack >= 0)
            audio.StopSoundsByName(kTrackNames[m_PlayingTrack], 0);
        m_PlayingTrack = -1;
        // Restores the volume saved when the music page opened, and the menu music stopped there
        // plays again.
        if (CProfileManager* profiles = CProfileManager::Instance())
            profiles->SetMusicVolume(static_cast<u32>(m_SavedMusicVolume));
        audio.Play(kShopMenuMusic);
    } else if (m_Page == kWallpaperPage) {
        HideWallpaperButtons();
    }
    m_Page = kMainPage;
    // Cleared so the main page does not start with a hovered item left over from the previous
    // page.
    m_Hover = false;
    m_Hovered = -1;
    UpdateAreaTimes();
}

void CShopWindow::DeleteClips()
{
    m_Main.reset();
    for (auto& clip : m_Areas)
        clip.reset();
    m_Music.reset();
    m_WallpaperClip.reset();
    m_SketchClip.reset();
    m_Cups.reset();
    for (auto& clip : m_CupClips)
        clip.reset();
}

void CShopWindow::Draw(lv::graphics::CRenderer& renderer)
{
    const auto draw = [&renderer](const std::unique_ptr<CClip>& clip) {
        if (clip)
            clip->Draw(renderer);
    };
    switch (m_Page) {
    case kMainPage:
        draw(m_Main);
        for (const auto& clip : m_Areas)
            draw(clip);
        break;
    case kMusicPage: draw(m_Music); break;
    case kWallpaperPage: draw(m_WallpaperClip); break;
    case kSketchPage: draw(m_SketchClip); break;
    case kCupPage:
        draw(m_Cups);
        for (const auto& clip : m_CupClips)
            draw(clip);
        // Drawn over the cup clips but before the window's own widgets.
        if (m_Hover && m_Hovered >= 0 && m_Hovered < kCupCount)
            DrawCupTooltip(renderer, m_Hovered);
        break;
    default: break;
    }
    lv::gui::CWindow::Draw(renderer);
}

void CShopWindow::DrawCupTooltip(lv::graphics::CRenderer& renderer, s32 cup) const
{
    const SCupInfo& info = kCups[cup];
    const s32 progress = m_CupProgress[static_cast<size_t>(cup)];
    const bool earned = progress == kCupEarned;
    const bool extra = !earned && info.Extra >= 0;
    const s32 left = info.Point.X;
    const s32 top = info.Point.Y;
    // Earned tooltips are 300 high; open ones are 420, or 460 with a count line.
    const s32 height = earned ? kEarnedTooltipHeight : kOpenTooltipHeight + (extra ? kExtraTextGrowth : 0);
    const CColor white(0xFFFFFFFFu);
    const CColor none = CColor::CColorArgb(0, 0, 0, 0);
    // An earned tooltip uses the plain frame, an open one the titled frame.
    if (const lv::graphics::CImageHandle* frame = earned ? m_StandartFrame : m_TitledFrame)
        renderer.DrawTiledFrame(frame,
                                CFloatRect(static_cast<float>(left), static_cast<float>(top),
                                           static_cast<float>(kTooltipWidth), static_cast<float>(height)),
                                0, white);
    const auto text = [&](const lv::graphics::CFont* font, const WString& line, s32 y, s32 lineHeight) {
        if (font && !line.empty())
            renderer.RenderText(font, line.c_str(), CIntRect(left + 30, top + y, kTooltipWidth - 60, lineHeight),
                                kShopTextFlags, 0, white, none, none, none, -1, -1);
    };
    text(m_Font20, ShopString(info.Title), 18, 40);
    if (earned) {
        text(m_Font16, ShopString(info.Earned), 90, 180);
        return;
    }
    char iconName[64];
    std::snprintf(iconName, sizeof(iconName), "gui_extras_achivements_cup_%d_icon", cup + 1);
    // The icon is centred horizontally, with its middle 70 below the tooltip's top.
    if (const lv::graphics::CImageHandle* icon = lv::graphics::CTextureManager::Instance().GetImage(iconName))
        renderer.DrawImage(icon, static_cast<float>(left + (kTooltipWidth - icon->GetWidth()) / 2),
                           static_cast<float>(top + 70 - icon->GetHeight() / 2), 0, white);
    // The open text moves up 10 when a count line follows.
    text(m_Font16, ShopString(info.Open), extra ? 220 : 230, 120);
    if (!extra)
        return;
    text(m_Font16, ShopString(info.Extra), 350, 26);
    char count[32];
    // Undoes OpenCount: progress -21 gives 20, which the cup at index 3 prints as "20 / 35".
    const s32 value = -progress - 1;
    std::snprintf(count, sizeof(count), cup == 3 ? "%d / 35" : "%d", value);
    WString wide;
    // The formatted count holds only ASCII characters, so each char widens to one WChar.
    for (const char* c = count; *c; ++c)
        wide.push_back(static_cast<WChar>(*c));
    text(m_Font16, wide, 376, 26);
}

} // namespace game
