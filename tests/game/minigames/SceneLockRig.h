#pragma once
// The rig of the in-scene button, switch, book, string and dial locks: the minigame rig over a
// quest of its own, a hall (start) and one 600 x 400 miniscene per lock with the objects that
// lock looks up, the clips they play and the button sounds declared.
#include "MinigameRig.h"

#include "anim/ClipObject.h"
#include "graphics/ImageHandle.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace scenelockrig {

using Args = std::vector<std::pair<std::string, std::string>>;

// Book clips of 300 ms, string clips of 400 ms, the lyre's failure of 600 ms, dials of 900 ms
// (100 ms a position) and knobs of 400 ms; each moves its one part down 1 pixel a ms.
inline const char kLockClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="book_anim" w="40" h="120">
  <image id="b" i_id="wheel" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="300" p="0 300"/></image>
</Clip>
<Clip id="string_anim" w="20" h="300">
  <image id="s" i_id="wheel" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="400" p="0 400"/></image>
</Clip>
<Clip id="strings_false_anim" w="400" h="300">
  <image id="f" i_id="wheel" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="600" p="0 600"/></image>
</Clip>
<Clip id="dial_anim" w="100" h="100">
  <image id="d" i_id="wheel" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="900" p="0 900"/></image>
</Clip>
<Clip id="knob_anim" w="40" h="40">
  <image id="k" i_id="wheel" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="400" p="0 400"/></image>
</Clip>
</clips>)";

inline const char* const kLockSounds[] = {"locations_park_m07_frank_button", "locations_park_m11_ruins_contr_button"};

inline std::string Image(const std::string& id, const std::string& guid, CPoint2i centre, s32 side)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"windows_button\" offset=\"" +
           std::to_string(centre.X) + " " + std::to_string(centre.Y) + "\" size=\"" + std::to_string(side) + " " +
           std::to_string(side) + "\"/>";
}

// Scene centres of each lock's buttons, switches, books, strings and dial press areas.
inline CPoint2i SymbolButton(s32 i) { return CPoint2i(80 + 110 * (i % 5), 120 + 160 * (i / 5)); }
inline CPoint2i Switch(s32 i) { return CPoint2i(55 + 70 * i, 200); }
inline CPoint2i Book(s32 k) { return CPoint2i(50 + 50 * k, 200); }
inline CPoint2i String(s32 k) { return CPoint2i(100 + 80 * k, 200); }
inline CPoint2i DialPress(s32 i) { return CPoint2i(100 + 200 * i, 330); }
// A scene point no lock's object covers.
inline const CPoint2i kNowhere(590, 10);

// The time a lock's clip object shows: each clip above moves its one part down by 1 a ms.
inline s32 ClipTime(qe::CClipObject* object)
{
    if (!object)
        return -1;
    const CClipObjectIterator it = object->GetClip().GetObjectIterator();
    return it.IsAtEnd() ? -1 : static_cast<s32>(std::lround((*it)->GetPosition().Y));
}

inline std::string SymbolPanelObjects()
{
    std::string objects;
    for (s32 i = 0; i < 10; ++i)
    {
        const std::string name = std::string("btn_") + (i < 9 ? "0" : "") + std::to_string(i + 1);
        objects += Image(name, "sy" + std::to_string(i), SymbolButton(i), 60);
        objects += Image(name + "_pushed", "sp" + std::to_string(i), SymbolButton(i), 50);
    }
    return objects;
}

inline std::string SwitchPanelObjects()
{
    std::string objects;
    for (s32 i = 0; i < 8; ++i)
        objects += Image("off" + std::to_string(i + 1), "sw" + std::to_string(i), Switch(i), 50);
    return objects;
}

inline std::string BookShelfObjects()
{
    std::string objects;
    for (s32 k = 0; k < 11; ++k)
    {
        const std::string n = std::to_string(k + 1);
        objects += minigamerig::Clip(std::string("anim_book_") + (k < 9 ? "0" : "") + n, "bk" + n, "book_anim",
                                     Book(k), "40 120");
        objects += minigamerig::Area("area_press_" + n, "ba" + n, Book(k).X, Book(k).Y, 20);
    }
    return objects;
}

inline std::string LyreObjects()
{
    std::string objects = minigamerig::Clip("anim_strings_false", "lf", "strings_false_anim", CPoint2i(300, 200),
                                            "400 300");
    for (s32 k = 0; k < 6; ++k)
    {
        const std::string n = std::to_string(k + 1);
        objects += minigamerig::Clip("anim_string_" + n, "ls" + n, "string_anim", String(k), "20 300");
        objects += minigamerig::Area("area_" + n, "la" + n, String(k).X, String(k).Y, 30);
    }
    return objects;
}

