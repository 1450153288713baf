/*
 * Checks the settings tree that XML documents load into: CSettings is the root group, each element
 * becomes a CSettingsGroup with pooled names, sorted attributes and children, and named_object
 * wrappers vanish, leaving their children registered under the wrapper's name. Loading runs from
 * text, a mounted pack or disk, with relative, wide, wildcard and fallback paths. Typed readers
 * either return a fallback or leave the destination untouched. Misses return shared empty objects,
 * and removal, moves and cycles are checked. Each loaded document's memory sits in one arena
 * counted by CSettingsArena, and attribute values are interned in a pool collected past a size and
 * a waste threshold.
 */
#include "core/Settings.h"

#include "ContentTestSupport.h"
#include "core/FileSystem.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/NamePool.h"
#include "core/PathUtils.h"
#include "core/SettingsArena.h"
#include "core/TextConvert.h"
#include "core/XmlParser.h"
#include "core/XmlWriter.h"

#include <cstdio>
#include <memory>
#include <memory_resource>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace lv::core;

namespace {

// A game.xml-like document exercising everything the tree keeps.
const char kGameXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<game product="Hidden Things" version="105" debug_level="2">
  <settings debug="true" survey="True" sg="1"/>
  <order b="2" a="1" c="3"/>
  <window id="main">
    <named_object name="ok_button">
      <button id="ok" text="&lt;OK&gt;"/>
    </named_object>
    <label id="title"/>
  </window>
</game>
)";

// What every load of kGameXml must give, wherever it came from.
void ExpectGameTree(const CSettingsGroup& root)
{
    // The group passed in is the root, whose one child is the document element; an empty name
    // passed to CountChildren counts children of every name.
    ASSERT_EQ(root.CountChildren(""), 1u);
    const CSettingsGroup& game = root.GetFirstChild();
    EXPECT_STREQ(game.GetName().GetText(), "game");
    EXPECT_EQ(game.GetInt("version"), 105);

    const CSettingsGroup& settings = game.GetChild("settings");
    EXPECT_TRUE(settings.GetBool("debug"));
    EXPECT_FALSE(settings.GetBool("survey")) << "only the exact text true counts";
    // A numeric 1 reads false just as a missing attribute does, so GetBool never falls back to
    // number parsing.
    EXPECT_FALSE(settings.GetBool("sg"));
    EXPECT_FALSE(settings.GetBool("missing"));

    const CSettingsGroup& order = game.GetChild("order");
    // Attributes are kept sorted by name rather than in document order: the document's b, a, c
    // comes back as a, b, c.
    ASSERT_EQ(order.GetAttributeCount(), 3u);
    EXPECT_STREQ(order.GetAttributeNameAt(0).GetText(), "a");
    EXPECT_STREQ(order.GetAttributeNameAt(1).GetText(), "b");
    EXPECT_STREQ(order.GetAttributeNameAt(2).GetText(), "c");
    // An index past the end returns the one shared EmptyName object, checked by address, never a
    // fresh empty name.
    EXPECT_TRUE(order.GetAttributeNameAt(3).IsEmpty());
    EXPECT_EQ(&order.GetAttributeNameAt(3), &CSettingsGroup::EmptyName());

    const CSettingsGroup& window = game.GetChild("window");
    ASSERT_EQ(window.CountChildren(""), 2u) << "a named_object makes no node of its own";
    EXPECT_STREQ(window.GetFirstChild().GetName().GetText(), "button");
    // The wrapped button is both the first child and the group registered as ok_button, so both
    // lookups return the same pointer; its parent is the window, not the wrapper. The &lt; and
    // &gt; entities in text are decoded.
    EXPECT_EQ(window.FindChild("named_object"), nullptr);
    const CSettingsGroup* ok = window.FindNamedObject("ok_button");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok, window.FindFirstChild());
    EXPECT_EQ(ok->GetParent(), &window);
    EXPECT_EQ(ok->GetAttribute("text"), "<OK>");
    EXPECT_EQ(window.FindChild("label")->GetAttribute("id"), "title");
}

// Loads the text into the given settings and returns that same object so a caller can chain
// GetFirstChild; a failed load is a non-fatal expectation that prints the offending text.
CSettings& Parse(CSettings& s, const std::string& xml)
{
    EXPECT_TRUE(s.LoadXmlText(xml)) << xml;
    return s;
}

} // namespace

TEST(Settings, GameFileFromBuffer)
{
    CSettings s;
    // The length excludes the array's terminating zero, so the parser sees exactly the document's
    // bytes.
    ASSERT_TRUE(s.ParseXmlText(kGameXml, sizeof(kGameXml) - 1));
    ExpectGameTree(s);
}

TEST(Settings, GameFileFromPackThenDisk)
{
    CTempFolder tmp;
    lv::content::CPackWriter writer;
    ASSERT_TRUE(writer.AddFile("properties/settings_test.xml", std::string(kGameXml)));
    // The pack holds the full game document under a relative path, while the same path on disk
    // holds a one-element document, so the loaded root's name shows which source was read.
    const std::string pack = WritePack(tmp, "settings_test.pack", writer);
    // The same relative path on disk holds another document: packs come first.
    tmp.Write("properties/settings_test.xml", R"(<?xml version="1.0"?><disk/>)");
    tmp.Write("loose/game.xml", kGameXml);

    CFileSystem& files = CFileSystem::Instance();
    // The pack is mounted in the process-wide CFileSystem instance and must be unmounted at the
    // end, or later tests would read through it.
    ASSERT_TRUE(files.MountPack(pack.c_str()));
    CLogCapture log(tmp);
    {
        // Relative disk paths resolve against the temporary folder while this scope lasts.
        CWorkingFolder cwd(tmp.Path());
        CSettings fromPack;
        // A narrow path looks in mounted packs before the disk, so this loads the full game tree,
        // and the level 0 log line repeats the path exactly as given.
        ASSERT_TRUE(fromPack.LoadXml("properties/settings_test.xml"));
        ExpectGameTree(fromPack);
        EXPECT_TRUE(log.Contains("[core][0]: CSettings::LoadXml loading properties/settings_test.xml\r\n"));

        CSettings fromDisk;
        ASSERT_TRUE(fromDisk.LoadXml("loose/game.xml"));
        ExpectGameTree(fromDisk);

        // A wide path is a disk file, never a pack entry.
        CSettings wide;
        // The same relative path as a UTF-16 string reads the disk file, so the root here is the
        // disk element.
        ASSERT_TRUE(wide.LoadXml(u"properties/settings_test.xml"));
        EXPECT_STREQ(wide.GetFirstChild().GetName().GetText(), "disk");

        // A failed load logs at level 3 and returns false, and the tree loaded earlier keeps its
        // one document.
        EXPECT_FALSE(fromDisk.LoadXml("properties/nowhere.xml"));
        EXPECT_TRUE(log.Contains("[core][3]: CSettings::LoadXml failed on file properties/nowhere.xml\r\n"));
        EXPECT_EQ(fromDisk.CountChildren(""), 1u);
        // A null narrow path returns false instead of loading anything.
        EXPECT_FALSE(fromDisk.LoadXml(static_cast<const char*>(nullptr)));
    }
    files.UnmountPack(pack.c_str());
}

