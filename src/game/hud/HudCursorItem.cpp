/*
 * Keeps one scene object on the pointer. Take records the source and the image or clip to draw,
 * and can hide the source in its scene; Release shows a hidden source again and delays inventory
 * input; DropIfHolding forgets a matching source without showing it. Draw puts the ring beside the
 * pointer with the carried picture scaled into it. Save writes paths only for a hidden source, and
 * Load takes and releases that object so it reappears in its scene.
 */
#include "game/hud/HudCursorItem.h"

#include "anim/Clip.h"
#include "core/FloatRect.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "game/hud/Hud.h"
#include "game/hud/HudInventory.h"
#include "graphics/ImageHandle.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Quest.h"
#include "qe/SceneObject.h"
#include "sound/AudioManager.h"

#include <algorithm>

namespace game {

namespace {

// The inventory holds back input for this long after the cursor drops its item.
constexpr s32 kCursorDropDelay = 100;

} // namespace

CHudCursorItem::CHudCursorItem()
{
    m_Ring = lv::graphics::CTextureManager::Instance().GetImage("gui_cursors_pointer_item_ring");
}

void CHudCursorItem::Take(qe::CSceneObject* source, qe::CSceneObject* shown, bool hideSource)
{
    lv::sound::GetAudioManager().Play("gui_take_cursor");
    // A group is carried through its "__cursor" child, else its "__inv" child; with neither, the
    // error returns before Release, so any item already held stays held.
    if (shown && shown->GetType() == qe::CSceneObject::kTypeGroup) {
        qe::CSceneObject* child = shown->FindChild(CFixedString("__cursor"));
        if (!child)
            child = shown->FindChild(CFixedString("__inv"));
        if (!child) {
            lv::core::ShowMessageBoxF("Error", "Group '%s' doesn't contain __inv child.", shown->GetNameCStr());
            return;
        }
        shown = child;
    }
    // Releasing first shows the earlier item's source again if it was hidden.
    if (!IsEmpty())
        Release();
    m_Shown = shown;
    // m_Shown is set even when nothing ends up carried, so it may be non-null while IsEmpty is
    // true.
    m_HideSource = false;
    // Only an image or a clip is carried; anything else carries nothing, and a source hidden
    // for it would never be shown again, since only a carried item's release shows it.
    const bool image = shown && shown->GetType() == qe::CSceneObject::kTypeImage;
    const bool clip = shown && shown->GetType() == qe::CSceneObject::kTypeClip;
    if (!source || (!image && !clip))
        return;
    if (hideSource)
        source->AddFlags(qe::CSceneObject::kHidden);
    m_HideSource = hideSource;
    m_Source = source;
    if (image)
        m_Image = static_cast<qe::CImageObject*>(shown)->GetImage();
    else
        m_Clip = &static_cast<qe::CClipObject*>(shown)->GetClip();
}

void CHudCursorItem::Clear()
{
    m_HideSource = false;
    m_Source = nullptr;
    m_Shown = nullptr;
    m_Clip = nullptr;
    m_Image = nullptr;
}

void CHudCursorItem::Release()
{
    if (IsEmpty())
        return;
    if (m_HideSource)
        m_Source->RemoveFlags(qe::CSceneObject::kHidden);
    // Only Release adds this delay; DropIfHolding does not.
    if (m_Inventory)
        m_Inventory->AddInputDelay(kCursorDropDelay);
    Clear();
}

// Matches by path through NamesEqual, not by pointer; on a match the item is cleared without
// showing a hidden source and without an input delay.
bool CHudCursorItem::DropIfHolding(const qe::CSceneObject* object)
{
    if (IsEmpty() || !object)
        return false;
    CFixedString held, given;
    m_Source->GetPath(held);
    object->GetPath(given);
    if (!qe::CSceneObject::NamesEqual(held, given))
        return false;
    Clear();
    return true;
}

CFixedString CHudCursorItem::GetObjectName() const
{
    CFixedString path;
    if (m_Source)
        m_Source->GetPath(path);
    return path;
}

void CHudCursorItem::Update()
{
    if (m_Source && m_Clip)
        m_Clip->Update();
}

CVector2 CHudCursorItem::GetRingCentre(const CVector2& pointer) const
{
    // With the default offset (70, 70), a pointer at (500, 300) puts the ring centre at (570,
    // 370).
    return CVector2(pointer.X + static_cast<float>(m_Offset.X), pointer.Y + static_cast<float>(m_Offset.Y));
}

void CHudCursorItem::Draw(lv::graphics::CRenderer& renderer)
{
    if (!m_Source || (!m_Clip && !m_Image))
        return;
    DrawInRing(renderer, m_Ring, GetRingCentre(CHud::GetPointerPosition()), m_Clip, m_Image);
}

void CHudCursorItem::DrawInRing(lv::graphics::CRenderer& renderer, lv::graphics::CImageHandle* ring,
                                const CVector2& centre, CClip* clip, lv::graphics::CImageHandle* image)
{
    const float ringWidth = ring ? ring->GetWidth() : 0.0f;
    const float ringHeight = ring ? ring->GetHeight() : 0.0f;
    if (ring)
        renderer.DrawImage(ring, centre.X - ringWidth / 2, centre.Y - ringHeight / 2, 0, CColor());
    if (clip) {
        const CVector2 size = clip->GetSize();
        // Each axis is scaled to at most 60 % of the ring and never enlarged: a 200-wide clip in a
        // 100-wide ring gets 0.6 * 100 / 200 = 0.3, a 40-wide one gets min(1, 1.5) = 1; a zero
        // size keeps 1.
        const float sx = size.X > 0 ? std::min(1.0f, 0.6f * ringWidth / size.X) : 1.0f;
        const float sy = size.Y > 0 ? std::min(1.0f, 0.6f * ringHeight / size.Y) : 1.0f;
        const CVector2 position = clip->GetPosition();
        // The clip's own position is moved to the origin, scaled there and moved to the centre, so
        // its position point lands on the ring centre.
        CMatrix3 toOrigin, scale, place, a, m;
        CMatrix3::MakeTranslation(toOrigin, -position.X, -position.Y);
        CMatrix3::MakeScale(scale, sx, sy);
        CMatrix3::MakeTranslation(place, centre.X, centre.Y);
        toOrigin.Multiply(a, scale);
        a.Multiply(m, place);
        // The push and pop keep this transform off everything drawn after the clip.
        renderer.PushTransform();
        renderer.MultiplyTransform(m);
        clip->Draw(renderer);
        renderer.PopTransform();
        return;
    }
    if (!image)
        return;
    const float width = image->GetWidth(), height = image->GetHeight();
    // A zero-sized image is skipped, which also keeps the divisions below away from zero.
    if (width <= 0 || height <= 0)
        return;
    // One scale for both axes keeps the image's proportions: a 200×100 image in a 100×100 ring
    // gets min(0.35, 0.7) = 0.35 and is drawn 70×35.
    const float s = std::min(std::min(1.0f, 0.7f * ringWidth / width), std::min(1.0f, 0.7f * ringHeight / height));
    renderer.DrawImageRect(image, CFloatRect(centre.X - width * s / 2, centre.Y - height * s / 2, width * s, height * s),
                           0, CColor());
}

void CHudCursorItem::Save(qe::CBinaryWriter& writer)
{
    CFixedString source, shown;
    // Only a source hidden by Take is recorded; otherwise two empty names are written, which Load
    // reads as nothing held.
    if (m_Source && m_HideSource) {
        m_Source->GetPath(source);
        if (m_Shown)
            m_Shown->GetPath(shown);
    }
    writer.WriteNameString(source);
    writer.WriteNameString(shown);
}

bool CHudCursorItem::Load(qe::CBinaryReader& reader, qe::CQuest& quest)
{
    const CFixedString source = reader.ReadNameString();
    const CFixedString shown = reader.ReadNameString();
    if (reader.HasError()) {
        lv::core::CLog::Instance().Print("game", 2, "Saved cursor item: unreadable name record.");
        return false;
    }
    if (source.IsEmpty())
        return true;
    qe::CSceneObject* object = quest.FindObjectByPath(source.GetText());
    if (!object) {
        lv::core::CLog::Instance().Print("game", 2, "Saved cursor item: object '%s' not found.", source.GetText());
        return false;
    }
    qe::CSceneObject* picture = shown.IsEmpty() ? nullptr : quest.FindObjectByPath(shown.GetText());
    // Taken with its source hidden and dropped at once: the object shows again in its scene.
    Take(object, picture ? picture : object, true);
    Release();
    return true;
}

} // namespace game
