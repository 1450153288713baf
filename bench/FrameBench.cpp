// One whole frame of the game as a player's machine runs it: a 1366x768 scene on the real OpenGL
// layer (offscreen under SDL_VIDEODRIVER=offscreen) with a full-screen background, 200 sprites
// (or as many as the program's first argument asks for), 3 particle systems, 2 text blocks and
// one translucent WebM, while 8 streaming voices play on OpenAL (ALSOFT_DRIVERS=null). Everything
// comes from the built demo content (game.pack beside the program). Prints the start-up time from
// main to the first drawn frame, steady-state frame time p50/p99, draw calls, state changes,
// vertices and heap allocations per frame (counted by replacing the global operator new; expected
// 0), and, alternating with the scene in the same run, the same background and sprites drawn by
// SDL2's own renderer. CPU time is the whole process's (getrusage), so the software rasteriser's
// and the decoders' threads count too; the ratios are of the medians over the repetitions. The
// whole scene's ratios are the ones with a goal: fps 1.00 or more, CPU per frame 0.80 or less.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "anim/ParticleManager.h"
#include "anim/ParticleSystem.h"
#include "content/ImageWriter.h"
#include "core/ThreadPool.h"
#include "core/TimeSystem.h"
#include "graphics/DeclarationSet.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/RendererHost.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "graphics/WebMTranslucentVideo.h"
#include "platform/SdlWindow.h"
#include "platform/d3d9/GlDirect3D.h"
#include "platform/d3d9/d3d9.h"
#include "sound/AudioManager.h"
#include "sound/SoundDeclarations.h"
#include "support/BenchRendererHost.h"
#include "support/CountingAllocator.h"
#include "support/BenchStats.h"
#include "support/ProgramFolder.h"