TEST(Settings, MatchingFilesAndMerge)
{
    CTempFolder tmp;
    tmp.Write("clips/b.xml", R"(<?xml version="1.0"?><clips><clip id="b1"/><clip id="b2"/></clips>)");
    tmp.Write("clips/a.xml", R"(<?xml version="1.0"?><clips><clip id="a1"/></clips>)");
    tmp.Write("clips/other.xml", R"(<?xml version="1.0"?><sounds><sound id="s"/></sounds>)");
    tmp.Write("single/all.xml", R"(<?xml version="1.0"?><clips><clip id="all"/></clips>)");
    // Each wide pattern is an absolute path with a wildcard; the none folder is never written, so
    // its pattern matches nothing.
    const WString many = Utf8ToWide(tmp / "clips/*.xml");
    const WString single = Utf8ToWide(tmp / "single/*.xml");
    const WString none = Utf8ToWide(tmp / "none/*.xml");

    CSettings s;
    // Three files match the first pattern, so the second pattern goes unused; each document adds
    // one root child, and a.xml comes first, so matches are read in name order.
    EXPECT_EQ(s.LoadMatchingFiles(many.c_str(), single.c_str()), 3);
    ASSERT_EQ(s.CountChildren(""), 3u);
    EXPECT_EQ(s.GetFirstChild().GetFirstChild().GetAttribute("id"), "a1");
    CSettings fallback;
    // With no matches for the first pattern the second one is used, giving one document; when
    // neither matches the count is 0.
    EXPECT_EQ(fallback.LoadMatchingFiles(none.c_str(), single.c_str()), 1);
    EXPECT_EQ(fallback.GetChild("clips").GetChild("clip").GetAttribute("id"), "all");
    EXPECT_EQ(fallback.LoadMatchingFiles(none.c_str(), none.c_str()), 0);

    // MergeFiles gathers into a new child of target, under the given name, the children of
    // elements named clips: with true it takes a1, b1 and b2 from the clips folder, and sounds
    // from other.xml is left out.
    CSettingsGroup target(CFixedString("target"));
    EXPECT_TRUE(CSettings::MergeFiles(target, many.c_str(), single.c_str(), CFixedString("all_clips"),
                                      CFixedString("clips"), true));
    // With false the merged group's first child is the single folder's clip, not one from the
    // clips folder.
    EXPECT_TRUE(CSettings::MergeFiles(target, many.c_str(), single.c_str(), CFixedString("first_b"),
                                      CFixedString("clips"), false));
    const CSettingsGroup& merged = target.GetChild("all_clips");
    ASSERT_EQ(merged.CountChildren("clip"), 3u);
    EXPECT_EQ(merged.CountChildren(""), 3u) << "only children of elements named clips";
    EXPECT_EQ(merged.GetFirstChild().GetAttribute("id"), "a1");
    // Merged children are re-parented to the new merged group rather than keeping their source
    // parent.
    EXPECT_EQ(merged.GetFirstChild().GetParent(), &merged);
    EXPECT_EQ(target.GetChild("first_b").GetFirstChild().GetAttribute("id"), "all");
}

TEST(Settings, WidePathReadsDiskFileAndLoadingTwiceAppends)
{
    CTempFolder tmp;
    tmp.Write("game.xml", kGameXml);
    CSettings s;
    CTempFolder logFolder;
    CLogCapture log(logFolder);
    const WString path = Utf8ToWide(tmp / "game.xml");
    ASSERT_TRUE(s.LoadXml(path.c_str()));
    ExpectGameTree(s);
    // The log line names the wide path in its UTF-8 form.
    EXPECT_TRUE(log.Contains("[core][0]: CSettings::LoadXml loading " + (tmp / "game.xml") + "\r\n"));

    // A second load of the same file appends a second document instead of replacing the first, so
    // the root then holds two game elements linked as siblings.
    ASSERT_TRUE(s.LoadXml(path.c_str()));
    ASSERT_EQ(s.CountChildren(""), 2u);
    EXPECT_EQ(s.CountChildren("game"), 2u);
    EXPECT_EQ(s.GetFirstChild().FindNextSibling(), s.GetChildren()[1].get());
    EXPECT_EQ(s.GetChildren()[1]->FindNextSibling(), nullptr);
    EXPECT_EQ(s.FindNextSibling(), nullptr) << "a root has no sibling";
}

// Mended: a file cut inside its elements loaded partially without a word.
TEST(Settings, AFileCutWithElementsOpenIsUsedAsFarAsItGoesAndLogged)
{
    CTempFolder tmp;
    // The cut file ends inside the start tag of zone, three elements deep, with none closed.
    tmp.Write("cut.xml", "<?xml version=\"1.0\"?><hog_commands><level id=\"q0\"><scene id=\"popup\"><zone id=\"lock\"");
    tmp.Write("whole.xml", "<?xml version=\"1.0\"?><hog_commands><level id=\"q0\"/></hog_commands>");
    CTempFolder logFolder;
    CLogCapture log(logFolder);
    CSettings cut;
    // The cut document still loads: the elements read before the cut form the tree, so level q0 is
    // there, and a level 2 warning names the element left open.
    ASSERT_TRUE(cut.LoadXml(Utf8ToWide(tmp / "cut.xml").c_str()));
    EXPECT_EQ(cut.GetFirstChild().GetFirstChild().GetAttribute("id"), "q0");
    EXPECT_TRUE(log.Contains("[core][2]: " + (tmp / "cut.xml") + " ends with the element 'zone' still open")) << log.Text();
    CSettings whole;
    ASSERT_TRUE(whole.LoadXml(Utf8ToWide(tmp / "whole.xml").c_str()));
    // A complete document logs no such warning.
    EXPECT_FALSE(log.Contains(tmp / "whole.xml" + " ends with"));
}

TEST(Settings, WidePathRelativeToWorkingFolderAndMissingFile)
{
    CTempFolder tmp;
    tmp.Write("sub/profile.xml", R"(<?xml version="1.0"?><profile name="x"/>)");
    WChar previous[kMaxPath] = {};
    ASSERT_TRUE(GetWorkingDirectory(previous));
    // The working folder is changed by hand here, so it is set back right after the load, before
    // any assertion could return early and leave the process in a temporary folder.
    ASSERT_TRUE(SetWorkingDirectory(Utf8ToWide(tmp.Path().string()).c_str()));
    // MakeAbsolutePath joins a relative path to the current working folder and returns an absolute
    // path unchanged.
    const WString absolute = MakeAbsolutePath(u"sub/profile.xml");
    CSettings s;
    const bool loaded = s.LoadXml(u"sub/profile.xml");
    SetWorkingDirectory(previous);

    EXPECT_EQ(absolute, Utf8ToWide(tmp / "sub/profile.xml"));
    EXPECT_EQ(MakeAbsolutePath(u"/abs/x.xml"), u"/abs/x.xml");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(s.GetChild("profile").GetAttribute("name"), "x");

    CTempFolder logFolder;
    CLogCapture log(logFolder);
    const std::string missing = tmp / "nowhere.xml";
    // A missing absolute file logs at level 3 with its path and leaves the profile tree in place.
    EXPECT_FALSE(s.LoadXml(Utf8ToWide(missing).c_str()));
    EXPECT_TRUE(log.Contains("[core][3]: CSettings::LoadXml failed on file " + missing + "\r\n"));
    EXPECT_EQ(s.CountChildren(""), 1u);
}

