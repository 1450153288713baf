/*
 * Draws 2D primitives, images and text onto the singleton Direct3D device. A CRenderState holds
 * the transform, colour, blend, shader and clip stacks, a CRenderBatch queues primitives for the
 * device, and a CTextRender lays out text. Each draw builds its vertices in a local array, and
 * Submit runs them through the state's transform and clip into a CSubmitSink, which sets the
 * batch's shader, blend and texture and adds the primitives. A frame runs from BeginFrame, which
 * checks for a lost device and re-initialises it, to EndFrame. InitGraphics creates or resets the
 * device and then Remap recomputes the mapping from the source size to the screen. A requested
 * mode change is applied by ApplyPendingModeChange while windowed, and by CheckDeviceLost once the
 * fullscreen device is lost.
 */
#include "graphics/Renderer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <algorithm>

#include "core/Geometry.h"
#include "core/Log.h"
#include "graphics/BlendMode.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageHandle.h"
#include "graphics/PixelShader.h"
#include "graphics/RenderBatch.h"
#include "graphics/RenderState.h"
#include "graphics/RendererHost.h"
#include "graphics/TextRender.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace lv::graphics {

// Hands transformed and clipped vertices to the batch with the draw's states.
class CRenderer::CSubmitSink final : public CVertexSink
{
public:
    // One sink is made per Submit. TransformAndClip may call Emit several times on it, and the
    // texture's device object is fetched only on the first call.
    CSubmitSink(CRenderer& renderer, s32 primitiveType, CTexture* texture, bool clamp)
        : m_Renderer(renderer), m_Type(primitiveType), m_Texture(texture), m_Clamp(clamp)
    {
    }

    void Emit(const CVertex* vertices, u32 count) override
    {
        if (m_Type == D3DPT_LINELIST)
            count &= ~1u; // an odd vertex would pair the next line's vertices wrongly
        // A run too short for one whole primitive is dropped: 2 vertices for lines, 3 for
        // triangles.
        if (count < (m_Type == D3DPT_LINELIST ? 2u : 3u))
            return;
        CVertex clamped[kMaxDrawVertices];
        // Clamping copies the vertices into a scratch array of kMaxDrawVertices, so a longer run
        // is passed on as it is. Positions are limited to 0..m_Width and 0..m_Height in
        // back-buffer pixels.
        if (m_Clamp && count <= kMaxDrawVertices) {
            const float w = static_cast<float>(m_Renderer.m_Width);
            const float h = static_cast<float>(m_Renderer.m_Height);
            for (u32 i = 0; i < count; ++i) {
                clamped[i] = vertices[i];
                clamped[i].x = ClampFloat(clamped[i].x, 0, w);
                clamped[i].y = ClampFloat(clamped[i].y, 0, h);
            }
            vertices = clamped;
        }
        CRenderState& state = *m_Renderer.m_RenderState;
        CRenderBatch& batch = *m_Renderer.m_RenderBatch;
        // The shader and blend mode are read from the current state at each Emit, not when the
        // sink was made.
        CPixelShader* shader = state.GetPixelShader();
        batch.SetPixelShader(shader ? shader->GetDeviceShader() : nullptr);
        batch.SetBlendMode(state.GetBlendMode());
        if (!m_TextureFetched) {
            m_DeviceTexture = m_Texture ? m_Texture->GetDeviceTexture() : nullptr;
            m_TextureFetched = true;
        }
        batch.SetTexture(0, m_DeviceTexture);
        batch.AddPrimitives(m_Type, vertices, count);
    }

private:
    CRenderer& m_Renderer;
    s32 m_Type;
    CTexture* m_Texture;
    bool m_Clamp;
    bool m_TextureFetched = false;
    IDirect3DBaseTexture9* m_DeviceTexture = nullptr;
};

CRenderer::CRenderer()
    : m_RenderState(new CRenderState), m_TextRender(new CTextRender), m_RenderBatch(new CRenderBatch)
{
}

CRenderer::~CRenderer()
{
    // A full release, not one for a reset: shaders and device textures go as well as the device.
    ReleaseDeviceObjects(false);
}

// ---- set-up and screen mode -------------------------------------------------------------------

bool CRenderer::EnumDisplayModes()
{
    // The list can stay empty when there is no host, or when the host gives no positive desktop
    // size. The method gives true in every case.
    m_RenderBatch->EnumDisplayModes(m_DisplayModes);
    // Choosing a mode from an empty list would read past it: offer the desktop size instead.
    s32 w = 0, h = 0;
    if (m_DisplayModes.empty() && m_Host && m_Host->GetDesktopSize(w, h) && w > 0 && h > 0)
        m_DisplayModes.push_back(CDisplayMode{w, h, true});
    return true;
}

void CRenderer::SetSourceSize(s32 width, s32 height)
{
    m_SourceWidth = width;
    m_SourceHeight = height;
    // Remaps at once, so the screen transform follows each change of the source size.
    // SetPreserveAspectRatio does the same.
    Remap();
}

void CRenderer::SetPreserveAspectRatio(bool preserve)
{
    m_PreserveAspect = preserve;
    Remap();
}

