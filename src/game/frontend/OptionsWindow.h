#pragma once
// The options window ("options_window"), shown modally over the main menu or the pause menu: the
// music and sound volume sliders and the check boxes for full screen, custom cursors and
// preserving the aspect ratio. Every change takes effect at once through the profile store; OK
// saves the profiles and settings.xml, Cancel restores what the window found when it was shown.
//
// The aspect option is free only in full screen on an unusual screen (lower than 768 pixels, or
// neither 1024 x 768 nor 16:9); everywhere else it is forced on and its box greyed out.
#include "core/Color.h"
#include "gui/Window.h"

namespace lv::gui {
class CCheckboxWidget;
class CSliderWidget;
} // namespace lv::gui

namespace game {

class COptionsWindow : public lv::gui::CWindow
{
public:
    using Ptr = boost::intrusive_ptr<COptionsWindow>;

    // The forced aspect box's tint.
    static inline const CColor kForcedAspectColor = CColor::CColorArgb(255, 128, 128, 128);
    // A volume step when a slider's thumb is pulled to an end.
    static constexpr s32 kVolumeStep = 10;

    // Loads the template and applies the aspect rule (forcing the profile's flag on when it is
    // not free).
    COptionsWindow();
    ~COptionsWindow() override;

    void OnEvent(const char* eventName, lv::gui::CBaseWidget* sender) override;
    // Centres the window, then shows the profile's values.
    void OnActivate() override;

    // Centred on the design screen, whatever window it is shown over.
    void CenterOnScreen();
    // Takes the values Cancel restores from the profile store and shows them.
    void LoadValues();

    // Whether the aspect option is free for the screen mode (1 full screen) and back-buffer size.
    static bool IsAspectRatioFree(s32 screenMode, s32 width, s32 height);
    // The aspect rule for the current screen mode and back buffer; true when forced.
    bool ApplyAspectRule();

    lv::gui::CSliderWidget* GetMusicSlider() const { return m_MusicSlider; }
    lv::gui::CSliderWidget* GetSoundSlider() const { return m_SoundSlider; }
    lv::gui::CCheckboxWidget* GetFullScreenBox() const { return m_FullScreenBox; }
    lv::gui::CCheckboxWidget* GetCustomCursorBox() const { return m_CustomCursorBox; }
    lv::gui::CCheckboxWidget* GetAspectBox() const { return m_AspectBox; }
    bool GetSavedFullScreen() const { return m_SavedFullScreen; }
    u16 GetSavedSoundVolume() const { return m_SavedSoundVolume; }
    u16 GetSavedMusicVolume() const { return m_SavedMusicVolume; }
    bool GetSavedCustomCursors() const { return m_SavedCustomCursors; }
    bool GetSavedPreserveAspectRatio() const { return m_SavedPreserveAspectRatio; }

private:
    void Restore();
    // Steps a slider pulled to an end by kVolumeStep from the volume; the value to store.
    static u32 StepVolume(lv::gui::CSliderWidget& slider, u16 volume);

    lv::gui::CSliderWidget* m_MusicSlider = nullptr;
    lv::gui::CSliderWidget* m_SoundSlider = nullptr;
    lv::gui::CCheckboxWidget* m_FullScreenBox = nullptr;
    lv::gui::CCheckboxWidget* m_CustomCursorBox = nullptr;
    lv::gui::CCheckboxWidget* m_AspectBox = nullptr;
    bool m_SavedFullScreen = false;
    u16 m_SavedSoundVolume = 0;
    u16 m_SavedMusicVolume = 0;
    bool m_SavedCustomCursors = false;
    bool m_SavedPreserveAspectRatio = false;
};

} // namespace game
