/*
 * Holds up to three task string ids in fixed slots, a flag for an unseen new task, and the button
 * clip with the box that lists the tasks. SetState loads one of four button looks. Mouse moves
 * switch between the plain and hover looks while keeping the new-task variant, and a click toggles
 * the box, clears the flag and sets the box's time. Update runs that box timer and a tutorial
 * delay that advances the tutorial when it ends. Save and Load carry the flag and the three slots.
 */
#include "game/hud/HudTaskList.h"

#include "anim/Clip.h"
#include "core/StringTable.h"
#include "core/TimeSystem.h"
#include "game/hud/Hud.h"
#include "game/play/GameWindow.h"
#include "graphics/FontManager.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "sound/AudioManager.h"

#include <algorithm>

namespace game {

namespace {

constexpr s32 kTaskTextFlags = 0x228;

} // namespace

CHudTaskList::CHudTaskList() : m_Clip(std::make_unique<CClip>())
{
    m_FrameImage = lv::graphics::CTextureManager::Instance().GetImage("gui_park_inventory_task_frame");
    m_Font = lv::core::CFontManager::Instance()->FindFont("font_14");
    // m_State starts at -1, so this call gives the clip its first look.
    SetState(kStateNormal);
}

CHudTaskList::~CHudTaskList() = default;

void CHudTaskList::SetState(s32 state)
{
    // The array is indexed by state; kStateNewOver loads the same clip as kStateOver.
    static const char* const names[] = {"task_normal", "task_over", "task_new_normal", "task_over"};
    // Out-of-range states are ignored, leaving both the clip and the state unchanged.
    if (state < kStateNormal || state > kStateNewOver)
        return;
    m_Clip->Load(names[state], true);
    m_State = state;
    CHud::PlaceClipOnBottom(*m_Clip, m_Clip->GetRectSize().X / 2);
}

// The new-task look is set even when all three slots are full and the id is not stored.
void CHudTaskList::AddTask(s32 taskId)
{
    m_NewTask = true;
    SetState(kStateNew);
    for (s32& slot : m_Tasks)
        if (slot == -1) {
            slot = taskId;
            return;
        }
}

// Clears only the first slot holding the id; an id that is not present changes nothing.
void CHudTaskList::RemoveTask(s32 taskId)
{
    for (s32& slot : m_Tasks)
        if (slot == taskId) {
            slot = -1;
            return;
        }
}

void CHudTaskList::ShowBox(s32 ms)
{
    m_BoxShown = true;
    m_BoxTime = ms;
}

bool CHudTaskList::OnClick(const CVector2& point)
{
    if (!m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y)))
        return false;
    const s32 step = CHud::GetTutorialStep();
    // During the tutorial, a click gets through only at step 4 and only when no delay is running.
    // That click starts the 1500 delay, after which Update advances the tutorial. At other steps
    // the click is swallowed.
    if (step >= 0) {
        if (step != 4 || m_TutorialDelay != 0)
            return true;
        m_TutorialDelay = kTutorialDelay;
    }
    m_BoxShown = !m_BoxShown;
    m_NewTask = false;
    if (m_BoxShown) {
        const lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
        s32 characters = 0;
        for (const s32 id : m_Tasks)
            if (id != -1)
                characters += static_cast<s32>(std::char_traits<WChar>::length(strings.GetString(id)));
        // The box time is the larger of 5000 and the total character count of the listed tasks:
        // three 40-character tasks total 120, so the time is 5000.
        m_BoxTime = std::max(kMinimumBoxTime, characters);
    }
    // The hover look replaces the new-task look, so the click clears the new-task marker.
    SetState(kStateOver);
    lv::gui::CCursorManager::Instance().SetHidden(false);
    lv::sound::GetAudioManager().Play("gui_task_open");
    return true;
}

bool CHudTaskList::OnMouseMove(const CVector2& point)
{
    if (!m_Rect.Contains(static_cast<s32>(point.X), static_cast<s32>(point.Y))) {
        // Leaving the button restores the non-hover look of the same kind.
        if (m_State == kStateOver)
            SetState(kStateNormal);
        else if (m_State == kStateNewOver)
            SetState(kStateNew);
        return false;
    }
    const s32 step = CHud::GetTutorialStep();
    // At tutorial steps other than 4, the move is taken without any hover feedback.
    if (step >= 0 && step != 4)
        return true;
    lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
    cursors.SetHidden(false);
    cursors.SetCursor(lv::gui::CCursorManager::kHand);
    if (m_State == kStateNormal)
        SetState(kStateOver);
    else if (m_State == kStateNew)
        SetState(kStateNewOver);
    return true;
}