TEST(Settings, RelativePathUnderAWorkingFolderOfAnyLength)
{
    CTempFolder tmp;
    std::string deep;
    // Sixty-one characters are added at a time, so the loop stops at the first folder path of at
    // least 390 characters.
    while ((tmp.Path() / deep).string().size() < 390)
        deep += std::string(60, 'd') + "/";
    tmp.Write(deep + "deep.xml", R"(<?xml version="1.0"?><deep/>)");
    const std::string folder = (tmp.Path() / deep).string();
    ASSERT_GT(folder.size(), 386u);
    CWorkingFolder cwd(folder);
    // The expected path is built from the working folder the system reports after the change, not
    // from the string passed in.
    const std::string expected = (std::filesystem::current_path() / "deep.xml").string();
    EXPECT_EQ(MakeAbsolutePath(u"deep.xml"), Utf8ToWide(expected));
    CSettings s;
    EXPECT_TRUE(s.LoadXml(u"deep.xml"));
    EXPECT_NE(s.FindChild("deep"), nullptr);
}

TEST(Settings, RejectedDocumentLeavesTreeAsItWas)
{
    CSettings s;
    // One document is loaded first so each rejection can be seen to leave it untouched.
    Parse(s, R"(<?xml version="1.0"?><keep/>)");
    // The parser only sees the stray closing tag after it has reported the first elements.
    const char* rejected[] = {
        "<a x='1'/>",
        R"(<?xml version="1.0"?><a x="1"><b/></a></c>)",
        R"(<?xml version="1.0"?><named_object name="n"><b/></named_object></c>)",
    };
    // Each rejected document has already produced elements, and in one case a named-object
    // registration, when the parse fails; none of them may stay in the tree.
    for (const char* text : rejected) {
        EXPECT_FALSE(s.LoadXmlText(text)) << text;
        EXPECT_EQ(s.CountChildren(""), 1u) << text;
        EXPECT_TRUE(s.GetNamedObjects().empty()) << text;
    }
    std::string deep = "<?xml version=\"1.0\"?>";
    // One level more than kXmlMaxDepth open elements is rejected, and the tree still holds only
    // keep.
    for (int i = 0; i < kXmlMaxDepth + 1; ++i)
        deep += "<d>";
    EXPECT_FALSE(s.LoadXmlText(deep));
    EXPECT_EQ(s.CountChildren(""), 1u);
    EXPECT_STREQ(s.GetFirstChild().GetName().GetText(), "keep");
}

// A name is a C string: one that starts with a zero character registers nothing, and one with a
// zero inside is registered under the text before it.
TEST(Settings, NamedObjectNamesEndAtAZero)
{
    CSettings s;
    // The first wrapper's name decodes to a zero followed by x and the second's to ok, zero, x;
    // both children b and c are still added.
    const CSettingsGroup& a = Parse(s, R"(<?xml version="1.0"?>
        <a><named_object name="&#0;x"><b/></named_object><named_object name="ok&#0;x"><c/></named_object></a>)")
                                  .GetFirstChild();
    ASSERT_EQ(a.CountChildren(""), 2u);
    ASSERT_EQ(a.GetNamedObjects().size(), 1u);
    EXPECT_STREQ(a.GetNamedObjects()[0].Name->GetText(), "ok");
    // The false argument asks for a search that does not recurse; the registration under ok leads
    // to c.
    EXPECT_EQ(a.FindNamedObject("ok", false), a.FindChild("c"));
}

TEST(Settings, IntegerAndNumberReaders)
{
    CSettings s;
    const CSettingsGroup& g = Parse(s, R"(<?xml version="1.0"?>
        <v i="42" neg="-7" empty="" bad="4x" space=" 5" big="99999999999" f="2.5" u="4000000000"/>)")
                                  .GetFirstChild();
    CTempFolder logFolder;
    CLogCapture log(logFolder);
    // Logged marks values that GetInt warns about and turns into 0; for those ReadInt leaves the
    // destination as it was.
    const struct
    {
        const char* Name;
        s32 Get;
        bool Logged;
    } ints[] = {
        {"i", 42, false}, {"neg", -7, false}, {"empty", 0, false}, {"missing", 0, false},
        {"bad", 0, true}, {"space", 0, true}, {"big", 0, true},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(g.GetInt(c.Name), c.Get) << c.Name;
        // ReadInt starts from a sentinel so that whether it stored anything can be seen: present
        // and valid values are stored, while missing or rejected ones keep 1234.
        s32 read = 1234;
        g.ReadInt(c.Name, read);
        // An empty attribute counts as present and valid, so ReadInt stores 0 for it; a missing
        // one stores nothing.
        const bool stored = g.HasAttribute(c.Name) && !c.Logged;
        EXPECT_EQ(read, stored ? c.Get : 1234) << c.Name;
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("[core][2]: CSettingsGroup: element 'v' attribute 'bad' is not a number: '4x'"),
              std::string::npos)
        << text;
    // 99999999999 does not fit in s32, so it is rejected and logged rather than cut down to fit; a
    // leading space is rejected the same way.
    EXPECT_NE(text.find("attribute 'big' is not a number: '99999999999'"), std::string::npos);
    // A valid value produces no log line at all.
    EXPECT_EQ(text.find("attribute 'i' "), std::string::npos);

    EXPECT_FLOAT_EQ(g.GetFloat("f"), 2.5f);
    // GetFloat reads integer text too, and empty or invalid text as 0.
    EXPECT_FLOAT_EQ(g.GetFloat("i"), 42.0f);
    EXPECT_FLOAT_EQ(g.GetFloat("empty"), 0.0f);
    EXPECT_FLOAT_EQ(g.GetFloat("bad"), 0.0f);
    float f = 7.5f;
    // ReadFloat leaves the destination untouched for an invalid or missing attribute and stores
    // only a valid number.
    g.ReadFloat("bad", f);
    g.ReadFloat("missing", f);
    EXPECT_FLOAT_EQ(f, 7.5f);
    g.ReadFloat("f", f);
    EXPECT_FLOAT_EQ(f, 2.5f);

    u32 u = 9;
    g.ReadUInt("bad", u);
    EXPECT_EQ(u, 9u);
    // ReadUInt accepts 4000000000, beyond the s32 range, and stores 0 for empty text.
    g.ReadUInt("u", u);
    EXPECT_EQ(u, 4000000000u);
    g.ReadUInt("empty", u);
    EXPECT_EQ(u, 0u);
}

