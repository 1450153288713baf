#pragma once
// The extras window ("extras_window"), shown modally over the main menu, the pause menu or the
// game's HUD. Its main page offers six areas drawn by one clip: the extras game, the
// achievements, the music, the candy shop and two pages with only the window. The shop sells
// the looks of the profile's style word `s` for its candies `c`; the window keeps both while it
// is open and writes them back when it closes. Inside a running game it also drives three steps
// of the game window's tutorial. Shown, it covers the design screen from its top-left corner
// whatever window it was opened over; "back_btn" (or Escape) goes back to the main page and
// from there closes.
#include "core/FixedString.h"
#include "core/FloatRect.h"
#include "core/IntRect.h"
#include "core/Point2i.h"
#include "core/Vector2.h"
#include "gui/Window.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CFont;
class CImageHandle;
} // namespace lv::graphics

namespace game {

class CGenericDialog;

class CExtrasWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<CExtrasWindow>;

    static constexpr s32 kMainPage = 100;
    static constexpr s32 kAreaCount = 6;
    static constexpr s32 kTrackCount = 4;
    static constexpr s32 kAchievementCount = 15;
    static constexpr s32 kShopSize = 3;
    static constexpr s32 kAnimationDuration = 5000;
    // The pages of the main page's areas.
    enum EPage : s32
    {
        kPageGame = 0,
        kPageAchievements = 1,
        kPageWallpapers = 2,
        kPageMusic = 3,
        kPageShop = 4,
        kPageGallery = 5,
    };

    // openedFromGame: shown from the pause menu or the HUD rather than the main menu (kept, not
    // used); skipUpdate: the first update does nothing (the main menu opening it at once).
    CExtrasWindow(bool openedFromGame, bool skipUpdate);
    ~CExtrasWindow() override;

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    bool OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass) override;
    bool OnMouseMove(const CPoint2i& point, s32 keyFlags, u8 pass) override;
    bool OnMouseUp(const CPoint2i& point, s32 button, s32 keyFlags, u8 pass) override;
    void Draw(lv::graphics::CRenderer& renderer) override;
    void Update() override;
    void OnActivate() override;

    // Moves the window onto the design screen (minus its listener's position), "back_btn" to
    // the screen's top-right corner and every clip to the screen's centre.
    void LayoutToScreen();
    // Sets every object of the shop's items clip from the shop state, the hovered cell and the
    // candies.
    void RefreshShop();
    // The shop cell under the point (-1, -1 for none, also in the gaps between cells) becomes
    // the hovered one.
    void HitTestShopCell(const CPoint2i& point);
    // The achievement whose medal lies under the point, -1 for none.
    s32 HitTestMedal(const CPoint2i& point) const;
    // Buys and selects the hovered cell; the sixth purchase earns the shop's achievement.
    void BuyHoveredCell();
    // The shop dialog answered: the next update drops it.
    void EndShopDialog();
    // Writes the shop state and the candies into the current profile and saves the store, then
    // lets go of every clip.
    void StoreAndRelease();
    // Whether the current profile has earned achievement h (0..14).
    static bool IsAchievementEarned(s32 h);
    // The description string of achievement h, by whether it is earned.
    static s32 GetAchievementTextId(s32 h);
    // The progress line under the description of achievement h: for the candy collector while it
    // counts, the candies counted out of the count that earns it; empty for every other case.
    static WString GetProgressText(s32 h);
    // Whether row r of column k is owned in a shop state.
    static bool IsOwned(u16 state, s32 k, s32 r);
    static s32 SelectedRow(u16 state, s32 k) { return (state >> (4 * k)) & 3; }
    static s32 Price(s32 k) { return 3 + 2 * k; }

    bool IsOpenedFromGame() const { return m_OpenedFromGame; }
    bool GetSkipUpdate() const { return m_SkipUpdate; }
    s32 GetPage() const { return m_Page; }
    s32 GetHoveredArea() const { return m_HoveredArea; }
    bool IsHovering() const { return m_Hover; }
    s32 GetCurrentTrack() const { return m_CurrentTrack; }
    s32 GetHoveredTrack() const { return m_HoveredTrack; }
    s32 GetHoveredAchievement() const { return m_HoveredAchievement; }
    CPoint2i GetHoveredCell() const { return m_HoveredCell; }
    u16 GetShopState() const { return m_ShopState; }
    u16 GetCandies() const { return m_Candies; }
    bool IsShopDialogOpen() const { return m_DialogOpen; }
    bool IsAnimationActive() const { return m_AnimationActive; }
    s32 GetAnimationElapsed() const { return m_AnimationElapsed; }
    const CFloatRect& GetTooltipRect(s32 h) const { return m_TooltipRects[h]; }
    const CClip* GetMainClip() const { return m_MainClip.get(); }
    const CClip* GetMusicClip() const { return m_MusicClip.get(); }
    const CClip* GetAchievementsClip() const { return m_AchievementsClip.get(); }
    const CClip* GetShopItemsClip() const { return m_ShopItemsClip.get(); }
    const CClip* GetTutorialClip() const { return m_TutorialClip.get(); }
    const CClip* GetAnimationClip() const { return m_AnimationClip.get(); }