void CHudTaskList::Update()
{
    m_Clip->Update();
    const s32 delta = CHud::GetClock().GetFrameDelta();
    if (m_BoxShown) {
        m_BoxTime -= delta;
        if (m_BoxTime <= 0) {
            m_BoxTime = 0;
            m_BoxShown = false;
        }
    }
    if (m_TutorialDelay > 0) {
        m_TutorialDelay -= delta;
        if (m_TutorialDelay <= 0) {
            if (CGameWindow* window = CHud::GetGameWindow())
                window->AdvanceTutorial();
            // The delay is set to zero so the tutorial advances only once.
            m_TutorialDelay = 0;
        }
    }
}

s32 CHudTaskList::LineCount() const
{
    const s32 count = static_cast<s32>(
        std::count_if(std::begin(m_Tasks), std::end(m_Tasks), [](s32 id) { return id != -1; }));
    // Counts at least one line, which holds the "no task" text.
    return std::max(count, 1);
}

CIntRect CHudTaskList::GetBoxRect() const
{
    const s32 frameHeight = m_FrameImage ? static_cast<s32>(m_FrameImage->GetHeight()) : 0;
    // Three tasks give 49 * 3 + 20 = 167, unless the frame picture is taller. The box grows
    // upwards from y 585.
    const s32 height = std::max(frameHeight, kLinePitch * LineCount() + 20);
    return CIntRect(kBoxX, kBoxY - height, kBoxWidth, height);
}

void CHudTaskList::Draw(lv::graphics::CRenderer& renderer)
{
    m_Clip->Draw(renderer);
    if (!m_BoxShown)
        return;
    s32 lines[kSlotCount];
    s32 count = 0;
    for (const s32 id : m_Tasks)
        if (id != -1)
            lines[count++] = id;
    // An empty list shows the kNoTaskTextId string instead of tasks.
    if (count == 0)
        lines[count++] = kNoTaskTextId;

    const CIntRect box = GetBoxRect();
    const CColor white;
    if (m_FrameImage)
        renderer.DrawTiledFrame(m_FrameImage,
                                CFloatRect(static_cast<float>(box.X), static_cast<float>(box.Y),
                                           static_cast<float>(box.Width), static_cast<float>(box.Height)),
                                0, white);
    if (!m_Font)
        return;
    const lv::core::CStringTable& strings = lv::core::CStringTable::Instance();
    const CColor none = CColor::CColorArgb(0, 0, 0, 0);
    // The text origin is the box's top-left corner moved in by the frame's margins.
    const s32 originX = box.X + 30, originY = box.Y + 10;
    for (s32 i = 0; i < count; ++i) {
        // A lone line is moved down by 17; otherwise lines are spaced 49 apart.
        const CIntRect line = count == 1 ? CIntRect(originX, originY + 17, 740, 34)
                                         : CIntRect(originX, originY + kLinePitch * i, 740, 34);
        renderer.RenderText(m_Font, strings.GetString(lines[i]), line, kTaskTextFlags, 0, white, none, none,
                            none, -1, -1);
    }
}

void CHudTaskList::SetAlpha(u16 alpha)
{
    CHud::SetClipAlpha(*m_Clip, alpha);
}

void CHudTaskList::Save(qe::CBinaryWriter& writer)
{
    writer.WriteBool(m_NewTask);
    for (const s32 id : m_Tasks)
        writer.WriteInt32(id);
}

bool CHudTaskList::Load(qe::CBinaryReader& reader)
{
    // All values are read before the error check, so a short piece leaves the tasks and the flag
    // unchanged.
    const bool news = reader.ReadBool();
    s32 tasks[kSlotCount];
    for (s32& id : tasks)
        id = reader.ReadInt32();
    if (reader.HasError())
        return false;
    m_NewTask = news;
    std::copy(std::begin(tasks), std::end(tasks), std::begin(m_Tasks));
    // The button look follows the loaded new-task flag.
    SetState(m_NewTask ? kStateNew : kStateNormal);
    return true;
}

} // namespace game