// The dials; `without` names one object the scene lacks.
inline std::string TvObjects(const std::string& without = "")
{
    std::string objects;
    for (s32 i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i + 1);
        const CPoint2i press = DialPress(i);
        if (without != "circle_" + n)
            objects += minigamerig::Clip("circle_" + n, "tc" + n, "dial_anim", CPoint2i(press.X, 150), "100 100");
        if (without != "anim_set_" + n)
            objects += minigamerig::Clip("anim_set_" + n, "tk" + n, "knob_anim", CPoint2i(press.X, 260), "40 40");
        if (without != "area_press_" + n)
            objects += minigamerig::Area("area_press_" + n, "tp" + n, press.X, press.Y, 30);
    }
    return objects;
}

inline std::string Miniscene(const char* id, const char* guid)
{
    return std::string("<scene id=\"") + id + "\" guid=\"" + guid +
           "\" flags=\"2\" size=\"600 400\" work_area=\"0 0 600 400\"/>";
}

inline std::string Content(const char* guid, const std::string& objects, const std::string& scripts)
{
    return std::string("<scene_content guid=\"") + guid + "\"><objects>" + objects + "</objects><scripts>" + scripts +
           "</scripts></scene_content>";
}

// The hall and the five locks' miniscenes; each lock's block is given by the test (empty: none).
struct SLockBlocks
{
    std::string symbols, switches, books, lyre, tv;
    std::string tvWithout;
};

inline std::string LockQuestXml(const SLockBlocks& blocks)
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>)" +
           Miniscene("symbol_panel", "21") + Miniscene("switch_panel", "22") + Miniscene("book_shelf", "23") +
           Miniscene("lyre_closeup", "24") + Miniscene("tv_closeup", "25") + "</quest></Structure>" +
           Content("11", "", "") + Content("21", SymbolPanelObjects(), blocks.symbols) +
           Content("22", SwitchPanelObjects(), blocks.switches) + Content("23", BookShelfObjects(), blocks.books) +
           Content("24", LyreObjects(), blocks.lyre) + Content("25", TvObjects(blocks.tvWithout), blocks.tv) +
           "</quest_data>";
}

class SceneLockRig : public minigamerig::MinigameRig
{
protected:
    void SetUp() override
    {
        MinigameRig::SetUp();
        if (HasFatalFailure())
            return;
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(minigamerig::kRigClips, std::strlen(minigamerig::kRigClips)));
        ASSERT_TRUE(builder.AddXml(kLockClips, std::strlen(kLockClips)));
        m_Clips = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(m_Clips.data(), static_cast<u32>(m_Clips.size())));
        std::string body;
        std::vector<std::string> files;
        auto add = [&](const char* sound) {
            body += std::string("<sound id=\"") + sound + "\" file=\"" + sound + ".ogg\"/>";
            files.push_back(std::string(sound) + ".ogg");
        };
        for (const char* sound : minigamerig::kRigSounds)
            add(sound);
        for (const char* sound : kLockSounds)
            add(sound);
        DeclareSounds(body, files);
    }

    // The buttons' and switches' pictures are hit by their pixels: the rig's button image gets an
    // opaque pixel copy (its file is not where the texture would look for it).
    static void OpaqueButtonPixels()
    {
        lv::graphics::CImageHandle* image = lv::graphics::CTextureManager::Instance().GetImage("windows_button");
        ASSERT_NE(image, nullptr);
        lv::graphics::CTexture* texture = image->GetTexture();
        ASSERT_NE(texture, nullptr);
        image->EnsurePixelCopy();
        ASSERT_NE(texture->GetPixelCopy(), nullptr);
        std::fill_n(texture->GetPixelCopy(), static_cast<size_t>(texture->GetWidth()) * texture->GetHeight(), 0xFF4080FFu);
    }

    // The quest with these blocks, then that lock's miniscene opened.
    void OpenLock(const SLockBlocks& blocks, const char* scene)
    {
        StartQuestXml(LockQuestXml(blocks));
        OpaqueButtonPixels();
        OpenPuzzleScene(scene);
        m_Scene = scene;
    }
    // A scene point of the open lock on the screen.
    CPoint2i At(const CPoint2i& point) { return ToScreen(m_Scene.c_str(), point); }

private:
    std::vector<u8> m_Clips;
    std::string m_Scene;
};

} // namespace scenelockrig