namespace {

using Clock = std::chrono::steady_clock;
// Both windows are this size, and it is also the renderer's source size; SpritePosition keeps each
// sprite's home within this size less 64 on each axis.
constexpr s32 kWidth = 1366, kHeight = 768;
// The sprites of the scene and of SDL2's side: 200, or the program's first argument.
s32 g_Sprites = 200;
// Each repetition measures the whole scene, the device-side sprites and SDL2's sprites once each,
// so every printed median is the middle of five values (the third after sorting).
constexpr int kRepetitions = 5;
// Frames per repetition and warm-up frames: 150 and 60 up to 2,000 sprites, then fewer with the
// square of the count (at least 8 and 4): on a software rasteriser a frame of 20,000 sprites costs
// both sides about a second of CPU, and the run must still end in minutes rather than hours.
int g_FramesPerRepetition = 150, g_WarmUpFrames = 60;

// Only thins the frame counts above 2,000 sprites. For example, 4,000 sprites gives a share of
// 0.25, so 37 frames per repetition and 15 warm-up frames; 20,000 gives 0.01, so the floors of 8
// and 4 apply.
void ScaleFramesToSprites()
{
    if (g_Sprites <= 2000)
        return;
    // The share falls with the square of the sprite count, matching a per-frame cost that the
    // comment above takes as growing that way.
    const double share = (2000.0 / g_Sprites) * (2000.0 / g_Sprites);
    g_FramesPerRepetition = std::max(8, int(150 * share));
    g_WarmUpFrames = std::max(4, int(60 * share));
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the whole process, all threads, in milliseconds.
double ProcessCpuMs()
{
    // Adds user and system time of every thread; the whole seconds and the microsecond parts are
    // summed separately and then combined into milliseconds.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

// Takes its argument by value, so sorting leaves the caller's vector in its original order. An
// empty vector gives 0. An even count averages the middle two, so {3, 1, 2, 4} gives 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using benchsupport::Percentile;

// What the device is asked per frame.
struct CDeviceCounts
{
    u64 draws = 0;
    u64 stateChanges = 0;
    u64 vertices = 0;
};
// Running totals since the device was created; they only grow, and main takes the difference
// around each repetition.
CDeviceCounts g_Counts;

// Turns a primitive count into a vertex count by topology. For example, 4 triangles as a list are
// 12 vertices, as a strip or fan 6, and 4 line-strip segments are 5. Point lists and unknown types
// count one vertex per primitive.
UINT VerticesOf(D3DPRIMITIVETYPE type, UINT count)
{
    switch (type) {
    case D3DPT_TRIANGLELIST:
        return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count + 2;
    case D3DPT_LINELIST:
        return count * 2;
    case D3DPT_LINESTRIP:
        return count + 1;
    default:
        return count;
    }
}

// The OpenGL device with every call passed through and counted.
class CCountingDevice final : public IDirect3DDevice9
{
public:
    // Takes over one reference to the inner device; the wrapper's own count starts at 1 for its
    // creator.
    explicit CCountingDevice(IDirect3DDevice9* inner) : m_Inner(inner) {}
    ULONG AddRef() override { return ++m_Refs; }
    // The inner device is released exactly once, when the wrapper's last reference goes, and the
    // wrapper then deletes itself, so nothing may touch it after a Release that returned 0.
    ULONG Release() override
    {
        const ULONG refs = --m_Refs;
        if (refs == 0) {
            m_Inner->Release();
            delete this;
        }
        return refs;
    }
    HRESULT TestCooperativeLevel() override { return m_Inner->TestCooperativeLevel(); }
    HRESULT Reset(D3DPRESENT_PARAMETERS* p) override { return m_Inner->Reset(p); }
    // Every frame is waited for, so that both sides of the comparison pay for their whole picture.
    HRESULT Present(const RECT* s, const RECT* d, HWND w, const RGNDATA* r) override
    {
        // Each frame's event query is created here and released after the wait. If the device
        // cannot make one, the frame is presented without waiting.
        IDirect3DQuery9* query = nullptr;
        if (SUCCEEDED(m_Inner->CreateQuery(D3DQUERYTYPE_EVENT, &query)))
            query->Issue(D3DISSUE_END);
        const HRESULT hr = m_Inner->Present(s, d, w, r);
        if (query) {
            BYTE done = 0;
            // Spins while the query reports S_FALSE (not yet done), flushing each time so the
            // queued commands actually reach the GPU; without the flush the loop could wait
            // forever.
            while (query->GetData(&done, 1, D3DGETDATA_FLUSH) == S_FALSE)
                std::this_thread::yield();
            query->Release();
        }
        return hr;
    }
    HRESULT GetBackBuffer(UINT a, UINT b, D3DBACKBUFFER_TYPE t, IDirect3DSurface9** s) override
    {
        return m_Inner->GetBackBuffer(a, b, t, s);
    }
    HRESULT CreateTexture(UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p, IDirect3DTexture9** t,
                          void** s) override
    {
        return m_Inner->CreateTexture(w, h, l, u, f, p, t, s);
    }
    // Seven setters count as state changes: render target, render state, texture, texture stage
    // state, sampler state, FVF and pixel shader. Every other call passes through uncounted.
    HRESULT SetRenderTarget(DWORD i, IDirect3DSurface9* s) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetRenderTarget(i, s);
    }
    HRESULT GetRenderTarget(DWORD i, IDirect3DSurface9** s) override { return m_Inner->GetRenderTarget(i, s); }
    HRESULT BeginScene() override { return m_Inner->BeginScene(); }
    HRESULT EndScene() override { return m_Inner->EndScene(); }
    // Clear is neither a draw nor a state change here, so it adds nothing to the per-frame
    // numbers.
    HRESULT Clear(DWORD c, const RECT* r, DWORD f, DWORD colour, float z, DWORD s) override
    {
        return m_Inner->Clear(c, r, f, colour, z, s);
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetRenderState(s, v);
    }
    HRESULT SetTexture(DWORD s, IDirect3DBaseTexture9* t) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetTexture(s, t);
    }
    HRESULT SetTextureStageState(DWORD s, D3DTEXTURESTAGESTATETYPE t, DWORD v) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetTextureStageState(s, t, v);
    }
    HRESULT SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetSamplerState(s, t, v);
    }
    // DrawPrimitiveUP is the only draw that is counted; its vertices are derived from the
    // primitive count by VerticesOf.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE t, UINT c, const void* v, UINT s) override
    {
        ++g_Counts.draws;
        g_Counts.vertices += VerticesOf(t, c);
        return m_Inner->DrawPrimitiveUP(t, c, v, s);
    }
    HRESULT SetFVF(DWORD f) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetFVF(f);
    }
    HRESULT CreatePixelShader(const DWORD* f, IDirect3DPixelShader9** s) override { return m_Inner->CreatePixelShader(f, s); }
    HRESULT SetPixelShader(IDirect3DPixelShader9* s) override
    {
        ++g_Counts.stateChanges;
        return m_Inner->SetPixelShader(s);
    }
    HRESULT CreateQuery(D3DQUERYTYPE t, IDirect3DQuery9** q) override { return m_Inner->CreateQuery(t, q); }

