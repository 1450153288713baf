#pragma once
// The rig every minigame test shares: the game window over a fixture quest of puzzle scenes, the
// game's minigame registry, clips and button images the minigames load, sounds recorded by name,
// and the mouse fed through the application's input dispatcher (the path the replayer takes).
// The hall is the start scene; "lock_room" holds the rotated lock's pieces and "code_closeup"
// is a miniscene with the five-wheel lock's wheels and press areas.
#include "game/play/MinigameTestSupport.h"

#include "anim/ClipManager.h"
#include "anim/ClipsBuilder.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "game/hud/Hud.h"
#include "game/minigames/GameMinigames.h"
#include "game/minigames/MinigameFullScreenSteps.h"
#include "game/minigames/MinigameHintButton.h"
#include "game/play/MinisceneView.h"
#include "graphics/ImageHandle.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "gui/GuiServices.h"
#include "gui/InputDispatcher.h"
#include "qe/ClipObject.h"
#include "qe/MinigameBlock.h"
#include "qe/Scene.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace minigamerig {

// Piece clips of 900 ms (three 300 ms turns), wheels of 1000 ms (five 200 ms turns), and the
// hint button's clips.
inline const char kRigClips[] = R"(<?xml version="1.0" encoding="utf-8"?>
<clips>
<Clip id="piece_anim" w="80" h="80">
  <image id="p" i_id="piece" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="900" p="0 0"/></image>
</Clip>
<Clip id="wheel_anim" w="60" h="100">
  <image id="w" i_id="wheel" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="1000" p="0 -400"/></image>
</Clip>
<Clip id="hint_minigame_normal" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image></Clip>
<Clip id="hint_minigame_normal_over" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image></Clip>
<Clip id="hint_minigame_activation" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/><kp t="1000" p="0 0"/></image></Clip>
<Clip id="hint_minigame_resume" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/><kp t="60600" p="0 0"/></image></Clip>
<Clip id="hint_back_1" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image></Clip>
<Clip id="hint_back_2" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image></Clip>
<Clip id="hint_back_3" w="120" h="135"><image id="i" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image></Clip>
<Clip id="tile_turn" x="-20" y="-20" w="40" h="40">
  <image id="t" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="400" p="0 0"/></image>
</Clip>
<Clip id="tile_flat" x="-20" y="-20" w="40" h="40"><image id="t" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0"/></image></Clip>
<Clip id="chain_run" w="40" h="40">
  <image id="c" i_id="solid_tile" p="0 0" vis="true"><kp t="0" p="0 0" itpl="true"/><kp t="1000" p="0 40"/></image>
</Clip>
<Clip id="launcher_back" w="1366" h="768">
  <image id="page_1" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="page_2" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="page_3" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="left" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="right" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_01" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_02" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_03" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_04" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_05" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_06" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_07" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_08" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_09" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_10" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_11" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
  <image id="select_12" i_id="hint" p="0 0" vis="true"><kp t="0" p="0 0"/></image>
</Clip>
</clips>)";

inline const char* const kRigSounds[] = {"gui_mini_game_completed", "gui_add_hint", "gui_hint_minigame",
                                         "locations_m06_cabinet_casket_button",
                                         "locations_m14_garden_fountain_minigame", "locations_paper",
                                         "locations_park_m10_balloon_lock", "locations_park_m02_park_arrow",
                                         "locations_park_m02_park_code"};

// Screen (and hall) centres of the rotated lock's pieces: left n at (200, 20 + 100 n), right n at
// (1000, 20 + 100 n).
inline CPoint2i PieceCentre(s32 piece)
{
    return piece < 6 ? CPoint2i(200, 120 + 100 * piece) : CPoint2i(1000, 120 + 100 * (piece - 6));
}

// Scene centres of the five-wheel lock's press areas, in the 600 x 400 miniscene.
inline CPoint2i PressCentre(s32 wheel)
{
    return CPoint2i(100 + 100 * wheel, 300);
}

inline std::string Area(const std::string& id, const std::string& guid, s32 cx, s32 cy, s32 half)
{
    auto p = [&](s32 x, s32 y) { return "<point offset=\"" + std::to_string(x) + " " + std::to_string(y) + "\"/>"; };
    return "<area id=\"" + id + "\" guid=\"" + guid + "\" offset=\"" + std::to_string(cx) + " " + std::to_string(cy) +
           "\" size=\"" + std::to_string(2 * half) + " " + std::to_string(2 * half) + "\">" + p(cx - half, cy - half) +
           p(cx + half, cy - half) + p(cx + half, cy + half) + p(cx - half, cy + half) + "</area>";
}

