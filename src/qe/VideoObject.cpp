/*
 * Shows a video as a scene object. InitFromRecord reads placement, colour and flags from the
 * record's payload. Play builds a player from the file names stored in that payload, and Update,
 * Draw and HitTest work only while that player exists. The kAutoPlay bit in m_VideoFlags is the
 * shared state: scene entry starts playback from it, and Save and Load persist only that bit.
 * Looping is read from the payload each time rather than kept in the flags.
 */
#include "qe/VideoObject.h"

#include "core/Matrix3.h"
#include "graphics/Renderer.h"
#include "graphics/Video.h"
#include "graphics/VideoFactory.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/RecordFields.h"

#include <cmath>
#include <cstring>

namespace qe {

namespace {

// The text of a checked name record, which is terminated; characters need no alignment.
const char* NameText(const u8* p)
{
    return reinterpret_cast<const char*>(p + 8);
}

} // namespace

// The copy takes the other's settings and payload but not its player, so it plays nothing until
// Play runs on it.
CVideoObject::CVideoObject(const CVideoObject& other)
    : CSceneObject(other), m_VideoFlags(other.m_VideoFlags), m_Payload(other.m_Payload), m_Position(other.m_Position),
      m_Size(other.m_Size), m_Angle(other.m_Angle), m_Color(other.m_Color)
{
}

CVideoObject::~CVideoObject()
{
    Release();
}

void CVideoObject::InitFromRecord(const u8* record)
{
    SetRecord(record);
    // A null record is stored but leaves every field from an earlier record as it was.
    if (!record)
        return;
    m_Payload = GetPayloadOf(record);
    const u8* p = m_Payload;
    m_Color = ReadRecordColor(p + 192);
    m_Position = CVector2(ReadRecordFloat(p + 200), ReadRecordFloat(p + 204));
    m_Size = CVector2(ReadRecordFloat(p + 208), ReadRecordFloat(p + 212));
    m_Angle = ReadRecordFloat(p + 220);
    m_VideoFlags = 0;
    // A non-empty second name at payload offset 96 selects the translucent player, and Play then
    // passes both names to it.
    if (NameText(p + 96)[0])
        m_VideoFlags |= kTranslucent;
    if (p[216])
        m_VideoFlags |= kAutoPlay;
    if (p[224])
        m_VideoFlags |= kFlipH;
    if (p[225])
        m_VideoFlags |= kFlipV;
    MarkSaveChanged();
}

bool CVideoObject::IsLooped() const
{
    // False while no payload is set; the loop byte is read on every call, so nothing is cached.
    return m_Payload && m_Payload[217] != 0;
}

void CVideoObject::Release()
{
    delete m_Video;
    m_Video = nullptr;
}

void CVideoObject::Play()
{
    // A looped video is marked as auto-playing, so scene entry restarts it and Save records it as
    // playing.
    if (IsLooped())
    {
        m_VideoFlags |= kAutoPlay;
        MarkSaveChanged();
    }
    // The old player is freed first, so a repeated Play replaces the running player.
    Release();
    if (!m_Payload)
        return;
    bool ok = false;
    lv::graphics::CVideo* video = (m_VideoFlags & kTranslucent)
                                      ? lv::graphics::CreateTranslucentVideo(NameText(m_Payload), NameText(m_Payload + 96), &ok)
                                      : lv::graphics::CreateOpaqueVideo(NameText(m_Payload), &ok);
    // The factories hand back an unopened player on failure (after their own report).
    if (!ok)
    {
        delete video;
        return;
    }
    m_Video = video;
    m_Video->SetLooping(IsLooped());
}

void CVideoObject::Stop()
{
    // Clearing kAutoPlay keeps scene entry and a later Load from starting it again.
    m_VideoFlags &= static_cast<u16>(~kAutoPlay);
    MarkSaveChanged();
    Release();
}

s64 CVideoObject::GetLength() const
{
    return m_Video ? m_Video->GetDuration() : 0;
}

u32 CVideoObject::GetPlayPosition() const
{
    return m_Video ? m_Video->GetPosition() : 0;
}

void CVideoObject::OnSceneEnter()
{
    if (m_VideoFlags & kAutoPlay)
        Play();
}

void CVideoObject::OnSceneLeave()
{
    // Leaving always frees the player; a looped video keeps kAutoPlay and restarts on the next
    // entry, while a one-shot video forgets it.
    Release();
    if (!IsLooped())
    {
        m_VideoFlags &= static_cast<u16>(~kAutoPlay);
        MarkSaveChanged();
    }
}

void CVideoObject::Update()
{
    if (!m_Video)
        return;
    // A one-shot video ends once its position reaches its duration; freeing the player makes Draw
    // and HitTest do nothing from then on. The unsigned position is widened to s64 so it compares
    // with the signed duration.
    if (!IsLooped() && static_cast<s64>(m_Video->GetPosition()) >= m_Video->GetDuration())
    {
        Release();
        return;
    }
    m_Video->Update();
}

void CVideoObject::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Video)
        return;
    const bool mirrored = (m_VideoFlags & (kFlipH | kFlipV)) != 0;
    // The common case is drawn without matrices, centred on the position: position (100, 50) with
    // size (40, 20) draws at (80, 40), 40 by 20.
    if (!mirrored && (m_Angle == 0.0f || std::fabs(m_Angle) < 0.008726389f))
    {
        m_Video->Draw(renderer, m_Position.X - m_Size.X / 2, m_Position.Y - m_Size.Y / 2, m_Size.X, m_Size.Y, m_Color);
        return;
    }
    // The steps are applied in this order: shift by half the size so the centre sits at the
    // origin, flip with a -1 scale, rotate, then move to the position. The running result
    // alternates between transform and product and ends in product.
    CMatrix3 transform, step, product;
    CMatrix3::MakeTranslation(transform, -m_Size.X / 2, -m_Size.Y / 2);
    CMatrix3::MakeScale(step, (m_VideoFlags & kFlipH) ? -1.0f : 1.0f, (m_VideoFlags & kFlipV) ? -1.0f : 1.0f);
    transform.Multiply(product, step);
    CMatrix3::MakeRotation(step, m_Angle);
    product.Multiply(transform, step);
    CMatrix3::MakeTranslation(step, m_Position.X, m_Position.Y);
    transform.Multiply(product, step);
    // Push and Pop keep this object's transform out of later draws.
    renderer.PushTransform();
    renderer.MultiplyTransform(product);
    m_Video->Draw(renderer, 0, 0, m_Size.X, m_Size.Y, m_Color);
    renderer.PopTransform();
}

