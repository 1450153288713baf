/*
 * Edits the profile's display and sound options live and keeps a snapshot to undo them. Each
 * activation centres the window, snapshots the profile's values into the m_Saved fields and shows
 * them. Sliders and checkboxes write straight into the profile as they change; OK saves the
 * profile and Cancel writes the snapshot back, and both close the window. The aspect rule runs at
 * construction, on each load and after every full-screen toggle, and can force preserve-aspect on
 * over both profile and snapshot.
 */
#include "game/frontend/OptionsWindow.h"

#include "app/Application.h"
#include "game/frontend/ProfileManager.h"
#include "game/play/GameWindow.h"
#include "graphics/Renderer.h"
#include "gui/CheckboxWidget.h"
#include "gui/GuiServices.h"
#include "gui/SliderWidget.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

constexpr float kWideAspect = 1.7777778f;
constexpr float kAspectTolerance = 0.01f;
constexpr s32 kUsualHeight = 768;
const char kClickSound[] = "gui_gui_click";

template <class T> T* FindOption(const lv::gui::CBaseWidget& window, const char* name)
{
    return dynamic_cast<T*>(window.FindChild(CFixedString(name), false).get());
}

// The slider shows a volume of 0..100 as 0..1.
float VolumeToSlider(s32 volume)
{
    // Example: 60 becomes 0.6; values outside 0..100 pass through unclamped.
    return static_cast<float>(volume) * 0.01f;
}

// Rounded: the slider keeps a float, so a step to 60 comes back as 59.99... and would truncate
// to 59.
u32 SliderToVolume(float value)
{
    // Values outside 0..1 are clamped first, so the result stays within 0..100.
    return static_cast<u32>(std::lround(std::clamp(value, 0.0f, 1.0f) * 100.0f));
}

} // namespace

COptionsWindow::COptionsWindow()
{
    LoadWindow("options_window");
    m_MusicSlider = FindOption<lv::gui::CSliderWidget>(*this, "music_volume_slider");
    m_SoundSlider = FindOption<lv::gui::CSliderWidget>(*this, "sound_volume_slider");
    m_FullScreenBox = FindOption<lv::gui::CCheckboxWidget>(*this, "full_screen_checkbox");
    m_CustomCursorBox = FindOption<lv::gui::CCheckboxWidget>(*this, "custom_cursor_checkbox");
    m_AspectBox = FindOption<lv::gui::CCheckboxWidget>(*this, "preserve_aspect_ratio_checkbox");
    ApplyAspectRule();
    ApplyLayout();
}

COptionsWindow::~COptionsWindow() = default;

bool COptionsWindow::IsAspectRatioFree(s32 screenMode, s32 width, s32 height)
{
    // Screen mode 1 is full screen, as LoadValues reads it; in any other mode the aspect ratio is
    // forced.
    if (screenMode != 1)
        return false;
    // Examples in full screen: 800x600 is free; 1024x768 is forced; 1920x1080 and 1366x768 lie
    // within 0.01 of 16:9 and are forced; 1280x1024 (1.25) is free.
    if (height < kUsualHeight)
        return true;
    if (width == 1024 && height == 768)
        return false;
    return std::fabs(static_cast<float>(width) / static_cast<float>(height) - kWideAspect) >=
           kAspectTolerance;
}

bool COptionsWindow::ApplyAspectRule()
{
    CProfileManager* profiles = CProfileManager::Instance();
    s32 width = 0;
    s32 height = 0;
    if (lv::core::CApplication* application = lv::core::CApplication::Instance()) {
        width = application->GetRenderer().GetWidth();
        height = application->GetRenderer().GetHeight();
    }
    // Without a profile manager the mode counts as 0, which is always forced; without an
    // application the 0x0 size is below the usual height, so full screen counts as free.
    const bool free = IsAspectRatioFree(profiles ? profiles->GetScreenMode() : 0, width, height);
    if (free) {
        if (m_AspectBox) {
            m_AspectBox->RemoveFlags(Disabled);
            m_AspectBox->SetColor(CColor(0xFFFFFFFFu));
        }
        return false;
    }
    // The snapshot is overwritten too, so Cancel cannot turn preserve-aspect back off while the
    // rule forces it.
    m_SavedPreserveAspectRatio = true;
    if (profiles)
        profiles->SetPreserveAspectRatio(true, false);
    if (m_AspectBox) {
        m_AspectBox->SetChecked(true, true);
        m_AspectBox->AddFlags(Disabled);
        m_AspectBox->SetColor(kForcedAspectColor);
    }
    return true;
}

void COptionsWindow::OnActivate()
{
    CenterOnScreen();
    LoadValues();
}