inline std::string Clip(const std::string& id, const std::string& guid, const char* clip, CPoint2i centre,
                        const char* size)
{
    return "<clip id=\"" + id + "\" guid=\"" + guid + "\" clip_id=\"" + clip + "\" offset=\"" +
           std::to_string(centre.X) + " " + std::to_string(centre.Y) + "\" size=\"" + size +
           "\" animation_flags=\"0\"/>";
}

// The rotated lock's twelve pieces.
inline std::string RotatedLockObjects()
{
    std::string objects;
    for (s32 i = 0; i < 12; ++i)
    {
        const std::string name = (i < 6 ? "left" : "right") + std::to_string(i % 6 + 1);
        objects += Clip(name, "p" + std::to_string(i + 10), "piece_anim", PieceCentre(i), "80 80");
    }
    return objects;
}

// The five-wheel lock's wheels and press areas.
inline std::string WheelLockObjects()
{
    std::string objects;
    for (s32 i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i + 1);
        objects += Clip("symbols" + n, "w" + std::to_string(i + 10), "wheel_anim", CPoint2i(100 + 100 * i, 150),
                        "60 100");
        const CPoint2i press = PressCentre(i);
        objects += Area("area_press_" + n, "a" + std::to_string(i + 10), press.X, press.Y, 30);
    }
    return objects;
}

// The replay list's screen, 1366 x 768: the "back" clip, the arrow areas "left" and "right",
// the slots "game_01" to "game_12" in four columns and three rows, and the image "front".
inline const CPoint2i kLauncherLeft(100, 384);
inline const CPoint2i kLauncherRight(1266, 384);

// Slot s (0 to 11).
inline CPoint2i LauncherSlotCentre(s32 slot)
{
    return CPoint2i(300 + 200 * (slot % 4), 200 + 150 * (slot / 4));
}

inline std::string LauncherObjects()
{
    std::string objects = Clip("back", "lb", "launcher_back", CPoint2i(683, 384), "1366 768");
    objects += Area("left", "ll", kLauncherLeft.X, kLauncherLeft.Y, 40) +
               Area("right", "lr", kLauncherRight.X, kLauncherRight.Y, 40);
    for (s32 i = 0; i < 12; ++i) {
        const CPoint2i c = LauncherSlotCentre(i);
        objects += Area(std::string(i < 9 ? "game_0" : "game_") + std::to_string(i + 1),
                        "lg" + std::to_string(i), c.X, c.Y, 50);
    }
    return objects + "<image id=\"front\" guid=\"lf\" image_id=\"lamp\" offset=\"683 700\" size=\"10 10\"/>";
}

// A quest of the hall (start), "lock_room" and the miniscene "code_closeup" with these blocks.
inline std::string PuzzleQuestXml(const std::string& hall, const std::string& lockRoom = "",
                                  const std::string& closeup = "", const std::string& hallObjects = "")
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="lock_room" guid="12" size="1366 768" work_area="0 0 1366 768"/>
<scene id="code_closeup" guid="13" flags="2" size="600 400" work_area="0 0 600 400"/>
</quest></Structure>
<scene_content guid="11"><objects>)" +
           hallObjects + "</objects><scripts>" + hall + R"(</scripts></scene_content>
<scene_content guid="12"><objects>)" +
           RotatedLockObjects() + "<image id=\"say_target\" guid=\"t1\" image_id=\"lamp\" offset=\"680 400\" size=\"10 10\"/>" +
           "</objects><scripts>" + lockRoom + R"(</scripts></scene_content>
<scene_content guid="13"><objects>)" +
           WheelLockObjects() + "</objects><scripts>" + closeup + "</scripts></scene_content></quest_data>";
}

