/*
 * Writes, and reads back onto a live scene, the look of every image and clip: placement, size,
 * angle, tint, mirroring, and for clips the flags plus each part's frame time, state and
 * visibility. Groups are flattened into their children in scene order. GetSize must add up exactly
 * what Save writes: one count, then per picture a fixed block and an image or clip tail. Load
 * matches each record to a picture by guid and type and checks each value's range before applying
 * it. Records are applied one by one, so a failure partway leaves the earlier pictures already
 * changed.
 */
#include "game/play/SceneLook.h"

#include "anim/Clip.h"
#include "anim/ClipObject.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ClipObject.h"
#include "qe/GroupObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// guid, kind, position, size, turn, tint.
constexpr s32 kPictureSize = 8 + 4 + 5 * 4 + 2 * 4;
// Mirroring.
constexpr s32 kImageExtra = 4;
// Mirroring and the part count, then per part its frame time and its state with its visibility.
constexpr s32 kClipExtra = 4 + 4;
// Per part, one int32 frame time and one int32 holding the state in its low byte and visibility in
// bit 0x100; e.g. a clip with 3 parts takes 40 + 8 + 24 = 72 bytes.
constexpr s32 kPartSize = 4 + 4;
// Far beyond any place or size a scene gives, and still a whole number of pixels when cast.
constexpr float kLargestPlacement = 1.0e9f;

// The scene's images and clips, a group's children in its place, in the scene's order.
void CollectPictures(const std::vector<qe::CSceneObject*>& objects, std::vector<qe::CSceneObject*>& out)
{
    for (qe::CSceneObject* object : objects) {
        if (!object)
            continue;
        switch (object->GetType()) {
        case qe::CSceneObject::kTypeImage:
        case qe::CSceneObject::kTypeClip:
            // Images and clips are the only kinds recorded.
            out.push_back(object);
            break;
        case qe::CSceneObject::kTypeGroup:
            // The group itself gets no record; its children take its place, recursively, at its
            // position in the order.
            CollectPictures(static_cast<qe::CGroupObject*>(object)->GetChildren(), out);
            break;
        // Every other object kind is skipped and has no look here.
        default:
            break;
        }
    }
}

std::vector<qe::CSceneObject*> PicturesOf(const qe::CScene& scene)
{
    std::vector<qe::CSceneObject*> pictures;
    CollectPictures(scene.GetObjects(), pictures);
    return pictures;
}

s32 PartCount(const CClip& clip)
{
    return static_cast<s32>(clip.GetObjectCount());
}

s32 SizeOf(const qe::CSceneObject& picture)
{
    // Anything that is not an image is read as a clip; CollectPictures yields only these two
    // kinds.
    if (picture.GetType() == qe::CSceneObject::kTypeImage)
        return kPictureSize + kImageExtra;
    const CClip& clip = static_cast<const qe::CClipObject&>(picture).GetClip();
    return kPictureSize + kClipExtra + PartCount(clip) * kPartSize;
}

void WriteColor(qe::CBinaryWriter& writer, const CColor& color)
{
    // Each channel goes through u16, so a negative value cannot sign-extend into the upper half;
    // e.g. R = -1 and G = 2 pack to 0x0002FFFF.
    const auto pack = [](s16 low, s16 high) {
        return static_cast<s32>(static_cast<u32>(static_cast<u16>(low)) |
                                (static_cast<u32>(static_cast<u16>(high)) << 16));
    };
    writer.WriteInt32(pack(color.R, color.G));
    writer.WriteInt32(pack(color.B, color.A));
}

CColor ReadColor(qe::CBinaryReader& reader)
{
    const u32 rg = static_cast<u32>(reader.ReadInt32());
    const u32 ba = static_cast<u32>(reader.ReadInt32());
    CColor color;
    // The reverse of the pack in WriteColor, so every s16 channel value round-trips exactly.
    color.R = static_cast<s16>(static_cast<u16>(rg));
    color.G = static_cast<s16>(static_cast<u16>(rg >> 16));
    color.B = static_cast<s16>(static_cast<u16>(ba));
    color.A = static_cast<s16>(static_cast<u16>(ba >> 16));
    return color;
}