private:
    IDirect3DDevice9* m_Inner;
    ULONG m_Refs = 1;
};

class CCountingDirect3D final : public IDirect3D9
{
public:
    explicit CCountingDirect3D(IDirect3D9* inner) : m_Inner(inner) {}
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override
    {
        const ULONG refs = --m_Refs;
        if (refs == 0) {
            m_Inner->Release();
            delete this;
        }
        return refs;
    }
    UINT GetAdapterModeCount(UINT a, D3DFORMAT f) override { return m_Inner->GetAdapterModeCount(a, f); }
    HRESULT EnumAdapterModes(UINT a, D3DFORMAT f, UINT m, D3DDISPLAYMODE* d) override
    {
        return m_Inner->EnumAdapterModes(a, f, m, d);
    }
    HRESULT GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* c) override { return m_Inner->GetDeviceCaps(a, t, c); }
    // Wraps the new device only when creation succeeded; on failure the caller's pointer is left
    // untouched and the inner HRESULT is returned as is.
    HRESULT CreateDevice(UINT a, D3DDEVTYPE t, HWND w, DWORD f, D3DPRESENT_PARAMETERS* p, IDirect3DDevice9** d) override
    {
        IDirect3DDevice9* inner = nullptr;
        const HRESULT hr = m_Inner->CreateDevice(a, t, w, f, p, &inner);
        if (SUCCEEDED(hr))
            *d = new CCountingDevice(inner);
        return hr;
    }

private:
    IDirect3D9* m_Inner;
    ULONG m_Refs = 1;
};

// Installed as the platform's Direct3D factory, so every device the renderer makes after this is
// counted. The argument is ignored. Gives null when the OpenGL layer cannot be created.
IDirect3D9* CreateCountingDirect3D(UINT)
{
    IDirect3D9* inner = lv::platform::CGlDirect3D::Create();
    return inner ? new CCountingDirect3D(inner) : nullptr;
}

// Where sprite i stands in frame f: a slow orbit around its home.
void SpritePosition(s32 i, u64 frame, float& x, float& y)
{
    // The angle advances 0.02 radians per frame, so an orbit takes about 314 frames; adding i puts
    // neighbouring sprites at different phases.
    const float angle = float(frame) * 0.02f + float(i);
    // For example, sprite 1 at frame 0 has its home at (97, 53), and the orbit of radius 20 puts
    // it near (107.8, 69.8). Homes of large indices wrap around by the modulo.
    x = float((i * 97) % (kWidth - 64)) + 20.0f * std::cos(angle);
    y = float((i * 53) % (kHeight - 64)) + 20.0f * std::sin(angle);
}

