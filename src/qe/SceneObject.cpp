/*
 * Implements what all scene objects share. Every change to the saved flag word or depth goes
 * through SetFlags or SetDepth, which bump the owning scene's save mark. SetRecord caches the
 * name, guid and initial flags from the object's record. Typed child lookups fall back to the
 * scene's placeholders. GetLocalPoint maps a scene point into content pixels for hit tests. The
 * saved state is 12 bytes: the guid, then the flag word with any extra bits.
 */
#include "qe/SceneObject.h"

#include "graphics/Renderer.h"
#include "qe/AreaObject.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/PlaceholderSet.h"
#include "qe/RecordFields.h"
#include "qe/Scene.h"
#include "qe/VideoObject.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace qe {

CSceneObject::CSceneObject(CScene* scene) : m_Scene(scene) {}

void CSceneObject::SetFlags(u16 flags)
{
    // Writing the same flags leaves the save mark alone, so idle writes do not force the scene's
    // bytes to be rebuilt.
    if (flags == m_Flags)
        return;
    m_Flags = flags;
    MarkSaveChanged();
}

void CSceneObject::SetDepth(float depth)
{
    // Compared by bit pattern, since that is what is saved: -0.0 after 0.0 counts as a change,
    // while the same NaN bits do not.
    if (std::bit_cast<u32>(depth) == std::bit_cast<u32>(m_Depth))
        return;
    m_Depth = depth;
    MarkSaveChanged();
}

void CSceneObject::MarkSaveChanged() const
{
    // An object with no scene has no mark to bump.
    if (m_Scene)
        m_Scene->MarkSaveChanged();
}

const CFixedString& CSceneObject::GetName() const
{
    return m_Name;
}

const char* CSceneObject::GetHintText() const
{
    if (!m_Record)
        return "";
    // Bytes 208 and 209 hold the hint length, low byte first, so 0x05, 0x00 gives 5. The text
    // follows the 216-byte header, as GetPayloadOf also assumes.
    const u16 size = static_cast<u16>(m_Record[208] | (m_Record[209] << 8));
    return size ? reinterpret_cast<const char*>(m_Record + kRecordHeaderSize) : nullptr;
}

void CSceneObject::SetRecord(const u8* record)
{
    m_Record = record;
    // The record's first 96 bytes are a name record, checked by the loader before any object is
    // built on it; kept as a copy since the record may sit at any address.
    m_Name = record ? ReadRecordName(record) : CFixedString();
    // The guid is stored as two 32-bit halves, low at 200 and high at 204: a low half of 0x10 and
    // a high half of 0x2 give 0x200000010.
    m_Guid = record ? static_cast<u64>(lv::core::ReadU32(record + 200)) |
                          (static_cast<u64>(lv::core::ReadU32(record + 204)) << 32)
                    : 0;
    // Clearing the record resets the name and guid but keeps the current flags.
    if (record)
        m_Flags = static_cast<u16>(lv::core::ReadU32(record + 192));
    // Marked unconditionally, because the guid and flags that Save writes may both have changed.
    MarkSaveChanged();
}

void CSceneObject::GetPath(CFixedString& path) const
{
    path.Clear();
    // Without a scene the path is "/" followed by the name.
    if (m_Scene)
        path = m_Scene->GetName();
    path.Append("/");
    path.AppendFixed(GetName());
}

void CSceneObject::Render(lv::graphics::CRenderer& renderer)
{
    renderer.PushColor();
    // The override applies to any value above -1. For example, 0.5 gives alpha 127, because the
    // cast truncates 127.5, and that alpha is modulated into the current colour.
    if (m_Opacity > -1.0f)
    {
        const CColor fade = CColor::CColorArgb(static_cast<s32>(255.0f * m_Opacity), 255, 255, 255);
        CColor colour;
        renderer.GetColor().Modulated(colour, fade);
        renderer.SetColor(colour);
    }
    Draw(renderer);
    // Popping restores the colour pushed above, so the fade does not carry over to later draws.
    renderer.PopColor();
}

bool CSceneObject::NamesEqual(const CFixedString& a, const CFixedString& b)
{
    // A truncated name never equals anything, not even an identical truncated name. Differing
    // lengths fail early.
    if (a.GetLength() != b.GetLength() || a.IsTruncated() || b.IsTruncated())
        return false;
    const auto hashOf = [](const CFixedString& name) {
        const u16 cached = name.GetCachedHash();
        return cached ? cached : FixedStringHash(name.GetText(), name.GetLength());
    };
    // Unequal hashes reject most mismatches before the text comparison.
    if (hashOf(a) != hashOf(b))
        return false;
    return FixedStringCompareText(a.GetText(), b.GetText()) == 0;
}

CSceneObject* CSceneObject::FindChild(const CFixedString&) const
{
    // A base object has no children, so its typed lookups always return the placeholder.
    return nullptr;
}

CSceneObject* CSceneObject::FindChildOfType(const CFixedString& name, s32 type, const char* typeText, bool report,
                                            bool& found) const
{
    CSceneObject* child = FindChild(name);
    // A child of the wrong type is treated the same as an absent one.
    found = child && child->GetType() == type;
    if (found)
        return child;
    if (report)
        ReportObjectNotFound(name, typeText, m_Scene);
    // The placeholder comes from the set belonging to this object's scene.
    return CPlaceholderSet::For(m_Scene).Get(type);
}