void CRenderer::Remap()
{
    // m_AspectK scales source coordinates to screen pixels, and m_AspectOffset is the margin added
    // on the left and top.
    ComputeAspectMapping(m_SourceWidth, m_SourceHeight, m_Width, m_Height, m_PreserveAspect, m_AspectK,
                         m_AspectOffset);
    // The state receives the mapping, so draws in source coordinates land on the screen. The host
    // receives the visible area and the scale.
    m_RenderState->SetScreenTransform(m_AspectK, m_AspectOffset);
    if (m_Host)
        m_Host->SetScreenArea(GetViewportRect(), m_AspectK);
}

CFloatRect CRenderer::GetViewportRect() const
{
    // The margin is taken off both sides. For example, a width of 1920 with an offset X of 240
    // gives a rectangle starting at 240 and 1440 wide.
    return CFloatRect(m_AspectOffset.X, m_AspectOffset.Y, static_cast<float>(m_Width) - 2 * m_AspectOffset.X,
                      static_cast<float>(m_Height) - 2 * m_AspectOffset.Y);
}

bool CRenderer::SetMode(bool fullscreen, bool modeFlag, s32 width, s32 height)
{
    // When nothing has changed the device is left alone. Any difference re-initialises the
    // graphics.
    if (fullscreen == m_IsFullscreen && modeFlag == m_ModeFlag && width == m_Width && height == m_Height)
        return true;
    m_IsFullscreen = fullscreen;
    m_ModeFlag = modeFlag;
    m_Width = width;
    m_Height = height;
    return InitGraphics();
}

bool CRenderer::InitGraphics()
{
    // Releases only what a reset requires, the render targets and the back-buffer surface. The
    // device, shaders and other textures stay.
    ReleaseDeviceObjects(true);
    // In windowed mode the window's client size replaces the width and height given to SetMode.
    if (!m_IsFullscreen && m_Host)
        m_Host->GetClientSize(m_Width, m_Height);
    // Without a device this runs again every frame: its lines once are enough.
    const bool quiet = m_WithoutDevice;
    if (!quiet)
        core::CLog::Instance().Print("renderer", 1,
                                     "CRenderer::InitGraphics called with m_SourceWidth=%i m_SourceHeight=%i "
                                     "m_Width=%i m_Height=%i m_IsFullscreen=%i",
                                     m_SourceWidth, m_SourceHeight, m_Width, m_Height, m_IsFullscreen ? 1 : 0);
    // Raised while the device is rebuilt. ReadPixels refuses to read while it is set.
    m_DeviceLost = true;
    CGraphicsDevice& device = GetGraphicsDevice();
    // Sampled before CreateOrReset, so that afterwards it tells a freshly created device from a
    // reset one.
    const bool newDevice = !device.GetDevice();
    // A failed reset shows up again in the next frame's cooperative-level test.
    device.CreateOrReset(m_Host ? m_Host->GetWindowHandle() : nullptr, m_Width, m_Height, m_IsFullscreen);
    // Shaders survive a reset but not a new device: loaded shaders come back on the new one.
    if (newDevice && device.GetDevice())
        RecreateAllPixelShaders();
    // Runs after CreateOrReset because the width and height may have changed.
    Remap();
    // A missing device is kept in m_WithoutDevice, while m_DeviceLost is cleared below anyway.
    // CheckDeviceLost then calls InitGraphics each frame because the device is null.
    m_WithoutDevice = !device.GetDevice();
    if (!quiet)
        core::CLog::Instance().Print("renderer", 1,
                                     "CRenderer::InitGraphics calculated aspect: m_AspectK.X=%f m_AspectK.Y=%f "
                                     "m_AspectOffset.Y=%f m_AspectOffset.X=%f",
                                     m_AspectK.X, m_AspectK.Y, m_AspectOffset.Y, m_AspectOffset.X);
    // A reset or a new device drops the render states, so the batch sets them again.
    if (device.GetDevice())
        m_RenderBatch->SetupDeviceStates();
    m_DeviceLost = false;
    // Always true. A missing device shows only through GetDevice.
    return true;
}

void CRenderer::RequestModeChange(bool modeFlag)
{
    // Only records the request. A windowed mode change is made in ApplyPendingModeChange, and a
    // fullscreen one in CheckDeviceLost after the device is lost.
    m_ModeChangePending = true;
    m_PendingModeFlag = modeFlag;
}

void CRenderer::ApplyPendingModeChange()
{
    // A request made while fullscreen is left pending for CheckDeviceLost.
    if (!m_ModeChangePending || m_IsFullscreen)
        return;
    m_ModeChangePending = false;
    // With no host the request is still cleared, but nothing changes.
    if (!m_Host)
        return;
    s32 w = 0, h = 0;
    m_Host->GetRequestedWindowSize(w, h);
    m_Host->SetScreenMode(false, m_PendingModeFlag, w, h);
}

// ---- frame and device -------------------------------------------------------------------------

