/*
 * Manages one texture's device texture and its optional CPU pixel copy. GetDeviceTexture is the
 * entry point for everything else: it loads on demand through the manager and then touches the
 * texture in the manager's recency list, while ReleaseDeviceTexture gives back the byte charge and
 * unlinks it. UploadArgb keeps a CPU copy for reloadable run-time textures so their pixels survive
 * losing the device texture, then hands the bytes to UploadData, which locks level 0 and copies
 * rows according to the device pitch.
 */
#include "graphics/Texture.h"

#include <cstdlib>
#include <cstring>

#include "graphics/GraphicsDevice.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"

namespace lv::graphics {

namespace {
constexpr u8 kBitsPerPixel[16] = {0, 32, 32, 16, 16, 16, 16, 16, 4, 2, 4, 4, 8, 8, 8, 8};

// The declaration of every texture made at run time: no file.
const CSurfaceRecord s_EmptyRecord{};
} // namespace

u32 TextureBitsPerPixel(u8 format)
{
    // Codes of 16 and above yield 0 instead of reading past the table, which makes TextureByteSize
    // 0 for them.
    return format < 16 ? kBitsPerPixel[format] : 0;
}

u32 TextureByteSize(u8 format, u32 width, u32 height)
{
    // Multiplies before shifting so sub-byte formats round once per texture: a 3x3 texture at 4
    // bits gives 36 >> 3 = 4 bytes.
    return (width * TextureBitsPerPixel(format) * height) >> 3;
}

// Starts on the shared empty record, so HasFile is false until SetDeclaration supplies a record
// with a path.
CTexture::CTexture(CTextureManager* manager, u16 width, u16 height, u8 flags)
    : m_Manager(manager), m_Width(width), m_Height(height), m_Flags(flags), m_Declaration(&s_EmptyRecord)
{
}

CTexture::~CTexture()
{
    // Releasing first returns the byte charge and unlinks the texture from the manager's list
    // before the object disappears.
    ReleaseDeviceTexture();
    std::free(m_PixelCopy);
}

void CTexture::SetDeclaration(const CSurfaceRecord* record)
{
    // A null record falls back to the empty one, so m_Declaration is never null and HasFile can
    // dereference it directly.
    m_Declaration = record ? record : &s_EmptyRecord;
}

bool CTexture::HasFile() const
{
    return !m_Declaration->path.IsEmpty();
}

IDirect3DTexture9* CTexture::GetDeviceTexture()
{
    // While Load is running, this returns whatever exists, without loading or touching, so a
    // nested call cannot start a second load.
    if (m_Loading)
        return m_DeviceTexture;
    if (!m_DeviceTexture)
        Load();
    // Only a texture that really exists is touched, so a failed load does not enter the recency
    // list.
    if (m_DeviceTexture)
        m_Manager->Touch(this);
    return m_DeviceTexture;
}

void CTexture::PrepareDeviceTexture()
{
    if (!m_DeviceTexture && GetGraphicsDevice().GetDevice())
        GetDeviceTexture();
}

void CTexture::Load()
{
    if (m_Loading)
        return;
    m_Loading = true;
    m_Manager->LoadSurfaceData(this);
    m_Loading = false;
    // The flag is cleared even when LoadSurfaceData produced no device texture.
    m_Flags &= static_cast<u8>(~kPixelsNotLoaded);
}

void CTexture::ReleaseDeviceTexture()
{
    if (!m_DeviceTexture)
        return;
    m_DeviceTexture->Release();
    m_DeviceTexture = nullptr;
    m_Manager->SubUsedBytes(m_ByteSize);
    m_ByteSize = 0;
    m_Manager->Unlink(this);
    if (HasFile())
        FreePixelCopy();
}

void CTexture::Evict()
{
    ReleaseDeviceTexture();
    m_Flags |= kPixelsNotLoaded;
}

bool CTexture::UploadArgb(const u32* pixels)
{
    const u32 size = static_cast<u32>(m_Width) * m_Height * 4;
    // The copy is skipped when the pixels already are the copy, as when UploadPixelCopy passes
    // m_PixelCopy, which avoids copying a buffer onto itself.
    if (pixels && !HasFile() && (m_Flags & kReloadable) && m_Format == 1 && pixels != m_PixelCopy) {
        if (!m_PixelCopy)
            m_PixelCopy = static_cast<u32*>(std::malloc(size ? size : 4));
        if (m_PixelCopy)
            std::memcpy(m_PixelCopy, pixels, size);
    }
    return UploadData(pixels, size, m_Width, m_Height, m_Format);
}

bool CTexture::UploadData(const void* data, u32 size, u32 width, u32 height, u8 /*format*/)
{
    IDirect3DTexture9* texture = GetDeviceTexture();
    if (!texture || !data || width != m_Width || height != m_Height)
        return false;
    const u32 bits = TextureBitsPerPixel(m_Format);
    // For codes 11, 13 and 15, rows are counted per four pixel rows: a 64x64 texture at 4 bits
    // needs rowBytes 4*64/2 = 128 and rows 16, so at least 2048 bytes.
    const bool compressed = m_Format == 11 || m_Format == 13 || m_Format == 15;
    const u32 rowBytes = compressed ? bits * m_Width / 2 : bits * m_Width / 8;
    const u32 rows = compressed ? m_Height / 4 : m_Height;
    // The product is taken in 64 bits, so a large width times height cannot wrap below size and
    // pass the check.
    if (size < static_cast<u64>(rows) * rowBytes)
        return false;
    D3DLOCKED_RECT locked = {};
    // A true result from CheckD3DResult means the lock failed. The whole level is rewritten, so
    // its old contents are discarded.
    if (CheckD3DResult(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK),
                       "LockRect", 3))
        return false;
    const u8* src = static_cast<const u8*>(data);
    u8* dst = static_cast<u8*>(locked.pBits);
    const u32 pitch = static_cast<u32>(locked.Pitch);
    // When the device pitch equals the packed row, one memcpy does it all. Otherwise each row goes
    // to its own pitch offset, copying at most one pitch per row.
    if (pitch == rowBytes) {
        std::memcpy(dst, src, static_cast<size_t>(rows) * rowBytes);
    } else {
        for (u32 y = 0; y < rows; ++y)
            std::memcpy(dst + static_cast<size_t>(y) * pitch, src + static_cast<size_t>(y) * rowBytes,
                        rowBytes < pitch ? rowBytes : pitch);
    }
    CheckD3DResult(texture->UnlockRect(0), "UnlockRect", 3);
    return true;
}

