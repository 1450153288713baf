#include "sound/OpenALPool.h"

#include "core/MessageBox.h"
#include "core/ThreadUtil.h"
#include "core/Thread.h"
#include "core/TimeSystem.h"
#include "sound/DeviceChangeNotifier.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace lv::sound {

namespace {

// The device and context of the process; a null device means no audio.
std::atomic<ALCdevice*> g_Device{nullptr};
std::atomic<ALCcontext*> g_Context{nullptr};
std::atomic<COpenALPool*> g_Pool{nullptr};
COpenALPool::COptions g_Options;
LPALCRENDERSAMPLESSOFT g_RenderSamples = nullptr;

// Ending the process does not stop other threads here: OpenAL's own clean-up would run while the
// worker still calls into it. Before that, the worker stops and the device closes; the pool and
// its voices stay, so a sound still held at the end touches only a closed device.
void StopAudioAtExit()
{
    if (COpenALPool* pool = g_Pool.load())
        pool->StopWorker();
    COpenALPool::Close(false);
}

double Now()
{
    lv::core::CTimeSystem& time = g_Options.m_TimeSystem ? *g_Options.m_TimeSystem : lv::core::CTimeSystem::Instance();
    return time.GetRawTimeMs();
}

ALCdevice* OpenDevice(bool loopback)
{
    if (!loopback)
        return alcOpenDevice(nullptr);
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_RenderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return open && g_RenderSamples ? open(nullptr) : nullptr;
}

// Locks a section for a scope.
class CLockScope
{
public:
    explicit CLockScope(lv::mt::CCriticalSection& lock) : m_Lock(lock) { m_Lock.Enter(); }
    ~CLockScope() { m_Lock.Leave(); }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    lv::mt::CCriticalSection& m_Lock;
};

// What opening the device and its context gave; the message boxes for it are shown by Open on
// the thread that asked, never by the worker that may have done the opening.
struct SOpenResult
{
    bool Attempted = false;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    ALCenum Error = ALC_NO_ERROR;
    s32 Line = 0;
};

SOpenResult OpenDeviceAndContext(bool loopback)
{
    SOpenResult result;
    result.Attempted = true;
    result.Device = OpenDevice(loopback);
    if (!result.Device)
        return result;
    if (loopback) {
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, static_cast<ALCint>(COpenALPool::kLoopbackFrequency), 0};
        result.Context = alcCreateContext(result.Device, attributes);
    } else {
        result.Context = alcCreateContext(result.Device, nullptr);
    }
    result.Line = __LINE__;
    if (!result.Context)
        return result;
    result.Error = alcGetError(result.Device);
    if (result.Error != ALC_NO_ERROR)
        return result;
    // The current context is the process's, whichever thread makes it current.
    alcMakeContextCurrent(result.Context);
    const ALfloat zero[] = {0.0f, 0.0f, 0.0f};
    const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_POSITION, zero);
    alListenerfv(AL_VELOCITY, zero);
    alListenerfv(AL_ORIENTATION, orientation);
    return result;
}

// The open begun on a worker by BeginOpen, with the options of that moment; its result is read
// only after the join.
lv::mt::CThread g_PendingOpen;
bool g_PendingLoopback = false;
void (*g_PendingHold)() = nullptr;
SOpenResult g_PendingResult;
std::atomic<bool> g_PendingDone{false};

u32 PendingOpenMain(void*)
{
    if (g_PendingHold)
        g_PendingHold();
    g_PendingResult = OpenDeviceAndContext(g_PendingLoopback);
    g_PendingDone.store(true, std::memory_order_release);
    return 0;
}

// The pending open's result, once (not attempted when none was begun).
SOpenResult TakePendingOpen()
{
    if (!g_PendingOpen.IsValid())
        return {};
    g_PendingOpen.Join();
    g_PendingOpen.Close();
    const SOpenResult result = g_PendingResult;
    g_PendingResult = {};
    return result;
}