bool CRenderer::CheckDeviceLost()
{
    IDirect3DDevice9* device = GetGraphicsDevice().GetDevice();
    if (device) {
        // A negative result means the device is lost. D3DERR_DEVICENOTRESET means it can be reset
        // now. Any other failure means it cannot be reset yet, so the frame is skipped. Such
        // failures are logged at level 0.
        const HRESULT r = device->TestCooperativeLevel();
        if (CheckD3DResult(r, "Test cooperative level", 0)) {
            m_DeviceLost = true;
            if (r != D3DERR_DEVICENOTRESET)
                return false;
        }
    }
    // While fullscreen, a pending mode change is made by releasing everything and letting the host
    // switch modes, instead of resetting. The device is then null, so BeginFrame stops at its
    // device check.
    if (m_DeviceLost && m_ModeChangePending && m_IsFullscreen) {
        m_ModeChangePending = false;
        ReleaseDeviceObjects(false);
        if (m_Host)
            m_Host->SetScreenMode(true, m_PendingModeFlag, 0, 0);
        return true;
    }
    // Also runs when no device exists, so device creation is retried every frame.
    if (m_DeviceLost || !device)
        InitGraphics();
    return true;
}

namespace {

// Shared by every renderer in the process. A null hook is skipped.
CRenderer::FrameHook g_FrameBegin = nullptr;
CRenderer::FrameHook g_FrameEnd = nullptr;

} // namespace

void CRenderer::SetFrameHooks(FrameHook begin, FrameHook end)
{
    g_FrameBegin = begin;
    g_FrameEnd = end;
}

bool CRenderer::BeginFrame()
{
    // The begin hook runs even when the frame is then skipped.
    if (g_FrameBegin)
        g_FrameBegin();
    if (!CheckDeviceLost())
        return false;
    if (!GetGraphicsDevice().GetDevice())
        return false;
    // A failed batch start marks the device lost, so the next frame's CheckDeviceLost
    // re-initialises it.
    if (!m_RenderBatch->BeginFrame()) {
        m_DeviceLost = true;
        return false;
    }
    // Each frame starts from a reset state, so pushes from earlier frames do not carry over.
    m_RenderState->Reset();
    return true;
}

bool CRenderer::EndFrame()
{
    m_RenderBatch->EndFrame();
    // Runs after the batch has ended the frame.
    if (g_FrameEnd)
        g_FrameEnd();
    return true;
}

void CRenderer::ReleaseDeviceObjects(bool forReset)
{
    // Nothing was made on a device that never was; making it now would start the window system
    // only to take it down again (or try to, where there is none).
    if (!IsGraphicsDeviceMade())
        return;
    CGraphicsDevice& device = GetGraphicsDevice();
    // A reset keeps shaders and ordinary device textures, and drops only the render targets. A
    // full release drops all of them and the device.
    if (forReset) {
        CTextureManager::Instance().ReleaseRenderTargets();
        device.Release(true);
    } else {
        ReleaseAllPixelShaders();
        CTextureManager::Instance().ReleaseAllDeviceTextures();
        device.Release(false);
    }
}

void CRenderer::Flush()
{
    m_RenderBatch->Flush();
}

void CRenderer::Clear(const CColor& color)
{
    m_RenderBatch->Clear(color);
}

void CRenderer::SetRenderTarget(CTexture* texture)
{
    // Null returns drawing to the back buffer. A target size of zero makes GetVisibleLocalBounds
    // fall back to the back-buffer size.
    if (!texture) {
        m_RenderBatch->SetRenderTarget(nullptr);
        m_TargetWidth = m_TargetHeight = 0;
    } else if (texture->GetFlags() & CTexture::kRenderTarget) {
        m_RenderBatch->SetRenderTarget(texture->GetDeviceTexture());
        m_TargetWidth = texture->GetWidth();
        m_TargetHeight = texture->GetHeight();
    }
}

