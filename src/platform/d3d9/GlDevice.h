#pragma once
// The OpenGL 3.3 core device. One vertex array over one streaming vertex buffer used as a ring
// (draws append their vertices; the store is orphaned only when the ring is full), programs
// standing in for the fixed-function texture stage 0, a sampler object per stage, a framebuffer
// object as the back buffer and one per render-target texture. The GL bindings the device last
// set are remembered, so a draw issues only the calls whose state changed.
#include "core/Types.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/d3d9.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace lv::platform {

class CGlBackBuffer;
class CGlPixelShader;
class CGlTexture;

class CGlDevice final : public IDirect3DDevice9
{
public:
    // The context is already made for the device window; the parent is referenced while the
    // device lives.
    static HRESULT Create(IDirect3D9* parent, const std::shared_ptr<CGlContext>& context,
                          D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const RGNDATA* dirty) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void** sharedHandle) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, DWORD color, float z, DWORD stencil) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

    // TestCooperativeLevel answers DEVICELOST once, then DEVICENOTRESET until a Reset.
    void SimulateLoss();
    // The window's picture as the last Present drew it (0xAARRGGBB, rows top first); readable
    // where the window system keeps it after the swap, as SDL's offscreen driver does.
    bool ReadWindowPixels(std::vector<DWORD>& pixels, UINT& width, UINT& height);
    // While set, draws and clears into the back buffer fill no pixel (an empty scissor box):
    // every call still goes through the device and the driver, render targets are drawn in
    // full. For callers stepping frames whose picture nobody looks at, such as a replay checked
    // at a few frames on a software rasteriser.
    void SetBackBufferFillSkipped(bool skipped) { m_SkipBackBufferFill = skipped; }
    // While set, draws and clears into the back buffer reach no driver at all (render targets
    // are still drawn in full): for callers stepping through frames only for what they do to
    // the game, such as a replay brought quickly to where its checks begin.
    void SetBackBufferDrawsDropped(bool dropped) { m_DropBackBufferDraws = dropped; }
    // Until the first Present every fixed-function draw takes its modulating program, and the
    // plain ones are built right after that Present's swap (see DrawPrimitiveUP). On unless
    // turned off before the first draw.
    void SetFirstFrameProgramsOnly(bool on) { m_FirstFrameProgramsOnly = on; }
    // When a device of the process first handed a frame to its window (platform/Clock.h's
    // MonotonicUs), or 0 before: the moment a start-up is over.
    static s64 GetFirstPresentUs();
    // How many stage-0 programs the device has built: one per state combination drawn so far.
    size_t GetFixedProgramCount() const { return m_FixedPrograms.size(); }
    // How many glDrawArrays calls the device's draws have made, each piece of a long triangle
    // list counting once (the unfilled draw that builds a sibling program is not counted), and
    // the most vertices one piece holds (a whole number of quads: see DrawArrays).
    u64 GetGlDrawCount() const { return m_GlDrawCount; }
    static constexpr UINT kTriangleListPiece = 1020;

    static constexpr DWORD kStages = 2;