void DropPendingOpenAtExit()
{
    const SOpenResult result = TakePendingOpen();
    if (result.Context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(result.Context);
    }
    if (result.Device)
        alcCloseDevice(result.Device);
}

} // namespace

void COpenALPool::SetOptions(const COptions& options)
{
    g_Options = options;
}

bool COpenALPool::CheckAl(s32 line)
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    lv::core::ShowMessageBoxF("OpenAL error", "%s\nFile %s, line %i.", alGetString(error), "OpenALVoice.cpp", line);
    return false;
}

bool COpenALPool::IsDeviceOpen()
{
    return g_Device.load() != nullptr;
}

COpenALPool* COpenALPool::Instance()
{
    return g_Pool;
}

bool COpenALPool::Open(bool createPool)
{
    bool opened = false;
    SOpenResult result = TakePendingOpen();
    if (!result.Attempted)
        result = OpenDeviceAndContext(g_Options.m_Loopback);
    if (result.Device) {
        if (result.Context && result.Error != ALC_NO_ERROR)
            lv::core::ShowMessageBoxF("OpenAL ALC error", "%s\nFile %s, line %i.", alcGetString(result.Device, result.Error),
                                      "OpenALPool.cpp", result.Line);
        if (result.Context && result.Error == ALC_NO_ERROR) {
            g_Context = result.Context;
            g_Device = result.Device;
            opened = true;
        } else {
            if (result.Context) {
                alcMakeContextCurrent(nullptr);
                alcDestroyContext(result.Context);
            }
            alcCloseDevice(result.Device);
        }
    } else {
        // The one box shown even while boxes are quiet.
        const bool quiet = lv::core::GetQuietMessageBoxes();
        lv::core::SetQuietMessageBoxes(false);
        lv::core::ShowMessageBoxF("Warning", "Cannot initialize audio subsystem.");
        lv::core::SetQuietMessageBoxes(quiet);
    }
    if (createPool && !g_Pool.load()) {
        g_Pool = new COpenALPool();
        GetDeviceChangeNotifier().SetCallback(&COpenALPool::Restart);
    }
    // Registered after OpenAL was loaded, so it runs before OpenAL's own clean-up.
    static const bool exitHook = std::atexit(&StopAudioAtExit) == 0;
    (void)exitHook;
    return opened;
}

void COpenALPool::BeginOpen()
{
    if (g_Device.load() || g_Pool.load() || g_PendingOpen.IsValid())
        return;
    // A worker that never gets taken (the start-up gave up first) is waited for and its device
    // closed before OpenAL's own clean-up.
    static const bool exitHook = std::atexit(&DropPendingOpenAtExit) == 0;
    (void)exitHook;
    g_PendingLoopback = g_Options.m_Loopback;
    g_PendingHold = g_Options.m_BeforeBackgroundOpen;
    g_PendingDone.store(false, std::memory_order_relaxed);
    if (!g_PendingOpen.Start(&PendingOpenMain, nullptr))
        g_PendingResult = {};
}

bool COpenALPool::IsOpening()
{
    return g_PendingOpen.IsValid() && !g_PendingDone.load(std::memory_order_acquire);
}

void COpenALPool::Close(bool destroyPool)
{
    if (destroyPool && g_Pool.load()) {
        GetDeviceChangeNotifier().SetCallback(nullptr);
        delete g_Pool.exchange(nullptr);
    }
    alcMakeContextCurrent(nullptr);
    if (ALCcontext* context = g_Context.exchange(nullptr))
        alcDestroyContext(context);
    // The device is closed too, not only forgotten.
    if (ALCdevice* device = g_Device.exchange(nullptr))
        alcCloseDevice(device);
}

bool COpenALPool::RenderLoopback(s16* out, s32 frames)
{
    ALCdevice* device = g_Device.load();
    if (!device || !g_Options.m_Loopback || !g_RenderSamples)
        return false;
    g_RenderSamples(device, out, frames);
    return true;
}

