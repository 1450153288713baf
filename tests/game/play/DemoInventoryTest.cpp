// The demo's inventory under the player's pointer: the pointer moves through the window system, as
// a player moves it, so that the system's pointer and the dispatched moves agree as in the program.
#include "GameDemoTestSupport.h"

#include "core/StringTable.h"
#include "game/hud/HudInventory.h"
#include "graphics/FontManager.h"
#include "gui/CursorManager.h"
#include "platform/SyntheticInput.h"
#include "platform/Win32Window.h"
#include "qe/SceneObject.h"

#include <string>
#include <vector>

namespace {

using gamedemotest::GameDemoFixture;

// The key's string: its name in the inventory.
constexpr s32 kKeyName = 2104;

// The first cell of the open inventory, holding the key, and the second, empty.
const CPoint2i kOnTheKey(483, 723);
const CPoint2i kBesideTheKey(573, 723);

class DemoInventory : public GameDemoFixture
{
protected:
    // An event of the window system at a design point, and the messages it makes handled; the
    // window's pixel is the one the picture's scale puts the point on.
    void Send(lv::platform::ESyntheticEvent type, const CPoint2i& point)
    {
        const CVector2 scale = *m_Application->GetRenderer().GetAspectScale();
        const CFloatRect view = m_Application->GetRenderer().GetViewportRect();
        lv::platform::SSyntheticEvent event;
        event.Type = type;
        event.X = static_cast<s32>(view.X + static_cast<float>(point.X) * scale.X);
        event.Y = static_cast<s32>(view.Y + static_cast<float>(point.Y) * scale.Y);
        HWND window = m_Application->GetSystemIntegration()->GetWindowHandle();
        ASSERT_TRUE(lv::platform::PushSyntheticEvent(event, lv::platform::GetSdlWindowId(window)));
        Pump();
    }
    // The game in a window of that size, the picture stretched over it or kept in proportion
    // between bars.
    void UseWindow(s32 width, s32 height, bool bars)
    {
        lv::graphics::CRenderer& renderer = m_Application->GetRenderer();
        renderer.SetPreserveAspectRatio(bars);
        ASSERT_TRUE(m_Application->SetScreenMode(false, renderer.GetModeFlag(), width, height));
        Pump();
        ASSERT_FALSE(renderer.IsFullscreen());
        ASSERT_EQ(renderer.GetWidth(), width);
        ASSERT_EQ(renderer.GetHeight(), height);
    }
    void Pump()
    {
        lv::platform::MSG msg;
        for (int i = 0; i < 100 && lv::platform::PeekMessageW(&msg, nullptr, 0, 0, lv::platform::PM_REMOVE); ++i) {
            lv::platform::TranslateMessage(&msg);
            lv::platform::DispatchMessageW(&msg);
        }
    }
    // The pointer moved there and resting for that many frames.
    void Rest(const CPoint2i& point, s32 frames)
    {
        Send(lv::platform::ESyntheticEvent::MouseMove, point);
        for (s32 i = 0; i < frames; ++i)
            Frame(16);
    }
    // The key taken from the hall's floor into the inventory, and the inventory opened by the
    // pointer at the screen's bottom edge; the pointer rests on the open panel beside the key.
    void TakeTheKeyAndOpenTheInventory()
    {
        StartHall();
        ASSERT_FALSE(HasFatalFailure());
        Rest(CPoint2i(720, 560), 1);
        Send(lv::platform::ESyntheticEvent::ButtonDown, CPoint2i(720, 560));
        Send(lv::platform::ESyntheticEvent::ButtonUp, CPoint2i(720, 560));
        for (s32 i = 0; i < 90; ++i)
            Frame(16);
        game::CHudInventory& inventory = m_Window->GetHud().GetInventory();
        ASSERT_EQ(inventory.GetItemCount(), 1u);
        Rest(CPoint2i(683, 760), 40);
        ASSERT_EQ(inventory.GetState(), game::CHudInventory::kOpen);
        Rest(kBesideTheKey, 2);
    }
    // The game window drawn, and a label drawn over it as the inventory draws its own when given.
    std::vector<u32> Picture(const WChar* label = nullptr, const CPoint2i& pointer = CPoint2i())
    {
        std::vector<u32> pixels;
        u32 width = 0, height = 0;
        DrawnBy(pixels, width, height, [&](lv::graphics::CRenderer& renderer) {
            m_Window->Draw(renderer);
            if (label)
                renderer.DrawTextAt(lv::core::CFontManager::Instance()->FindFont("font_16"), label,
                                    static_cast<float>(pointer.X + 15), static_cast<float>(pointer.Y - 15), -1, -1,
                                    1.0f, CColor(), CColor::CColorArgb(0, 0, 0, 0));
        });
        return pixels;
    }
    // How many pixels of two pictures differ, and where the first of them lies.
    size_t Differing(const std::vector<u32>& a, const std::vector<u32>& b, std::string& first)
    {
        if (a.size() != b.size())
            return a.size() + b.size();
        size_t count = 0;
        const u32 width = m_Application->GetRenderer().GetWidth();
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && count++ == 0)
                first = "first at " + std::to_string(i % width) + ", " + std::to_string(i / width);
        return count;
    }
    // The pointer rests on the key's cell for a few frames: the picture is the one with the
    // pointer beside the key, plus the key's name beside the pointer.
    void ExpectTheKeysNameWhileThePointerRestsOnIt()
    {
        const WChar* name = lv::core::CStringTable::Instance().GetString(kKeyName);
        ASSERT_NE(std::u16string(name), std::u16string()) << "no text for the key's name";
        // Where the moves onto the key arrive, in design pixels.
        Rest(kOnTheKey, 1);
        const CPoint2i pointer = lv::gui::CCursorManager::Instance().GetMousePosition();
        Rest(kBesideTheKey, 2);
        const std::vector<u32> before = Picture();
        const std::vector<u32> named = Picture(name, pointer);
        std::string first;
        ASSERT_GT(Differing(named, before, first), 0u) << "the name draws nothing";
        Rest(kOnTheKey, 3);
        const std::vector<u32> hovered = Picture();
        EXPECT_EQ(Differing(hovered, named, first), 0u)
            << "not the frame beside the key with the key's name beside the pointer; " << first;
    }
};

} // namespace

