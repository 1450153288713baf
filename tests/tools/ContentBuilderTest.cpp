/*
 * Tests the content builder end to end. Each test gets a fresh temporary folder from CSource,
 * builds its sources into "out" and a pack at "bin/game.pack", then checks three things: the
 * sorted list of outputs the builder reports as remade, the pack's entries, and the bytes of made
 * files. Incremental builds are tested by rewriting a source with Touch, so that its file time
 * passes every output's, then building again and comparing what was remade. Other tests cover
 * failure messages for bad sources, the quest compiler hook, painted images, and two builds giving
 * byte-identical packs.
 */
#include "content/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/ResourcePack.h"
#include "content/ImageWriter.h"
#include "content/PackWriter.h"
#include "core/StringBlock.h"
#include "core/TempFolder.h"
#include "graphics/TextureDeclarations.h"

namespace fs = std::filesystem;
using lv::content::CContentBuilder;
using lv::content::CContentBuildOptions;

namespace {

// A small content source: two drawn images (one with a mask), a tone, strings with a German
// copy, texture declarations and sounds.
class CSource
{
public:
    // resources.xml declares both surfaces with width and height 0; the first test expects these
    // to come out as the made images' sizes (32 by 16 for back.png). The German strings file lies
    // under "!langs/de", the folder the pack treats as a language copy.
    CSource()
    {
        Recipe("FF102030");
        m_Tmp.Write("src/properties/strings.xml", Strings("Play"));
        m_Tmp.Write("src/!langs/de/properties/strings.xml", Strings("Spielen"));
        m_Tmp.Write("src/properties/resources.xml",
                    "<?xml version=\"1.0\"?><resources><surfaces>"
                    "<surface path=\"textures/back.png\" width=\"0\" height=\"0\"/>"
                    "<surface path=\"textures/dot.png\" width=\"0\" height=\"0\"/></surfaces>"
                    "<group id=\"g\"><image id=\"back\" path=\"textures/back.png\" cols=\"1\" rows=\"1\"/>"
                    "<image id=\"dot\" path=\"textures/dot.png\" cols=\"1\" rows=\"1\"/></group></resources>");
        m_Tmp.Write("src/properties/sounds.xml",
                    "<?xml version=\"1.0\"?><sounds><sound id=\"beep\" file=\"sounds/beep.ogg\"/></sounds>");
        m_Tmp.Write("src/properties/fonts.xml", "<?xml version=\"1.0\"?><fonts/>");
    }

    // Rewrites the whole recipe, varying only the gradient's first colour of back.png. The dot
    // image and the tone stay the same, so a test can change exactly one entry.
    void Recipe(const std::string& backColour)
    {
        m_Tmp.Write("src/content.xml",
                    "<?xml version=\"1.0\"?><content>"
                    "<image file=\"textures/back.png\" width=\"32\" height=\"16\" pattern=\"gradient\" color=\"" +
                        backColour + "\" color2=\"FF000000\"/>"
                    "<image file=\"textures/dot.png\" width=\"8\" height=\"8\" pattern=\"disc\" color=\"FFFFFFFF\" "
                    "mask=\"dot\"/>"
                    "<tone file=\"sounds/beep.ogg\" seconds=\"0.2\" frequency=\"880\" channels=\"1\"/></content>");
    }
    // One string with id 1, so the English and German copies differ only in that text.
    static std::string Strings(const std::string& play)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings><s id=\"1\">" + play + "</s></strings>";
    }

    // The builder's result is kept in m_Ok, and the expectation fails only when the build failed
    // and the caller passed no error string. A test that expects failure must therefore pass
    // &error. The remade list is sorted, so it compares equal to a Sorted(...) list written in any
    // order.
    std::vector<std::string> Build(std::string* error = nullptr)
    {
        CContentBuildOptions options;
        options.source = m_Tmp.Path() / "src";
        options.output = m_Tmp.Path() / "out";
        options.pack = m_Tmp.Path() / "bin/game.pack";
        CContentBuilder builder(options);
        std::string message;
        m_Ok = builder.Build(&message);
        if (error)
            *error = message;
        EXPECT_TRUE(m_Ok || error) << message;
        std::vector<std::string> made = builder.GetRebuilt();
        std::sort(made.begin(), made.end());
        return made;
    }
    // File times have a coarse grain on some file systems: a rewrite must look newer.
    // Rewrites a source so that it is newer than every output: file times come from a coarse
    // clock, so a write right after a build may carry the build's own time.
    void Touch(const std::string& name, const std::string& bytes)
    {
        // The starting point is the file's own current time as well as every output's, so the loop
        // always leaves the source strictly newer. The scan of "out" needs that folder to exist,
        // so Touch belongs after a Build.
        const fs::path file = m_Tmp.Path() / name;
        fs::file_time_type newest = fs::last_write_time(file);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_Tmp.Path() / "out"))
            if (entry.is_regular_file())
                newest = std::max(newest, entry.last_write_time());
        m_Tmp.Write(name, bytes);
        // Rewrites every 5 ms until the clock has moved past the newest time. On a coarse clock
        // the first write may carry exactly that time.
        while (fs::last_write_time(file) <= newest) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_Tmp.Write(name, bytes);
        }
    }

    // Holds the source tree under "src", the output under "out" and the pack under "bin"; the
    // tests read and write through it directly.
    CTempFolder m_Tmp;
    // The result of the last Build; false until one has run.
    bool m_Ok = false;
};

