/*
 * Builds one texture per declared surface and one image handle per declared image from a checked
 * declarations blob, and keeps every texture the factory makes under a video-memory budget. Init
 * shares the holder's blob into m_Declarations, so GetImage looks names up in the index the
 * handles came from. Init moves earlier images and blobs to the retired lists instead of freeing
 * them. Textures report use through Touch and bytes through AddUsedBytes, which keep the
 * oldest-to-newest list that EvictToTarget walks. The preload queue holds raw texture pointers, so
 * CollectUnreferenced and the destructor drop it before any texture can go.
 */
#include "graphics/TextureManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/TimeSystem.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageFiles.h"
#include "graphics/ImageHandle.h"
#include "graphics/ImageInfo.h"
#include "graphics/PvrContainer.h"
#include "graphics/Texture.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureFactory.h"

namespace lv::graphics {

namespace {
constexpr const char* kChannel = "texman";
// Preloading stops once this much raw time has passed in one call.
constexpr double kPreloadBudgetMs = 10.0;
} // namespace

CTextureManager& CTextureManager::Instance()
{
    // Never destroyed: textures may still be released during process exit.
    static CTextureManager* const s_Manager = new CTextureManager;
    return *s_Manager;
}

// The factory is given this manager, and every texture it makes is reached later through its
// ForEach, EraseIf and FindByPath.
CTextureManager::CTextureManager() : m_Factory(new CTextureFactory(this)) {}

CTextureManager::~CTextureManager()
{
    // The preload queue names textures the factory owns, so it goes first. The handles are cleared
    // before the factory deletes the textures they point at. The declaration members are destroyed
    // only after this body, once the textures are gone.
    delete m_Preload;
    m_Images.clear();
    m_RetiredImages.clear();
    // The textures point into the blobs, which go after them.
    delete m_Factory;
}

core::CTimeSystem& CTextureManager::TimeSystem() const
{
    // An injected clock wins over the process-wide one; use stamps and the preload budget both
    // read from it.
    return m_TimeSystem ? *m_TimeSystem : core::CTimeSystem::Instance();
}

void CTextureManager::Init(CTextureDeclarations* declarations)
{
    // Nothing is rebuilt for a holder without a blob, or when the holder and its generation match
    // the ones built last. A new load of the same holder has a new generation, so it goes on to a
    // rebuild.
    if (!declarations || !declarations->GetBlob() ||
        (m_Initialised && declarations == m_Holder &&
         declarations->GetGeneration() == m_Declarations.GetGeneration()))
        return;
    // Other declarations (a second application in the process loads its own, or loads the same
    // holder again): their images replace these. The old handles stay alive, as whoever took one
    // may still hold it, and so does the blob their descriptions and textures point into.
    if (m_Initialised) {
        m_RetiredImages.push_back(std::move(m_Images));
        m_RetiredDeclarations.push_back(std::make_unique<CTextureDeclarations>());
        // The retired holder shares the old blob, so the old handles' descriptions and the old
        // textures' surface records stay readable after m_Declarations shares the new one.
        m_RetiredDeclarations.back()->ShareFrom(m_Declarations);
    }
    // A moved-from vector is valid but unspecified, so it is cleared before the new handles are
    // made.
    m_Images.clear();
    m_Holder = declarations;
    m_Declarations.ShareFrom(*declarations);
    m_Initialised = 1;
    const double start = TimeSystem().GetRawTimeMs();

    const u32 surfaceCount = declarations->GetSurfaceCount();
    const CSurfaceRecord* surfaces = declarations->GetSurfaces();
    std::vector<CTexture*> textures(surfaceCount);
    std::vector<bool> probed(surfaceCount, false);
    core::CFileSystem& files = core::CFileSystem::Instance();
    for (u32 i = 0; i < surfaceCount; ++i) {
        const CSurfaceRecord& record = surfaces[i];
        // The texture takes the low byte of the record's flags, with the on-demand bits added
        // while SetAllOnDemand is on.
        const u8 flags = static_cast<u8>((record.flags & 0xFF) | (m_OnDemand ? 6 : 0));
        u32 width = record.width, height = record.height;
        u8 format = record.format;
        const char* path = record.path.GetText();
        // A surface with a localized file, or one flagged kSizeFromFile, takes its size from the
        // file header rather than the record, and for PVR its format too; width and height restart
        // from 0 here.
        if (files.HasLocalizedFile(path) || (record.flags & CSurfaceRecord::kSizeFromFile)) {
            probed[i] = true;
            width = height = 0;
            if (std::strstr(path, ".pvr")) {
                ReadPvrHeader(path, &width, &height, &format);
            } else {
                s32 w = 0, h = 0;
                misc::imagelib::ReadImageFileSize(path, &w, &h);
                width = static_cast<u32>(w);
                height = static_cast<u32>(h);
                // Files other than PVR are given format 1, the only format LoadSurfaceData accepts
                // for an imagelib decode.
                format = 1;
            }
        }
        CTexture* texture = m_Factory->Create(static_cast<u16>(width), static_cast<u16>(height), flags);
        texture->SetFormat(format);
        texture->SetDeclaration(&record);
        // Indexed by surface number, so the image loop below finds an image's texture from its
        // surface offset.
        textures[i] = texture;
    }

    const u32 imageCount = declarations->GetImageCount();
    const CImageIndexEntry* index = declarations->GetIndex();
    m_Images.resize(imageCount);
    for (u32 j = 0; j < imageCount; ++j) {
        const CImageInfo* info = declarations->GetInfo(index[j]);
        // Example: a surface offset of 16 + 2 x 136 = 288 gives surface number 2; this indexing
        // relies on the blob check keeping every offset inside the blob.
        const u32 surface = CTextureDeclarations::SurfaceNumber(info->surfaceOffset);
        CTexture* texture = textures[surface];
        CImageHandle& handle = m_Images[j];
        // Images on a probed or file-sized surface get a description bound to the texture, because
        // their name and frame size are written below and the declarations' block is only read.
        if (probed[surface] || (texture->GetFlags() & CTexture::kSizeFromFile)) {
            handle.BindTexture(texture);
            // Without a description from BindTexture there is nothing to name, and the handle
            // stays as BindTexture left it.
            if (!handle.m_Info)
                continue;
            handle.m_Info->name.AssignN(index[j].id.GetText(), index[j].id.GetLength());
            // For a surface path containing "_2!", each frame is half the texture on both sides: a
            // 512x256 texture gives 256x128 frames.
            if (std::strstr(surfaces[surface].path.GetText(), "_2!")) {
                handle.m_Info->frameWidth = static_cast<u16>(texture->GetWidth() >> 1);
                handle.m_Info->frameHeight = static_cast<u16>(texture->GetHeight() >> 1);
            }
        } else {
            handle.SetTexture(texture);
            // Shared: the block belongs to the declarations and is only ever read.
            handle.m_Info = const_cast<CImageInfo*>(info);
        }
    }
    // The build time is logged in whole milliseconds from the same clock as the start reading.
    core::CLog::Instance().Print(kChannel, 0, "Texture information created in %dms",
                                 static_cast<s32>(TimeSystem().GetRawTimeMs() - start));
}

CImageHandle* CTextureManager::GetImage(const char* name)
{
    // Null and empty text return before a CFixedString is built from them.
    if (!name || !*name)
        return nullptr;
    return GetImage(CFixedString(name));
}

CImageHandle* CTextureManager::GetImage(const CFixedString& name)
{
    if (name.IsEmpty() || !m_Initialised)
        return nullptr;
    const CImageIndexEntry* entry = m_Declarations.FindEntry(name);
    if (!entry)
        return nullptr;
    // The handles were built in index order, so an entry's position in m_Declarations' index is
    // its handle's position. The holder's own blob, which may have been loaded again since, is
    // never searched. The size check refuses a position past the handles built.
    const size_t position = static_cast<size_t>(entry - m_Declarations.GetIndex());
    return position < m_Images.size() ? &m_Images[position] : nullptr;
}

u32 CTextureManager::GetImageCount() const
{
    return static_cast<u32>(m_Images.size());
}

CTexture* CTextureManager::CreateRuntime(u32 width, u32 height, u8 flags)
{
    CTexture* texture = m_Factory->Create(static_cast<u16>(width), static_cast<u16>(height), flags);
    if (!m_Factory->CreateDeviceTexture(texture))
        return nullptr;
    return texture;
}

CTexture* CTextureManager::CreateTexture(u32 width, u32 height)
{
    return CreateRuntime(width, height, 0);
}

CTexture* CTextureManager::CreateTextureFromPixels(u32 width, u32 height, u32* pixels)
{
    const CGraphicsDevice& device = GetGraphicsDevice();
    // Everything is checked before anything is made, so on null the caller still owns the pixels;
    // the size is compared with the device's caps.
    if (!pixels || !device.GetDevice() || width == 0 || height == 0 || width > device.GetCaps().MaxTextureWidth ||
        height > device.GetCaps().MaxTextureHeight)
        return nullptr;
    CTexture* texture =
        m_Factory->Create(static_cast<u16>(width), static_cast<u16>(height), CTexture::kReloadable);
    // The texture takes the malloc'd buffer itself; no device texture is made here.
    texture->AdoptPixelCopy(pixels);
    return texture;
}

CTexture* CTextureManager::CreateRenderTarget(u32 width, u32 height)
{
    return CreateRuntime(width, height, CTexture::kRenderTarget);
}

CTexture* CTextureManager::CloneTexture(CTexture* source)
{
    if (!source)
        return nullptr;
    // Only the render-target flag is carried over; the source's other flags, such as reloadable,
    // are not.
    CTexture* target = m_Factory->Create(source->GetWidth(), source->GetHeight(),
                                         source->GetFlags() & CTexture::kRenderTarget);
    if (!m_Factory->CreateDeviceTexture(target)) {
        // The new texture is erased from the factory, so a failed clone leaves no texture behind.
        m_Factory->EraseIf([target](const CTexture& t) { return &t == target; });
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(source->GetWidth()) * source->GetHeight() * 4;
    // Either texture may lack a CPU copy. A copy made here only for the transfer is freed again
    // after the upload, so neither texture keeps more memory than it had.
    const bool targetHadCopy = target->GetPixelCopy() != nullptr;
    if (!targetHadCopy)
        target->AllocPixelCopy();
    if (source->GetPixelCopy()) {
        if (target->GetPixelCopy())
            std::memcpy(target->GetPixelCopy(), source->GetPixelCopy(), bytes);
    } else {
        // The source's pixels are read back into a temporary copy, which is freed once the memcpy
        // is done.
        source->AllocPixelCopy();
        source->ReadBack();
        if (target->GetPixelCopy() && source->GetPixelCopy())
            std::memcpy(target->GetPixelCopy(), source->GetPixelCopy(), bytes);
        source->FreePixelCopy();
    }
    target->UploadPixelCopy();
    if (!targetHadCopy)
        target->FreePixelCopy();
    return target;
}

bool CTextureManager::DuplicateImage(const CImageHandle* source, CImageHandle* target)
{
    if (!source || !target || !source->GetTexture())
        return false;
    // The target first copies every field of the source, and then its texture is replaced by the
    // clone. When cloning fails, false is returned and the target stays a copy on the source's
    // texture.
    target->Assign(*source);
    CTexture* clone = CloneTexture(source->GetTexture());
    if (!clone)
        return false;
    target->SetTexture(clone);
    return true;
}

void CTextureManager::LoadSurfaceData(CTexture* texture)
{
    // A texture whose surface cannot be prepared returns without counting a load.
    if (!m_Factory->PrepareSurface(texture))
        return; // logged; the next use tries again
    // Nothing is read when the pixels are already in memory or the texture has no surface file.
    // The counter below counts attempts, failed decodes included.
    if (texture->GetPixelCopy() || !texture->HasFile())
        return;
    const char* path = texture->m_Declaration->path.GetText();
    ++m_FileLoads;
    if (std::strstr(path, ".pvr")) {
        if (!LoadPvrIntoTexture(path, texture))
            core::CLog::Instance().Print(kChannel, 3, "Cannot load surface data with pvrimagecontainer: \"%s\"", path);
        return;
    }
    misc::imagelib::CImageBuffer buffer;
    // The decoded image must have the texture's size, which Init may have probed from the file,
    // and format 1; a mismatch or a failed upload is only logged.
    if (!misc::imagelib::DecodeImageFile(path, buffer) || buffer.width != texture->GetWidth() ||
        buffer.height != texture->GetHeight() || texture->GetFormat() != 1 ||
        !texture->UploadArgb(reinterpret_cast<const u32*>(buffer.pixels)))
        core::CLog::Instance().Print(kChannel, 3, "Cannot load surface data with imagelib: \"%s\"", path);
}

void CTextureManager::ReleaseAllDeviceTextures()
{
    // Every texture the factory holds drops its device texture, whatever its flags.
    m_Factory->ForEach([](CTexture& t) { t.ReleaseDeviceTexture(); });
}

void CTextureManager::ReleaseRenderTargets()
{
    m_Factory->ForEach([](CTexture& t) {
        if (t.GetFlags() & CTexture::kRenderTarget)
            t.ReleaseDeviceTexture();
    });
}

void CTextureManager::EvictAll()
{
    m_Factory->ForEach([](CTexture& t) {
        // The same rule as EvictToTarget: a texture without a file has nothing to reload from.
        if ((t.GetFlags() & CTexture::kReloadable) && t.HasFile())
            t.Evict();
    });
}

void CTextureManager::RestoreAll()
{
    m_Factory->ForEach([](CTexture& t) {
        // Textures whose pixels are marked not loaded are skipped, and so are those that still
        // have a device texture; the rest make theirs again.
        if (!(t.GetFlags() & CTexture::kPixelsNotLoaded) && !t.PeekDeviceTexture())
            t.GetDeviceTexture();
    });
}

void CTextureManager::CollectUnreferenced()
{
    if (m_Preload) {
        delete m_Preload; // it may name textures about to go
        m_Preload = nullptr;
    }
    // A reference count of zero or below counts as unreferenced.
    m_Factory->EraseIf([](const CTexture& t) { return t.GetRefCount() <= 0; });
}

CTexture* CTextureManager::FindTextureByDeviceTexture(IDirect3DBaseTexture9* deviceTexture)
{
    CTexture* found = nullptr;
    // Only the first match is kept; a null device texture matches nothing and gives null.
    m_Factory->ForEach([&](CTexture& t) {
        if (!found && deviceTexture &&
            static_cast<IDirect3DBaseTexture9*>(t.PeekDeviceTexture()) == deviceTexture)
            found = &t;
    });
    return found;
}

void CTextureManager::QueuePreload(const char* prefix)
{
    // A new queue replaces any earlier one, even when the new one turns out empty.
    delete m_Preload;
    m_Preload = nullptr;
    auto* queue = new CPreloadQueue;
    struct CContext
    {
        CTextureManager* manager;
        CPreloadQueue* queue;
    } context{this, queue};
    // The callback is a captureless lambda, so it reaches the manager and queue through the
    // context pointer. Files the factory does not know by path are skipped, and a null prefix
    // enumerates from "".
    core::CFileSystem::Instance().EnumerateFiles(
        prefix ? prefix : "",
        [](void* user, const char* name) {
            auto* c = static_cast<CContext*>(user);
            if (CTexture* texture = c->manager->m_Factory->FindByPath(name))
                c->queue->items.push_back(texture);
        },
        &context);
    // An empty queue is not kept, so UpdatePreload does nothing and GetPreloadRemaining reports 0.
    if (queue->items.empty())
        delete queue;
    else
        m_Preload = queue;
}

void CTextureManager::UpdatePreload()
{
    if (!m_Preload)
        return;
    const double start = TimeSystem().GetRawTimeMs();
    // The do-while loads at least one texture per call, even past the budget. With 6 ms per
    // texture, the loop goes on after the first (6 < 10) and stops after the second (12), so three
    // textures take two calls.
    do {
        m_Preload->items[m_Preload->next++]->GetDeviceTexture();
    } while (m_Preload->next < m_Preload->items.size() && TimeSystem().GetRawTimeMs() - start < kPreloadBudgetMs);
    // The queue is freed once every item has been loaded.
    if (m_Preload->next >= m_Preload->items.size()) {
        delete m_Preload;
        m_Preload = nullptr;
    }
}

u32 CTextureManager::GetPreloadRemaining() const
{
    return m_Preload ? static_cast<u32>(m_Preload->items.size() - m_Preload->next) : 0;
}

void CTextureManager::AddUsedBytes(u32 bytes)
{
    // Only a total above the limit evicts. With the defaults, a total of 0x8000001 bytes, one over
    // 128 MiB, evicts until at most 0x6000000 (96 MiB) remain.
    m_UsedBytes += bytes;
    if (m_UsedBytes > m_MemoryLimit)
        EvictToTarget();
}

void CTextureManager::EvictToTarget()
{
    // The walk goes from the oldest use to the newest and stops at the target or at the list's
    // end. Textures that cannot be evicted are passed over, so the total can stay above the
    // target.
    CTexture* texture = m_Oldest;
    while (texture && m_UsedBytes > m_MemoryTarget) {
        // The next link is read before eviction, so the walk does not depend on the evicted
        // texture's links.
        CTexture* next = texture->m_Next;
        // Run-time textures have no file to come back from: never evicted.
        if ((texture->GetFlags() & CTexture::kReloadable) && texture->HasFile())
            texture->Evict();
        texture = next;
    }
}

void CTextureManager::Touch(CTexture* texture)
{
    // Stamps are the time system's time cut to u32. A listed texture already stamped with this
    // time is not moved, so many uses in one tick cost one move.
    const u32 now = static_cast<u32>(TimeSystem().GetTime());
    if (texture->m_InList && texture->m_UseStamp == now)
        return;
    texture->m_UseStamp = now;
    // The newest texture only takes the new stamp.
    if (texture->m_InList && texture == m_Newest)
        return;
    // Unlink does nothing for an unlisted texture, so a first touch just appends it.
    Unlink(texture);
    texture->m_Prev = m_Newest;
    texture->m_Next = nullptr;
    if (m_Newest)
        m_Newest->m_Next = texture;
    else
        m_Oldest = texture;
    m_Newest = texture;
    texture->m_InList = true;
}

void CTextureManager::Unlink(CTexture* texture)
{
    if (!texture->m_InList)
        return;
    // A texture without a predecessor is the oldest, and one without a successor is the newest;
    // either end then moves to its neighbour.
    if (texture->m_Prev)
        texture->m_Prev->m_Next = texture->m_Next;
    else
        m_Oldest = texture->m_Next;
    if (texture->m_Next)
        texture->m_Next->m_Prev = texture->m_Prev;
    else
        m_Newest = texture->m_Prev;
    texture->m_Next = texture->m_Prev = nullptr;
    texture->m_InList = false;
}

const char* CTextureManager::GetTexturePath(const CTexture* texture) const
{
    // The path comes from the texture's surface record; a null texture gives "".
    return texture ? texture->GetDeclaration()->path.GetText() : "";
}

const char* CTextureManager::GetImageName(const CImageHandle* image) const
{
    return image && image->GetInfo() ? image->GetInfo()->name.GetText() : "";
}

const CSurfaceRecord* CTextureManager::GetSurfaceRecord(const CImageHandle* image) const
{
    return image && image->GetTexture() ? image->GetTexture()->GetDeclaration() : nullptr;
}

} // namespace lv::graphics