TEST(Settings, BoolWideStringAndColourReaders)
{
    CSettings s;
    const CSettingsGroup& g = Parse(s, R"(<?xml version="1.0" encoding="UTF-8"?>
        <v t="true" cap="True" one="1" w="Привет &amp; A" argb="#255 10 20 30" alpha="#128" white="-1"
           sat="4294967295" none=""/>)")
                                  .GetFirstChild();
    bool b = true;
    // ReadBool stores false for a present attribute that is not exactly true, and leaves the
    // destination alone only when the attribute is missing.
    g.ReadBool("cap", b);
    EXPECT_FALSE(b);
    g.ReadBool("t", b);
    EXPECT_TRUE(b);
    g.ReadBool("missing", b);
    EXPECT_TRUE(b);
    EXPECT_FALSE(g.GetBool("one"));

    WString w = u"default";
    g.ReadWString("missing", w);
    EXPECT_EQ(w, u"default");
    // The wide reader decodes the UTF-8 Cyrillic text and the &amp; entity into UTF-16.
    g.ReadWString("w", w);
    EXPECT_EQ(w, u"Привет & A");

    const struct
    {
        const char* Name;
        CColor Expected;
    } colours[] = {
        {"argb", CColor::CColorArgb(255, 10, 20, 30)},
        {"alpha", CColor::CColorArgb(128, 255, 255, 255)},
        {"white", CColor(0xFFFFFFFFu)},
        {"sat", CColor(0x7FFFFFFFu)},
        {"none", CColor(0u)},
        {"missing", CColor(0u)},
    };
    for (const auto& c : colours) {
        // ReadXmlColorAttribute gives 0 for empty or missing text, while ReadColor keeps its
        // starting colour only when the attribute is missing.
        EXPECT_EQ(ReadXmlColorAttribute(g, c.Name), c.Expected) << c.Name;
        CColor out = CColor::CColorArgb(1, 2, 3, 4);
        g.ReadColor(c.Name, out);
        EXPECT_EQ(out, g.HasAttribute(c.Name) ? c.Expected : CColor::CColorArgb(1, 2, 3, 4)) << c.Name;
    }
}

TEST(Settings, ChildSearchesAndEmptyObjects)
{
    CSettings s;
    Parse(s, R"(<?xml version="1.0"?>
        <root>
          <item id="1"><item id="1.1"><leaf id="x"/></item></item>
          <item id="2"/>
          <leaf id="y"/>
          <named_object name="rows"><row n="a"/><row n="b"/></named_object>
          <panel><named_object name="deep"><cell/></named_object></panel>
        </root>)");
    const CSettingsGroup& root = s.GetChild("root");

    // Depth first, pre-order: a child's subtree comes before its next sibling.
    EXPECT_EQ(root.FindChild("leaf")->GetAttribute("id"), "y");
    // A recursive search finds the x leaf inside the first item before reaching the y leaf, which
    // is a direct child of root.
    EXPECT_EQ(root.FindChild("leaf", true)->GetAttribute("id"), "x");
    // Item 1.1 is a grandchild, so only the recursive search finds it.
    EXPECT_EQ(root.FindChildByAttribute("item", "id", "1.1"), nullptr);
    EXPECT_EQ(root.FindChildByAttribute("item", "id", "1.1", true)->GetAttribute("id"), "1.1");
    EXPECT_EQ(root.GetChildByAttribute("item", "id", "2").GetAttribute("id"), "2");
    EXPECT_EQ(root.CountChildren("item"), 2u);
    EXPECT_EQ(root.CountChildren("row"), 2u);
    // The six direct children are item, item, leaf, the two rows taken out of their wrapper, and
    // panel; the cell inside panel's wrapper is not counted here.
    EXPECT_EQ(root.CountChildren(""), 6u);

    // Every child of one named_object is registered under its name, in order.
    ASSERT_EQ(root.GetNamedObjects().size(), 2u);
    // Both rows are registered under rows, and a lookup returns the first, row a.
    EXPECT_EQ(root.GetNamedObject("rows").GetAttribute("n"), "a");
    // deep is registered on panel, the group that held its wrapper, so root's own table does not
    // have it.
    EXPECT_EQ(root.FindNamedObject("deep"), nullptr);
    EXPECT_STREQ(root.GetChild("panel").GetNamedObject("deep").GetName().GetText(), "cell");
    // Recursive named-object search follows only named-object tables.
    EXPECT_EQ(s.FindNamedObject("rows", true), nullptr);

    // Misses: null from Find, the shared empty objects from Get, and chains keep working.
    EXPECT_EQ(root.FindChild("nothing"), nullptr);
    EXPECT_EQ(&root.GetChild("nothing"), &CSettingsGroup::EmptyGroup());
    // A miss returns the shared empty group, so further lookups can be chained on it and end at
    // the shared empty string instead of a null pointer.
    EXPECT_EQ(&root.GetChild("nothing").GetChild("x").GetAttribute("y"), &CSettingsGroup::EmptyString());
    EXPECT_EQ(&root.GetNamedObject("nothing"), &CSettingsGroup::EmptyGroup());
    EXPECT_EQ(&root.GetChildByAttribute("item", "id", "9"), &CSettingsGroup::EmptyGroup());
    EXPECT_EQ(CSettingsGroup::EmptyGroup().FindFirstChild(), nullptr);
    // GetNextSibling on the empty group returns the empty group itself, so a walk by Get calls
    // never ends on null.
    EXPECT_EQ(&CSettingsGroup::EmptyGroup().GetNextSibling(), &CSettingsGroup::EmptyGroup());

    // Iteration in document order.
    std::string names;
    // FindFirstChild and FindNextSibling return null at the end, which ends the walk.
    for (const CSettingsGroup* c = root.FindFirstChild(); c; c = c->FindNextSibling())
        names += std::string(c->GetName().GetText()) + " ";
    EXPECT_EQ(names, "item item leaf row row panel ");
}

