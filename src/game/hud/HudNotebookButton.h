#pragma once
// The notepad's button in the bottom-left corner; it tells the player about new notes. This
// first cut keeps the news flag and its piece of the saved game; its looks and the opening of
// the notepad join later.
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

class CHudNotebookButton
{
public:
    CHudNotebookButton() = default;
    CHudNotebookButton(const CHudNotebookButton&) = delete;
    CHudNotebookButton& operator=(const CHudNotebookButton&) = delete;

    void SetNews(bool news) { m_News = news; }
    bool HasNews() const { return m_News; }
    void ReloadSkin() {}

    void Update() {}
    void Draw(lv::graphics::CRenderer&) {}
    bool OnClick(const CVector2&) { return false; }
    bool OnMouseMove(const CVector2&) { return false; }
    void SetAlpha(u16) {}

    s32 GetSaveSize() const { return 4; }
    void Save(qe::CBinaryWriter& writer);
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return 4; }

private:
    bool m_News = false;
};

} // namespace game
