#pragma once
// Fixtures of the HUD tests: the HUD's declared images (solid colours, sizes chosen so layouts
// are easy to check), the font "font_16", and a quest whose scene "hall" holds inventory items:
// images "key", "coin", "1001".."1020" and groups "box" (with "__inv") , "bag" (with "__cursor"
// and "__inv"), "empty" (no children) and the composite parts "Part_1".."Part_4", plus
// "heart/Details". Quiet message boxes (they are only logged).
// Search scenes: "hog_text", "hog_text_2", "hog_text_3" (one "Text_hog_" group each), "hog_bad"
// (a malformed one), "hog_action" (three "Action_hog" groups with "__inv" and "outline"),
// "hog_many" (21 of them), "hog_many_2", "hog_many_3" (20 each), "hog_empty"; "room" (a scene an
// item opens, a miniscene), "keys" (groups "1".."4" with "__inv") and the keys ring "hall/300".
// The buttons' clips (task, compass, guide) are squares of their button's size.
#include "anim/ClipManager.h"
#include "anim/ClipsBuilder.h"
#include "content/ImageWriter.h"
#include "content/TextureDeclarationWriter.h"
#include "core/ContentTestSupport.h"
#include "core/MessageBox.h"
#include "core/TempFolder.h"
#include "graphics/DeclarationSet.h"
#include "graphics/FontManager.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/GlWindowTestSupport.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hudtest {

struct SHudImage
{
    const char* name;
    u32 width, height;
    u32 colour;
    // Above 0: only a border this wide is painted, the inside is clear (a frame).
    u32 border = 0;
};

inline const std::vector<SHudImage>& HudImages()
{
    static const std::vector<SHudImage> images = {
        {"windows_window_standart", 400, 300, 0xFF806040u},
        // Four frames of 120 x 40.
        {"windows_button", 480, 40, 0xFF4080FFu},
        {"gui_cursors_pointer_item_ring", 100, 100, 0xFFFFFFFFu},
        {"windows_bubblehelp", 60, 50, 0xFFF0F0C0u},
        {"windows_bubblehelp_arrow", 20, 30, 0xFFF0F0C0u},
        {"windows_window_replica", 200, 120, 0xFF303030u},
        {"gui_park_inventory_inventory_interact", 16, 16, 0xFF00FF00u},
        {"item_small", 40, 30, 0xFFFF0000u},
        {"item_large", 200, 100, 0xFF0000FFu},
        {"font_16_image", 512, 16, 0xFFFFFFFFu},
        // The hidden-object panel, stretched over the screen's bottom.
        {"gui_park_inventory_hog_inv_1", 64, 120, 0xFF504030u},
        // The hidden-object popup's frame and close button.
        {"windows_miniframe_miniframe", 96, 96, 0xFF40A060u, 20},
        {"windows_miniframe_button_closed_normal", 30, 28, 0xFFC00000u},
        {"windows_miniframe_button_closed_on", 30, 28, 0xFFFF4040u},
        // The hint button's faces, its charge, its background and the glow ring; the symbol
        // counter's panel and effect.
        {"hint_face", 100, 140, 0xFF30A0E0u},
        {"hint_charge", 100, 140, 0xFFE0A030u},
        {"hint_back", 130, 170, 0xFF202040u},
        {"hint_ring", 64, 64, 0xFFFFFF00u, 8},
        {"symbol_panel", 160, 40, 0xFF604080u},
        {"symbol_spark", 32, 32, 0xFFFFFFFFu, 6},
        // The map's markers, its paper and its locations' pictures.
        {"gui_park_map_location", 40, 42, 0xFFFFD000u},
        {"gui_park_map_action", 30, 30, 0xFF00C000u},
        {"gui_park_map_lock", 40, 42, 0xFFC00000u, 6},
        {"map_paper", 64, 64, 0xFFC8B490u},
        {"map_spot", 40, 40, 0xFF6080A0u},
        // The notepad's book, cover frame, page corners and notes; the notebook's corner.
        {"book_paper", 64, 64, 0xFFF0E8D0u},
        {"book_cover", 256, 256, 0xFF603020u, 4},
        {"gui_book_corner_left", 60, 60, 0xFFB09060u},
        {"gui_book_corner_right", 60, 60, 0xFF907040u},
        {"note_ink", 32, 32, 0xFF2040A0u},
        {"notebook_look", 32, 32, 0xFF8040C0u},
    };
    return images;
}