CImageObject* CSceneObject::FindChildImage(const CFixedString& name) const
{
    bool found;
    return static_cast<CImageObject*>(FindChildOfType(name, kTypeImage, "Image", true, found));
}

CClipObject* CSceneObject::FindChildClip(const CFixedString& name) const
{
    bool found;
    return static_cast<CClipObject*>(FindChildOfType(name, kTypeClip, "Clip", true, found));
}

CVideoObject* CSceneObject::FindChildVideo(const CFixedString& name) const
{
    bool found;
    return static_cast<CVideoObject*>(FindChildOfType(name, kTypeVideo, "Video", true, found));
}

CAreaObject* CSceneObject::FindChildArea(const CFixedString& name) const
{
    bool found;
    return static_cast<CAreaObject*>(FindChildOfType(name, kTypeArea, "Area", true, found));
}

bool CSceneObject::TryFindChildImage(const CFixedString& name, CImageObject*& object) const
{
    bool found;
    // The placeholder is assigned even on failure, so the out pointer is always set.
    object = static_cast<CImageObject*>(FindChildOfType(name, kTypeImage, "Image", false, found));
    return found;
}

bool CSceneObject::TryFindChildClip(const CFixedString& name, CClipObject*& object) const
{
    bool found;
    object = static_cast<CClipObject*>(FindChildOfType(name, kTypeClip, "Clip", false, found));
    return found;
}

bool CSceneObject::TryFindChildVideo(const CFixedString& name, CVideoObject*& object) const
{
    bool found;
    object = static_cast<CVideoObject*>(FindChildOfType(name, kTypeVideo, "Video", false, found));
    return found;
}

bool CSceneObject::TryFindChildArea(const CFixedString& name, CAreaObject*& object) const
{
    bool found;
    object = static_cast<CAreaObject*>(FindChildOfType(name, kTypeArea, "Area", false, found));
    return found;
}

bool CSceneObject::OnClick(const CVector2&)
{
    return false;
}

void CSceneObject::SaveBase(CBinaryWriter& writer, u32 extraBits) const
{
    // When Claim gives null, nothing is written for this object.
    if (u8* at = writer.Claim(kStateSize))
    {
        CBinaryWriter::Store64(at, m_Guid);
        // The flag word fills only the low 16 bits, so extra bits placed above them stay apart
        // from it.
        CBinaryWriter::Store32(at + 8, m_Flags | extraBits);
    }
}

bool CSceneObject::LoadBase(CBinaryReader& reader, u32& stored)
{
    const u64 guid = static_cast<u64>(reader.ReadInt64());
    const u32 flags = static_cast<u32>(reader.ReadInt32());
    // Both fields are read before the check, so the reader has moved past all 12 bytes even when
    // the guid does not match.
    if (reader.HasError() || guid != GetGuid())
        return false;
    stored = flags;
    // Only the low 16 bits become flags, and SetFlags bumps the mark only if they differ.
    SetFlags(static_cast<u16>(flags));
    return true;
}

void CSceneObject::Save(CBinaryWriter& writer)
{
    SaveBase(writer, 0);
}

bool CSceneObject::Load(CBinaryReader& reader)
{
    u32 stored = 0;
    return LoadBase(reader, stored);
}

bool CSceneObject::GetLocalPoint(const CVector2& point, const CVector2& position, const CVector2& size, float angle,
                                 s32 w, s32 h, CVector2& local)
{
    // Without extent the scale below would divide by zero.
    if (w <= 0 || h <= 0 || !(size.X != 0.0f) || !(size.Y != 0.0f))
        return false;
    // For example, a centre of (100,100), size (50,20), angle 0, w=100, h=40 and point (110,95)
    // give (10,-5). The corner shift gives (35,5), and the 2x scale gives (70,10), which is
    // inside.
    float x = point.X - position.X;
    float y = point.Y - position.Y;
    // Turns of up to half a degree count as none.
    if (angle != 0.0f && std::fabs(angle) > 0.008726389f)
    {
        // Rotating by the negative angle undoes the object's turn about its centre.
        const float c = std::cos(-angle);
        const float s = std::sin(-angle);
        const float rx = x * c - y * s;
        const float ry = x * s + y * c;
        x = rx;
        y = ry;
    }
    // Moves the origin from the centre to the top-left of the object's box.
    x += size.X / 2;
    y += size.Y / 2;
    // Scaling is skipped when the truncated size already equals the content size in pixels.
    if (w != static_cast<s32>(size.X) || h != static_cast<s32>(size.Y))
    {
        x = static_cast<float>(w) / size.X * x;
        y = static_cast<float>(h) / size.Y * y;
    }
    // The negated comparisons also reject NaN coordinates.
    if (!(x >= 0.0f) || !(y >= 0.0f) || x >= static_cast<float>(w) || y >= static_cast<float>(h))
        return false;
    local = CVector2(x, y);
    return true;
}

} // namespace qe