// Takes the list by value and sorts the copy, so the expected names can be listed in any order.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A first build remakes all ten outputs, including the pack. fonts.xml goes through uncompiled,
// while the other property files become .bindump. The pack is opened for "de" to check that the
// strings table also has a localized copy.
TEST(ContentBuilder, MakesEveryOutputAndPacksItWithTheLanguageCopies)
{
    CSource source;
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "textures/back.png", "textures/dot.png", "sounds/beep.ogg",
                                      "properties/strings.bindump", "!langs/de/properties/strings.bindump",
                                      "properties/resources.bindump", "properties/sounds.bindump",
                                      "properties/texturesalpha.bindump", "properties/fonts.xml"}));
    const std::string pack = source.m_Tmp / "bin/game.pack";
    lv::core::CResourcePack german(pack.c_str(), "de", true);
    for (const char* name : {"textures/back.png", "sounds/beep.ogg", "properties/strings.bindump",
                             "properties/resources.bindump", "properties/texturesalpha.bindump", "properties/fonts.xml"})
        EXPECT_TRUE(german.Contains(name)) << name;
    EXPECT_TRUE(german.ContainsLocalized("properties/strings.bindump"));
    // Neither the recipe, nor the product description, nor the compiled XML is packed.
    for (const char* name : {"content.xml", "properties/strings.xml", "properties/resources.xml", ".recipes/game.pack.txt"})
        EXPECT_FALSE(german.Contains(name)) << name;
    // Nor is the builder's record when the output folder is packed as it stands (pack_builder).
    ASSERT_TRUE(fs::exists(source.m_Tmp.Path() / "out/.recipes"));
    // Packs the output folder as it stands. The count check below says the pack's entries plus the
    // files under ".recipes" equal every regular file in "out". So AddFolder leaves out only the
    // builder's record.
    lv::content::CPackWriter folder;
    ASSERT_TRUE(folder.AddFolder(source.m_Tmp.Path() / "out"));
    ASSERT_TRUE(folder.WriteFile(source.m_Tmp.Path() / "folder.pack"));
    const std::string folderPack = source.m_Tmp / "folder.pack";
    lv::core::CResourcePack packed(folderPack.c_str(), "", true);
    EXPECT_TRUE(packed.Contains("textures/back.png"));
    EXPECT_FALSE(packed.Contains(".recipes/game.pack.txt"));
    size_t recipes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source.m_Tmp.Path() / "out/.recipes"))
        recipes += entry.is_regular_file();
    EXPECT_EQ(folder.GetEntryCount() + recipes,
              static_cast<size_t>(std::count_if(fs::recursive_directory_iterator(source.m_Tmp.Path() / "out"),
                                                fs::recursive_directory_iterator(),
                                                [](const fs::directory_entry& e) { return e.is_regular_file(); })));

    // The texture declarations were compiled with the made images' sizes.
    u32 size = 0;
    // Reads the compiled declarations back from the pack to see the sizes that were 0 in
    // resources.xml.
    const u8* blob = german.GetData("properties/resources.bindump", &size);
    ASSERT_NE(blob, nullptr);
    lv::graphics::CTextureDeclarations declarations;
    ASSERT_TRUE(declarations.LoadBlob(blob, size));
    EXPECT_EQ(declarations.GetImageCount(), 2u);
    ASSERT_EQ(declarations.GetSurfaceCount(), 2u);
    EXPECT_EQ(declarations.GetSurfaces()[0].width, 32);
    EXPECT_EQ(declarations.GetSurfaces()[0].height, 16);
}