// Fills bounds as minimum X, minimum Y, maximum X, maximum Y in draw-local coordinates. For
// example, an 800x600 target with no clip and an identity transform gives -1, -1, 801, 601. The
// method gives false when the clip or the area is empty.
bool CRenderer::GetVisibleLocalBounds(float bounds[4]) const
{
    // In target pixels: the target, narrowed to the clip's bounds; a pixel of margin for the
    // half-pixel shift.
    float x0 = -1, y0 = -1;
    float x1 = static_cast<float>(m_TargetWidth ? m_TargetWidth : m_Width) + 1;
    float y1 = static_cast<float>(m_TargetHeight ? m_TargetHeight : m_Height) + 1;
    if (!m_ClipDisabled && m_RenderState->HasClip()) {
        const CClipPolygon& clip = m_RenderState->GetClip();
        // A clip with fewer than three points encloses nothing, so nothing is visible.
        if (clip.GetCount() < 3)
            return false;
        float cx0 = clip.GetPoint(0).X, cy0 = clip.GetPoint(0).Y, cx1 = cx0, cy1 = cy0;
        for (u32 i = 1; i < clip.GetCount(); ++i) {
            const CVector2& p = clip.GetPoint(i);
            cx0 = std::min(cx0, p.X);
            cy0 = std::min(cy0, p.Y);
            cx1 = std::max(cx1, p.X);
            cy1 = std::max(cy1, p.Y);
        }
        x0 = std::max(x0, cx0 - 1);
        y0 = std::max(y0, cy0 - 1);
        x1 = std::min(x1, cx1 + 1);
        y1 = std::min(y1, cy1 + 1);
    }
    if (!(x0 < x1 && y0 < y1))
        return false;
    // Back through the draw transform: the bounds of the area's corners.
    CMatrix3 m, inverse;
    // m maps draw-local points to target pixels. It combines the draw transform with the screen
    // transform.
    m_RenderState->GetTransform().Multiply(m, m_RenderState->GetScreenTransform());
    const float det = m.M00 * m.M11 - m.M01 * m.M10;
    // Only the 2x2 linear part is tested. A transform that is nearly singular or not finite cannot
    // be inverted, so everything counts as visible through infinite bounds.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) {
        bounds[0] = bounds[1] = -std::numeric_limits<float>::infinity();
        bounds[2] = bounds[3] = std::numeric_limits<float>::infinity();
        return true;
    }
    CMatrix3::Inverse(inverse, m);
    const CVector2 corners[4] = {CVector2(x0, y0), CVector2(x1, y0), CVector2(x0, y1), CVector2(x1, y1)};
    for (u32 i = 0; i < 4; ++i) {
        CVector2 p;
        corners[i].Transformed(p, inverse);
        // The first corner sets each bound, and later corners widen it.
        bounds[0] = i ? std::min(bounds[0], p.X) : p.X;
        bounds[1] = i ? std::min(bounds[1], p.Y) : p.Y;
        bounds[2] = i ? std::max(bounds[2], p.X) : p.X;
        bounds[3] = i ? std::max(bounds[3], p.Y) : p.Y;
    }
    return true;
}

// On success, pixels is a malloc'd buffer of width*height 32-bit values that the caller releases
// with free. On any failure it is null with zero sizes: a lost device, no back buffer, an empty
// area, a failed lock or a failed allocation.
bool CRenderer::ReadPixels(u32*& pixels, u32& width, u32& height, const CIntRect& area)
{
    pixels = nullptr;
    width = height = 0;
    if (m_DeviceLost)
        return false;
    IDirect3DDevice9* device = GetGraphicsDevice().GetDevice();
    IDirect3DSurface9* surface = nullptr;
    if (!device || device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface) != 0 || !surface)
        return false;
    CIntRect r(0, 0, m_Width, m_Height);
    // A zero width or height in the area means the whole back buffer. Otherwise the area, in
    // source coordinates, is clipped to the source size and mapped to the screen. For example,
    // with m_AspectK.X 1.5 and offset 0, X 100 and width 200 become 150 to 450.
    if (area.Width != 0 && area.Height != 0) {
        CIntRect clipped;
        area.Intersect(clipped, CIntRect(0, 0, m_SourceWidth, m_SourceHeight));
        const CVector2 p(static_cast<float>(clipped.X) * m_AspectK.X + m_AspectOffset.X,
                         static_cast<float>(clipped.Y) * m_AspectK.Y + m_AspectOffset.Y);
        const CVector2 q(static_cast<float>(clipped.X + clipped.Width) * m_AspectK.X + m_AspectOffset.X,
                         static_cast<float>(clipped.Y + clipped.Height) * m_AspectK.Y + m_AspectOffset.Y);
        r.FromPoints(p, q);
    }
    // The surface may be smaller than the renderer's idea of the back buffer: never read past it.
    D3DSURFACE_DESC desc = {};
    surface->GetDesc(&desc);
    CIntRect bounded;
    r.Intersect(bounded, CIntRect(0, 0, static_cast<s32>(desc.Width), static_cast<s32>(desc.Height)));
    D3DLOCKED_RECT locked = {};
    if (bounded.Width <= 0 || bounded.Height <= 0 || surface->LockRect(&locked, nullptr, 0) < 0) {
        surface->Release();
        return false;
    }
    width = static_cast<u32>(bounded.Width);
    height = static_cast<u32>(bounded.Height);
    // Four bytes per pixel, matching the X8R8G8B8 back buffer that the device creates.
    pixels = static_cast<u32*>(std::malloc(static_cast<size_t>(width) * height * 4));
    if (pixels) {
        const u8* base = static_cast<const u8*>(locked.pBits);
        // Copied row by row because the surface's pitch may be wider than width*4. The whole
        // surface is locked, so each row starts bounded.X pixels in.
        for (u32 i = 0; i < height; ++i)
            std::memcpy(pixels + static_cast<size_t>(i) * width,
                        base + static_cast<size_t>(bounded.Y + i) * locked.Pitch +
                            static_cast<size_t>(bounded.X) * 4,
                        static_cast<size_t>(width) * 4);
    }
    surface->UnlockRect();
    surface->Release();
    if (!pixels) {
        width = height = 0;
        return false;
    }
    return true;
}

// ---- state ------------------------------------------------------------------------------------