inline const std::filesystem::path& HudFolder()
{
    static const CTempFolder scratch;
    return scratch.Path();
}

// An image object of a clip: the picture stretched over w x h around (x, y).
inline std::string ClipPicture(const std::string& id, const char* picture, s32 x, s32 y, s32 w, s32 h)
{
    const std::string hw = std::to_string(w / 2), hh = std::to_string(h / 2);
    return "<image id=\"" + id + "\" i_id=\"" + picture + "\" vis=\"true\"><kp t=\"0\" p=\"" + std::to_string(x) + " " +
           std::to_string(y) + "\" py=\"-" + hw + " -" + hh + " " + hw + " -" + hh + " " + hw + " " + hh + " -" + hw + " " +
           hh + "\" c=\"-1\"/></image>";
}

inline std::string ClipXml(const char* id, s32 w, s32 h, const std::string& objects)
{
    return std::string("<?xml version=\"1.0\"?>\n<Clip id=\"") + id + "\" w=\"" + std::to_string(w) + "\" h=\"" +
           std::to_string(h) + "\">\n" + objects + "\n</Clip>\n";
}

// The map's and the notepad's full-screen clips (1366 x 768, so that their objects sit at
// screen points), the map's small clips and the notebook button's corner clips. Chapter 0's
// picture holds a spot per location centred on its marker's table point, and each location's
// "_fade" spot.
inline std::vector<std::string> HudPanelClips()
{
    const struct
    {
        const char* name;
        s32 x, y;
    } spots[] = {{"HOME_ENTER", 620, 605}, {"POND", 636, 240}, {"USHER", 893, 358}, {"PARK", 427, 421}};
    std::string chapter;
    for (const auto& spot : spots)
        chapter += ClipPicture(spot.name, "map_spot", spot.x, spot.y, 60, 60) +
                   ClipPicture(std::string(spot.name) + "_fade", "item_small", spot.x, spot.y + 40, 40, 30);
    std::vector<std::string> clips = {
        ClipXml("map_back", 1366, 768, ClipPicture("paper", "map_paper", 683, 384, 1366, 768)),
        ClipXml("map_1", 1366, 768, chapter),
        ClipXml("map_chapters", 1366, 768, ClipPicture("strip", "item_large", 683, 730, 400, 40)),
        ClipXml("map_btn_right", 1366, 768, ClipPicture("arrow", "item_small", 950, 45, 40, 30)),
        ClipXml("map_btn_left", 1366, 768, ClipPicture("arrow", "item_small", 400, 40, 40, 30)),
        ClipXml("map_simbol", 30, 30, ClipPicture("symbol", "item_small", 15, 15, 30, 30)),
        ClipXml("book_main_1", 1366, 768, ClipPicture("book", "book_paper", 683, 384, 1000, 640)),
        ClipXml("book_front_1", 1366, 768, ClipPicture("cover", "book_cover", 683, 384, 1100, 740)),
        ClipXml("note_07", 1366, 768,
                ClipPicture("left", "note_ink", 470, 300, 300, 200) + ClipPicture("right", "note_ink", 900, 400, 200, 300)),
        ClipXml("note_12", 1366, 768, ClipPicture("left", "note_ink", 470, 384, 100, 100)),
        ClipXml("hud_left_back", 160, 160, ClipPicture("back", "book_cover", 80, 80, 160, 160)),
        ClipXml("hud_left_front_1", 160, 160, ClipPicture("front", "item_small", 140, 20, 40, 40)),
    };
    const char* const looks[] = {"notebook_normal_1", "notebook_cursor_1", "notebook_news_1", "notebook_news_cursor_1",
                                 "notebook_new_message_1"};
    s32 size = 40;
    for (const char* look : looks) {
        clips.push_back(ClipXml(look, 120, 150, ClipPicture("book", "notebook_look", 60, 90, size, size)));
        size += 10;
    }
    return clips;
}

