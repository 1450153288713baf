#include "game/frontend/PictureFile.h"

#include "core/ThreadPool.h"
#include "graphics/ImageFiles.h"
#include "graphics/ImageHandle.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace game {

namespace {

// A dynamic texture's flag value for pictures the program makes itself.
constexpr u8 kPictureTextureFlags = 2;

// The picture's pixels, when it is more than 2 pixels wide and high and decodes to its size.
bool DecodePicture(const char* path, lv::misc::imagelib::CImageBuffer& pixels)
{
    s32 width = 0, height = 0;
    if (!path || !lv::misc::imagelib::ReadImageFileSize(path, &width, &height) || width <= 2 || height <= 2)
        return false;
    // The texture is filled from the decoded pixels: they must be as many as it holds.
    return lv::misc::imagelib::DecodeImageFile(path, pixels) && pixels.width == width && pixels.height == height;
}

// One picture decoded on a worker. Done is set last, after the pixels, and only by the worker.
class CPrefetchedPicture final : public lv::mt::CThreadPool::CTask
{
public:
    explicit CPrefetchedPicture(std::string path) : Path(std::move(path)) {}

    bool Run(lv::mt::CWorkerState&) override
    {
        Usable = DecodePicture(Path.c_str(), Pixels);
        Done.store(true, std::memory_order_release);
        return false;
    }

    // Returns once no worker runs the decoding or ever will; Done then tells whether it ran.
    void Settle()
    {
        if (!Done.load(std::memory_order_acquire) && Pool && Pool == lv::mt::CThreadPool::Instance())
            Pool->Wait(Id);
    }

    const std::string Path;
    lv::misc::imagelib::CImageBuffer Pixels;
    bool Usable = false;
    std::atomic<bool> Done{false};
    lv::mt::CThreadPool* Pool = nullptr;
    s32 Id = -1;
};

struct SPrefetchedPictures
{
    std::mutex Lock;
    std::vector<std::unique_ptr<CPrefetchedPicture>> Pictures;
};

// Never destroyed: a worker may still decode into an entry while the process ends.
SPrefetchedPictures& Prefetched()
{
    static SPrefetchedPictures* pictures = new SPrefetchedPictures();
    return *pictures;
}

std::unique_ptr<CPrefetchedPicture> TakePrefetched(const char* path)
{
    SPrefetchedPictures& prefetched = Prefetched();
    std::unique_ptr<CPrefetchedPicture> taken;
    {
        std::lock_guard<std::mutex> lock(prefetched.Lock);
        auto& pictures = prefetched.Pictures;
        const auto found = std::find_if(pictures.begin(), pictures.end(),
                                        [&](const auto& picture) { return picture->Path == path; });
        if (found == pictures.end())
            return nullptr;
        taken = std::move(*found);
        pictures.erase(found);
    }
    taken->Settle();
    return taken;
}

} // namespace

std::unique_ptr<lv::graphics::CImageHandle> LoadPictureFile(const char* path)
{
    if (!path)
        return nullptr;
    lv::misc::imagelib::CImageBuffer decoded;
    const std::unique_ptr<CPrefetchedPicture> prefetched = TakePrefetched(path);
    // A decoding the pool dropped unrun is done here.
    const bool ready = prefetched && prefetched->Done.load(std::memory_order_acquire);
    if (ready ? !prefetched->Usable : !DecodePicture(path, decoded))
        return nullptr;
    lv::misc::imagelib::CImageBuffer& pixels = ready ? prefetched->Pixels : decoded;
    // The decoded pixels become the texture's own copy, which the device texture is made from
    // when the picture is first drawn: a logo still to come or the more-games picture costs the
    // device nothing at the start.
    lv::graphics::CTexture* texture = lv::graphics::CTextureManager::Instance().CreateTextureFromPixels(
        static_cast<u32>(pixels.width), static_cast<u32>(pixels.height), reinterpret_cast<u32*>(pixels.pixels));
    if (!texture)
        return nullptr;
    pixels.pixels = nullptr;
    texture->SetFlags(kPictureTextureFlags);
    auto image = std::make_unique<lv::graphics::CImageHandle>();
    image->BindTexture(texture);
    return image;
}

void PrefetchPictureFiles(const std::vector<std::string>& paths)
{
    lv::mt::CThreadPool* pool = lv::mt::CThreadPool::Instance();
    if (!pool || !pool->IsRunning())
        return;
    SPrefetchedPictures& prefetched = Prefetched();
    std::lock_guard<std::mutex> lock(prefetched.Lock);
    for (const std::string& path : paths) {
        auto picture = std::make_unique<CPrefetchedPicture>(path);
        picture->Pool = pool;
        // The entry is listed before a worker can finish it; one the queue refuses is dropped.
        CPrefetchedPicture* queued = picture.get();
        prefetched.Pictures.push_back(std::move(picture));
        queued->Id = pool->Enqueue(queued);
        if (queued->Id < 0)
            prefetched.Pictures.pop_back();
    }
}

void FinishPrefetchingPictures()
{
    SPrefetchedPictures& prefetched = Prefetched();
    std::lock_guard<std::mutex> lock(prefetched.Lock);
    for (const auto& picture : prefetched.Pictures)
        picture->Settle();
}

bool IsPictureDecodedAhead(const char* path)
{
    SPrefetchedPictures& prefetched = Prefetched();
    std::lock_guard<std::mutex> lock(prefetched.Lock);
    return std::any_of(prefetched.Pictures.begin(), prefetched.Pictures.end(), [&](const auto& picture) {
        return path && picture->Path == path && picture->Done.load(std::memory_order_acquire);
    });
}

void DropPrefetchedPictures()
{
    std::vector<std::unique_ptr<CPrefetchedPicture>> pictures;
    {
        SPrefetchedPictures& prefetched = Prefetched();
        std::lock_guard<std::mutex> lock(prefetched.Lock);
        pictures.swap(prefetched.Pictures);
    }
    for (const auto& picture : pictures)
        picture->Settle();
}

} // namespace game
