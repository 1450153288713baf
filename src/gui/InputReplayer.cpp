/*
 * Plays recorded input back through the input dispatcher. Load reads a whole file into memory and
 * parses it into m_Records, showing the framework's corruption message when parsing fails. Start
 * stamps the start time and rewinds to the first record. Step, called repeatedly, dispatches in
 * order every record whose time has passed since Start, and ends playback after the last one.
 * DrawIndicator marks the screen while playback runs.
 */
#include "gui/InputReplayer.h"

#include <loki/Singleton.h>

#include "core/FileUtils.h"
#include "core/FloatToInt.h"
#include "core/MessageBox.h"
#include "core/Quad.h"
#include "core/SystemIntegration.h"
#include "core/TimeSystem.h"
#include "graphics/Renderer.h"
#include "gui/InputDispatcher.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lv::gui {

namespace {

// "Error" / "Cannot load the data file! The file is damaged or was saved by another version of
// the engine": the text every loader of the framework's binary files shows.
const char kCorruptedCaption[] = "Ошибка";
const char kCorruptedText[] =
    "Невозможно загрузить файл с данными!\n Файл испорчен либо сохранен другой версией движка";

} // namespace

// An installed m_Clock takes precedence over the time system's root time; record times are
// compared against differences of this value in Step, so both must use the same unit.
float CInputReplayer::Now() const
{
    return m_Clock ? m_Clock() : static_cast<float>(lv::core::CTimeSystem::Instance().GetRootTime());
}

// The single instance is created with new on first use and destroyed under Loki's default
// lifetime.
CInputReplayer& CInputReplayer::Instance()
{
    return Loki::SingletonHolder<CInputReplayer, Loki::CreateUsingNew, Loki::DefaultLifetime>::Instance();
}

// A null path or a file that cannot be opened returns false before m_Records is touched.
bool CInputReplayer::Load(const WChar* path)
{
    FILE* file = path ? lv::core::FileOpenW(path, u"rb") : nullptr;
    if (!file)
        return false;
    std::string bytes;
    char buffer[4096];
    size_t n;
    // Reads in 4096-byte chunks until fread returns 0, so a read error ends the loop just as end
    // of file does.
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);

    const auto status =
        lv::core::ParseInputRecording(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), m_Records);
    if (status != lv::core::EInputRecordingStatus::Ok) {
        lv::core::ShowMessageBox(kCorruptedCaption, kCorruptedText);
        return false;
    }
    return true;
}

// Nothing checks that records are loaded: with none, the next Step ends playback at once because
// m_Next (0) is not below the size (0).
void CInputReplayer::Start()
{
    m_Playing = true;
    m_Start = Now();
    m_Next = 0;
}

void CInputReplayer::Step(CInputDispatcher& dispatcher)
{
    if (!m_Playing)
        return;
    const float elapsed = Now() - m_Start;
    // m_Playing and the size are tested on every pass because dispatching runs widget handlers.
    // The comparison is strict: with records at 0, 100 and 250 and 120 elapsed, the first two fire
    // and the third waits for a later Step.
    while (m_Playing && m_Next < m_Records.size() && static_cast<float>(m_Records[m_Next].Time) < elapsed) {
        // A copy: a handler may load another recording.
        const lv::core::CInputRecord record = m_Records[m_Next++];
        Dispatch(dispatcher, record);
    }
    // Also catches records that ran out during this step, so playback stops on the step that sent
    // the last one.
    if (m_Next >= m_Records.size())
        m_Playing = false;
}

// Points go to the dispatcher as stored, in the root's coordinates, and every mouse event is given
// a time of 0.
void CInputReplayer::Dispatch(CInputDispatcher& dispatcher, const lv::core::CInputRecord& record)
{
    using lv::core::CInputRecord;
    const CPoint2i point(record.GetX(), record.GetY());
    const s32 flags = record.Flags;
    const s32 param = record.Param;
    const s32 value = static_cast<s32>(record.Data);
    switch (record.Type) {
    case CInputRecord::ButtonDown:
        dispatcher.DispatchMouseDown(point, param, flags, 0);
        break;
    case CInputRecord::ButtonUp:
        dispatcher.DispatchMouseUp(point, param, flags, 0);
        break;
    case CInputRecord::Move: {
        dispatcher.DispatchMouseMove(point, flags, 0);
        // The system cursor follows: design point to client pixels, then to the screen.
        if (lv::core::CSystemIntegration* platform = lv::core::CSystemIntegration::Current()) {
            const CVector2& k = dispatcher.GetScale();
            const CFloatRect& area = dispatcher.GetScreenArea();
            // Each product and the area offset are truncated separately: scale (2, 2), area at
            // (100, 50) and point (10, 20) give client (120, 90).
            CPoint2i screen(lv::core::TruncToInt(point.X * k.X) + lv::core::TruncToInt(area.X),
                            lv::core::TruncToInt(point.Y * k.Y) + lv::core::TruncToInt(area.Y));
            platform->ClientToScreen(screen);
            platform->SetCursorPos(screen);
        }
        break;
    }
    case CInputRecord::DoubleClick:
        dispatcher.DispatchDoubleClick(point, flags);
        break;
    // The notch count is signed: a turn towards the user is negative.
    case CInputRecord::Wheel:
        // Only the low 16 bits of Param count, so a stored 65416 arrives as -120.
        dispatcher.DispatchMouseWheel(point, static_cast<s16>(record.Param), flags);
        break;
    case CInputRecord::KeyDown:
        // For key events Param is the key code and Data the key data.
        dispatcher.DispatchKeyDown(param, flags, value);
        break;
    case CInputRecord::KeyUp:
        dispatcher.DispatchKeyUp(param, flags, value);
        break;
    case CInputRecord::Char:
        dispatcher.DispatchChar(param, flags, value);
        break;
    default:
        break; // unknown types are skipped
    }
}

// Corners 1 and 2 coincide, so the quad covers the triangle (0,0), (40,25), (0,50); nothing is
// drawn when playback is stopped.
void CInputReplayer::DrawIndicator(lv::graphics::CRenderer& renderer)
{
    if (!m_Playing)
        return;
    // A green play triangle in the top-left corner.
    CQuad triangle;
    triangle.Corners[0] = CVector2(0, 0);
    triangle.Corners[1] = CVector2(40, 25);
    triangle.Corners[2] = CVector2(40, 25);
    triangle.Corners[3] = CVector2(0, 50);
    renderer.FillQuad(triangle, CColor(0xFF00FF00u));
}

} // namespace lv::gui
