#pragma once
// A second design of the extras screen over the template "extras_window": a main page of five
// areas (wallpapers, music, sketches, cups and the extras game) and a page for each of the first
// four. The wallpaper page offers its pictures as the desktop wallpaper, the music page plays
// the game's five tracks, the sketch page turns through nine sketches, the cup page shows eight
// awards with the player's progress; the fifth area starts the extras game itself, continuing its
// saved game (one it cannot continue is told over the window first, as the main menu tells it).
#include "core/IntRect.h"
#include "game/frontend/GameStart.h"
#include "gui/Window.h"

#include <array>
#include <memory>

class CClip;

namespace lv::graphics {
class CFont;
class CImageHandle;
} // namespace lv::graphics

namespace game {

class CShopWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CShopWindow>;

    static constexpr s32 kMainPage = 100;
    static constexpr s32 kWallpaperPage = 0;
    static constexpr s32 kMusicPage = 1;
    static constexpr s32 kSketchPage = 2;
    static constexpr s32 kCupPage = 3;
    static constexpr s32 kGameArea = 4;
    static constexpr s32 kAreaCount = 5;
    static constexpr s32 kTrackCount = 5;
    static constexpr s32 kWallpaperCount = 4;
    static constexpr s32 kLastSketch = 8;
    static constexpr s32 kCupCount = 8;
    // An earned cup's progress value; an open one holds -(count + 1), or -1 without a count.
    static constexpr s32 kCupEarned = 1000;
    // Turning a sketch, opening or closing a wallpaper.
    static constexpr s32 kAnimationMs = 1000;

    CShopWindow();
    ~CShopWindow() override;

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass) override;
    // A press while hovering acts on the hovered item; any other goes to the window.
    bool OnMouseDown(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    void Update() override;
    void OnActivate() override;

    s32 GetPage() const { return m_Page; }
    s32 GetHovered() const { return m_Hovered; }
    bool IsHovering() const { return m_Hover; }
    // The time the area's clip shows on the main page.
    s32 GetAreaTime(s32 area) const { return m_AreaTimes[static_cast<size_t>(area)]; }
    s32 GetPlayingTrack() const { return m_PlayingTrack; }
    s32 GetSavedMusicVolume() const { return m_SavedMusicVolume; }
    s32 GetSelectedWallpaper() const { return m_SelectedWallpaper; }
    bool IsWallpaperAnimating() const { return m_Wallpaper.Running; }
    s32 GetCurrentSketch() const { return m_CurrentSketch; }
    bool IsSketchTurning() const { return m_Sketch.Running; }
    s32 GetCupProgress(s32 cup) const { return m_CupProgress[static_cast<size_t>(cup)]; }
    // Null once the back button has left the main page.
    const CClip* GetMainClip() const { return m_Main.get(); }
    const CClip* GetAreaClip(s32 area) const { return m_Areas[static_cast<size_t>(area)].get(); }
    const CClip* GetMusicClip() const { return m_Music.get(); }
    const CClip* GetWallpaperClip() const { return m_WallpaperClip.get(); }
    const CClip* GetSketchClip() const { return m_SketchClip.get(); }
    const CClip* GetCupClip(s32 cup) const { return m_CupClips[static_cast<size_t>(cup)].get(); }

    // The names of the tracks the music page plays.
    static const char* GetTrackName(s32 track);

private:
    struct SAnimation
    {
        bool Running = false;
        s32 Elapsed = 0;
        s32 Direction = 1; // +1 opening or forward, -1 closing or back
    };

    void ComputeCupProgress();
    void UpdateAreaTimes();
    s32 HitItem(const CPoint2i& point) const;
    void PressMainArea(s32 area);
    void PressItem(s32 item);
    void HideWallpaperButtons();
    void SetDesktopWallpaper() const;
    void DeleteClips();
    void DrawCupTooltip(lv::graphics::CRenderer& renderer, s32 cup) const;
    bool IsStoryCompleted() const;
    lv::gui::CBaseWidget* Child(const char* name) const;

    std::unique_ptr<CClip> m_Main;
    std::array<std::unique_ptr<CClip>, kAreaCount> m_Areas;
    std::array<s32, kAreaCount> m_AreaTimes{};
    s32 m_Page = kMainPage;
    s32 m_Hovered = -1;
    bool m_Hover = false;

    std::unique_ptr<CClip> m_Music;
    s32 m_PlayingTrack = -1;
    s32 m_SavedMusicVolume = 0;

    std::unique_ptr<CClip> m_WallpaperClip;
    s32 m_SelectedWallpaper = -1;
    SAnimation m_Wallpaper;

    std::unique_ptr<CClip> m_SketchClip;
    s32 m_CurrentSketch = 0;
    SAnimation m_Sketch;

    std::unique_ptr<CClip> m_Cups;
    std::array<std::unique_ptr<CClip>, kCupCount> m_CupClips;
    std::array<s32, kCupCount> m_CupProgress{};

    const lv::graphics::CImageHandle* m_TitledFrame = nullptr;
    const lv::graphics::CImageHandle* m_StandartFrame = nullptr;
    const lv::graphics::CFont* m_Font16 = nullptr;
    const lv::graphics::CFont* m_Font20 = nullptr;

    CGameStart m_GameStart{*this, nullptr};
};

} // namespace game