bool IsPlacement(float value)
{
    // No number, an infinity and a value past any scene's all fail the one comparison.
    return std::fabs(value) <= kLargestPlacement;
}

void WriteClip(qe::CBinaryWriter& writer, const CClip& clip)
{
    // The clip flags come first, then the part count; ReadClip reads them in the same order.
    writer.WriteInt32(clip.GetFlags());
    writer.WriteInt32(PartCount(clip));
    for (CClipObjectIterator it = clip.GetObjectIterator(); !it.IsAtEnd(); it++) {
        const lv::misc::anim::CClipObject* part = *it;
        // The frame it shows: the clock time its key points were last brought to, which a paused
        // or held clip keeps while its clock may run on.
        writer.WriteInt32(part->GetLastEventTime() < 0 ? -1 : part->GetLastEventTime());
        // A paused, visible part writes StatePaused | 0x100; ReadClip rejects any bit above 0x1FF.
        writer.WriteInt32(static_cast<s32>(part->GetState()) | (part->IsVisible() ? 0x100 : 0));
    }
}

bool ReadClip(qe::CBinaryReader& reader, qe::CClipObject& object)
{
    CClip& clip = object.GetClip();
    const s32 flags = reader.ReadInt32();
    const s32 parts = reader.ReadInt32();
    // The stored part count must equal this clip's count, and the flags are not applied until it
    // has been checked.
    if (reader.HasError() || parts != PartCount(clip))
        return false;
    // The flags are set before the parts are checked, so a later failure leaves them applied.
    clip.SetFlags(flags);
    struct SPart
    {
        s32 time;
        u8 state;
        bool visible;
    };
    std::vector<SPart> read(static_cast<size_t>(parts));
    // The frame is the time of the first part whose time is not -1; e.g. times -1, 120, 80 give
    // 120.
    s32 frame = -1;
    for (SPart& part : read) {
        const s32 time = reader.ReadInt32();
        const s32 state = reader.ReadInt32();
        // A part is refused if its time is below -1, if bits beyond 0x1FF are set, or if its state
        // is past StateStopped.
        if (reader.HasError() || time < -1 || (state & ~0x1FF) != 0 ||
            (state & 0xFF) > lv::misc::anim::CClipObject::StateStopped)
            return false;
        part = SPart{time, static_cast<u8>(state & 0xFF), (state & 0x100) != 0};
        if (frame < 0)
            frame = time;
    }
    // The clock states first, then the frame brought to them all, muted: a sound point on the frame
    // rang when the clip got there.
    const bool muted = clip.IsSoundMuted();
    clip.SetSoundMuted(true);
    CClipObjectIterator it = clip.GetObjectIterator();
    for (const SPart& part : read) {
        // The iterator stays in step with the read parts; their counts were checked equal above.
        lv::misc::anim::CClipObject* target = *it;
        it++;
        // Visibility is set before the playing state.
        target->SetActive(part.visible);
        switch (part.state) {
        case lv::misc::anim::CClipObject::StatePlaying:
            target->Play();
            break;
        case lv::misc::anim::CClipObject::StatePaused:
            target->Pause();
            break;
        // Every state other than playing or paused ends in Stop.
        default:
            target->Stop();
            break;
        }
    }
    // Parts without key points have no frame; a clip of none such has none to bring back.
    clip.SetTime(std::max(frame, 0));
    // The mute setting the clip had before the load is put back.
    clip.SetSoundMuted(muted);
    return true;
}

} // namespace

s32 CSceneLook::GetSize(const qe::CScene& scene)
{
    // The 4 counts the int32 picture count that Save writes first.
    s32 size = 4;
    for (const qe::CSceneObject* picture : PicturesOf(scene))
        size += SizeOf(*picture);
    return size;
}

