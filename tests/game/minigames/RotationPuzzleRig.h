#pragma once
// The rotation puzzles' tests: the minigame rig over a quest of the hall (start) and one location
// "puzzle_room" (scene units are screen units there) holding a puzzle's objects and its block.
#include "MinigameRig.h"

#include "graphics/ImageHandle.h"
#include "graphics/TextureManager.h"

#include <functional>
#include <map>
#include <queue>
#include <string>
#include <vector>

namespace rotationrig {

// An image object drawn with the rig's opaque button image, so its own hit test answers.
inline std::string Image(const std::string& id, const std::string& guid, CPoint2i centre, s32 w, s32 h)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" color=\"-1\" image_id=\"windows_button_minigame\" offset=\"" +
           std::to_string(centre.X) + " " + std::to_string(centre.Y) + "\" size=\"" + std::to_string(w) + " " +
           std::to_string(h) + "\"/>";
}

// A shortest list of moves (0 .. moveCount - 1) from the start to a state `accept` takes, found
// breadth first over the puzzle's own move rule `apply`; empty when none is reachable.
template <typename S>
std::vector<s32> ShortestMoves(const S& start, s32 moveCount, const std::function<S(const S&, s32)>& apply,
                               const std::function<bool(const S&)>& accept)
{
    std::map<S, std::pair<S, s32>> from;
    std::queue<S> open;
    from[start] = {start, -1};
    open.push(start);
    while (!open.empty())
    {
        const S state = open.front();
        open.pop();
        if (accept(state))
        {
            std::vector<s32> moves;
            for (S at = state; at != start; at = from[at].first)
                moves.insert(moves.begin(), from[at].second);
            return moves;
        }
        for (s32 move = 0; move < moveCount; ++move)
        {
            const S next = apply(state, move);
            if (from.emplace(next, std::make_pair(state, move)).second)
                open.push(next);
        }
    }
    return {};
}

class RotationPuzzleRig : public minigamerig::MinigameRig
{
protected:
    // The room with those objects and that block, opened as the game opens a location.
    void OpenRoom(const std::string& objects, const std::string& block)
    {
        StartQuestXml(R"(<?xml version="1.0"?><quest_data><Structure><quest id="q0">
<scene id="hall" guid="11" flags="1" size="1366 768" work_area="0 0 1366 768"/>
<scene id="puzzle_room" guid="12" size="1366 768" work_area="0 0 1366 768"/>
</quest></Structure>
<scene_content guid="11"><objects/><scripts/></scene_content>
<scene_content guid="12"><objects>)" +
                      objects + "<image id=\"say_target\" guid=\"t1\" image_id=\"lamp\" offset=\"1300 60\" size=\"10 10\"/>" +
                      "</objects><scripts>" + block + "</scripts></scene_content></quest_data>");
        OpenPuzzleScene("puzzle_room");
        // The image's pixel copy, which the objects' hit test reads, opaque all over.
        lv::graphics::CImageHandle* image = lv::graphics::CTextureManager::Instance().GetImage("windows_button_minigame");
        ASSERT_NE(image, nullptr);
        image->EnsurePixelCopy();
        for (u32 y = 0; y < static_cast<u32>(image->GetHeight()); ++y)
            for (u32 x = 0; x < static_cast<u32>(image->GetWidth()); ++x)
                if (u32* pixel = image->GetPixelAddress(x, y, -1))
                    *pixel = 0xFF000000u;
    }
    // Frames of 16 ms until `ms` have passed.
    void Wait(s32 ms) { Frames(ms / 16 + 1, 16); }
    // The block of the room is done, the completion sound played once, the HUD given back.
    void ExpectCompleted(const std::vector<std::string>& played)
    {
        EXPECT_EQ(CountPlayed(played, "gui_mini_game_completed"), 1u);
        EXPECT_TRUE(BlockOf("puzzle_room", "m1")->IsDone());
        EXPECT_TRUE(Hud().GetHint().IsVisible());
        EXPECT_NE(Hud().GetMode(), game::CHud::kModeMinigame);
    }
    // The rig's clips and a test's own, loaded together (a load replaces the clips before it).
    void LoadClipsWithRigs(const std::string& xml)
    {
        lv::misc::anim::CClipsBuilder builder;
        ASSERT_TRUE(builder.AddXml(minigamerig::kRigClips, std::strlen(minigamerig::kRigClips)));
        ASSERT_TRUE(builder.AddXml(xml.data(), xml.size()));
        m_Clips = builder.Build();
        ASSERT_TRUE(lv::misc::anim::CClipManager::Instance().LoadImage(m_Clips.data(), static_cast<u32>(m_Clips.size())));
    }

private:
    std::vector<u8> m_Clips;
};

} // namespace rotationrig