bool COpenALPool::FollowsClock()
{
    return g_Options.m_FollowClock && g_Options.m_Loopback;
}

void COpenALPool::FollowClock(double nowMs)
{
    // A jump of the clock further than this is not rendered: the sounds would have ended anyway,
    // and rendering hours would stall the frame.
    constexpr u64 kMaxCatchUpFrames = 60ull * kLoopbackFrequency;
    constexpr u64 kStepFrames = kServicePeriodMs * kLoopbackFrequency / 1000;
    if (!FollowsClock() || !g_Device.load())
        return;
    if (!m_ClockStarted) {
        m_ClockStarted = true;
        m_ClockStart = nowMs;
        return;
    }
    const double elapsed = nowMs - m_ClockStart;
    if (!(elapsed > 0.0))
        return;
    const u64 due = static_cast<u64>(std::min(elapsed, 1e12) * kLoopbackFrequency / 1000.0);
    if (due > m_FramesRendered + kMaxCatchUpFrames)
        m_FramesRendered = due - kMaxCatchUpFrames;
    while (m_FramesRendered < due) {
        const u64 frames = std::min(kStepFrames, due - m_FramesRendered);
        Service();
        RenderLoopback(m_StepOutput.data(), static_cast<s32>(frames));
        m_FramesRendered += frames;
    }
}

COpenALPool::COpenALPool()
{
    for (auto& voice : m_Voices)
        voice = std::make_unique<COpenALVoice>();
    m_StopWorker = false;
    if (g_Options.m_StartWorker)
        m_Worker.Start(&COpenALPool::WorkerMain, this);
}

void COpenALPool::StopWorker()
{
    m_StopWorker = true;
    if (m_Worker.IsValid()) {
        m_Worker.Join();
        m_Worker.Close();
    }
}

COpenALPool::~COpenALPool()
{
    // The worker is gone before the voices and locks it uses.
    StopWorker();
    for (auto& voice : m_Voices)
        voice->Stop();
    for (auto& voice : m_Voices)
        voice.reset();
}

u32 COpenALPool::WorkerMain(void* user)
{
    auto* pool = static_cast<COpenALPool*>(user);
    while (!pool->m_StopWorker) {
        pool->Service();
        lv::mt::SleepMs(kServicePeriodMs);
    }
    return 0;
}

void COpenALPool::Service()
{
    CLockScope lock(m_Lock);
    for (auto& voice : m_Voices)
        if (voice->IsBusy())
            voice->Refill();
}

CVoice* COpenALPool::TakeVoice(const char* file)
{
    if (!g_Context.load())
        return nullptr;
    for (auto& voice : m_Voices) {
        if (voice->IsBusy())
            continue;
        return voice->Open(file) ? voice.get() : nullptr;
    }
    lv::core::ShowMessageBoxF("Error", "Total number of concurrently playing sounds exceeded allowed maximum (%i).",
                              kVoiceCount);
    return nullptr;
}

void COpenALPool::ReleaseVoice(CVoice* voice)
{
    if (voice)
        static_cast<COpenALVoice*>(voice)->Close();
}

void COpenALPool::SuspendAll()
{
    m_Lock.Enter();
    const double now = Now();
    for (auto& voice : m_Voices) {
        voice->GetLock().Enter();
        voice->Suspend(now);
    }
}

void COpenALPool::ResumeAll()
{
    const double now = Now();
    for (auto& voice : m_Voices) {
        voice->ResumeAfterDeviceChange(now);
        voice->GetLock().Leave();
    }
    m_Lock.Leave();
}

void COpenALPool::Restart()
{
    COpenALPool* pool = g_Pool;
    if (!pool)
        return;
    pool->SuspendAll();
    Close(false);
    Open(false);
    pool->ResumeAll();
}

} // namespace lv::sound