// The second build remakes nothing. Each later change remakes only its own outputs plus the pack.
// A changed colour of back.png also remakes resources.bindump, which takes the images' sizes, but
// not dot.png, the tone or texturesalpha.bindump.
TEST(ContentBuilder, RemakesOnlyWhatAChangedSourceAffects)
{
    CSource source;
    source.Build();
    EXPECT_TRUE(source.Build().empty()) << "nothing changed";

    source.Touch("src/properties/strings.xml", CSource::Strings("Start"));
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "properties/strings.bindump"}));

    source.Touch("src/!langs/de/properties/strings.xml", CSource::Strings("Los"));
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "!langs/de/properties/strings.bindump"}));

    // One recipe entry changed: only its image and what is made from the images.
    source.Recipe("FF405060");
    // Recipe writes content.xml with a plain Write rather than Touch.
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "textures/back.png", "properties/resources.bindump"}));

    // A lost output is made again.
    fs::remove(source.m_Tmp.Path() / "out/sounds/beep.ogg");
    // Only the deleted file and the pack come back; the other outputs are left alone.
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "sounds/beep.ogg"}));
}

// File times come from a coarse clock: an output remade in the same tick as the pack (or
// another product of it) was last written looks no newer than it. What a build remakes still
// reaches everything made from it: the remade strings go into the pack. The pack's time is set
// past the new output's on purpose, as one written in the same tick would be.
TEST(ContentBuilder, AnOutputRemadeInThePacksOwnTickStillRemakesThePack)
{
    CSource source;
    source.Build();
    const fs::path pack = source.m_Tmp.Path() / "bin/game.pack";
    source.Touch("src/properties/strings.xml", CSource::Strings("Begin the game"));
    // Puts the pack an hour past the new source, so it looks newer than anything the build
    // remakes.
    fs::last_write_time(pack, fs::last_write_time(source.m_Tmp.Path() / "src/properties/strings.xml") +
                                  std::chrono::hours(1));
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "properties/strings.bindump"}));
    // The pack holds the remade table, byte for byte.
    lv::core::CResourcePack packed(pack.string().c_str(), "en", false);
    u32 size = 0;
    const u8* data = packed.GetData("properties/strings.bindump", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), source.m_Tmp.Read("out/properties/strings.bindump"));
}

