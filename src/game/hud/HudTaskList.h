#pragma once
// The task button at the bottom left with its box of up to three current tasks; a new task
// changes the button's look until clicked, and the box closes by itself.
#include "core/IntRect.h"
#include "core/Types.h"
#include "core/Vector2.h"

#include <memory>

class CClip;

namespace lv::graphics {
class CFont;
class CImageHandle;
class CRenderer;
} // namespace lv::graphics

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace game {

class CHudTaskList
{
public:
    static constexpr s32 kSlotCount = 3;
    static constexpr s32 kMinimumBoxTime = 5000;
    static constexpr s32 kTutorialDelay = 1500;
    static constexpr s32 kNoTaskTextId = 339;
    // The box of lines: its bottom-left corner, width, line pitch.
    static constexpr s32 kBoxX = 174;
    static constexpr s32 kBoxY = 585;
    static constexpr s32 kBoxWidth = 800;
    static constexpr s32 kLinePitch = 49;

    enum EState : s32
    {
        kStateNormal = 0,
        kStateOver = 1,
        kStateNew = 2,
        kStateNewOver = 3,
    };

    CHudTaskList();
    ~CHudTaskList();
    CHudTaskList(const CHudTaskList&) = delete;
    CHudTaskList& operator=(const CHudTaskList&) = delete;

    void SetState(s32 state);
    void AddTask(s32 taskId);
    void RemoveTask(s32 taskId);
    // Hides the task box at once.
    void CancelAutoClose() { m_BoxShown = false; }
    void ShowBox(s32 ms);
    s32 GetTask(s32 slot) const { return m_Tasks[slot]; }
    bool IsBoxShown() const { return m_BoxShown; }
    s32 GetBoxTime() const { return m_BoxTime; }
    bool HasNewTask() const { return m_NewTask; }
    s32 GetState() const { return m_State; }
    s32 GetTutorialDelay() const { return m_TutorialDelay; }
    const CIntRect& GetRect() const { return m_Rect; }
    const CClip& GetClip() const { return *m_Clip; }
    // The box's rectangle for the current tasks (drawn only while shown).
    CIntRect GetBoxRect() const;

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnClick(const CVector2& point);
    bool OnMouseMove(const CVector2& point);
    void SetAlpha(u16 alpha);
    void Layout() {}

    // The recorded size of the piece; the piece itself takes GetMaxSaveSize bytes.
    s32 GetSaveSize() const { return 13; }
    void Save(qe::CBinaryWriter& writer);
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return 4 + 4 * kSlotCount; }

private:
    s32 LineCount() const;

    CIntRect m_Rect = CIntRect(124, 635, 36, 36);
    s32 m_State = -1;
    std::unique_ptr<CClip> m_Clip;
    s32 m_Tasks[kSlotCount] = {-1, -1, -1};
    bool m_NewTask = false;
    bool m_BoxShown = false;
    s32 m_BoxTime = 0;
    lv::graphics::CImageHandle* m_FrameImage = nullptr;
    lv::graphics::CFont* m_Font = nullptr;
    s32 m_TutorialDelay = 0;
};

} // namespace game