void CRenderer::SetBlendMode(s32 mode)
{
    // These methods only forward to the render state. Each Push must be matched by its Pop on the
    // same stack, because the state is reset at the start of every frame.
    m_RenderState->SetBlendMode(mode);
}
s32 CRenderer::GetBlendMode() const
{
    return m_RenderState->GetBlendMode();
}
void CRenderer::MultiplyTransform(const CMatrix3& m)
{
    m_RenderState->MultiplyTransform(m);
}
const CMatrix3& CRenderer::GetTransform() const
{
    return m_RenderState->GetTransform();
}
void CRenderer::SetColor(const CColor& color)
{
    m_RenderState->SetColor(color);
}
const CColor& CRenderer::GetColor() const
{
    return m_RenderState->GetColor();
}
void CRenderer::SetPixelShader(CPixelShader* shader)
{
    m_RenderState->SetPixelShader(shader);
}
void CRenderer::IntersectClip(const CQuad& quad)
{
    m_RenderState->IntersectClip(quad);
}
void CRenderer::PushState()
{
    m_RenderState->PushAll();
}
void CRenderer::PopState()
{
    m_RenderState->PopAll();
}
void CRenderer::PushTransform()
{
    m_RenderState->PushTransform();
}
void CRenderer::PopTransform()
{
    m_RenderState->PopTransform();
}
void CRenderer::PushBlendMode()
{
    m_RenderState->PushBlendMode();
}
void CRenderer::PopBlendMode()
{
    m_RenderState->PopBlendMode();
}
void CRenderer::PushColor()
{
    m_RenderState->PushColor();
}
void CRenderer::PopColor()
{
    m_RenderState->PopColor();
}

// ---- drawing ----------------------------------------------------------------------------------

bool CRenderer::DrawColor(const CColor& color, bool whiteTakesStackColor, u32& argb) const
{
    // Returns false, and nothing is drawn, when either the given colour or the state's top colour
    // has zero alpha.
    const CColor& top = m_RenderState->GetColor();
    if (color.A == 0 || top.A == 0)
        return false;
    // Image draws pass opaque white to mean "use the state colour as it is", which skips the
    // multiplication.
    if (whiteTakesStackColor && color.IsOpaqueWhite()) {
        argb = top.ToArgb();
    } else {
        CColor product;
        color.Modulated(product, top);
        argb = product.ToArgb();
    }
    return true;
}

void CRenderer::Submit(s32 primitiveType, CTexture* texture, CVertex* vertices, u32 count,
                       bool clampToBackBuffer)
{
    // The sink lives only for this call. m_ClipDisabled lets TransformAndClip skip the clip.
    CSubmitSink sink(*this, primitiveType, texture, clampToBackBuffer);
    m_RenderState->TransformAndClip(vertices, count, m_ClipDisabled, sink);
}

