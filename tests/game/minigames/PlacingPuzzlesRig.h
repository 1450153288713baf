#pragma once
// The rig of the four placing puzzles (colour puzzle, fish puzzle, tower, wires): the minigame
// rig over a quest of its own, a hall and one close-up per puzzle. Pieces are opaque images (the
// rig's button picture stretched), so their hit tests answer inside their whole rectangle.
#include "MinigameRig.h"

#include "game/hud/HudInventory.h"
#include "graphics/ImageHandle.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "qe/ImageObject.h"

#include <string>

namespace placingrig {

inline std::string Image(const std::string& id, const std::string& guid, float x, float y, s32 w, s32 h,
                         const std::string& image = "windows_button")
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"" + image + "\" offset=\"" +
           std::to_string(x) + " " + std::to_string(y) + "\" size=\"" + std::to_string(w) + " " + std::to_string(h) +
           "\"/>";
}

inline std::string Padded(s32 n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Colour puzzle pieces 40 x 40 in a row at y 520, x 300 + 70 k.
inline CVector2 ColourStart(s32 piece)
{
    return CVector2(300.0f + 70.0f * static_cast<float>(piece), 520.0f);
}
// Fish parts 30 x 30 in two rows: y 560 and 600, x 300 + 60 k.
inline CVector2 FishStart(s32 part)
{
    return CVector2(300.0f + 60.0f * static_cast<float>(part % 8), part < 8 ? 560.0f : 600.0f);
}
// Tower tile j (number 6 - j) on the left peg at x 370, level j at y 520 - 40 j, 200 - 24 j wide.
inline CVector2 TowerSlot(s32 level)
{
    return CVector2(370.0f, 520.0f - 40.0f * static_cast<float>(level));
}
// The wire pieces' tray places, around the board at (225, 137).
inline CVector2 WireTray(s32 piece)
{
    static const float places[8][2] = {{60, 100}, {60, 250}, {165, 250}, {610, 80},
                                       {610, 200}, {60, 380}, {610, 320}, {165, 100}};
    return CVector2(places[piece][0], places[piece][1]);
}

inline std::string ColourObjects()
{
    std::string objects;
    for (s32 k = 0; k < 11; ++k)
    {
        const CVector2 p = ColourStart(k);
        objects += Image("object_" + Padded(k + 1), "c" + std::to_string(k), p.X, p.Y, 40, 40);
    }
    return objects;
}

inline std::string FishObjects()
{
    std::string objects;
    for (s32 k = 0; k < 15; ++k)
    {
        const CVector2 p = FishStart(k);
        objects += Image("part_" + Padded(k + 1), "f" + std::to_string(k), p.X, p.Y, 30, 30);
    }
    return objects + Image("greed", "fg", 700.0f, 380.0f, 600, 300, "lamp");
}

inline std::string TowerObjects()
{
    std::string objects;
    for (s32 j = 0; j < 6; ++j)
    {
        const CVector2 p = TowerSlot(j);
        const std::string n = std::to_string(6 - j);
        objects += Image("tile_" + n, "t" + n, p.X, p.Y, 200 - 24 * j, 36);
        objects += minigamerig::Clip("shine_" + n, "s" + n, "piece_anim", CPoint2i(static_cast<s32>(p.X) + 655,
                                                                                 static_cast<s32>(p.Y)),
                                     "80 80");
    }
    return objects;
}

inline std::string WireObjects()
{
    static const s32 sizes[8][2] = {{2, 3}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {2, 2}, {3, 2}, {2, 3}};
    std::string objects;
    for (s32 w = 0; w < 8; ++w)
    {
        const CVector2 p = WireTray(w);
        const std::string n = std::to_string(w + 1);
        objects += Image("wire_" + n, "w" + n, p.X, p.Y, 48 * sizes[w][0], 48 * sizes[w][1]);
        objects += Image("wire_" + n + "_shadow", "ws" + n, p.X + 4, p.Y + 4, 48 * sizes[w][0], 48 * sizes[w][1],
                         "lamp");
    }
    return objects + Image("front_shadow_1", "wf1", 369, 120, 288, 20, "lamp") +
           Image("front_shadow_2", "wf2", 210, 257, 20, 240, "lamp");
}

// The hall and the four close-ups: "colour_room" and "fish_room" 1100 x 620, "tower_room"
// 1200 x 620, "wire_room" 700 x 512.
inline std::string PlacingQuestXml(const std::string& colour, const std::string& fish, const std::string& tower,
                                   const std::string& wires)
{
    const auto content = [](const char* guid, const std::string& objects, const std::string& scripts) {
        return std::string("<scene_content guid=\"") + guid + "\"><objects>" + objects + "</objects><scripts>" +
               scripts + "</scripts></scene_content>";
    };
    return std::string(R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="colour_room" guid="21" flags="2" size="1100 620" work_area="0 0 1100 620"/>
<scene id="fish_room" guid="22" flags="2" size="1100 620" work_area="0 0 1100 620"/>
<scene id="tower_room" guid="23" flags="2" size="1200 620" work_area="0 0 1200 620"/>
<scene id="wire_room" guid="24" flags="2" size="700 512" work_area="0 0 700 512"/>
</quest></Structure>)") +
           content("11", "", "") + content("21", ColourObjects(), colour) + content("22", FishObjects(), fish) +
           content("23", TowerObjects(), tower) + content("24", WireObjects(), wires) + "</quest_data>";
}

class PlacingRig : public minigamerig::MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        // The rig's sounds and the colour puzzle's own, recorded by name.
        std::string body;
        std::vector<std::string> files;
        for (const char* sound : {"gui_mini_game_completed", "gui_add_hint", "gui_hint_minigame",
                                  "locations_park_m05_arch_draw_take", "locations_park_m05_arch_draw_place"})
        {
            body += std::string("<sound id=\"") + sound + "\" file=\"" + sound + ".ogg\"/>";
            files.push_back(std::string(sound) + ".ogg");
        }
        DeclareSounds(body, files);
    }
    // The quest with one block in the named room, that room opened; the live minigame of class T.
    template <typename T>
    T* OpenPuzzle(const char* room, const char* minigame,
                  const std::vector<std::pair<std::string, std::string>>& args = {})
    {
        const std::string block = minigametest::Block("b1", minigame, args);
        const std::string room_ = room;
        StartQuestXml(PlacingQuestXml(room_ == "colour_room" ? block : "", room_ == "fish_room" ? block : "",
                                      room_ == "tower_room" ? block : "", room_ == "wire_room" ? block : ""));
        OpenPuzzleScene(room);
        m_Room = room;
        MakePiecesOpaque();
        return LiveOf<T>();
    }
    // The pieces' picture is opaque for their pixel hit tests: its pixel copy filled in.
    static void MakePiecesOpaque()
    {
        if (lv::graphics::CImageHandle* image = lv::graphics::CTextureManager::Instance().GetImage("windows_button"))
        {
            image->EnsurePixelCopy();
            for (s32 y = 0; y < image->GetHeight(); ++y)
                for (s32 x = 0; x < image->GetWidth(); ++x)
                    if (u32* pixel = image->GetPixelAddress(static_cast<u32>(x), static_cast<u32>(y), 0))
                        *pixel = 0xFF4080FFu;
        }
    }
    // A scene point of the open room on the screen.
    CPoint2i Screen(const CVector2& scene)
    {
        return ToScreen(m_Room.c_str(), CPoint2i(static_cast<s32>(scene.X), static_cast<s32>(scene.Y)));
    }
    CPoint2i Screen(float x, float y) { return Screen(CVector2(x, y)); }
    // The mouse moved there, then one frame of 16 ms so that the carried piece follows.
    void DragTo(const CPoint2i& point)
    {
        MoveTo(point);
        Frame(16);
    }
    static bool CursorHidden() { return lv::gui::CCursorManager::Instance().IsHidden(); }
    bool InventoryAvailable() { return Hud().GetInventory().GetState() != game::CHudInventory::kUnavailable; }
    std::string m_Room;
};

} // namespace placingrig