// The scene on the framework: everything a steady frame needs is made before the first frame.
class CScene
{
public:
    // Every step that can fail returns false with a reason in failure, and anything already made
    // stays for Stop to release. The order matters: the device factory, then the renderer, then
    // content, then sound.
    bool Start(HWND window, std::string& failure)
    {
        // Must come before SetMode, which creates the device through this factory; Stop puts the
        // default factory back.
        lv::platform::SetDirect3DFactory(CreateCountingDirect3D);
        m_Host = std::make_unique<benchsupport::CBenchRendererHost>(kWidth, kHeight, window);
        m_Renderer = std::make_unique<lv::graphics::CRenderer>();
        m_Renderer->SetHost(m_Host.get());
        m_Renderer->SetSourceSize(kWidth, kHeight);
        if (!m_Renderer->SetMode(false, true, kWidth, kHeight))
            return Fail(failure, "no OpenGL device");
        // Two worker threads, handed to the video below; the pool must outlive the video.
        m_Pool = std::make_unique<lv::mt::CThreadPool>(2);
        m_Pool->Start();

        lv::graphics::CTextureDeclarations& declarations = lv::graphics::CTextureDeclarations::Instance();
        // The declarations must be loaded before the texture manager is initialised with them, and
        // both before any image is looked up by name.
        if (!declarations.Load())
            return Fail(failure, "no texture declarations in game.pack");
        lv::graphics::CTextureManager::Instance().Init(&declarations);
        m_Background = lv::graphics::CTextureManager::Instance().GetImage("background");
        m_Sprite = lv::graphics::CTextureManager::Instance().GetImage("sprite");
        if (!m_Background || !m_Sprite)
            return Fail(failure, "the demo's images are not declared");

        // The font declarations are read into the scene's own set, which is kept alive as a member
        // after LoadAll.
        m_Fonts = lv::graphics::CDeclarationSet::Create();
        m_Fonts->LoadFile("properties/fonts.xml", nullptr);
        lv::core::CFontManager::Instance()->LoadAll(*m_Fonts, nullptr);
        m_Small = lv::core::CFontManager::Instance()->FindFont("sans16");
        m_Large = lv::core::CFontManager::Instance()->FindFont("sans24");
        if (!m_Small || !m_Large)
            return Fail(failure, "the demo's fonts do not load");

        if (!lv::misc::anim::CParticleManager::Instance().Load())
            return Fail(failure, "no particle definitions");
        // Three copies of the same "sparks" definition, with emitters at x 300, 680 and 1060, all
        // at y 600. The first failure to load stops Start.
        for (int i = 0; i < 3; ++i) {
            m_Particles.emplace_back(static_cast<lv::core::CTimer*>(nullptr));
            if (!m_Particles.back().Load("sparks"))
                return Fail(failure, "no particle definition \"sparks\"");
            m_Particles.back().SetEmitterPositionXY(300.0f + 380.0f * float(i), 600.0f);
        }

        m_Video = std::make_unique<lv::graphics::CWebMTranslucentVideo>(m_Pool.get());
        if (!m_Video->Open("videos/glow.webm", "videos/glow_alpha.webm"))
            return Fail(failure, "the demo's translucent video does not open");
        // Looping keeps the video running for however many frames the measurement takes.
        m_Video->SetLooping(true);

        m_Sounds = std::make_unique<lv::sound::CSoundDeclarations>();
        if (!m_Sounds->Load())
            return Fail(failure, "no sound declarations");
        lv::sound::CAudioManager& audio = lv::sound::GetAudioManager();
        audio.LoadSoundTypes(*m_Sounds);
        // Eight voices alternating between "tone_a" (even i) and "tone_e" (odd i), started once
        // here; each frame only updates them.
        for (int i = 0; i < 8; ++i)
            audio.Play(i % 2 ? "tone_e" : "tone_a", -2.0f, 0.2f, -2, -1);
        return true;
    }

    // Only what SDL2's renderer draws too: the background and the sprites.
    void SpritesFrame(u64 frame)
    {
        // Draws the same background and sprite positions as Frame and as CSdlSprites::Frame, with
        // no clock tick, sound, video or particle step, so its numbers compare directly with
        // SDL2's.
        lv::graphics::CRenderer& r = *m_Renderer;
        r.BeginFrame();
        r.DrawImage(m_Background, 0, 0, 0, CColor());
        for (s32 i = 0; i < g_Sprites; ++i) {
            float x = 0, y = 0;
            SpritePosition(i, frame, x, y);
            r.DrawImage(m_Sprite, x, y, 0, CColor());
        }
        r.EndFrame();
    }

    void Frame(u64 frame)
    {
        // The time tick, sound, video and particles advance before drawing, so the frame draws the
        // state of this frame.
        lv::core::CTimeSystem::Instance().Tick();
        lv::sound::GetAudioManager().Update();
        m_Video->Update();
        for (lv::misc::anim::CParticleSystem& particles : m_Particles)
            particles.Step(16);
        lv::graphics::CRenderer& r = *m_Renderer;
        r.BeginFrame();
        r.DrawImage(m_Background, 0, 0, 0, CColor());
        for (s32 i = 0; i < g_Sprites; ++i) {
            float x = 0, y = 0;
            SpritePosition(i, frame, x, y);
            r.DrawImage(m_Sprite, x, y, 0, CColor());
        }
        for (const lv::misc::anim::CParticleSystem& particles : m_Particles)
            particles.Draw(r);
        // Both text blocks are laid out and rendered on every frame, so their cost counts in each
        // measured frame.
        r.RenderText(m_Large, u"Demo Adventure", CIntRect(40, 30, 600, 40), 0, 0, CColor(), CColor(0u), CColor(),
                     CColor(0u), -1, -1);
        r.RenderText(m_Small,
                     u"Find the hidden objects in the scene before the candle burns down. "
                     u"Click an object to pick it up.",
                     CIntRect(40, 700, 700, 60), 0, 0, CColor(0xFFE0E0C0u), CColor(0u), CColor(), CColor(0u), -1,
                     -1);
        m_Video->Draw(r, 1100, 80, -1, -1, CColor());
        r.EndFrame();
    }