TEST(Settings, NameKeysOfEveryKind)
{
    CSettings s;
    const CSettingsGroup& g = Parse(s, R"(<?xml version="1.0"?><g><child k="v"/></g>)").GetFirstChild();
    const CFixedString fixed("child");
    // InternName returns the pool's one copy of a name; element names point at that same copy.
    const CFixedString* pooled = InternName(CFixedString("child"));
    EXPECT_EQ(&g.GetFirstChild().GetName(), pooled) << "names are pooled";
    EXPECT_NE(g.FindChild(fixed), nullptr);
    EXPECT_NE(g.FindChild(*pooled), nullptr);
    EXPECT_NE(g.FindChild(std::string("child")), nullptr);
    // The view covers only the first five characters, child, so the rest of the buffer is not
    // compared.
    EXPECT_NE(g.FindChild(std::string_view("childish", 5)), nullptr);
    EXPECT_EQ(g.FindChild("Child"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(g.FindChild("chil"), nullptr);
    EXPECT_EQ(g.GetFirstChild().GetAttribute(g.GetFirstChild().GetAttributeNameAt(0)), "v");

    // A name cut to fit its record equals nothing, not even its own first 87 characters.
    const std::string longName(100, 'n');
    CSettings t;
    const CSettingsGroup& lg =
        Parse(t, "<?xml version=\"1.0\"?><" + longName + " " + longName + "=\"1\"/>").GetFirstChild();
    EXPECT_TRUE(lg.GetName().IsTruncated());
    EXPECT_EQ(t.FindChild(longName), nullptr);
    EXPECT_EQ(t.FindChild(std::string(87, 'n')), nullptr);
    EXPECT_EQ(t.FindChild(lg.GetName()), nullptr);
    EXPECT_FALSE(lg.HasAttribute(std::string(87, 'n')));
    // The cut attribute name is still kept, as one attribute, even though no lookup can reach it.
    EXPECT_EQ(lg.GetAttributeCount(), 1u);
}

TEST(Settings, AttributesSortedWithDuplicatesKept)
{
    CSettingsGroup g(CFixedString("g"));
    g.SetAttribute(CFixedString("zeta"), std::string("1"));
    g.SetAttribute("alpha", "2");
    // A null value stores the attribute with empty text rather than skipping it.
    g.SetAttribute("mid", nullptr);
    // A second alpha is added next to the first instead of replacing it, giving four attributes.
    g.SetAttribute(CFixedString("alpha"), std::string("3"));
    ASSERT_EQ(g.GetAttributeCount(), 4u);
    const char* order[] = {"alpha", "alpha", "mid", "zeta"};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_STREQ(g.GetAttributeNameAt(i).GetText(), order[i]);
    EXPECT_TRUE(g.HasAttribute("mid"));
    EXPECT_EQ(g.GetAttribute("mid"), "");
    const std::string& alpha = g.GetAttribute("alpha");
    // With duplicates, GetAttribute returns one of the values, and which one is not checked here.
    EXPECT_TRUE(alpha == "2" || alpha == "3");
    EXPECT_EQ(g.FindAttribute("none"), nullptr);
    EXPECT_EQ(g.FindAttribute("zeta")->GetString(), "1");

    // Binary search over many names, present and absent.
    CSettingsGroup many(CFixedString("m"));
    // Only the 500 odd keys, from k999 down to k1, are added in falling order, so every even key
    // tested must be missed.
    for (int i = 999; i >= 0; i -= 2)
        many.SetAttribute(("k" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(many.HasAttribute("k" + std::to_string(i)), i % 2 == 1) << i;
    EXPECT_EQ(many.GetInt("k555"), 555);
}

TEST(Settings, ManyAttributesInReverseOrderLoadSortedWithDuplicatesInOrder)
{
    // 20,000 attributes in reverse name order (each insertion in place used to move all the
    // others), then a repeated name whose values must keep their document order.
    constexpr int kCount = 20000;
    std::string xml = "<?xml version=\"1.0\"?>\n<big";
    // Names are zero-padded to five digits so that sorting the text also sorts the numbers.
    for (int i = kCount - 1; i >= 0; --i) {
        char name[32];
        std::snprintf(name, sizeof(name), " a%05d=\"%d\"", i, i);
        xml += name;
    }
    // The three a00007 values sit together after the sort, in document order, at indices 7, 8 and
    // 9, after the seven names a00000 to a00006.
    xml += " a00007=\"second\" a00007=\"third\"/>\n<after z=\"1\" b=\"2\"";
    CSettings s;
    // The after element is still kept although the text ends inside its tag, with its attributes
    // sorted b before z.
    ASSERT_TRUE(s.LoadXmlText(xml)); // the document ends inside the last start tag
    const CSettingsGroup& big = s.GetChild("big");
    ASSERT_EQ(big.GetAttributeCount(), static_cast<u32>(kCount + 2));
    const auto& attributes = big.GetAttributes();
    for (size_t i = 1; i < attributes.size(); ++i)
        ASSERT_FALSE(attributes[i - 1].Name->IsGreater(*attributes[i].Name)) << i;
    EXPECT_EQ(big.GetInt("a12345"), 12345);
    EXPECT_EQ(attributes[7].Value.GetString(), "7");
    EXPECT_EQ(attributes[8].Value.GetString(), "second");
    EXPECT_EQ(attributes[9].Value.GetString(), "third");
    const CSettingsGroup& after = s.GetChild("after");
    ASSERT_EQ(after.GetAttributeCount(), 2u);
    EXPECT_STREQ(after.GetAttributeNameAt(0).GetText(), "b");
    EXPECT_EQ(after.GetInt("z"), 1);
}

// Values are made a few elements after they are read: every element of a long run, nested or
// not, with or without attributes, with values decoded from entities (which the parser hands over
// in a buffer it reuses), still gets its own values.
TEST(Settings, EveryElementOfALongRunKeepsItsOwnValues)
{
    constexpr int kCount = 40;
    std::string xml = "<?xml version=\"1.0\"?><run>";
    for (int i = 0; i < kCount; ++i) {
        const std::string n = std::to_string(i);
        // Bare elements come every five steps and wrappers every seven, at i 0, 7, 14, 21, 28 and
        // 35, six in all, which is (40 + 6) / 7.
        if (i % 5 == 0)
            xml += "<bare/>";
        if (i % 7 == 0)
            xml += "<named_object name=\"n" + n + "\">";
        // Each e has three attributes and one child, whose values hold entities, so they are
        // decoded text and not slices of the input.
        xml += "<e z=\"" + n + "\" t=\"&lt;" + n + "&amp;&gt;\" a=\"x\"><in v=\"&quot;" + n + "\"/></e>";
        if (i % 7 == 0)
            xml += "</named_object>";
    }
    xml += "<last q=\"&amp;end\"";
    CSettings s;
    ASSERT_TRUE(s.LoadXmlText(xml)); // the document ends inside the last start tag
    const CSettingsGroup& run = s.GetChild("run");
    ASSERT_EQ(run.CountChildren("e"), static_cast<u32>(kCount));
    ASSERT_EQ(run.GetNamedObjects().size(), static_cast<size_t>((kCount + 6) / 7));
    int i = 0;
    for (const CSettingsGroup::Ptr& child : run.GetChildren()) {
        // Bare elements and the last one are skipped so i counts only the e elements, which lie in
        // document order.
        if (child->GetName().NotEquals("e"))
            continue;
        const std::string n = std::to_string(i);
        ASSERT_EQ(child->GetAttributeCount(), 3u) << i;
        // The attributes are sorted, so a comes first though it is written last.
        EXPECT_STREQ(child->GetAttributeNameAt(0).GetText(), "a");
        EXPECT_EQ(child->GetAttribute("a"), "x") << i;
        EXPECT_EQ(child->GetAttribute("t"), "<" + n + "&>") << i;
        EXPECT_EQ(child->GetInt("z"), i);
        EXPECT_EQ(child->GetChild("in").GetAttribute("v"), "\"" + n) << i;
        if (i % 7 == 0) {
            EXPECT_EQ(run.FindNamedObject("n" + n), child.get()) << i;
        }
        ++i;
    }
    EXPECT_EQ(run.GetChild("bare").GetAttributeCount(), 0u);
    EXPECT_EQ(run.GetChild("last").GetAttribute("q"), "&end");
}

TEST(Settings, AddRemoveAndCopy)
{
    CSettings s;
    Parse(s, R"(<?xml version="1.0"?>
        <w id="1"><named_object name="tabs"><tab n="a"/></named_object><body x="1"><p/></body></w>)");
    const CSettingsGroup& w = s.GetFirstChild();

    CSettingsGroup copy(CFixedString("other"));
    // CopyTo also copies the name, so the copy becomes w instead of other, and its named-object
    // table points at its own new groups.
    w.CopyTo(copy);
    EXPECT_STREQ(copy.GetName().GetText(), "w");
    EXPECT_EQ(copy.GetAttribute("id"), "1");
    ASSERT_EQ(copy.CountChildren(""), 2u);
    EXPECT_EQ(copy.GetNamedObject("tabs").GetAttribute("n"), "a");
    EXPECT_NE(copy.FindNamedObject("tabs"), w.FindNamedObject("tabs")) << "a deep copy";
    EXPECT_NE(copy.GetChild("body").FindChild("p"), nullptr);
    EXPECT_EQ(copy.GetChild("body").GetParent(), &copy);

    // Removal takes the registration with it and renumbers the siblings.
    const CSettingsGroup* tab = copy.FindNamedObject("tabs");
    // A group that is not its own child is refused, and removing the same child twice fails the
    // second time.
    EXPECT_FALSE(copy.RemoveChild(w.FindFirstChild()));
    EXPECT_TRUE(copy.RemoveChild(tab));
    EXPECT_FALSE(copy.RemoveChild(tab));
    EXPECT_EQ(copy.FindNamedObject("tabs"), nullptr);
    ASSERT_EQ(copy.CountChildren(""), 1u);
    EXPECT_EQ(copy.GetFirstChild().FindNextSibling(), nullptr);

    // A child keeps working after its parent is gone, and moving a child detaches it first.
    CSettingsGroup::Ptr kept = copy.GetChildren()[0];
    {
        CSettingsGroup a(CFixedString("a"));
        // Adding a group that has a parent first takes it out of that parent, and the given name
        // registers it as a named object in the new one.
        EXPECT_TRUE(a.AddChild(kept, CFixedString("reg")));
        EXPECT_EQ(copy.CountChildren(""), 0u);
        EXPECT_EQ(a.GetNamedObject("reg").GetParent(), &a);
        // A group cannot be added to itself, to one of its own descendants, or as a null pointer.
        EXPECT_FALSE(kept->AddChild(kept));
        CSettingsGroup::Ptr inner = kept->GetChildren()[0];
        EXPECT_FALSE(inner->AddChild(kept)) << "a group cannot own its ancestor";
        EXPECT_FALSE(a.AddChild(CSettingsGroup::Ptr()));
    }
    // When a is destroyed the child it held loses its parent and sibling links but stays usable
    // through kept.
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->FindNextSibling(), nullptr);
}

// A loaded document's groups and lists live in one arena per document. The arena goes exactly
// once, with the last group made from it: groups kept after their tree, or moved into another
// tree and grown there, stay whole until then (the sanitizer build sees any use after the free).
TEST(Settings, ADocumentsArenaGoesOnceWithItsLastGroup)
{
    // Other tests may leave arenas alive, so counts are taken relative to this starting value.
    const u32 base = CSettingsArena::GetLiveCount();
    CSettingsGroup::Ptr kept;
    CSettingsGroup other(CFixedString("other"));
    {
        CSettings s;
        Parse(s, R"(<?xml version="1.0"?><doc a="1"><keep k="v" guid="kept-guid-value"><leaf x="1"/><leaf x="2"/></keep>
                    <moved m="yes"><named_object name="inner"><leaf x="3"/></named_object></moved></doc>)");
        // The second load appends a document with its own arena, giving two live arenas.
        Parse(s, R"(<?xml version="1.0"?><second/>)");
        EXPECT_EQ(CSettingsArena::GetLiveCount(), base + 2) << "one arena per document";
        const CSettingsGroup& doc = s.GetFirstChild();
        // Loaded groups take list memory from their arena, while a group made directly uses the
        // default memory resource.
        EXPECT_NE(doc.GetChildren().get_allocator().resource(), std::pmr::get_default_resource());
        EXPECT_EQ(other.GetChildren().get_allocator().resource(), std::pmr::get_default_resource());
        for (const CSettingsGroup::Ptr& child : doc.GetChildren()) {
            if (child->GetName().GetText() == std::string("keep"))
                kept = child;
        }
        ASSERT_TRUE(kept);
        CSettingsGroup::Ptr moved = doc.GetChildren().back();
        // moved changes trees, and its lists keep drawing on the first document's arena as it
        // grows.
        EXPECT_TRUE(other.AddChild(moved, CFixedString("reg")));
        // Grown after the load: the lists of a loaded group keep taking room from its arena.
        for (int i = 0; i < 100; ++i) {
            CSettingsGroup::Ptr added(new CSettingsGroup(CFixedString("added")));
            added->SetAttribute("n", std::to_string(i).c_str());
            moved->AddChild(added);
            kept->SetAttribute(("extra" + std::to_string(i)).c_str(), "x");
        }
    }
    // The first arena stays alive as long as kept or moved holds groups from it; the second
    // document had nothing held elsewhere.
    EXPECT_EQ(CSettingsArena::GetLiveCount(), base + 1) << "the second document went with the tree";
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetAttribute("guid"), "kept-guid-value");
    EXPECT_EQ(kept->GetAttribute("extra99"), "x");
    ASSERT_EQ(kept->CountChildren("leaf"), 2u);
    EXPECT_EQ(kept->GetChildren()[1]->GetAttribute("x"), "2");
    const CSettingsGroup& moved = other.GetNamedObject("reg");
    EXPECT_EQ(moved.GetAttribute("m"), "yes");
    EXPECT_EQ(moved.GetNamedObject("inner").GetAttribute("x"), "3");
    EXPECT_EQ(moved.CountChildren("added"), 100u);
    EXPECT_EQ(moved.GetChildren().back()->GetAttribute("n"), "99");
    kept.reset();
    EXPECT_EQ(CSettingsArena::GetLiveCount(), base + 1) << "the moved group still holds it";
    // Removing moved drops the last group from the first document, and its arena is freed there.
    EXPECT_TRUE(other.RemoveChild(&moved));
    EXPECT_EQ(CSettingsArena::GetLiveCount(), base);

    // A list larger than any block the arena takes at once gets room of its own.
    {
        std::string wide = "<?xml version=\"1.0\"?><wide>";
        // 80000 children give a list larger than any block the arena takes at once, so the list
        // gets room of its own.
        for (int i = 0; i < 80000; ++i)
            wide += "<c/>";
        CSettings s;
        Parse(s, wide + "<last v=\"end\"/></wide>");
        EXPECT_EQ(s.GetFirstChild().CountChildren(""), 80001u);
        EXPECT_EQ(s.GetFirstChild().GetChildren().back()->GetAttribute("v"), "end");
        EXPECT_EQ(CSettingsArena::GetLiveCount(), base + 1);
    }
    EXPECT_EQ(CSettingsArena::GetLiveCount(), base);

    // A document that is rejected, or that makes no group, leaves no arena behind.
    CSettings s;
    // A document rejected after some elements were made, and an empty text, both return false and
    // leave no arena.
    EXPECT_FALSE(s.LoadXmlText(R"(<?xml version="1.0"?><a x="1"><b/></a></c>)"));
    EXPECT_FALSE(s.LoadXmlText(""));
    EXPECT_EQ(CSettingsArena::GetLiveCount(), base);
    EXPECT_EQ(s.CountChildren(""), 0u);
}

// Taking a group down asks for its children's memory ahead, reading the layout of a loaded tree:
// children in any order in memory (heap-made, mixed with loaded ones, far apart) go down all the
// same, and each one still held elsewhere is left without a parent.
TEST(Settings, ChildrenHeldElsewhereSurviveTheirParentInAnyLayout)
{
    std::string xml = "<?xml version=\"1.0\"?><doc>";
    // Three hundred loaded children each hold three p grandchildren.
    for (int i = 0; i < 300; ++i)
        xml += "<c i=\"" + std::to_string(i) + "\"><p/><p/><p/></c>";
    xml += "</doc>";
    std::vector<CSettingsGroup::Ptr> held;
    {
        CSettings loaded;
        Parse(loaded, xml);
        CSettingsGroup::Ptr doc = loaded.GetChildren()[0];
        // Heap-made children between the loaded ones, each made after the next one in the list.
        std::vector<CSettingsGroup::Ptr> made;
        for (int i = 0; i < 50; ++i)
            made.emplace_back(new CSettingsGroup(CFixedString("h")));
        // Adding them in reverse means each heap group was made after the one that follows it in
        // the list.
        for (int i = 49; i >= 0; --i)
            EXPECT_TRUE(doc->AddChild(made[i]));
        const CSettingsGroup::ChildList& children = doc->GetChildren();
        ASSERT_EQ(children.size(), 350u);
        // Held indices 0, 1, 150 and 299 are loaded groups, and 300, 320 and 349 are heap-made, so
        // both kinds outlive the tree.
        for (size_t i : {size_t(0), size_t(1), size_t(150), size_t(299), size_t(300), size_t(320), size_t(349)})
            held.push_back(children[i]);
        held.push_back(children[7]->GetChildren()[2]); // a grandchild
        // Clearing made leaves only held keeping any heap group alive when the tree goes down.
        made.clear();
    }
    ASSERT_EQ(held.size(), 8u);
    for (const CSettingsGroup::Ptr& group : held)
        EXPECT_EQ(group->GetParent(), nullptr);
    EXPECT_EQ(held[2]->GetAttribute("i"), "150");
    EXPECT_EQ(held[3]->CountChildren("p"), 3u);
    EXPECT_EQ(held[3]->GetChildren()[0]->GetParent(), held[3].get());
    // The last child, index 349, is made[0], added last, so its name is h.
    EXPECT_EQ(held[6]->GetName().GetText(), std::string("h"));
}

TEST(Settings, WriterRoundTripKeepsEscapesAndCyrillic)
{
    CTempFolder tmp;
    const WString text = u"A&B \"Привет\" <мир>";
    const WString path = Utf8ToWide(tmp / "profile.xml");
    {
        CXmlWriter writer(true);
        CXmlWriter::CElement root(writer, "profile");
        // Attribute text with &, quotes, angle brackets and Cyrillic must be escaped on writing
        // and come back unchanged.
        root.SetAttribute("name", text.c_str());
        root.SetAttribute("level", 3);
        CXmlWriter::CElement child(root, "option");
        child.SetAttribute("on", true);
        // The child is closed before its parent, so the writer's elements finish in nesting order.
        child.Close();
        root.Close();
        ASSERT_TRUE(writer.SaveToFile(path));
    }
    CSettings s;
    ASSERT_TRUE(s.LoadXml(path.c_str()));
    const CSettingsGroup& profile = s.GetChild("profile");
    // Loaded attributes are stored as UTF-8, while ReadWString gives back the original UTF-16
    // text.
    EXPECT_EQ(profile.GetAttribute("name"), WideToUtf8(text));
    WString read;
    profile.ReadWString("name", read);
    EXPECT_EQ(read, text);
    EXPECT_EQ(profile.GetInt("level"), 3);
    EXPECT_TRUE(profile.GetChild("option").GetBool("on"));
}

TEST(SettingsValues, InternedAndCounted)
{
    using Value = CSettingsRefCountedConstString;
    Value empty;
    // Collecting first means the totals count only entries still held, so later amounts can be
    // read as exact differences.
    Value::CollectGarbage();
    const u64 total = Value::GetTotalBytes();
    {
        Value a("interned-value-x");
        Value b(std::string("interned-value-x"));
        EXPECT_EQ(&a.GetString(), &b.GetString()) << "one entry per text";
        // Equal texts share one entry: 16 characters plus a terminator add 17 bytes, once for a
        // and b together.
        EXPECT_EQ(Value::GetTotalBytes(), total + 17);
        EXPECT_EQ(Value::GetReferencedBytes(), total + 17);
        Value c;
        EXPECT_TRUE(c.empty());
        c = a;
        // Assigning a value to itself keeps its entry and count.
        c = c;
        EXPECT_EQ(c, a);
        c = "other";
        EXPECT_EQ(c.GetString(), "other");
        EXPECT_TRUE(a < c);
        EXPECT_FALSE(c < a);
        // other adds 6 bytes, five characters and a terminator; the empty value adds nothing.
        EXPECT_EQ(Value::GetReferencedBytes(), total + 17 + 6);
    }
    // Released entries stay in the pool (far below the collection size) until a collection.
    EXPECT_EQ(Value::GetTotalBytes(), total + 17 + 6);
    // After release the 23 bytes stay in the total, far below the collection size, while the
    // referenced count falls back to the start.
    EXPECT_EQ(Value::GetReferencedBytes(), total);
}

// A value moved from holds the empty text; the counts see one holder of the moved text throughout.
TEST(SettingsValues, MovedValuesKeepTheirEntryAndCounts)
{
    using Value = CSettingsRefCountedConstString;
    Value::CollectGarbage();
    const u64 total = Value::GetTotalBytes();
    {
        Value a("moved-value");
        const std::string* entry = &a.GetString();
        Value b(std::move(a));
        EXPECT_EQ(&b.GetString(), entry);
        EXPECT_TRUE(a.empty()); // NOLINT(bugprone-use-after-move): the documented state
        // The move hands over the holder rather than adding one, so the referenced count stays at
        // the 12 bytes of moved-value plus terminator.
        EXPECT_EQ(Value::GetReferencedBytes(), total + 12);
        Value c("other");
        c = std::move(b);
        EXPECT_EQ(&c.GetString(), entry);
        // Moving a value into itself keeps its text.
        c = std::move(c);
        EXPECT_EQ(c.GetString(), "moved-value");
        std::vector<Value> many;
        for (int i = 0; i < 100; ++i)
            many.push_back(c); // grown by moves
        EXPECT_EQ(many[0].GetString(), "moved-value");
    }
    Value::CollectGarbage();
    // A collection after everything is released brings both counts back to the start.
    EXPECT_EQ(Value::GetTotalBytes(), total);
    EXPECT_EQ(Value::GetReferencedBytes(), total);
}

// Many values, some released and collected, one taken again after its count fell to 0: every
// value still held keeps its one entry, a new value of its text finds that entry, and the pool's
// byte counts match what is held.
TEST(SettingsValues, CollectionKeepsEveryHeldValueFindable)
{
    using Value = CSettingsRefCountedConstString;
    Value::CollectGarbage();
    const u64 base = Value::GetTotalBytes();
    std::vector<std::unique_ptr<Value>> values;
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::make_unique<Value>("pool-" + std::to_string(i)));
    const std::string* revived = &values[7]->GetString();
    values[7].reset();
    // Entry pool-7 reached count 0 but was not yet collected, so a new value of that text takes
    // the same entry.
    Value again("pool-7");
    EXPECT_EQ(&again.GetString(), revived) << "an entry at count 0 is taken again until a collection";
    // Every third value is released, starting at index 0; index 7 was already released and is held
    // now only through again.
    for (size_t i = 0; i < values.size(); i += 3)
        values[i].reset();
    Value::CollectGarbage();
    u64 held = base + again.size() + 1;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (!values[i])
            continue;
        // Each held entry counts its characters plus a terminator, matching how the pool adds up
        // bytes.
        held += values[i]->size() + 1;
        const Value same(values[i]->GetString());
        ASSERT_EQ(&same.GetString(), &values[i]->GetString()) << values[i]->GetString();
    }
    EXPECT_EQ(again.GetString(), "pool-7");
    EXPECT_EQ(Value::GetTotalBytes(), held);
    EXPECT_EQ(Value::GetReferencedBytes(), held);
    values.clear();
    Value::CollectGarbage();
    // After every value is released and collected only again's entry is left.
    EXPECT_EQ(Value::GetTotalBytes(), base + again.size() + 1);
}