private:
    // The x offset of the design screen when it is narrower than 1366 pixels.
    static s32 ShiftX();
    // Loads a tutorial tip into the tip clip (made when missing) and lays the window out again.
    void ShowTutorialTip(const char* name);
    void PressBack();
    // The pages without clips of their own (wallpapers and gallery) are children made from the
    // clips "extras_page_wallpapers" and "extras_page_gallery", named "page_" and the page's
    // number, shown only while their page is.
    void AddPageChildren();
    void ShowPageChildren();
    void PlayTrack(s32 track);
    void OpenShopDialog(s32 column);
    void DrawTooltip(lv::graphics::CRenderer& renderer, s32 h);

    std::unique_ptr<CClip> m_MainClip;
    CIntRect m_Areas[kAreaCount];
    std::unique_ptr<CClip> m_TutorialClip;
    bool m_Hover = false;
    bool m_SkipUpdate;
    s32 m_Page = kMainPage;
    s32 m_HoveredArea = -1;
    std::unique_ptr<CClip> m_MusicClip;
    s32 m_CurrentTrack = 0;
    s32 m_HoveredTrack = -1;
    CFixedString m_Tracks[kTrackCount];
    CVector2 m_TrackPoints[2 * kTrackCount];
    std::unique_ptr<CClip> m_AchievementsClip;
    s32 m_HoveredAchievement = -1;
    lv::graphics::CImageHandle* m_TooltipImage = nullptr;
    CFloatRect m_TooltipRects[kAchievementCount];
    CVector2 m_MedalPoints[kAchievementCount];
    const lv::graphics::CFont* m_Font16 = nullptr;
    const lv::graphics::CFont* m_Font20 = nullptr;
    bool m_AnimationActive = false;
    s32 m_AnimationElapsed = 0;
    s32 m_AnimationDuration = kAnimationDuration;
    std::unique_ptr<CClip> m_AnimationClip;
    std::unique_ptr<CClip> m_ShopBackClip;
    std::unique_ptr<CClip> m_ShopItemsClip;
    u16 m_ShopState = 0;
    u16 m_Candies = 0;
    CPoint2i m_HoveredCell = CPoint2i(-1, -1);
    CPoint2i m_ShopOrigin = CPoint2i(240, 135);
    CPoint2i m_CellSize = CPoint2i(275, 155);
    CPoint2i m_CellGap = CPoint2i(30, 30);
    bool m_DialogOpen = false;
    bool m_DialogClosed = false;
    boost::intrusive_ptr<CGenericDialog> m_ShopDialog;
    bool m_OpenedFromGame;
};

} // namespace game