// Items are named by the string id of their name: the key, hovered in the open inventory, shows
// "Key", not the placeholder of an item without one. The window shows the picture at its own size.
TEST_F(DemoInventory, TheKeyHoveredInTheOpenInventoryShowsItsName)
{
    ASSERT_NO_FATAL_FAILURE(UseWindow(1366, 768, false));
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyAndOpenTheInventory());
    EXPECT_STREQ(m_Window->GetHud().GetInventory().GetObjectAt(0)->GetNameCStr(), std::to_string(kKeyName).c_str());
    ExpectTheKeysNameWhileThePointerRestsOnIt();
}

// Mended: in a window whose picture is scaled to its size, the system's pointer lies a fraction of
// a design pixel away from where its moves arrive, and the hovered item's name went at the next
// frame. Stretched over the test's window, and in proportion between bars in a smaller one.
TEST_F(DemoInventory, AHoveredItemsNameStaysWhileThePointerRestsInAScaledWindow)
{
    const struct
    {
        s32 width, height;
        bool bars;
    } sizes[] = {{1920, 1080, false}, {1111, 701, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_NO_FATAL_FAILURE(UseWindow(size.width, size.height, size.bars));
        ASSERT_NE(m_Application->GetRenderer().GetAspectScale()->X, 1.0f);
        ASSERT_NO_FATAL_FAILURE(TakeTheKeyAndOpenTheInventory());
        ExpectTheKeysNameWhileThePointerRestsOnIt();
    }
}