// The hint's and the symbol counter's clips.
inline std::vector<std::string> HudHintClips()
{
    // The hint's clips: look 1 complete, look 2 without "hint_resume_2", backgrounds 1 and 3.
    // "hint_resume_" fills from the bottom over the recharge's 60600 ms.
    const auto picture = [](const char* name, const char* image, int w, int h, const std::string& keys) {
        return std::string("<?xml version=\"1.0\"?>\n<Clip id=\"") + name + "\" x=\"-" + std::to_string(w / 2) +
               "\" y=\"-" + std::to_string(h / 2) + "\" w=\"" + std::to_string(w) +
               "\" h=\"" + std::to_string(h) + "\">\n<image id=\"a\" i_id=\"" + image + "\" vis=\"true\">\n" + keys +
               "</image>\n</Clip>\n";
    };
    const auto still = [](int w, int h) {
        const std::string x = std::to_string(w / 2), y = std::to_string(h / 2);
        return "<kp t=\"0\" p=\"0 0\" py=\"-" + x + " -" + y + " " + x + " -" + y + " " + x + " " + y + " -" + x + " " +
               y + "\" c=\"-1\"/>\n";
    };
    const std::string fill = "<kp t=\"0\" p=\"0 0\" py=\"-50 70 50 70 50 70 -50 70\" c=\"-1\" itpl=\"true\"/>\n"
                             "<kp t=\"60600\" p=\"0 0\" py=\"-50 -70 50 -70 50 70 -50 70\" c=\"-1\"/>\n";
    std::vector<std::string> extra = {
        picture("hint_resume_1", "hint_charge", 130, 170, fill), picture("hint_back_1", "hint_back", 130, 170, still(130, 170)),
        picture("hint_back_3", "hint_back", 130, 170, still(130, 170)), picture("hint_glow", "hint_ring", 64, 64, still(64, 64)),
        picture("simbol_effect", "symbol_spark", 32, 32, still(32, 32))};
    for (const char* face : {"hint_normal_", "hint_normal_over_", "hint_activation_"})
        for (const char* look : {"1", "2"})
            extra.push_back(picture((std::string(face) + look).c_str(), "hint_face", 130, 170, still(100, 140)));
    // The counter: its panel at the top left and the text "symb_text" over it.
    extra.push_back("<?xml version=\"1.0\"?>\n<Clip id=\"simbols_count\" x=\"-80\" y=\"-20\" w=\"160\" h=\"40\">\n"
                    "<image id=\"panel\" i_id=\"symbol_panel\" vis=\"true\">\n" + still(160, 40) + "</image>\n"
                    "<text id=\"symb_text\" ft=\"font_16\" tx=\"\" tx_fl=\"585\" bnd=\"0 0 120 20\" p=\"-40 -8\" "
                    "vis=\"true\">\n<kp t=\"0\" p=\"-40 -8\" py=\"0 0 120 0 120 20 0 20\" c=\"-1\"/>\n</text>\n</Clip>\n");
    return extra;
}