bool CVideoObject::HitTest(const CVector2& point)
{
    if (!m_Video)
        return false;
    // The point is truncated toward zero to whole units before the test, so (10.7, -3.2) becomes
    // (10, -3).
    const CVector2 p(static_cast<float>(static_cast<s32>(point.X)), static_cast<float>(static_cast<s32>(point.Y)));
    CVector2 local;
    // The local point is discarded; only whether the point falls inside, given the video's own
    // pixel width and height, is returned.
    return GetLocalPoint(p, m_Position, m_Size, m_Angle, static_cast<s32>(m_Video->GetWidth()),
                         static_cast<s32>(m_Video->GetHeight()), local);
}

void CVideoObject::Save(CBinaryWriter& writer)
{
    // Apart from the base data, only whether the video is playing is stored.
    SaveBase(writer, (m_VideoFlags & kAutoPlay) ? kPlayingBit : 0);
}

bool CVideoObject::Load(CBinaryReader& reader)
{
    u32 stored = 0;
    if (!LoadBase(reader, stored))
        return false;
    // Both branches assign the bit, so a video that was stopped when saved stays stopped after
    // loading, whatever the record said.
    if (stored & kPlayingBit)
        m_VideoFlags |= kAutoPlay;
    else
        m_VideoFlags &= static_cast<u16>(~kAutoPlay);
    MarkSaveChanged();
    return true;
}

} // namespace qe