class MinigameRig : public minigametest::MinigameFixture
{
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        // The process's cursor as at a program start: a test before this one may have left it
        // hidden, another shape or the mouse elsewhere, which a puzzle following the mouse takes up.
        lv::gui::CCursorManager& cursors = lv::gui::CCursorManager::Instance();
        cursors.SetHidden(false);
        cursors.SetMousePosition(CPoint2i());
        cursors.SetCursor(lv::gui::CCursorManager::kPointer);
        minigametest::DeclareButtonImages();
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(kRigClips, std::strlen(kRigClips)));
        m_ClipImage = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(m_ClipImage.data(),
                                                                        static_cast<u32>(m_ClipImage.size())));
        Folder.Write("program/properties/strings.xml",
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n<s id=\"500\">Hint</s>\n"
                     "<s id=\"836\">Time in the puzzle:</s>\n<s id=\"837\">seconds</s>\n<s id=\"901\">Turn the pieces</s>\n"
                     "<s id=\"902\">Match the symbols</s>\n</strings>\n");
        lv::core::CStringTable::Instance().Load(m_Files);
        std::string body;
        std::vector<std::string> files;
        for (const char* sound : kRigSounds)
        {
            body += std::string("<sound id=\"") + sound + "\" file=\"" + sound + ".ogg\"/>";
            files.push_back(std::string(sound) + ".ogg");
        }
        DeclareSounds(body, files);
        game::RegisterGameMinigames();
        // The generic dialog the hint button shows in a replayed minigame.
        std::string gui = gamewindowtest::WindowGui(true);
        gui.insert(gui.find("</GUI>"), R"(<window id="generic_dialog_without_title" width="400" height="200">
    <label_widget id="message_label" x="10" y="10" width="380" height="40"/>
    <label_widget id="ok_button" x="20" y="150" width="80" height="30"/>
  </window>
)");
        ASSERT_TRUE(m_Gui.LoadXmlText(gui));
        lv::gui::CGuiServices::Instance().Settings = [this] { return &m_Gui; };
    }
    void TearDown() override
    {
        MinigameFixture::TearDown();
        lv::core::CStringTable::Instance().Release();
    }

    // The window on the puzzle quest; its scripts ran once and the level's opening is over.
    void StartPuzzles(const std::string& hall, const std::string& lockRoom = "", const std::string& closeup = "",
                      const std::string& hallObjects = "")
    {
        StartQuestXml(PuzzleQuestXml(hall, lockRoom, closeup, hallObjects));
    }

    // Opens a scene (a location or a miniscene) as the game does, then lets the fade end.
    void OpenPuzzleScene(const char* name)
    {
        ASSERT_TRUE(Window->OpenScene(name, false, false));
        Frames(30, 16);
    }

    // The mouse through the dispatcher: a press and release at a point, moves, frames between.
    void MoveTo(const CPoint2i& point)
    {
        Application->GetInputDispatcher().DispatchMouseMove(point, 0, 0);
    }
    void PressAt(const CPoint2i& point)
    {
        MoveTo(point);
        Application->GetInputDispatcher().DispatchMouseDown(point, 0, 0, 0);
    }
    void ReleaseAt(const CPoint2i& point) { Application->GetInputDispatcher().DispatchMouseUp(point, 0, 0, 0); }
    void ClickAt(const CPoint2i& point)
    {
        PressAt(point);
        ReleaseAt(point);
    }
    // Clicks, then runs frames of 16 ms for the given time so that an animation started by the
    // click ends.
    void ClickAndWait(const CPoint2i& point, s32 ms)
    {
        ClickAt(point);
        Frames(ms / 16 + 1, 16);
    }

    // The rig's clips and a test's own, loaded together (the clip manager holds one image).
    void LoadClipsWith(const char* clips)
    {
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(kRigClips, std::strlen(kRigClips)));
        ASSERT_TRUE(builder.AddXml(clips, std::strlen(clips)));
        m_ClipImage = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(m_ClipImage.data(),
                                                                        static_cast<u32>(m_ClipImage.size())));
    }
    // Sounds recorded by name (their files are named after them), each lasting `seconds`.
    void DeclareNamedSounds(const std::vector<const char*>& sounds, double seconds = 0.0)
    {
        std::string body;
        std::vector<std::string> files;
        for (const char* sound : sounds)
        {
            body += std::string("<sound id=\"") + sound + "\" file=\"" + sound + ".ogg\"/>";
            files.push_back(std::string(sound) + ".ogg");
            if (seconds > 0.0)
                Pool.m_Durations[files.back()] = seconds;
        }
        DeclareSounds(body, files);
    }

    // A scene point of the top miniscene (or the main view) in screen coordinates.
    CPoint2i ToScreen(const char* scene, const CPoint2i& point)
    {
        qe::CSceneView* view = game::CHud::GetTopView(&Window->GetSceneStack());
        if (!view || !view->GetScene() || std::strcmp(view->GetScene()->GetName().GetText(), scene) != 0)
            return point;
        const CVector2 screen =
            view->SceneToView(CVector2(static_cast<float>(point.X), static_cast<float>(point.Y)));
        return CPoint2i(static_cast<s32>(screen.X + 0.5f), static_cast<s32>(screen.Y + 0.5f));
    }

    // Names of the sounds started since the last call (their files are named after them).
    std::vector<std::string> Played()
    {
        std::vector<std::string> names;
        for (size_t i = m_SeenVoices; i < Pool.m_Voices.size(); ++i)
        {
            std::string file = Pool.m_Voices[i]->m_OpenedFile;
            const size_t slash = file.find_last_of('/');
            if (slash != std::string::npos)
                file = file.substr(slash + 1);
            const size_t dot = file.rfind(".ogg");
            names.push_back(dot == std::string::npos ? file : file.substr(0, dot));
        }
        m_SeenVoices = Pool.m_Voices.size();
        return names;
    }
    size_t CountPlayed(const std::vector<std::string>& names, const char* name)
    {
        return static_cast<size_t>(std::count(names.begin(), names.end(), std::string(name)));
    }

    // The first live minigame of that class.
    template <typename T> T* LiveOf()
    {
        for (s32 i = 0; i < Host().GetLiveCount(); ++i)
            if (T* minigame = dynamic_cast<T*>(Host().GetLive(i)))
                return minigame;
        return nullptr;
    }
    game::CHud& Hud() { return Window->GetHud(); }
    // Lets the active puzzle's hint button charge (frames of 100 ms), then presses the middle of
    // its press area through the dispatcher, with the HUD hint shown over that corner.
    void PressChargedHintButton(game::MinigameFullScreenSteps& steps)
    {
        game::CMinigameHintButton* hint = steps.GetHintButton();
        ASSERT_NE(hint, nullptr);
        for (s32 i = 0; i < 1000 && !hint->IsReady(); ++i)
            Frame(100);
        ASSERT_TRUE(hint->IsReady());
        ASSERT_TRUE(Hud().GetHint().IsVisible());
        const CIntRect& area = hint->GetPressArea();
        ClickAt(CPoint2i(area.X + area.Width / 2, area.Y + area.Height / 2));
        Frames(3, 16);
    }
    // The minigame block of that guid in a scene ("mg_" + guid is its id).
    qe::scripts::CMinigameBlock* BlockOf(const char* scene, const std::string& guid)
    {
        qe::CScene* s = Scene(scene);
        if (!s)
            return nullptr;
        const std::string id = "mg_" + guid;
        for (u32 i = 0; i < s->GetBlockCount(); ++i)
            if (auto* block = dynamic_cast<qe::scripts::CMinigameBlock*>(s->GetBlocks()[i]))
                if (id == block->GetId())
                    return block;
        return nullptr;
    }