    // Teardown runs in reverse of what depends on what: voices stop and are updated once so they
    // end first; the video closes before the pool it was given goes; the renderer goes before
    // device textures and the device are released.
    void Stop()
    {
        lv::sound::GetAudioManager().StopAll(0);
        lv::sound::GetAudioManager().Update();
        if (m_Video)
            m_Video->Close();
        m_Video.reset();
        m_Particles.clear();
        m_Renderer.reset();
        lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
        lv::graphics::GetGraphicsDevice().Release(false);
        m_Pool.reset();
        lv::platform::SetDirect3DFactory(nullptr);
    }

private:
    // Always returns false, so each failing step can report and leave Start in one statement.
    static bool Fail(std::string& failure, const char* what)
    {
        failure = what;
        return false;
    }

    std::unique_ptr<benchsupport::CBenchRendererHost> m_Host;
    std::unique_ptr<lv::graphics::CRenderer> m_Renderer;
    std::unique_ptr<lv::mt::CThreadPool> m_Pool;
    // Handles obtained from the texture manager; Stop never frees them.
    lv::graphics::CImageHandle* m_Background = nullptr;
    lv::graphics::CImageHandle* m_Sprite = nullptr;
    std::unique_ptr<lv::graphics::CDeclarationSet> m_Fonts;
    const lv::graphics::CFont* m_Small = nullptr;
    const lv::graphics::CFont* m_Large = nullptr;
    std::vector<lv::misc::anim::CParticleSystem> m_Particles;
    std::unique_ptr<lv::graphics::CWebMTranslucentVideo> m_Video;
    std::unique_ptr<lv::sound::CSoundDeclarations> m_Sounds;
};

// The background and the sprites through SDL2's own renderer, in a window of its own.
class CSdlSprites
{
public:
    // Builds SDL2's side in its own window, decoding the same two images from the content folder
    // rather than going through game.pack.
    bool Start(const std::filesystem::path& content, std::string& failure)
    {
        m_Window = lv::platform::CreateSdlWindow("frame bench (SDL)", kWidth, kHeight, false);
        // These hints are set before the renderer is created, which is when they are read; vsync
        // off lets SDL2's frame rate be measured rather than capped.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        m_Renderer = m_Window ? SDL_CreateRenderer(lv::platform::GetSdlWindow(m_Window), -1, SDL_RENDERER_ACCELERATED)
                              : nullptr;
        if (!m_Renderer) {
            failure = "no SDL renderer";
            return false;
        }
        m_Background = Load(content / "textures/background.png");
        m_Sprite = Load(content / "textures/sprite.png");
        if (!m_Background || !m_Sprite) {
            failure = "the demo's images do not decode";
            return false;
        }
        // The renderer draws every image with alpha blending, the opaque background too.
        SDL_SetTextureBlendMode(m_Background, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(m_Sprite, SDL_BLENDMODE_BLEND);
        return true;
    }

    // Draws the background stretched to the whole target, then 64-by-64 sprites at the same
    // positions the scene uses for the same frame number.
    void Frame(u64 frame)
    {
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        SDL_RenderCopy(m_Renderer, m_Background, nullptr, nullptr);
        for (s32 i = 0; i < g_Sprites; ++i) {
            float x = 0, y = 0;
            SpritePosition(i, frame, x, y);
            const SDL_FRect to{x, y, 64, 64};
            SDL_RenderCopyF(m_Renderer, m_Sprite, nullptr, &to);
        }
        // Waits for the picture, as the device side waits for its frame's event query.
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        // Reading back one pixel cannot return until all drawing before it is done, so the frame's
        // whole rendering cost falls inside its measured time.
        SDL_RenderReadPixels(m_Renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        SDL_RenderPresent(m_Renderer);
    }

    void Stop()
    {
        // Each handle is checked, so this can run after a Start that failed part way. Textures are
        // destroyed before their renderer, and the renderer before its window.
        if (m_Sprite)
            SDL_DestroyTexture(m_Sprite);
        if (m_Background)
            SDL_DestroyTexture(m_Background);
        if (m_Renderer)
            SDL_DestroyRenderer(m_Renderer);
        if (m_Window)
            lv::platform::DestroySdlWindow(m_Window);
    }

private:
    // Decodes the image into 32-bit pixels and uploads them with a row pitch of width times 4
    // bytes. Gives null if decoding or texture creation fails.
    SDL_Texture* Load(const std::filesystem::path& file)
    {
        u32 width = 0, height = 0;
        std::vector<u32> pixels;
        if (!lv::content::DecodeImageDiskFile(file.string(), width, height, pixels))
            return nullptr;
        SDL_Texture* texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 int(width), int(height));
        if (texture)
            SDL_UpdateTexture(texture, nullptr, pixels.data(), int(width * 4));
        return texture;
    }

    HWND m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Background = nullptr;
    SDL_Texture* m_Sprite = nullptr;
};

// One repetition's frames per second by wall time, and process CPU milliseconds per frame.
struct CRepetition
{
    double fps = 0;
    double cpuMsPerFrame = 0;
};

// Times g_FramesPerRepetition frames of draw. The frame counter is shared by reference, so the
// next measurement continues the sprite motion where this one stopped.
template <typename Draw> CRepetition Measure(Draw draw, u64& frame, std::vector<double>* frameMs)
{
    const double cpu = ProcessCpuMs();
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    // The first frame's time runs from start; each later one runs from the end of the frame before
    // it.
    for (int i = 0; i < g_FramesPerRepetition; ++i) {
        draw(frame++);
        const Clock::time_point now = Clock::now();
        if (frameMs)
            frameMs->push_back(Milliseconds(now - last));
        last = now;
    }
    const double wall = Milliseconds(Clock::now() - start);
    // For example, 150 frames in 2,500 ms give 60 fps. CPU is the process's growth over the same
    // span, divided by the frame count.
    return {1000.0 * g_FramesPerRepetition / wall, (ProcessCpuMs() - cpu) / g_FramesPerRepetition};
}

} // namespace

