/*
 * Implements the OpenGL device's one-level textures and their level-0 surface. Ordinary textures
 * are locked on a CPU copy in their own format. UnlockRect sends the locked rows through Upload,
 * which converts them to B, G, R, A, makes the GL storage on first need, and keeps the per-row
 * translucency count that IsOpaque reads. A render target has GL storage from the start: a lock
 * reads the whole target into a temporary buffer and the unlock writes it all back. The reference
 * count includes the device's bindings.
 */
#include "platform/d3d9/DriverAllocations.h"
#include "platform/d3d9/GlTexture.h"

#include "platform/d3d9/TextureFormat.h"

#include <cstring>
#include <epoxy/gl.h>

namespace lv::platform {

// The largest texture side the layer promises (the caps say the same).
inline constexpr UINT kMaxTextureSide = 8192;

// The surface keeps no count of its own; every call forwards to the texture at level 0.
ULONG CGlTextureSurface::AddRef() { return m_Owner.AddRef(); }
ULONG CGlTextureSurface::Release() { return m_Owner.Release(); }
HRESULT CGlTextureSurface::GetDesc(D3DSURFACE_DESC* desc) { return m_Owner.GetLevelDesc(0, desc); }
HRESULT CGlTextureSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return m_Owner.LockRect(0, locked, rect, flags);
}
HRESULT CGlTextureSurface::UnlockRect() { return m_Owner.UnlockRect(0); }

HRESULT CGlTexture::Create(const std::shared_ptr<CGlContext>& context, UINT width, UINT height, DWORD usage,
                           D3DFORMAT format, D3DPOOL pool, CGlTexture** texture)
{
    // Render targets are allowed only in the default pool and in the two 32-bit formats, which are
    // read back and written as B, G, R, A without conversion.
    if (!texture || width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
        !IsTextureFormat(format) || (usage & ~D3DUSAGE_RENDERTARGET) != 0 ||
        (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (pool != D3DPOOL_DEFAULT || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)))
        return D3DERR_INVALIDCALL;
    // The constructor makes GL calls, so the context is made current first. The new texture starts
    // with one reference, the caller's.
    context->MakeCurrent();
    *texture = new CGlTexture(context, width, height, usage, format, pool);
    return D3D_OK;
}

CGlTexture::CGlTexture(const std::shared_ptr<CGlContext>& context, UINT width, UINT height, DWORD usage,
                       D3DFORMAT format, D3DPOOL pool)
    : m_Context(context), m_Width(width), m_Height(height), m_Usage(usage), m_Format(format), m_Pool(pool)
{
    glGenTextures(1, &m_GlTexture);
    // Binding the new texture changes GL state the device keeps track of, so that record is
    // dropped first.
    m_Context->ForgetBindings();
    glBindTexture(GL_TEXTURE_2D, m_GlTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (!IsRenderTarget()) {
        // The CPU copy starts zeroed with every row counted translucent, matching the transparent
        // black the GL storage will start with.
        m_Level.assign(size_t(FormatPitch(format, width)) * FormatRows(format, height), 0);
        // Transparent black until uploaded.
        m_RowTranslucent.assign(height, 1);
        m_TranslucentRows = height;
    } else {
        MakeStorage(nullptr);
    }
    // Any other texture gets its GL storage from its first upload of the whole level, or
    // transparent black when a part is uploaded or it is drawn first: a texture made and then
    // filled at once is copied once instead of being cleared, copied clear and copied again.
    if (pool == D3DPOOL_DEFAULT)
        m_Context->DefaultPoolTextures().insert(this);
}

CGlTexture::~CGlTexture()
{
    // GL objects are deleted with the context current, and the texture leaves the context's set of
    // default-pool textures.
    m_Context->MakeCurrent();
    m_Context->ForgetBindings();
    if (m_Framebuffer)
        glDeleteFramebuffers(1, &m_Framebuffer);
    glDeleteTextures(1, &m_GlTexture);
    m_Context->DefaultPoolTextures().erase(this);
}

ULONG CGlTexture::AddRef() { return ++m_Refs; }

ULONG CGlTexture::Release()
{
    const ULONG refs = --m_Refs;
    if (refs == 0)
        delete this;
    return refs;
}

void CGlTexture::AddBinding()
{
    ++m_Bindings;
    // A binding also counts as a reference, which is why IsHeldByApplication compares the two: 3
    // references with 1 binding leaves 2 held by the application.
    ++m_Refs;
}

void CGlTexture::RemoveBinding()
{
    --m_Bindings;
    // If the binding was the last reference, Release deletes the texture.
    Release();
}

HRESULT CGlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level != 0 || !desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_Format, m_Usage, m_Pool, m_Width, m_Height};
    return D3D_OK;
}

HRESULT CGlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level != 0 || !surface)
        return D3DERR_INVALIDCALL;
    // The surface shares the texture's count, so handing it out adds a texture reference.
    AddRef();
    *surface = &m_Surface;
    return D3D_OK;
}

unsigned CGlTexture::GetFramebuffer()
{
    if (!IsRenderTarget())
        return 0;
    if (!m_Framebuffer) {
        m_Context->MakeCurrent();
        glGenFramebuffers(1, &m_Framebuffer);
        m_Context->ForgetBindings();
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_GlTexture, 0);
    }
    return m_Framebuffer;
}

