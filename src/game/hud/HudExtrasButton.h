#pragma once
// The small button at the bottom left that opens the extras over the game. This first cut
// holds the container's method set and its (empty) piece of the saved game; the button itself
// joins later.
#include "core/Types.h"
#include "core/Vector2.h"

namespace lv::graphics {
class CRenderer;
}

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace game {

class CHudExtrasButton
{
public:
    CHudExtrasButton() = default;
    CHudExtrasButton(const CHudExtrasButton&) = delete;
    CHudExtrasButton& operator=(const CHudExtrasButton&) = delete;

    void Update() {}
    void Draw(lv::graphics::CRenderer&) {}
    bool OnClick(const CVector2&) { return false; }
    bool OnMouseMove(const CVector2&) { return false; }
    void SetAlpha(u16) {}
    void Layout() {}

    // The button writes nothing into the saved game.
    s32 GetSaveSize() const { return 0; }
    void Save(qe::CBinaryWriter&) {}
    bool Load(qe::CBinaryReader&) { return true; }
    u32 GetMaxSaveSize() const { return 0; }
};

} // namespace game
