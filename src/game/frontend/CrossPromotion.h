#pragma once
// The main menu's cross-promotion: the "more games" button and its dialog, fed by the file
// "ovk.xml". This cut has no cross-promotion file: the button is hidden and disabled and
// cross-promotion is never available.
namespace lv::gui {
class CBaseWidget;
}

namespace game {

class CCrossPromotion
{
public:
    CCrossPromotion() = default;
    ~CCrossPromotion() = default;
    CCrossPromotion(const CCrossPromotion&) = delete;
    CCrossPromotion& operator=(const CCrossPromotion&) = delete;

    // True when cross-promotion is available; otherwise the owner's "more_games_button" is
    // hidden and disabled. A null owner gives false.
    bool Attach(lv::gui::CBaseWidget* owner);
    // Nothing to open while cross-promotion is unavailable.
    void OpenDialog() {}
    void OpenSelectedLink() {}
    bool IsAvailable() const { return m_Available; }

    static const char* GetDestroyedEventName() { return "more_games_dialog_destroyed"; }
    static const char* GetOpenLinkEventName() { return "more_games_dialog_open_link"; }

private:
    lv::gui::CBaseWidget* m_Owner = nullptr;
    bool m_Available = false;
};

} // namespace game
