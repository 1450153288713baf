#pragma once
// The look a game's code gives a scene's pictures that their saved state leaves out: where each
// image and clip stands, its size, turn, tint and mirroring, and the frame a clip holds with the
// parts of it shown. A puzzle lays its board out so; the minigame host keeps a solved puzzle's
// board in the saved game with it, so that a game continued while the board is still on screen
// shows it as the game played on does. Areas and films have no look of their own; a group's
// children each have theirs.
#include "core/Types.h"

namespace qe {
class CBinaryReader;
class CBinaryWriter;
class CScene;
} // namespace qe

namespace game {

class CSceneLook
{
public:
    // The bytes Save writes for the scene.
    static s32 GetSize(const qe::CScene& scene);
    // An int32 count of pictures, then each picture's look.
    static void Save(const qe::CScene& scene, qe::CBinaryWriter& writer);
    // Gives the scene's pictures the look read; false (and the reader's error set, or a picture
    // left half done) when the bytes do not fit the scene: another picture, another kind, a count
    // beyond the scene's, a value out of range.
    static bool Load(qe::CScene& scene, qe::CBinaryReader& reader);
};

} // namespace game
