#pragma once
// The more-games picture's link table: up to twenty regions of the dialog, each with the target
// it opens, and the link the player pressed last.
#include "core/FloatRect.h"
#include "core/Point2i.h"
#include "core/Types.h"

namespace game {

class CCrossPromotionLinks
{
public:
    static constexpr s32 kMaxLinks = 20;

    CCrossPromotionLinks() = default;

    // Empties the table: no links, none selected.
    void Clear();
    // False when the table is full.
    bool Add(const CFloatRect& region, WStringView target);

    // The first link in table order whose region holds the point (x <= px < x + width and
    // y <= py < y + height) becomes the selected one and its target is returned; with none the
    // selection is cleared and the result is empty.
    WString FindLinkAt(const CPoint2i& point);

    s32 GetCount() const { return m_Count; }
    s32 GetSelected() const { return m_Selected; }
    void SetSelected(s32 selected) { m_Selected = selected; }
    // The selected link's target; empty with none selected.
    WString GetSelectedTarget() const;
    const CFloatRect& GetRegion(s32 index) const { return m_Regions[index]; }
    const WString& GetTarget(s32 index) const { return m_Targets[index]; }

private:
    CFloatRect m_Regions[kMaxLinks];
    WString m_Targets[kMaxLinks];
    s32 m_Count = 0;
    s32 m_Selected = -1;
};

} // namespace game