namespace {

// Untextured primitives keep u and v at 0.
CVertex MakeVertex(const CVector2& p, u32 argb, float u = 0, float v = 0)
{
    CVertex vertex;
    vertex.x = p.X;
    vertex.y = p.Y;
    vertex.diffuse = argb;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

} // namespace

void CRenderer::DrawLine(const CVector2& from, const CVector2& to, const CColor& color)
{
    u32 argb = 0;
    if (!DrawColor(color, false, argb))
        return;
    CVertex v[kMaxDrawVertices];
    v[0] = MakeVertex(from, argb);
    v[1] = MakeVertex(to, argb);
    // Lines are not clamped to the back buffer.
    Submit(D3DPT_LINELIST, nullptr, v, 2, false);
}

void CRenderer::DrawRectOutline(const CFloatRect& rect, const CColor& color)
{
    CQuad q;
    q.FromRect(rect);
    // Each side is a separate line from corner 3 to 0, then 0 to 1, 1 to 2 and 2 to 3, which
    // closes the loop.
    DrawLine(q.GetCorner(3), q.GetCorner(0), color);
    DrawLine(q.GetCorner(0), q.GetCorner(1), color);
    DrawLine(q.GetCorner(1), q.GetCorner(2), color);
    DrawLine(q.GetCorner(2), q.GetCorner(3), color);
}

void CRenderer::FillQuad(const CQuad& quad, const CColor& color)
{
    u32 argb = 0;
    if (!DrawColor(color, false, argb))
        return;
    CVertex v[kMaxDrawVertices];
    // Two triangles over the corners, 0-1-2 and 0-2-3. Filled quads are clamped to the back
    // buffer.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        v[i] = MakeVertex(quad.GetCorner(order[i]), argb);
    Submit(D3DPT_TRIANGLELIST, nullptr, v, 6, true);
}

void CRenderer::DrawImageUv(const CImageHandle* image, const CFloatRect& d, const CFloatRect& uv,
                            const CColor& color)
{
    u32 argb = 0;
    if (!image || !DrawColor(color, true, argb))
        return;
    const float x0 = d.X, y0 = d.Y, x1 = d.X + d.Width, y1 = d.Y + d.Height;
    // The uv rectangle holds corners, not a size: u0 and v0 in X and Y, u1 and v1 in Width and
    // Height. This is the form GetFrameUv and TexelsToUv give.
    const float u0 = uv.X, v0 = uv.Y, u1 = uv.Width, v1 = uv.Height;
    CVertex v[kMaxDrawVertices];
    // Two triangles: top-left, top-right, bottom-left, then bottom-left, top-right, bottom-right.
    v[0] = MakeVertex(CVector2(x0, y0), argb, u0, v0);
    v[1] = MakeVertex(CVector2(x1, y0), argb, u1, v0);
    v[2] = MakeVertex(CVector2(x0, y1), argb, u0, v1);
    v[3] = MakeVertex(CVector2(x0, y1), argb, u0, v1);
    v[4] = MakeVertex(CVector2(x1, y0), argb, u1, v0);
    v[5] = MakeVertex(CVector2(x1, y1), argb, u1, v1);
    Submit(D3DPT_TRIANGLELIST, image->GetTexture(), v, 6, false);
}

void CRenderer::DrawImage(const CImageHandle* image, float x, float y, u32 frame, const CColor& color)
{
    if (!image)
        return;
    // Drawn at the image's own width and height with its top-left corner at x, y.
    DrawImageUv(image, CFloatRect(x, y, image->GetWidth(), image->GetHeight()), image->GetFrameUv(frame),
                color);
}

void CRenderer::DrawImageRect(const CImageHandle* image, const CFloatRect& destination, u32 frame,
                              const CColor& color)
{
    if (!image)
        return;
    DrawImageUv(image, destination, image->GetFrameUv(frame), color);
}

bool CRenderer::TexelsToUv(const CImageHandle* image, const CShortRect& t, bool wholeFrameWhenEmpty,
                           CFloatRect& uv)
{
    // An empty texel rectangle means the image's first frame when wholeFrameWhenEmpty is set.
    if (wholeFrameWhenEmpty && (t.width == 0 || t.height == 0)) {
        uv = image->GetFirstFrameUv();
        return true;
    }
    const CTexture* texture = image->GetTexture();
    if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        return false;
    const float w = texture->GetWidth(), h = texture->GetHeight();
    // Texels are divided by the texture size. For example, a 256x128 texture with texels x 64, y
    // 32, width 64, height 32 gives 0.25, 0.25, 0.5, 0.5.
    uv = CFloatRect(t.x / w, t.y / h, (t.x + t.width) / w, (t.y + t.height) / h);
    return true;
}

void CRenderer::DrawImagePart(const CImageHandle* image, const CFloatRect& destination,
                              const CShortRect& texels, const CColor& color)
{
    CFloatRect uv;
    if (image && TexelsToUv(image, texels, true, uv))
        DrawImageUv(image, destination, uv, color);
}

void CRenderer::DrawImagePartAt(const CImageHandle* image, float x, float y, const CShortRect& texels,
                                const CColor& color)
{
    // The destination takes the texel size, so the part is drawn at 1:1.
    DrawImagePart(image, CFloatRect(x, y, texels.width, texels.height), texels, color);
}

void CRenderer::DrawImageQuad(const CImageHandle* image, const CQuad& quad, const CFloatRect& uv,
                              const CColor& color)
{
    u32 argb = 0;
    if (!image || !DrawColor(color, true, argb))
        return;
    const float u0 = uv.X, v0 = uv.Y, u1 = uv.Width, v1 = uv.Height;
    CVector2 centre;
    // The centre vertex takes the quad's point at uv (0.5, 0.5) and the midpoint of the texture
    // coordinates.
    MapUVToQuad(centre, quad, CVector2(0.5f, 0.5f));
    const CVertex m = MakeVertex(centre, argb, (u0 + u1) / 2, (v0 + v1) / 2);
    // The corners take u0,v0 / u1,v0 / u1,v1 / u0,v1 in corner order 0 to 3.
    const CVertex c[4] = {
        MakeVertex(quad.GetCorner(0), argb, u0, v0), MakeVertex(quad.GetCorner(1), argb, u1, v0),
        MakeVertex(quad.GetCorner(2), argb, u1, v1), MakeVertex(quad.GetCorner(3), argb, u0, v1)};
    CVertex v[kMaxDrawVertices];
    const int pairs[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    // Four triangles fan around the centre, each joining it to two neighbouring corners: (3,0),
    // (0,1), (1,2) and (2,3). That makes 12 vertices.
    for (int i = 0; i < 4; ++i) {
        v[3 * i] = m;
        v[3 * i + 1] = c[pairs[i][0]];
        v[3 * i + 2] = c[pairs[i][1]];
    }
    Submit(D3DPT_TRIANGLELIST, image->GetTexture(), v, 12, false);
}

void CRenderer::DrawImageQuadFrame(const CImageHandle* image, const CQuad& quad, u32 frame,
                                   const CColor& color)
{
    if (image)
        DrawImageQuad(image, quad, image->GetFrameUv(frame), color);
}

void CRenderer::DrawImagePartQuad(const CImageHandle* image, const CQuad& quad, const CShortRect& texels,
                                  const CColor& color)
{
    CFloatRect uv;
    if (image && TexelsToUv(image, texels, true, uv))
        DrawImageQuad(image, quad, uv, color);
}

void CRenderer::DrawTexturedTriangle(const CImageHandle* image, const CVector2& p0, const CVector2& p1,
                                     const CVector2& p2, const CVector2& t0, const CVector2& t1,
                                     const CVector2& t2, const CColor& color)
{
    u32 argb = 0;
    // White is not treated specially here, so the colour is always multiplied with the state
    // colour.
    if (!image || !DrawColor(color, false, argb))
        return;
    CVertex v[kMaxDrawVertices];
    // t0, t1 and t2 are the texture coordinates for p0, p1 and p2.
    v[0] = MakeVertex(p0, argb, t0.X, t0.Y);
    v[1] = MakeVertex(p1, argb, t1.X, t1.Y);
    v[2] = MakeVertex(p2, argb, t2.X, t2.Y);
    Submit(D3DPT_TRIANGLELIST, image->GetTexture(), v, 3, false);
}

void CRenderer::DrawTiledFrame(const CImageHandle* image, const CFloatRect& destination, u32 frame,
                               const CColor& color)
{
    if (image)
        DrawTiledFrameUv(image, destination, image->GetFrameUv(frame), color);
}

void CRenderer::DrawTiledFramePart(const CImageHandle* image, const CFloatRect& destination,
                                   const CShortRect& texels, const CColor& color)
{
    CFloatRect uv;
    // Unlike DrawImagePart, an empty texel rectangle is not widened to the whole frame. It gives a
    // zero part size, so nothing is drawn.
    if (image && TexelsToUv(image, texels, false, uv))
        DrawTiledFrameUv(image, destination, uv, color);
}

void CRenderer::DrawTiledFrameUv(const CImageHandle* image, const CFloatRect& d, const CFloatRect& r,
                                 const CColor& color)
{
    if (!image)
        return;
    const CFloatRect& f = image->GetFirstFrameUv();
    const float ru0 = r.X, rv0 = r.Y, ru1 = r.Width, rv1 = r.Height;
    // The part's size in pixels is the image size times the share of the first frame's uv that r
    // covers. For example, an image 90 wide, a frame spanning 0 to 1 and r spanning 0 to 1 give
    // 90.
    const float pw = image->GetWidth() * (ru1 - ru0) / (f.Width - f.X);
    const float ph = image->GetHeight() * (rv1 - rv0) / (f.Height - f.Y);
    // An image without a frame area gives no finite part size.
    if (pw == 0 || ph == 0 || !std::isfinite(pw) || !std::isfinite(ph))
        return;
    // A part wider or taller than the destination, or exactly its size, is stretched over it in
    // one draw.
    if (pw > d.Width || ph > d.Height || (pw == d.Width && ph == d.Height)) {
        DrawImageUv(image, d, r, color);
        return;
    }
    // The part is split into thirds. The corner thirds are drawn once, and the middle third is
    // repeated over the destination.
    const float cw = pw / 3, ch = ph / 3;
    const float ua = ru0 + (ru1 - ru0) / 3, ub = ru0 + 2 * (ru1 - ru0) / 3;
    const float va = rv0 + (rv1 - rv0) / 3, vb = rv0 + 2 * (rv1 - rv0) / 3;
    // Bounded so that a tiny part size cannot make the cell count overflow.
    const auto count = [](float span, float cell) {
        const float n = std::floor((span - 2 * cell) / cell);
        return n < 0 ? 0 : n > 65536 ? 65536 : static_cast<s32>(n);
    };
    // For example, cw 30 and a width of 200 give nx = floor((200 - 60) / 30) = 4, leaving rx = 200
    // - 6*30 = 20 for one partial cell.
    const s32 nx = count(d.Width, cw), ny = count(d.Height, ch);
    const float rx = d.Width - (nx + 2) * cw, ry = d.Height - (ny + 2) * ch;

    // Only the repeated cells that can be seen: a destination far larger than the target would
    // otherwise emit millions of cells per frame.
    float visible[4];
    // Nothing is drawn when no area is visible, for example under an empty clip.
    if (!GetVisibleLocalBounds(visible))
        return;
    const auto cellRange = [](float low, float high, float origin, float cell, s32 n, s32& first, s32& end) {
        // Cell i covers origin + cell * (i + 1) to origin + cell * (i + 2).
        const double a = std::floor((static_cast<double>(low) - origin) / cell) - 2;
        const double b = std::ceil((static_cast<double>(high) - origin) / cell);
        first = a > n ? n : a > 0 ? static_cast<s32>(a) : 0;
        end = b > n ? n : b > first ? static_cast<s32>(b) : first;
    };
    s32 firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
    cellRange(visible[0], visible[2], d.X, cw, nx, firstColumn, endColumn);
    cellRange(visible[1], visible[3], d.Y, ch, ny, firstRow, endRow);

    struct CSpan
    {
        float size, t0, t1;
    };
    CSpan columns[3], rows[3];
    columns[0] = {cw, ru0, ua};
    // The partial middle cell shows only its share of the middle third's texture. In the example
    // above, 20 of 30 pixels show two thirds of ua..ub.
    columns[1] = {rx, ua, ua + (ub - ua) * rx / cw};
    columns[2] = {cw, ub, ru1};
    rows[0] = {ch, rv0, va};
    rows[1] = {ry, va, va + (vb - va) * ry / ch};
    rows[2] = {ch, vb, rv1};
    // A leftover under one pixel is skipped.
    const bool partialColumn = rx >= 1, partialRow = ry >= 1;

    const auto drawRow = [&](float y, float height, float v0, float v1) {
        float x = d.X;
        const auto cell = [&](float width, float u0, float u1) {
            DrawImageUv(image, CFloatRect(x, y, width, height), CFloatRect(u0, v0, u1, v1), color);
            x += width;
        };
        cell(columns[0].size, columns[0].t0, columns[0].t1);
        // The unseen cells before firstColumn are skipped by moving x to the start of the first
        // visible cell.
        if (firstColumn > 0)
            x = d.X + cw * static_cast<float>(firstColumn + 1);
        for (s32 i = firstColumn; i < endColumn; ++i)
            cell(cw, ua, ub);
        // Jumps past the unseen cells after endColumn to where the partial and right columns
        // begin, at d.X + cw*(nx+1). The corner, edge and partial cells are drawn whether or not
        // they are visible.
        if (endColumn < nx)
            x = d.X + cw * static_cast<float>(nx + 1);
        if (partialColumn)
            cell(columns[1].size, columns[1].t0, columns[1].t1);
        cell(columns[2].size, columns[2].t0, columns[2].t1);
    };
    float y = d.Y;
    drawRow(y, ch, rows[0].t0, rows[0].t1);
    y += ch;
    // Rows follow the same skipping as columns in drawRow.
    if (firstRow > 0)
        y = d.Y + ch * static_cast<float>(firstRow + 1);
    for (s32 i = firstRow; i < endRow; ++i) {
        drawRow(y, ch, va, vb);
        y += ch;
    }
    if (endRow < ny)
        y = d.Y + ch * static_cast<float>(ny + 1);
    if (partialRow) {
        drawRow(y, rows[1].size, rows[1].t0, rows[1].t1);
        y += rows[1].size;
    }
    drawRow(y, ch, rows[2].t0, rows[2].t1);
}

} // namespace lv::graphics

// ---- text -------------------------------------------------------------------------------------

namespace lv::graphics {

bool CRenderer::RenderText(const CFont* font, const WChar* text, const CIntRect& box, s32 flags, u32 length,
                           const CColor& textColour, const CColor& backgroundColour,
                           const CColor& selectedTextColour, const CColor& selectionColour,
                           s32 selectionStart, s32 selectionEnd)
{
    // Passes pointers to the box and colours, and the flags as unsigned, to the text renderer with
    // the state.
    return m_TextRender->RenderText(*this, *m_RenderState, font, text, &box, static_cast<u32>(flags), length,
                                    &textColour, &backgroundColour, &selectedTextColour, &selectionColour,
                                    selectionStart, selectionEnd);
}

bool CRenderer::RenderTextString(const CFont* font, const WString& text, const CIntRect& box, s32 flags,
                                 u32 length, const CColor& textColour, const CColor& backgroundColour,
                                 const CColor& selectedTextColour, const CColor& selectionColour,
                                 s32 selectionStart, s32 selectionEnd)
{
    return RenderText(font, text.c_str(), box, flags, length, textColour, backgroundColour,
                      selectedTextColour, selectionColour, selectionStart, selectionEnd);
}

void CRenderer::DrawTextAt(const CFont* font, const WChar* text, float x, float y, s32 horizontalAnchor,
                           s32 verticalAnchor, float, const CColor& textColour,
                           const CColor& backgroundColour)
{
    // A null font and null or empty text draw nothing.
    if (!font || !text || !*text)
        return;
    // The scale argument is not used. Anchor 0 centres and anchor 1 aligns right or bottom. Any
    // other value keeps the default alignment at the box's top-left.
    s32 flags = 0;
    if (horizontalAnchor == 0) {
        flags |= CTextRender::kAlignCenter;
        // The 1000-pixel box is shifted so that the anchor point falls at its centre or far edge.
        // For example, centring at x = 400 gives a box from -100 to 900.
        x -= 500;
    } else if (horizontalAnchor == 1) {
        flags |= CTextRender::kAlignRight;
        x -= 1000;
    }
    if (verticalAnchor == 0) {
        flags |= CTextRender::kAlignMiddle;
        y -= 500;
    } else if (verticalAnchor == 1) {
        flags |= CTextRender::kAlignBottom;
        y -= 1000;
    }
    CIntRect box;
    box.FromFloatPosition(x, y, 1000, 1000);
    // The selection colours are fully transparent and the selection range is -1 to -1.
    const CColor none(0u);
    RenderText(font, text, box, flags, 0, textColour, backgroundColour, none, none, -1, -1);
}

void CRenderer::DrawTextAtString(const CFont* font, const WString& text, float x, float y,
                                 s32 horizontalAnchor, s32 verticalAnchor, float scale,
                                 const CColor& textColour, const CColor& backgroundColour)
{
    // Empty text returns here before c_str is taken. DrawTextAt would also draw nothing for it.
    if (text.empty())
        return;
    DrawTextAt(font, text.c_str(), x, y, horizontalAnchor, verticalAnchor, scale, textColour,
               backgroundColour);
}

} // namespace lv::graphics
