#pragma once
// Pictures the front end reads from files of its own (the start-up logos, the more-games
// picture) rather than from the texture declarations: each into a texture of its own.
#include <memory>
#include <string>
#include <vector>

namespace lv::graphics {
class CImageHandle;
}

namespace game {

// A ".png" or ".jpg" picture through the file system, more than 2 pixels wide and high, bound
// into a new image handle; null when it is missing, too small or cannot be decoded or uploaded.
// A picture decoded ahead (PrefetchPictureFiles) is taken from there, once.
std::unique_ptr<lv::graphics::CImageHandle> LoadPictureFile(const char* path);

// Decodes the pictures on the process-wide thread pool's workers while the caller goes on, so
// that their LoadPictureFile later only makes the texture; it waits for a decoding still under
// way. Nothing is started without a running pool, and a picture the pool cannot queue is left to
// LoadPictureFile.
void PrefetchPictureFiles(const std::vector<std::string>& paths);
// Returns once no worker decodes a picture asked for ahead any more, so that the file system
// may change its packs; what was decoded stays to be taken.
void FinishPrefetchingPictures();
// Forgets the pictures decoded ahead and not taken, once no worker decodes them any more.
void DropPrefetchedPictures();
// True while a picture asked for ahead is decoded and not yet taken (tests).
bool IsPictureDecodedAhead(const char* path);

} // namespace game