// Every clip of the HUD fixtures: the buttons' squares the panels' and the hint's clips.
inline std::vector<std::string> HudClipXmls()
{
    std::vector<std::string> xmls;
    const std::pair<const char*, int> clips[] = {{"task_normal", 36},   {"task_over", 36},    {"task_new_normal", 36},
                                                 {"compas_normal", 60}, {"compas_over", 60},  {"guide_normal", 60},
                                                 {"guide_over", 60}};
    for (const auto& [name, side] : clips) {
        const std::string half = std::to_string(side / 2);
        xmls.push_back(std::string("<?xml version=\"1.0\"?>\n<Clip id=\"") + name + "\" w=\"" + std::to_string(side) +
                       "\" h=\"" + std::to_string(side) +
                       "\">\n<image id=\"a\" i_id=\"item_small\" vis=\"true\">\n<kp t=\"0\" p=\"0 0\" py=\"-" + half +
                       " -" + half + " " + half + " -" + half + " " + half + " " + half + " -" + half + " " + half +
                       "\" c=\"-1\"/>\n</image>\n</Clip>\n");
    }
    for (std::string& xml : HudPanelClips())
        xmls.push_back(std::move(xml));
    for (std::string& xml : HudHintClips())
        xmls.push_back(std::move(xml));
    return xmls;
}

// Builds the HUD's clips, with a fixture's own after them, into the clip image the manager
// reads; the image lives as long as the next one built here.
inline void LoadHudClips(const std::vector<std::string>& extra = {})
{
    lv::misc::anim::CClipsBuilder builder;
    for (const std::string& xml : HudClipXmls())
        EXPECT_TRUE(builder.AddXml(xml.data(), xml.size())) << xml.substr(0, 60);
    for (const std::string& xml : extra)
        EXPECT_TRUE(builder.AddXml(xml.data(), xml.size())) << xml.substr(0, 60);
    static std::vector<u8> image;
    image = builder.Build();
    EXPECT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(image.data(), static_cast<u32>(image.size())));
}

// Adds every HUD clip to a fixture's own clip image, so that the panels keep theirs when the
// fixture's image replaces the HUD's.
inline void AddHudButtonClips(lv::misc::anim::CClipsBuilder& builder)
{
    for (const std::string& xml : HudClipXmls())
        EXPECT_TRUE(builder.AddXml(xml.data(), xml.size())) << xml.substr(0, 60);
}

// "font_16" and "font_17_script_blue" on the HUD's glyphs, in the process's font manager. The
// file's name is the HUD's own, as the manager keeps each file's glyphs by its name for the
// process and the game's content has a "fonts\font_16.xml" of its own.
inline void LoadHudFonts()
{
    const std::string fonts =
        "<?xml version=\"1.0\"?><fonts><font id=\"font_16\" "
        "image=\"font_16_image\" file=\"fonts\\hud_font_16.xml\"/><font id=\"font_17_script_blue\" "
        "image=\"font_16_image\" file=\"fonts\\hud_font_16.xml\"/></fonts>";
    auto set = lv::graphics::CDeclarationSet::Create();
    set->LoadXml(fonts.data(), fonts.size(), nullptr);
    int counter = 0;
    lv::core::CFontManager::Instance()->LoadAll(*set, &counter);
}

// The HUD's texture declarations, kept for the process.
inline lv::graphics::CTextureDeclarations& HudTextureDeclarations()
{
    static lv::graphics::CTextureDeclarations declarations;
    return declarations;
}