void COptionsWindow::CenterOnScreen()
{
    const CPoint2i screen = lv::gui::CGuiServices::Instance().GetScreenSize();
    const CVector2 size = GetSize();
    CVector2 parent;
    if (lv::gui::CBaseWidget* listener = GetListener())
        parent = listener->GetPosition(true);
    // The listener's position is subtracted; with the listener at (100, 50), a 400x300 window on a
    // 1024x768 screen gets (212, 184).
    SetPosition((static_cast<float>(screen.X) - size.X) / 2 - parent.X,
                (static_cast<float>(screen.Y) - size.Y) / 2 - parent.Y);
}

void COptionsWindow::LoadValues()
{
    CProfileManager* profiles = CProfileManager::Instance();
    if (profiles) {
        // These fields are Cancel's undo snapshot; without a profile manager the previous snapshot
        // stays.
        m_SavedFullScreen = profiles->GetScreenMode() == 1;
        m_SavedCustomCursors = profiles->GetCustomCursors();
        m_SavedPreserveAspectRatio = profiles->GetPreserveAspectRatio();
        m_SavedSoundVolume = profiles->GetSoundVolume();
        m_SavedMusicVolume = profiles->GetMusicVolume();
    }
    if (m_FullScreenBox)
        m_FullScreenBox->SetChecked(m_SavedFullScreen, false);
    if (m_CustomCursorBox)
        m_CustomCursorBox->SetChecked(m_SavedCustomCursors, false);
    // When the rule forces the box, it is already checked and the snapshot set true; only a free
    // box shows the profile's value.
    if (!ApplyAspectRule() && m_AspectBox)
        m_AspectBox->SetChecked(m_SavedPreserveAspectRatio, true);
    if (m_SoundSlider)
        m_SoundSlider->SetValue(VolumeToSlider(m_SavedSoundVolume), false);
    if (m_MusicSlider)
        m_MusicSlider->SetValue(VolumeToSlider(m_SavedMusicVolume), false);
}

void COptionsWindow::Restore()
{
    CProfileManager* profiles = CProfileManager::Instance();
    if (!profiles)
        return;
    profiles->SetScreenMode(m_SavedFullScreen ? 1 : 0);
    profiles->SetCustomCursors(m_SavedCustomCursors);
    profiles->SetPreserveAspectRatio(m_SavedPreserveAspectRatio, false);
    profiles->SetSoundVolume(m_SavedSoundVolume);
    profiles->SetMusicVolume(m_SavedMusicVolume);
}

u32 COptionsWindow::StepVolume(lv::gui::CSliderWidget& slider, u16 volume)
{
    // Pulling the thumb to an end moves the volume a step at a time rather than to 0 or 100.
    const float value = slider.GetValue();
    // Only the exact ends trigger the step. For example, at volume 40 a drag to 0 gives 40 -
    // kVolumeStep, never below 0, while a value in between is just rounded.
    if (value == 0.0f)
        slider.SetValue(VolumeToSlider(std::max(0, volume - kVolumeStep)), false);
    else if (value == 1.0f)
        slider.SetValue(VolumeToSlider(std::min(100, volume + kVolumeStep)), false);
    return SliderToVolume(slider.GetValue());
}

void COptionsWindow::OnEvent(const char* eventName, lv::gui::CBaseWidget* sender)
{
    if (!eventName || !sender)
        return;
    CProfileManager* profiles = CProfileManager::Instance();
    if (std::strcmp(eventName, "pressed") == 0) {
        const CFixedString& name = sender->GetName();
        if (name.CompareText("cancel_button") == 0) {
            Restore();
            // Restore runs before closing so the live changes made through the controls are
            // undone.
            AddFlags(Closed);
        } else if (name.CompareText("ok_button") == 0) {
            // A failed write is logged by the store and keeps the old files; the window goes anyway.
            if (profiles)
                profiles->Save();
            AddFlags(Closed);
        }
    } else if (std::strcmp(eventName, "value_changed") == 0) {
        if (!profiles)
            return;
        if (sender == m_MusicSlider) {
            profiles->SetMusicVolume(StepVolume(*m_MusicSlider, profiles->GetMusicVolume()));
        } else if (sender == m_SoundSlider) {
            profiles->SetSoundVolume(StepVolume(*m_SoundSlider, profiles->GetSoundVolume()));
            // The player hears the new volume.
            CGameWindow::GetAudio().Play(kClickSound);
        }
    } else if (std::strcmp(eventName, "check_changed") == 0) {
        if (!profiles)
            return;
        if (sender == m_FullScreenBox) {
            profiles->SetScreenMode(m_FullScreenBox->IsChecked() ? 1 : 0);
            // Toggling full screen changes the mode the rule tests, so the aspect box may become
            // forced or free at once.
            ApplyAspectRule();
        } else if (sender == m_CustomCursorBox) {
            profiles->SetCustomCursors(m_CustomCursorBox->IsChecked());
        } else if (sender == m_AspectBox) {
            profiles->SetPreserveAspectRatio(m_AspectBox->IsChecked(), false);
        }
    }
}

} // namespace game
