#pragma once
// Pictures the front end reads from files of its own (the start-up logos, the more-games
// picture) rather than from the texture declarations: each into a texture of its own.
#include <memory>

namespace lv::graphics {
class CImageHandle;
}

namespace game {

// A ".png" or ".jpg" picture through the file system, more than 2 pixels wide and high, bound
// into a new image handle; null when it is missing, too small or cannot be decoded or uploaded.
std::unique_ptr<lv::graphics::CImageHandle> LoadPictureFile(const char* path);

} // namespace game