private:
    struct CFixedProgram
    {
        unsigned Program = 0;
        int TargetSize = -1;
        UINT TargetWidth = 0;
        UINT TargetHeight = 0;
    };

    CGlDevice(IDirect3D9* parent, const std::shared_ptr<CGlContext>& context);
    ~CGlDevice();
    bool CreateGlObjects();
    HRESULT ApplyPresentation(D3DPRESENT_PARAMETERS* params);
    void ReleaseBindings();
    void SetDefaultStates();
    void RememberDesktopMode();
    void CheckDisplayChange();
    // Binds the current render target and its viewport; returns its size.
    void BindTarget(UINT& width, UINT& height);
    // pointSampled: the draw reads the same texels with point sampling (see TexelExact).
    void ApplySampler(DWORD stage, bool pointSampled);
    // Starts the binding cache over when other code has touched GL bindings.
    void SyncBindings();
    void UseProgram(unsigned program);
    void BindFramebuffer(unsigned framebuffer);
    // Blending as the render states ask, or off when it would leave every source pixel as it is.
    void ApplyBlend(bool neutral);
    // Whether the draw's blend gives exactly the source colour: ONE, ZERO into a render target, or
    // ONE, ZERO and SRCALPHA, INVSRCALPHA when the fixed-function stage's alpha is 1 everywhere
    // (opaque texture, opaque diffuse colour of every vertex). diffuseWhite: the caller already
    // found every vertex opaque white, so the vertices need not be read again.
    bool BlendIsNeutral(const void* vertices, UINT count, UINT stride, bool diffuseWhite = false) const;
    bool TexelExact(const void* vertices, UINT count, UINT stride) const;
    bool CoversTargetInOneColour(D3DPRIMITIVETYPE type, const void* vertices, UINT count, UINT stride, UINT width,
                                 UINT height, DWORD& colour) const;
    void ApplyAlphaWrites(bool enabled);
    // Copies the vertices into the ring and points the attributes at them; the index of the
    // first vertex in the buffer, or -1 when the buffer cannot take them.
    long long StreamVertices(const void* vertices, size_t bytes, UINT stride);
    void ApplyVertexFormat(UINT stride);
    // glDrawArrays, a long triangle list in pieces of kTriangleListPiece vertices.
    void DrawArrays(unsigned mode, int first, int count);
    // whiteDiffuse: every vertex of the draw is opaque white (see DiffuseIsWhite).
    DWORD FixedProgramKey(bool whiteDiffuse) const;
    bool DiffuseIsWhite(const void* vertices, UINT count, UINT stride) const;
    // Null, with a log line, when the program does not build.
    CFixedProgram* FixedProgram(DWORD key);
    // Builds (if needed) and binds the program of `key` for a target of the given size.
    CFixedProgram* UseFixedProgram(DWORD key, UINT width, UINT height);
    // key draws; sibling is the program the same draw takes when its vertices are (or are not)
    // opaque white. See the definition.
    void PrepareSibling(DWORD key, DWORD sibling, unsigned mode, int first, int count, UINT width, UINT height);
    // The draw state combination of a plain/modulating pair, as PrepareSibling tells them apart.
    unsigned long long SiblingCombination(DWORD key, DWORD sibling) const;
    bool SiblingsPrepared(unsigned long long combination) const;
    // Keeps a draw of the first frame whose plain program was put off (see DrawPrimitiveUP).
    void RememberFirstFrameDraw(unsigned long long combination, D3DPRIMITIVETYPE type, UINT primitiveCount,
                                const void* vertices, size_t bytes, UINT stride);
    // Draws each kept first-frame draw again with its plain program, filling nothing.
    void PreparePutOffPrograms();
    // The frame went to the window (see Present).
    void Presented();
    void DropFirstFrameDraws();

    enum class ELoss
    {
        None,
        Lost,
        NotReset,
    };

    IDirect3D9* m_Direct3D;
    std::shared_ptr<CGlContext> m_Context;
    ULONG m_Refs = 1;

    CGlBackBuffer* m_BackBuffer = nullptr;
    CGlTexture* m_RenderTarget = nullptr; // null: the back buffer
    CGlTexture* m_Textures[kStages] = {};
    CGlPixelShader* m_PixelShader = nullptr;
    DWORD m_RenderStates[256] = {};
    DWORD m_StageStates[kStages][33] = {};
    DWORD m_SamplerStates[kStages][14] = {};
    bool m_SamplerDirty[kStages] = {};
    bool m_SamplerPoint[kStages] = {};
    DWORD m_Fvf = 0;

    bool m_InScene = false;
    bool m_Fullscreen = false;
    ELoss m_Loss = ELoss::None;
    int m_DesktopWidth = 0;
    int m_DesktopHeight = 0;
    int m_DesktopRefresh = 0;

    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_Samplers[kStages] = {};
    // Stage-0 programs by state combination (see FixedProgramKey), built on first use; the last
    // one looked up is kept at hand (map nodes never move).
    std::unordered_map<DWORD, CFixedProgram> m_FixedPrograms;
    DWORD m_LastFixedKey = ~0u;
    CFixedProgram* m_LastFixed = nullptr;
    // Draw state combinations for which both programs of a plain/modulating pair were drawn.
    std::vector<unsigned long long> m_PreparedSiblings;
    // Until the first frame is presented only the modulating programs are built; the draws
    // that would have taken a plain one are kept, with what they drew with, to build those
    // once the first frame is swapped to the window.
    struct CFirstFrameDraw
    {
        unsigned long long Combination = 0;
        D3DPRIMITIVETYPE Type = D3DPT_TRIANGLELIST;
        UINT PrimitiveCount = 0;
        UINT Stride = 0;
        std::vector<BYTE> Vertices;
        CGlTexture* Texture = nullptr; // bound (AddBinding) while kept
        CGlTexture* Target = nullptr;  // null: the back buffer
        DWORD Fvf = 0;
        DWORD RenderStates[256] = {};
        DWORD StageStates[33] = {};
        DWORD SamplerStates[14] = {};
    };
    bool m_FirstFrameProgramsOnly = true;
    bool m_Presented = false;
    bool m_FillNothing = false;
    std::vector<CFirstFrameDraw> m_FirstFrameDraws;

    // What the GL context has bound, as far as the device knows (valid while the context's
    // binding epoch is m_BindingEpoch).
    static constexpr unsigned kUnknown = ~0u;
    unsigned long long m_BindingEpoch = ~0ull;
    unsigned m_BoundFramebuffer = kUnknown;
    unsigned m_BoundProgram = kUnknown;
    unsigned m_BoundTextures[kStages] = {kUnknown, kUnknown};
    unsigned m_ActiveUnit = kUnknown;
    UINT m_ViewportWidth = 0;
    UINT m_ViewportHeight = 0;
    int m_BlendEnabled = -1;
    int m_AlphaWrites = -1;
    bool m_TargetIsWindow = false;
    bool m_ClipOriginKnown = false;
    bool m_SkipBackBufferFill = false;
    bool m_DropBackBufferDraws = false;
    // Without clip control the window is never drawn into directly.
    bool m_HasClipControl = false;
    unsigned m_BlendSource = 0;
    unsigned m_BlendDestination = 0;
    bool m_BlendIntoWindow = false;
    DWORD m_AttribFvf = ~0u;
    UINT m_AttribStride = 0;
    // The streaming ring's first size and the size its refills grow it to.
    static constexpr size_t kRingStartSize = size_t(256) << 10;
    static constexpr size_t kRingFullSize = size_t(4) << 20;
    // The streaming ring: its size and the first byte not yet written since the last orphaning.
    size_t m_RingSize = 0;
    size_t m_RingUsed = 0;
    u64 m_GlDrawCount = 0;
};

} // namespace lv::platform
