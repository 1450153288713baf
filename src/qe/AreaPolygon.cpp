#include "qe/AreaPolygon.h"

#include "core/Geometry.h"
#include "qe/RecordFields.h"

#include <algorithm>
#include <cmath>

namespace qe {

s32 CAreaPolygon::GetPointCount() const
{
    if (!m_Payload)
        return 0;
    const u8* p = m_Payload + 20;
    const s32 count = static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) |
                                       (static_cast<u32>(p[2]) << 16) | (static_cast<u32>(p[3]) << 24));
    return count > 0 ? count : 0;
}

CVector2 CAreaPolygon::GetPoint(s32 index) const
{
    // Pairs of little-endian floats, read field by field: the image may sit at any address.
    return ReadRecordVector(m_Payload + kPayloadHeaderSize + 8 * static_cast<size_t>(index));
}

bool CAreaPolygon::Contains(const CVector2& point) const
{
    const s32 count = GetPointCount();
    if (count < 3)
        return false;
    // Whole pixels, cut toward zero in floating point: a point from a damaged image or far off
    // the screen need not fit an int.
    const CVector2 p(std::trunc(point.X), std::trunc(point.Y));
    const CVector2 from(p.X - 10000.0f, p.Y);
    const CVector2 to(p.X + 10000.0f, p.Y);
    s32 left = 0;
    s32 right = 0;
    CVector2 prev = GetPoint(count - 1);
    for (s32 i = 0; i < count; ++i)
    {
        const CVector2 cur = GetPoint(i);
        const CVector2 next = GetPoint((i + 1) % count);
        if (cur.Y == p.Y && next.Y == p.Y)
        {
            prev = cur;
            continue;
        }
        CVector2 x(0, 0);
        const bool crosses = SegmentIntersection(from, to, cur, next, x);
        bool counts = crosses && x.Y != next.Y && x.Y != cur.Y;
        // Through a vertex: counts once, only when its neighbours lie on opposite sides.
        if (!counts && x.Y == cur.Y)
            counts = (next.Y - x.Y) * (prev.Y - x.Y) < 0;
        if (counts)
        {
            if (x.X == p.X)
                return true;
            if (x.X < p.X)
                ++left;
            else
                ++right;
        }
        prev = cur;
    }
    return (left & 1) && (right & 1);
}

CVector2 CAreaPolygon::GetCentre() const
{
    const s32 count = GetPointCount();
    if (!count)
        return {};
    double x = 0, y = 0;
    for (s32 i = 0; i < count; ++i)
    {
        const CVector2 point = GetPoint(i);
        x += point.X;
        y += point.Y;
    }
    return CVector2(static_cast<float>(x / count), static_cast<float>(y / count));
}

CVector2 CAreaPolygon::GetExtent() const
{
    const s32 count = GetPointCount();
    if (!count)
        return {};
    const CVector2 first = GetPoint(0);
    float minX = first.X, maxX = minX, minY = first.Y, maxY = minY;
    for (s32 i = 1; i < count; ++i)
    {
        const CVector2 point = GetPoint(i);
        minX = std::min(minX, point.X);
        maxX = std::max(maxX, point.X);
        minY = std::min(minY, point.Y);
        maxY = std::max(maxY, point.Y);
    }
    return CVector2(maxX - minX, maxY - minY);
}

} // namespace qe