void CSceneLook::Save(const qe::CScene& scene, qe::CBinaryWriter& writer)
{
    const std::vector<qe::CSceneObject*> pictures = PicturesOf(scene);
    writer.WriteInt32(static_cast<s32>(pictures.size()));
    for (const qe::CSceneObject* picture : pictures) {
        // The guid is stored as its 64-bit pattern; Load casts it back to u64 for the match.
        writer.WriteInt64(static_cast<s64>(picture->GetGuid()));
        writer.WriteInt32(picture->GetType());
        const CVector2 position = picture->GetPosition();
        const CVector2 size = picture->GetSize();
        writer.WriteFloat(position.X);
        writer.WriteFloat(position.Y);
        writer.WriteFloat(size.X);
        writer.WriteFloat(size.Y);
        writer.WriteFloat(picture->GetAngle());
        // Images end with their flip flags; clips end with the WriteClip block; both write their
        // tint first.
        if (picture->GetType() == qe::CSceneObject::kTypeImage) {
            const auto* image = static_cast<const qe::CImageObject*>(picture);
            WriteColor(writer, image->GetColor());
            writer.WriteInt32(image->GetFlipFlags());
        } else {
            const CClip& clip = static_cast<const qe::CClipObject*>(picture)->GetClip();
            WriteColor(writer, clip.GetColor());
            WriteClip(writer, clip);
        }
    }
}

bool CSceneLook::Load(qe::CScene& scene, qe::CBinaryReader& reader)
{
    const std::vector<qe::CSceneObject*> pictures = PicturesOf(scene);
    const s32 count = reader.ReadInt32();
    // The count may be smaller than the scene's picture count; pictures with no record keep their
    // look.
    if (reader.HasError() || count < 0 || count > static_cast<s32>(pictures.size()))
        return false;
    for (s32 i = 0; i < count; ++i) {
        const u64 guid = static_cast<u64>(reader.ReadInt64());
        const s32 type = reader.ReadInt32();
        const float x = reader.ReadFloat(), y = reader.ReadFloat();
        const float w = reader.ReadFloat(), h = reader.ReadFloat();
        const float angle = reader.ReadFloat();
        // The tint is read here for both kinds, because it comes before the kind-specific tail.
        const CColor color = ReadColor(reader);
        if (reader.HasError() || !IsPlacement(x) || !IsPlacement(y) || !IsPlacement(w) || !IsPlacement(h) ||
            !IsPlacement(angle))
            return false;
        qe::CSceneObject* picture = nullptr;
        // A linear search that stops at the first picture with that guid; a guid repeated in the
        // stream is applied again.
        for (qe::CSceneObject* candidate : pictures)
            if (candidate->GetGuid() == guid) {
                picture = candidate;
                break;
            }
        // A record whose guid is not in the scene, or whose type differs, stops the load; the
        // pictures already done stay changed.
        if (!picture || picture->GetType() != type)
            return false;
        picture->SetPosition(CVector2(x, y));
        picture->SetSize(CVector2(w, h));
        picture->SetAngle(angle);
        if (type == qe::CSceneObject::kTypeImage) {
            auto* image = static_cast<qe::CImageObject*>(picture);
            const s32 flip = reader.ReadInt32();
            // Only the horizontal and vertical flip bits may be set.
            if (reader.HasError() || (flip & ~(qe::CImageObject::kFlipH | qe::CImageObject::kFlipV)) != 0)
                return false;
            image->SetColor(color);
            // Both flip bits are cleared and the stored ones added, so mirroring is replaced
            // exactly and other flip flags stay.
            image->RemoveFlipFlags(qe::CImageObject::kFlipH | qe::CImageObject::kFlipV);
            image->AddFlipFlags(static_cast<u8>(flip));
        } else {
            auto* clip = static_cast<qe::CClipObject*>(picture);
            // The tint is applied before the clip block is read, so it stays set even when
            // ReadClip fails.
            clip->SetColor(color);
            if (!ReadClip(reader, *clip))
                return false;
        }
    }
    return true;
}

} // namespace game