HRESULT CGlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/)
{
    if (level != 0 || !locked || m_Locked)
        return D3DERR_INVALIDCALL;
    RECT area{0, 0, LONG(m_Width), LONG(m_Height)};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            UINT(rect->right) > m_Width || UINT(rect->bottom) > m_Height)
            return D3DERR_INVALIDCALL;
        // Block formats lock whole 4x4 blocks.
        if (IsBlockFormat(m_Format) && ((rect->left | rect->top) & 3) != 0)
            return D3DERR_INVALIDCALL;
        area = *rect;
    }
    if (IsRenderTarget()) {
        m_Context->MakeCurrent();
        // The whole target is read back whatever the rect, tightly packed at width * 4 bytes per
        // row. Rows are kept top first, so buffer row area.top is the rect's first row.
        m_LockBuffer.resize(size_t(m_Width) * m_Height * 4);
        m_Context->ForgetBindings();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GetFramebuffer());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const CDriverAllocations driver;
        glReadPixels(0, 0, GLsizei(m_Width), GLsizei(m_Height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     m_LockBuffer.data());
        locked->Pitch = INT(m_Width * 4);
        locked->pBits = m_LockBuffer.data() + size_t(area.top) * m_Width * 4 + size_t(area.left) * 4;
    } else {
        const UINT pitch = FormatPitch(m_Format, m_Width);
        const bool block = IsBlockFormat(m_Format);
        // A block format has one row of 4x4 blocks per pitch, so the offset counts blocks: top 4
        // and left 8 give block row 1, block column 2.
        const size_t row = block ? size_t(area.top / 4) : size_t(area.top);
        const size_t column = block ? size_t(area.left / 4) : size_t(area.left);
        locked->Pitch = INT(pitch);
        locked->pBits = m_Level.data() + row * pitch + column * FormatUnitBytes(m_Format);
    }
    m_Locked = true;
    m_LockedRect = area;
    return D3D_OK;
}

HRESULT CGlTexture::UnlockRect(UINT level)
{
    if (level != 0 || !m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    m_Context->MakeCurrent();
    if (IsRenderTarget()) {
        m_Context->ForgetBindings();
    // The whole buffer goes back, including pixels outside the locked rect. The buffer is then
    // freed until the next lock.
    glBindTexture(GL_TEXTURE_2D, m_GlTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(m_Width), GLsizei(m_Height), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, m_LockBuffer.data());
        m_LockBuffer.clear();
        m_LockBuffer.shrink_to_fit();
        return D3D_OK;
    }
    UINT first = UINT(m_LockedRect.top), end = UINT(m_LockedRect.bottom);
    if (IsBlockFormat(m_Format)) {
        // Block rows are uploaded whole: top 5 and bottom 6 become rows 4 to 8, which are then
        // clamped to the height.
        first &= ~3u;
        end = (end + 3) & ~3u;
    }
    Upload(first, end < m_Height ? end : m_Height);
    return D3D_OK;
}

unsigned CGlTexture::GetGlTexture()
{
    if (!m_StorageMade) {
        // Made on the active unit, whose binding the device keeps track of: it is put back.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, m_GlTexture);
        MakeStorage(nullptr);
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
    return m_GlTexture;
}

void CGlTexture::MakeStorage(const BYTE* texels)
{
    std::vector<BYTE> zero;
    if (!texels) {
        zero.assign(size_t(m_Width) * m_Height * 4, 0);
        texels = zero.data();
    }
    // X8R8G8B8 gets storage without alpha, so it samples with alpha 1 whatever its fourth byte
    // holds.
    const GLint internal = m_Format == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, GLsizei(m_Width), GLsizei(m_Height), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    m_StorageMade = true;
}

void CGlTexture::Upload(UINT firstRow, UINT endRow)
{
    const GLsizei rows = GLsizei(endRow - firstRow);
    m_Context->ForgetBindings();
    glBindTexture(GL_TEXTURE_2D, m_GlTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A first upload of the whole level makes the storage from the texels themselves. A partial
    // first upload needs zeroed storage before glTexSubImage2D can write into it.
    const bool wholeFirst = !m_StorageMade && firstRow == 0 && endRow == m_Height;
    if (!m_StorageMade && !wholeFirst)
        MakeStorage(nullptr);
    std::vector<BYTE> pixels;
    const BYTE* texels = nullptr;
    // A8R8G8B8 rows are already B, G, R, A bytes, so they are sent straight from the CPU copy.
    // Other formats are expanded into a buffer that holds only the uploaded rows.
    if (m_Format == D3DFMT_A8R8G8B8) {
        texels = m_Level.data() + size_t(firstRow) * m_Width * 4;
    } else {
        pixels.resize(size_t(m_Width) * size_t(rows) * 4);
        ExpandToBgra(m_Format, m_Level.data(), FormatPitch(m_Format, m_Width), m_Width, m_Height, firstRow, endRow,
                     pixels.data());
        texels = pixels.data();
    }
    NoteTranslucentRows(texels, firstRow, endRow);
    if (wholeFirst)
        MakeStorage(texels);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(firstRow), GLsizei(m_Width), rows, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, texels);
}

void CGlTexture::NoteTranslucentRows(const BYTE* texels, UINT firstRow, UINT endRow)
{
    for (UINT y = firstRow; y < endRow; ++y, texels += size_t(m_Width) * 4) {
        // One pass over whole texels without an early exit, so that the compiler can vectorise it.
        DWORD all = ~0u;
        for (UINT x = 0; x < m_Width; ++x) {
            DWORD texel;
            std::memcpy(&texel, texels + size_t(x) * 4, 4);
            all &= texel;
        }
        // The AND of all texels in the row has alpha 255 only when every texel does. Alpha is the
        // top byte of the B, G, R, A bytes read as a little-endian DWORD.
        const BYTE translucent = (all >> 24) != 255 ? 1 : 0;
        // Unsigned arithmetic wraps, so a row turning opaque adds 0 - 1 and lowers the count by
        // one. An unchanged row adds 0.
        m_TranslucentRows += UINT(translucent) - UINT(m_RowTranslucent[y]);
        m_RowTranslucent[y] = translucent;
    }
}

} // namespace lv::platform