private:
    std::vector<u8> m_ClipImage;
    lv::core::CFileSystem m_Files{""};
    lv::core::CSettings m_Gui;
    size_t m_SeenVoices = 0;
};

// An image object of the opaque 40 x 40 "solid_tile" centred at a scene point.
inline std::string SolidImage(const std::string& id, const std::string& guid, CPoint2i centre)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"solid_tile\" offset=\"" +
           std::to_string(centre.X) + " " + std::to_string(centre.Y) + "\" size=\"40 40\"/>";
}

// Makes "solid_tile" opaque to image hit tests: its pixel copy filled, as nothing draws it.
inline void MakeSolidTileOpaque()
{
    lv::graphics::CImageHandle* image = lv::graphics::CTextureManager::Instance().GetImage("solid_tile");
    ASSERT_NE(image, nullptr);
    image->EnsurePixelCopy();
    for (u32 y = 0; y < 40; ++y)
        for (u32 x = 0; x < 40; ++x)
        {
            u32* pixel = image->GetPixelAddress(x, y, -1);
            ASSERT_NE(pixel, nullptr);
            *pixel = 0xFF4080FFu;
        }
}

// A quest of the hall (start) and the room "puzzle_room" (1366 x 768, scene units are screen
// pixels) with a puzzle's objects and blocks.
inline std::string PuzzleRoomQuestXml(const std::string& objects, const std::string& scripts)
{
    return R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_room" guid="14" size="1366 768" work_area="0 0 1366 768"/>
</quest></Structure>
<scene_content guid="11"><objects></objects><scripts></scripts></scene_content>
<scene_content guid="14"><objects>)" +
           objects + "</objects><scripts>" + scripts + "</scripts></scene_content></quest_data>";
}

} // namespace minigamerig
