/*
 * Holds the dialog's press regions and their targets in two parallel fixed arrays. Add fills slots
 * in order, FindLinkAt hit-tests a point and records the slot it found, and GetSelectedTarget
 * reads that slot back later.
 */
#include "game/frontend/CrossPromotionLinks.h"

namespace game {

void CCrossPromotionLinks::Clear()
{
    for (s32 i = 0; i < kMaxLinks; ++i) {
        m_Regions[i] = CFloatRect();
        m_Targets[i].clear();
    }
    m_Count = 0;
    m_Selected = -1;
}

bool CCrossPromotionLinks::Add(const CFloatRect& region, WStringView target)
{
    if (m_Count >= kMaxLinks)
        return false;
    m_Regions[m_Count] = region;
    m_Targets[m_Count] = WString(target);
    ++m_Count;
    return true;
}

WString CCrossPromotionLinks::FindLinkAt(const CPoint2i& point)
{
    const float px = static_cast<float>(point.X);
    const float py = static_cast<float>(point.Y);
    for (s32 i = 0; i < m_Count; ++i) {
        const CFloatRect& r = m_Regions[i];
        // The bounds are half-open: with x 10 and width 100, px 110 misses.
        if (r.X <= px && px < r.X + r.Width && r.Y <= py && py < r.Y + r.Height) {
            m_Selected = i;
            return m_Targets[i];
        }
    }
    m_Selected = -1;
    return WString();
}

WString CCrossPromotionLinks::GetSelectedTarget() const
{
    // Because of the range check, a value set through SetSelected past the count gives an empty
    // target.
    return m_Selected >= 0 && m_Selected < m_Count ? m_Targets[m_Selected] : WString();
}

} // namespace game
