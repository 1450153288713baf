#pragma once
// Turns the pages of a scroll or notepad shown in a scene: note clips "note_1", "note_2", ...
// one per page (the first stays visible under every later page) and two arrows with their
// click areas. No puzzle: it takes no part in hints, and only its Skip ends it: in a close-up
// the frame's skip controls call it.
#include "core/Point2i.h"
#include "core/Types.h"
#include "game/play/Minigame.h"

#include <vector>

namespace qe {
class CAreaObject;
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class ScrollLocationNotepad : public CMinigame
{
public:
    static constexpr const char* kPageSound = "locations_paper";

    ScrollLocationNotepad() = default;
    ~ScrollLocationNotepad() override = default;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Skip() override;
    void Activate(qe::CSceneView* view) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;
    bool OnMouseMove(const CPoint2i& point) override;

    // -1 none, 0 back, 1 forward: the arrow area under a screen point that can be used now.
    s32 ArrowAt(const CPoint2i& point) const;
    void ShowPage();

    bool IsDone() const { return m_Solved != 0; }
    s32 GetPage() const { return m_Page; }
    s32 GetPageCount() const { return static_cast<s32>(m_Notes.size()); }

private:
    u8 m_Solved = 0;
    CPoint2i m_MousePosition;
    qe::CSceneView* m_View = nullptr;
    s32 m_Page = 0;
    std::vector<qe::CClipObject*> m_Notes;
    qe::CAreaObject* m_LeftArea = nullptr;
    qe::CAreaObject* m_RightArea = nullptr;
    qe::CImageObject* m_LeftArrow = nullptr;
    qe::CImageObject* m_RightArrow = nullptr;
};

} // namespace game