// Safe to call from every test; the first call declares the images and the font, every call
// gives the images and the fonts to the process's managers again (a test before may have given
// them others of the same names).
inline void DeclareHudContent()
{
    static const bool declared = [] {
        lv::core::SetQuietMessageBoxes(true);
        const std::filesystem::path& folder = HudFolder();
        std::filesystem::create_directories(folder / "gfx");
        std::string surfaces, group;
        for (const SHudImage& image : HudImages()) {
            std::vector<u32> pixels(image.width * image.height, image.colour);
            if (image.border > 0)
                for (u32 y = image.border; y + image.border < image.height; ++y)
                    for (u32 x = image.border; x + image.border < image.width; ++x)
                        pixels[y * image.width + x] = 0;
            std::vector<u8> png;
            EXPECT_TRUE(lv::content::EncodePngArgb(image.width, image.height, pixels, true, png));
            const std::string path = std::string("gfx/") + image.name + ".png";
            std::ofstream(folder / path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            surfaces += "<surface path=\"" + path + "\" width=\"" + std::to_string(image.width) + "\" height=\"" +
                        std::to_string(image.height) + "\"/>";
            group += std::string("<image id=\"") + image.name + "\" path=\"" + path + "\" cols=\"1\" rows=\"1\"/>";
        }
        const CWorkingFolder cwd(folder);
        std::vector<u8> blob;
        EXPECT_TRUE(lv::content::CompileTextureDeclarations("<?xml version=\"1.0\"?>\n<resources><surfaces>" +
                                                                surfaces + "</surfaces><group id=\"hud\">" + group +
                                                                "</group></resources>",
                                                            blob));
        EXPECT_TRUE(HudTextureDeclarations().LoadBlob(blob.data(), static_cast<u32>(blob.size())));
        lv::graphics::CTextureManager::Instance().Init(&HudTextureDeclarations());

        // "font_16": 10 pixels high, every printable ASCII glyph 5 wide, space 4.
        std::string xml = "<?xml version=\"1.0\"?>\n<Font Version=\"2\" Padding=\"0 0 0 0\" PixHeight=\"10\" "
                          "Baseline=\"2\" Space=\"4\" SymbolGap=\"1\" LineGap=\"2\">\n";
        int i = 0;
        for (char c = '!'; c <= '~'; ++c, ++i) {
            if (c == '"' || c == '&' || c == '<' || c == '>' || c == '\'')
                continue;
            xml += "<Char Code=\"" + std::string(1, c) + "\" Rect=\"" + std::to_string(i * 5) + " 0 " +
                   std::to_string(i * 5 + 4) + " 10\" Width=\"5\" TopOffset=\"0\"/>\n";
        }
        xml += "</Font>\n";
        std::filesystem::create_directories(folder / "fonts");
        std::ofstream(folder / "fonts" / "hud_font_16.xml", std::ios::binary) << xml;
        LoadHudFonts();
        EXPECT_NE(lv::core::CFontManager::Instance()->FindFont("font_16"), nullptr);

        LoadHudClips();
        return true;
    }();
    (void)declared;
    lv::graphics::CTextureManager::Instance().Init(&HudTextureDeclarations());
    LoadHudFonts();
    // Another fixture's clip image replaces the whole set: the HUD's clips come back.
    if (!lv::misc::anim::CClipManager::Instance().FindClip("task_normal"))
        LoadHudClips();
}

inline std::string HudQuestXml()
{
    std::string objects;
    const auto image = [](const std::string& id, const std::string& guid, const char* picture, s32 x, s32 y) {
        return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"" + picture + "\" offset=\"" +
               std::to_string(x) + " " + std::to_string(y) + "\" size=\"40 30\"/>";
    };
    objects += image("key", "a1", "item_small", 100, 100);
    objects += image("coin", "a2", "item_large", 300, 200);
    for (int i = 1; i <= 20; ++i)
        objects += image(std::to_string(1000 + i), "b" + std::to_string(i), "item_small", 10 * i, 10);
    objects += "<group id=\"box\" guid=\"c1\">" + image("__inv", "c2", "item_small", 500, 400) + "</group>";
    objects += "<group id=\"bag\" guid=\"c3\">" + image("__cursor", "c4", "item_large", 0, 0) +
               image("__inv", "c5", "item_small", 0, 0) + "</group>";
    objects += "<group id=\"empty\" guid=\"c6\"></group>";
    for (int i = 1; i <= 4; ++i)
        objects += "<group id=\"Part_" + std::to_string(i) + "\" guid=\"d" + std::to_string(i) + "\">" +
                   image("__inv", "e" + std::to_string(i), "item_small", 50 * i, 60) + "</group>";
    objects += image("300", "a3", "item_small", 120, 100);
    const auto group = [&image](const std::string& id, const std::string& guid, bool outline) {
        return "<group id=\"" + id + "\" guid=\"" + guid + "\">" + image("__inv", guid + "i", "item_small", 200, 300) +
               (outline ? image("outline", guid + "o", "item_large", 200, 300) : std::string()) + "</group>";
    };
    const auto actionScene = [&group](const std::string& tag, int count) {
        std::string content;
        for (int i = 1; i <= count; ++i)
            content += group("Action_hog_" + std::to_string(i), tag + std::to_string(i), true);
        return content;
    };
    struct SScene
    {
        std::string name, content;
    };
    std::string keys;
    for (int i = 1; i <= 4; ++i)
        keys += group(std::to_string(i), "k" + std::to_string(i), false);
    const std::vector<SScene> scenes = {
        {"hog_text", "<group id=\"Text_hog_a_5_820\" guid=\"t1\"/>"},
        {"hog_text_2", "<group id=\"Text_hog_b_2_821\" guid=\"t2\"/>"},
        {"hog_text_3", "<group id=\"Text_hog_c_3_822\" guid=\"t3\"/>"},
        {"hog_bad", "<group id=\"Text_hog_broken\" guid=\"t4\"/>"},
        {"hog_action", actionScene("h", 3)},
        {"hog_many", actionScene("m", 21)},
        {"hog_many_2", actionScene("n", 20)},
        {"hog_many_3", actionScene("o", 20)},
        {"hog_empty", ""},
        {"room", ""},
        {"keys", keys},
    };
    std::string structure, contents;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string guid = std::to_string(100 + i);
        // "room" is a close-up: a miniscene over the main scene.
        const char* flags = scenes[i].name == "room" ? "2" : "1";
        structure += "<scene id=\"" + scenes[i].name + "\" guid=\"" + guid + "\" flags=\"" + flags +
                     "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
        contents += "<scene_content guid=\"" + guid + "\"><objects>" + scenes[i].content + "</objects></scene_content>";
    }
    return R"(<?xml version="1.0"?>
<quest_data>
  <Structure>
    <quest id="main">
      <scene id="hall" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
      <scene id="heart" guid="2" flags="1" size="1366 768" work_area="0 0 1366 768"/>)" +
           structure + R"(
    </quest>
  </Structure>
  <scene_content guid="1"><objects>)" +
           objects + R"(</objects></scene_content>
  <scene_content guid="2"><objects><image id="Details" guid="f1" image_id="item_large"/></objects></scene_content>)" +
           contents + R"(