// Each case gets its own fresh CSource, so a bad file from one case never reaches the next. The
// last case only checks that the message names the broken file.
TEST(ContentBuilder, BadSourcesFailWithAMessage)
{
    struct CCase
    {
        const char* file;
        std::string text;
        const char* message;
    };
    const std::string kProlog = "<?xml version=\"1.0\"?>";
    const CCase cases[] = {
        {"src/content.xml", kProlog + "<content><image file=\"a.png\" pattern=\"swirl\"/></content>",
         "unknown image pattern"},
        {"src/content.xml", kProlog + "<content><sprite file=\"a.png\"/></content>", "unknown element <sprite>"},
        {"src/content.xml", kProlog + "<content><image file=\"../a.png\"/></content>", "inside the content folder"},
        {"src/content.xml", "<content><image file=\"a.png\"", "not a well-formed XML document"},
        {"src/properties/strings.xml", "<strings><s id=\"1\">", "strings.xml"},
    };
    for (const CCase& c : cases) {
        CSource source;
        source.m_Tmp.Write(c.file, c.text);
        std::string error;
        // Passing &error keeps Build's own expectation quiet, since failure is the point here.
        source.Build(&error);
        EXPECT_FALSE(source.m_Ok) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// With no hook, quest.xml is copied unchanged. With one set, the hook gets the XML's path and the
// image path to write. The result is then named quest.bindump and no quest.xml is left in the
// output. The second builder has no pack option set.
TEST(ContentBuilder, TheQuestIsPackedAsItStandsOrCompiledByTheHook)
{
    CSource source;
    source.m_Tmp.Write("src/properties/quest.xml", "<quest/>");
    source.Build();
    EXPECT_EQ(source.m_Tmp.Read("out/properties/quest.xml"), "<quest/>");

    CContentBuildOptions options;
    options.source = source.m_Tmp.Path() / "src";
    options.output = source.m_Tmp.Path() / "compiled";
    CContentBuilder builder(options);
    // The hook just copies the XML as the "compiled" image, so its bytes are easy to check.
    builder.SetQuestCompiler([](const fs::path& xml, const fs::path& image, std::string*) {
        fs::copy_file(xml, image);
        return true;
    });
    std::string error;
    ASSERT_TRUE(builder.Build(&error)) << error;
    EXPECT_EQ(source.m_Tmp.Read("compiled/properties/quest.bindump"), "<quest/>");
    EXPECT_FALSE(fs::exists(source.m_Tmp.Path() / "compiled/properties/quest.xml"));
}

TEST(ContentBuilder, PaintsImagesFromTheirDescriptionsAndPacksOnlyTheImages)
{
    CSource source;
    // The description is text commands, one per line. The test expects this canvas line to give a
    // 12 by 4 image, with pixel 0 in the fill colour.
    const std::string kPainting = "canvas 6 4 2\ncolor FF204060\nfill\n";
    source.m_Tmp.Write("src/paintings/tile.paint", kPainting);
    source.m_Tmp.Write("src/content.xml", "<?xml version=\"1.0\"?><content>"
                                          "<painting file=\"textures/tile.png\" source=\"paintings/tile.paint\" "
                                          "mask=\"tile\"/></content>");
    // The mask attribute makes the painting also remake texturesalpha.bindump.
    const std::vector<std::string> made = source.Build();
    EXPECT_NE(std::find(made.begin(), made.end(), "textures/tile.png"), made.end());
    EXPECT_NE(std::find(made.begin(), made.end(), "properties/texturesalpha.bindump"), made.end());
    u32 width = 0, height = 0;
    std::vector<u32> pixels;
    ASSERT_TRUE(lv::content::DecodeImageDiskFile((source.m_Tmp.Path() / "out/textures/tile.png").string(), width,
                                                 height, pixels));
    EXPECT_EQ(width, 12u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(pixels[0], 0xFF204060u);
    // The description is a source, not content.
    EXPECT_FALSE(fs::exists(source.m_Tmp.Path() / "out/paintings/tile.paint"));
    lv::core::CResourcePack pack((source.m_Tmp / "bin/game.pack").c_str(), "", true);
    EXPECT_TRUE(pack.Contains("textures/tile.png"));
    EXPECT_FALSE(pack.Contains("paintings/tile.paint"));

    EXPECT_TRUE(source.Build().empty()) << "nothing changed";
    // Changing only the description remakes the image and everything made from images, as a
    // changed recipe entry would.
    source.Touch("src/paintings/tile.paint", kPainting + "color FF000000\nrect 0 0 1 1\n");
    EXPECT_EQ(source.Build(), Sorted({"game.pack", "textures/tile.png", "properties/resources.bindump",
                                      "properties/texturesalpha.bindump"}));

    // A bad description or a missing one stops the build with its message.
    source.Touch("src/paintings/tile.paint", "canvas 6 4\nsplash\n");
    std::string error;
    source.Build(&error);
    EXPECT_FALSE(source.m_Ok);
    EXPECT_NE(error.find("tile.paint: line 2: unknown command"), std::string::npos) << error;
    // A source path leading out of the content folder is refused, like an image path in the cases
    // test.
    source.m_Tmp.Write("src/content.xml", "<?xml version=\"1.0\"?><content>"
                                          "<painting file=\"textures/tile.png\" source=\"../tile.paint\"/></content>");
    source.Build(&error);
    EXPECT_NE(error.find("inside the content folder"), std::string::npos) << error;
}

// Two clean builds of the same sources, a clock second apart, give the same pack byte for byte:
// every made medium (images, tones, WebM and Theora videos) and the pack itself depend on the
// sources alone.
TEST(ContentBuilder, TheSameSourcesGiveTheSamePackByteForByte)
{
    // Each call uses a new CSource, so each build starts clean in its own folder. This recipe adds
    // a WebM video with a separate alpha file and a Theora video to the usual images and tone.
    const auto build = []() {
        CSource source;
        source.m_Tmp.Write("src/content.xml",
                           "<?xml version=\"1.0\"?><content>"
                           "<image file=\"textures/back.png\" width=\"32\" height=\"16\" pattern=\"gradient\" "
                           "color=\"FF102030\" color2=\"FF000000\"/>"
                           "<image file=\"textures/dot.png\" width=\"8\" height=\"8\" pattern=\"disc\" "
                           "color=\"FFFFFFFF\" mask=\"dot\"/>"
                           "<tone file=\"sounds/beep.ogg\" seconds=\"0.2\" frequency=\"880\" channels=\"1\"/>"
                           "<video file=\"videos/glow.webm\" alpha_file=\"videos/glow_alpha.webm\" width=\"32\" "
                           "height=\"32\" frames=\"3\" frame_ms=\"40\"/>"
                           "<video file=\"videos/intro.ogv\" width=\"32\" height=\"16\" frames=\"3\" frame_ms=\"40\"/>"
                           "</content>");
        source.Build();
        EXPECT_TRUE(source.m_Ok);
        std::vector<u8> pack;
        EXPECT_TRUE(lv::content::ReadDiskFile(source.m_Tmp.Path() / "bin/game.pack", pack));
        EXPECT_TRUE(fs::exists(source.m_Tmp.Path() / "out/videos/glow_alpha.webm"));
        return pack;
    };
    const std::vector<u8> first = build();
    ASSERT_FALSE(first.empty());
    // Into the next second, so that anything drawn from the clock would differ.
    const auto second = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    while (std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) == second)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<u8> again = build();
    ASSERT_EQ(first.size(), again.size());
    size_t firstDifference = 0;
    // Finds the first differing byte only to name it in the failure message; the sizes were
    // already found equal.
    while (firstDifference < first.size() && first[firstDifference] == again[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, first.size()) << "the packs differ from byte " << firstDifference;
}