void CTexture::AllocPixelCopy()
{
    FreePixelCopy();
    GetDeviceTexture();
    const size_t size = static_cast<size_t>(m_Width) * 4 * m_Height;
    // The new copy is zero-filled. A zero-sized texture still gets 4 bytes, so the pointer is not
    // null.
    m_PixelCopy = static_cast<u32*>(std::calloc(size ? size : 4, 1));
}

void CTexture::FreePixelCopy()
{
    std::free(m_PixelCopy);
    m_PixelCopy = nullptr;
}

void CTexture::AdoptPixelCopy(u32* pixels)
{
    FreePixelCopy();
    // The pixels are later released with std::free, so they must come from malloc or calloc.
    m_PixelCopy = pixels;
}

void CTexture::UploadPixelCopy()
{
    GetDeviceTexture();
    if (m_DeviceTexture && m_PixelCopy)
        UploadArgb(m_PixelCopy);
}

void CTexture::ReadBack()
{
    GetDeviceTexture();
    if (!m_DeviceTexture || !m_PixelCopy)
        return;
    D3DLOCKED_RECT locked = {};
    if (CheckD3DResult(m_DeviceTexture->LockRect(0, &locked, nullptr, 0), "LockRect", 3))
        return;
    D3DSURFACE_DESC desc = {};
    m_DeviceTexture->GetLevelDesc(0, &desc);
    // Bytes per pixel are derived from the pitch: a pitch of 1024 for a 256-wide level gives 4.
    const u32 bytesPerPixel = desc.Width ? static_cast<u32>(locked.Pitch) / desc.Width : 0;
    // Rows are packed; the copy holds at most 4 bytes per pixel.
    const size_t row = static_cast<size_t>(m_Width) * (bytesPerPixel < 4 ? bytesPerPixel : 4);
    // Stops at the shorter of the texture's height and the level's height.
    for (u32 y = 0; y < m_Height && y < desc.Height; ++y)
        std::memcpy(reinterpret_cast<u8*>(m_PixelCopy) + static_cast<size_t>(y) * row,
                    static_cast<const u8*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, row);
    CheckD3DResult(m_DeviceTexture->UnlockRect(0), "UnlockRect", 3);
}

} // namespace lv::graphics
