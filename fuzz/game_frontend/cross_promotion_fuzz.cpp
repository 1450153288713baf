// Reads an "ovk.xml" of arbitrary bytes with the cross-promotion reader, beside a usable picture
// (the recording graphics device takes its texture), then presses the dialog's regions and opens
// what they select (a recorder stands in for the desktop). The text read is at most 8191
// characters; a usable file gives 1 to 20 links with targets and a picture of more than 2 x 2
// pixels; only "http://" and "https://" addresses reach the desktop.
#include "content/ImageWriter.h"
#include "game/frontend/CrossPromotion.h"
#include "game/frontend/WebLink.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageHandle.h"
#include "graphics/TextureManager.h"
#include "platform/Desktop.h"
#include "platform/d3d9/RecordingDirect3D.h"
#include "support/InFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

void Fail()
{
    __builtin_trap();
}

struct SPromotionFuzzSetup
{
    SPromotionFuzzSetup()
    {
        std::random_device random;
        Folder = std::filesystem::temp_directory_path() / ("cross_promotion_fuzz-" + std::to_string(random()));
        std::filesystem::create_directories(Folder / "ovk");
        // The picture the seeds name, and a second one of its own format.
        std::vector<u8> png;
        if (!lv::content::EncodePngArgb(8, 6, std::vector<u32>(8 * 6, 0xFF336699u), true, png))
            Fail();
        std::ofstream(Folder / "ovk/more_games.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        Log = lv::platform::InstallRecordingDirect3D();
        lv::graphics::GetGraphicsDevice().Release(false);
        if (!lv::graphics::GetGraphicsDevice().CreateOrReset(nullptr, 0, 0, false))
            Fail();
        lv::platform::SetDesktopOpenRecorder([this](const std::string& target) { Opened.push_back(target); });
    }
    ~SPromotionFuzzSetup()
    {
        std::error_code error;
        std::filesystem::remove_all(Folder, error);
    }

    std::filesystem::path Folder;
    std::shared_ptr<lv::platform::CRecordingLog> Log;
    std::vector<std::string> Opened;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SPromotionFuzzSetup setup;
    std::ofstream(setup.Folder / "ovk.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzzsupport::CInFolder inFolder(setup.Folder);
    if (game::CCrossPromotion::ReadFileText(game::CCrossPromotion::kFileName).size() >
        game::CCrossPromotion::kMaxTextLength)
        Fail();
    {
        game::CCrossPromotion promotion;
        if (promotion.LoadFile()) {
            game::CCrossPromotionLinks& links = promotion.GetLinks();
            if (links.GetCount() < 1 || links.GetCount() > game::CCrossPromotionLinks::kMaxLinks ||
                links.GetSelected() != -1)
                Fail();
            const lv::graphics::CImageHandle* picture = promotion.GetPicture();
            if (!picture || picture->GetWidth() <= 2 || picture->GetHeight() <= 2)
                Fail();
            if (promotion.GetButtonTitle().empty() || promotion.GetDialogTitle().empty())
                Fail();
            for (s32 i = 0; i < links.GetCount(); ++i) {
                if (links.GetTarget(i).empty())
                    Fail();
                // A press at the region's corner selects the first region that holds it.
                const CFloatRect& region = links.GetRegion(i);
                const auto inRange = [](float v) {
                    return static_cast<s32>(std::clamp<double>(v, -2147483648.0, 2147483647.0));
                };
                const CPoint2i corner(inRange(region.X), inRange(region.Y));
                const WString target = links.FindLinkAt(corner);
                s32 first = -1;
                for (s32 k = 0; k < links.GetCount() && first < 0; ++k) {
                    const CFloatRect& r = links.GetRegion(k);
                    const float px = static_cast<float>(corner.X), py = static_cast<float>(corner.Y);
                    if (r.X <= px && px < r.X + r.Width && r.Y <= py && py < r.Y + r.Height)
                        first = k;
                }
                if (links.GetSelected() != first || target != (first < 0 ? WString() : links.GetTarget(first)))
                    Fail();
                setup.Opened.clear();
                promotion.OpenSelectedLink();
                for (const std::string& opened : setup.Opened)
                    if (!game::IsWebLink(opened))
                        Fail();
            }
        }
    }
    lv::graphics::CTextureManager::Instance().CollectUnreferenced();
    setup.Log->Take();
    setup.Log->Draws.clear();
    return 0;
}