int main(int argc, char** argv)
{
    // Clamped to between 1 and 1,000,000 sprites; an argument that atoi reads as 0 or less gives
    // 1.
    if (argc > 1)
        g_Sprites = std::max(1, std::min(1000000, std::atoi(argv[1])));
    ScaleFramesToSprites();
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that no one here reads, and
    // the program could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Start-up time runs from here to the end of the first drawn scene frame, so entering the
    // program folder, opening the window and the whole of scene.Start count.
    const Clock::time_point started = Clock::now();
    // The program reads its content from its own folder, as the game does from its.
    if (!benchsupport::EnterProgramFolder("FrameBench"))
        return 1;
    HWND window = lv::platform::CreateSdlWindow("frame bench", kWidth, kHeight, false);
    CScene scene;
    std::string failure;
    if (!window || !scene.Start(window, failure)) {
        std::fprintf(stderr, "FrameBench: %s\n", window ? failure.c_str() : "no window");
        return 1;
    }
    u64 frame = 0;
    // This first frame ends the start-up measurement and is never part of the steady-state
    // numbers.
    scene.Frame(frame++);
    const double startupMs = Milliseconds(Clock::now() - started);

    CSdlSprites sdl;
    // SDL2's side starts after the start-up time is taken, so it is not included in that figure.
    if (!sdl.Start(GAME_DEMO_CONTENT_FOLDER, failure)) {
        std::fprintf(stderr, "FrameBench: %s\n", failure.c_str());
        return 1;
    }
    u64 sdlFrame = 0;
    // Warm-up alternates the two sides so that both reach a steady state before measuring begins.
    for (int i = 0; i < g_WarmUpFrames; ++i) {
        scene.Frame(frame++);
        sdl.Frame(sdlFrame++);
    }

    std::vector<double> frameMs;
    // Reserved before counting starts, so pushing frame times during measurement adds no heap
    // allocations.
    frameMs.reserve(size_t(kRepetitions) * size_t(g_FramesPerRepetition));
    std::vector<double> sceneFps, sceneCpu, spritesFps, spritesCpu, sdlFps, sdlCpu;
    for (auto* values : {&sceneFps, &sceneCpu, &spritesFps, &spritesCpu, &sdlFps, &sdlCpu})
        values->reserve(kRepetitions);
    // FRAMEBENCH_TRACE sets how many of the allocations counted from here are traced, at least 1.
    if (const char* trace = std::getenv("FRAMEBENCH_TRACE"))
        benchsupport::AllocationTracesLeft() = std::max(1, std::atoi(trace));
    u64 allocations = 0, measured = 0;
    CDeviceCounts counts;
    // Each repetition measures in a fixed order: whole scene, device-side sprites, SDL2's sprites.
    // Allocations and device counts are taken only around the whole scene.
    for (int r = 0; r < kRepetitions; ++r) {
        const CDeviceCounts before = g_Counts;
        const u64 allocationsBefore = benchsupport::HeapAllocations().load();
        // The whole scene is the only case whose frame times feed the p50 and p99.
        const CRepetition s = Measure([&](u64 f) { scene.Frame(f); }, frame, &frameMs);
        allocations += benchsupport::HeapAllocations().load() - allocationsBefore;
        counts.draws += g_Counts.draws - before.draws;
        counts.stateChanges += g_Counts.stateChanges - before.stateChanges;
        counts.vertices += g_Counts.vertices - before.vertices;
        // The frames whose counts were summed, so the per-frame division below covers exactly the
        // whole-scene frames.
        measured += u64(g_FramesPerRepetition);
        sceneFps.push_back(s.fps);
        sceneCpu.push_back(s.cpuMsPerFrame);
        const CRepetition p = Measure([&](u64 f) { scene.SpritesFrame(f); }, frame, nullptr);
        spritesFps.push_back(p.fps);
        spritesCpu.push_back(p.cpuMsPerFrame);
        const CRepetition d = Measure([&](u64 f) { sdl.Frame(f); }, sdlFrame, nullptr);
        sdlFps.push_back(d.fps);
        sdlCpu.push_back(d.cpuMsPerFrame);
    }
    // SDL2's side is torn down first; the scene's window is destroyed only after scene.Stop, since
    // the scene's host draws into it.
    sdl.Stop();
    scene.Stop();
    lv::platform::DestroySdlWindow(window);

    // The device counts and allocations are averaged over every measured whole-scene frame, across
    // all repetitions.
    const double perFrame = 1.0 / double(measured);
    std::printf("whole frame, %dx%d: background, %d sprites, 3 particle systems, 2 text blocks, translucent WebM, "
                "8 streaming voices\n",
                kWidth, kHeight, g_Sprites);
    std::printf("  start-up (main to first drawn frame): %.1f ms\n", startupMs);
    std::printf("  frame time p50 %.2f ms, p99 %.2f ms (%d repetitions of %d frames)\n", Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.99), kRepetitions, g_FramesPerRepetition);
    std::printf("  per frame: %.1f draw calls, %.1f state changes, %.1f vertices, %.2f heap allocations\n",
                double(counts.draws) * perFrame, double(counts.stateChanges) * perFrame,
                double(counts.vertices) * perFrame, double(allocations) * perFrame);
    // Medians over the repetitions, taken separately for each side and each quantity.
    const double fps = Median(sceneFps), cpu = Median(sceneCpu), peerFps = Median(sdlFps), peerCpu = Median(sdlCpu);
    std::printf("  whole scene on the device layer: %.1f fps, %.2f ms process CPU/frame (medians)\n", fps, cpu);
    std::printf("  background + %d sprites on SDL2's renderer: %.1f fps, %.2f ms process CPU/frame (medians)\n",
                g_Sprites, peerFps, peerCpu);
    const double spriteFps = Median(spritesFps), spriteCpu = Median(spritesCpu);
    std::printf("  background + %d sprites on the device layer: %.1f fps, %.2f ms process CPU/frame (medians)\n",
                g_Sprites, spriteFps, spriteCpu);
    // A ratio prints as 0 when SDL2's median is 0, which avoids a division by zero.
    std::printf("  ratio whole scene/SDL sprites (goal: fps 1.00 or more, CPU per frame 0.80 or less): fps %.2f, CPU per "
                "frame %.2f\n",
                peerFps > 0 ? fps / peerFps : 0, peerCpu > 0 ? cpu / peerCpu : 0);
    std::printf("  ratio device sprites/SDL sprites: fps %.2f, CPU per frame %.2f\n",
                peerFps > 0 ? spriteFps / peerFps : 0, peerCpu > 0 ? spriteCpu / peerCpu : 0);
    // Any steady-state heap allocation in the whole-scene frames makes the exit status 1.
    if (allocations != 0)
        std::printf("  FAIL: steady-state frames allocated on the heap\n");
    return allocations == 0 ? 0 : 1;
}
