#include "game/frontend/PictureFile.h"

#include "graphics/ImageFiles.h"
#include "graphics/ImageHandle.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace game {

namespace {

// A dynamic texture's flag value for pictures the program makes itself.
constexpr u8 kPictureTextureFlags = 2;

} // namespace

std::unique_ptr<lv::graphics::CImageHandle> LoadPictureFile(const char* path)
{
    s32 width = 0, height = 0;
    if (!path || !lv::misc::imagelib::ReadImageFileSize(path, &width, &height) || width <= 2 || height <= 2)
        return nullptr;
    lv::misc::imagelib::CImageBuffer pixels;
    // The texture is filled from the decoded pixels: they must be as many as it holds.
    if (!lv::misc::imagelib::DecodeImageFile(path, pixels) || pixels.width != width || pixels.height != height)
        return nullptr;
    lv::graphics::CTexture* texture =
        lv::graphics::CTextureManager::Instance().CreateTexture(static_cast<u32>(width), static_cast<u32>(height));
    if (!texture)
        return nullptr;
    texture->SetFlags(kPictureTextureFlags);
    texture->UploadArgb(reinterpret_cast<const u32*>(pixels.pixels));
    auto image = std::make_unique<lv::graphics::CImageHandle>();
    image->BindTexture(texture);
    return image;
}

} // namespace game