// Rounds of values over many slabs of entries, most released and collected after each round so
// that the next round's texts take entries freed before: every value held, of any round, keeps
// finding its own entry by its text, and no two held texts share one.
TEST(SettingsValues, EntriesTakenAgainAfterCollectionsStayTheirTextsOwn)
{
    using Value = CSettingsRefCountedConstString;
    Value::CollectGarbage();
    std::vector<std::pair<std::string, std::unique_ptr<Value>>> kept;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<Value>> made;
        for (int i = 0; i < 5000; ++i)
            made.push_back(std::make_unique<Value>("round-" + std::to_string(round) + "-" + std::to_string(i)));
        for (size_t i = 0; i < made.size(); ++i)
            if (i % 7 == 0)
                kept.emplace_back(made[i]->GetString(), std::move(made[i]));
        made.clear();
        Value::CollectGarbage();
        std::set<const std::string*> entries;
        for (const auto& [text, value] : kept) {
            ASSERT_EQ(value->GetString(), text);
            const Value same(text);
            ASSERT_EQ(&same.GetString(), &value->GetString()) << text;
            // The set catches two kept texts that share one entry.
            ASSERT_TRUE(entries.insert(&value->GetString()).second) << text;
        }
        // A collected text comes back as itself.
        const Value again("round-" + std::to_string(round) + "-1");
        EXPECT_EQ(again.GetString(), "round-" + std::to_string(round) + "-1");
    }
    const u64 held = Value::GetReferencedBytes();
    kept.clear();
    Value::CollectGarbage();
    // Dropping the kept values and collecting leaves less than was held, with nothing
    // unreferenced.
    EXPECT_LT(Value::GetTotalBytes(), held);
    EXPECT_EQ(Value::GetTotalBytes(), Value::GetReferencedBytes());
}