</quest_data>
)";
}

// The quest "main" of the fixture, built from XML; its data lives for the whole program.
inline std::unique_ptr<qe::CQuest> CreateHudQuest()
{
    DeclareHudContent();
    static qe::CQuestData* data = [] {
        auto* built = new qe::CQuestData();
        EXPECT_TRUE(built->BuildFromXmlText(HudQuestXml()));
        return built;
    }();
    return std::unique_ptr<qe::CQuest>(data->CreateQuest("main", nullptr, nullptr));
}

// Draws through `draw` on a window of the design size over a slate background, with the HUD
// folder as the working folder, and reads the frame back.
template <class TDraw>
void DrawHudFrame(const char* title, TDraw draw, std::vector<u32>& pixels)
{
    guitest::CGlWindowHost host(1366, 768);
    ASSERT_TRUE(host.Open(title));
    {
        const CWorkingFolder cwd(HudFolder());
        lv::graphics::CRenderer renderer;
        ASSERT_TRUE(host.StartRenderer(renderer));
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor(0xFF203040u));
        draw(renderer);
        ASSERT_NO_FATAL_FAILURE(guitest::ReadFrame(renderer, 1366, 768, pixels));
        lv::graphics::CTextureManager::Instance().ReleaseAllDeviceTextures();
    }
    host.Close();
}

} // namespace hudtest