TEST(SettingsValues, CollectionRunsOnlyPastBothThresholds)
{
    using Value = CSettingsRefCountedConstString;
    CTempFolder logFolder;
    CLogCapture log(logFolder);
    Value::CollectGarbage();
    const std::string startLine = "[core][0]: CSettingsRefCountedConstString strings gc start. bytes: ";
    const std::string endLine = "[core][0]: CSettingsRefCountedConstString strings gc end. bytes: ";
    auto runs = [&] { return log.Count(startLine); };
    const size_t initialRuns = runs();
    const u64 base = Value::GetTotalBytes();
    ASSERT_EQ(Value::GetReferencedBytes(), base);
    ASSERT_LT(base, 1000u);

    // Up to 4096 bytes nothing is collected, however much of it is unreferenced.
    u64 made = 0;
    // Each value here is 99 characters plus a terminator, 100 bytes, and is released at once; the
    // loop stops before the pool could reach kCollectMinBytes.
    for (int i = 0; made + 100 <= Value::kCollectMinBytes - base; ++i) {
        Value v(std::string(96, 'a') + std::to_string(100 + i)); // 99 characters
        made += v.size() + 1;
    }
    EXPECT_EQ(Value::GetTotalBytes(), base + made);
    EXPECT_EQ(Value::GetReferencedBytes(), base);
    EXPECT_EQ(runs(), initialRuns);

    // The next released text takes the pool past 4096 bytes: one collection frees everything
    // unreferenced.
    const u64 before = Value::GetTotalBytes() + 201;
    {
        Value v(std::string(200, 'z'));
    }
    EXPECT_EQ(runs(), initialRuns + 1);
    EXPECT_TRUE(log.Contains(startLine + std::to_string(before) + "\r\n"));
    EXPECT_TRUE(log.Contains(endLine + std::to_string(base) + "\r\n"));
    EXPECT_EQ(Value::GetTotalBytes(), base);

    // Above 4096 bytes, releases leave the pool alone while at most 10 % is unreferenced.
    std::vector<Value> live;
    for (int i = 0; i < 100; ++i)
        live.emplace_back(std::string(90, 'L') + std::to_string(1000 + i) + "-----"); // 99 characters
    const u64 total = Value::GetTotalBytes();
    ASSERT_EQ(total, base + 100 * 100);
    size_t released = 0;
    // Each release adds 100 bytes of waste, and the loop keeps releasing while the whole-number
    // percentage stays at or under kCollectMaxWastePercent; with a base of 500 the total is 10500,
    // eleven releases give 10 and stay, and a twelfth would give 11.
    while ((released + 1) * 100 * 100 / total <= Value::kCollectMaxWastePercent) {
        live.pop_back();
        ++released;
        EXPECT_EQ(runs(), initialRuns + 1) << released;
    }
    EXPECT_GE(released, 9u);
    // The next release takes the waste past the limit, so one collection runs and frees all
    // unreferenced bytes.
    live.pop_back();
    EXPECT_EQ(runs(), initialRuns + 2);
    EXPECT_EQ(Value::GetTotalBytes(), Value::GetReferencedBytes());
    EXPECT_EQ(Value::GetTotalBytes(), base + live.size() * 100);
}
