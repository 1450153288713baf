/*
 * A scene object that owns a list of child objects and passes most operations on to them. Update,
 * drawing, hit tests and the transform setters reach every child, while the transform getters read
 * only the first child. Children come from the group's binary record or from AddChild, are
 * deep-copied by the copy constructor and are deleted with the group. Save writes the base state,
 * the child count and then each child in order, and Load expects the same count in the same order.
 */
#include "qe/GroupObject.h"

#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"
#include "qe/ObjectFactory.h"
#include "qe/Scene.h"

namespace qe {

CGroupObject::CGroupObject(const CGroupObject& other) : CSceneObject(other)
{
    // Each child is cloned, so the copy and the original never hold the same child object, and
    // each destructor deletes only its own children.
    m_Children.reserve(other.m_Children.size());
    for (const CSceneObject* child : other.m_Children)
        m_Children.push_back(child->Clone());
}

CGroupObject::~CGroupObject()
{
    for (CSceneObject* child : m_Children)
        delete child;
}

CSceneObject* CGroupObject::Clone() const
{
    return new CGroupObject(*this);
}

void CGroupObject::AddChild(CSceneObject* child)
{
    // A null child is dropped, so it is neither stored nor counted.
    if (!child)
        return;
    // Its changes are saved with this group's scene.
    if (CScene* scene = GetScene())
        scene->NoteJoining(child);
    m_Children.push_back(child);
}

void CGroupObject::InitFromRecord(const u8* record)
{
    SetRecord(record);
    // The record is stored even when it is null; a null record leaves the group without children.
    if (!record)
        return;
    const u8* payload = GetPayloadOf(record);
    // The child count is a little-endian 32-bit value in payload bytes 4 to 7; for example, the
    // bytes 03 00 00 00 give 3. The child records follow from byte 8, back to back.
    const s32 count = static_cast<s32>(static_cast<u32>(payload[4]) | (static_cast<u32>(payload[5]) << 8) |
                                       (static_cast<u32>(payload[6]) << 16) | (static_cast<u32>(payload[7]) << 24));
    const u8* next = payload + 8;
    for (s32 i = 0; i < count; ++i)
    {
        const u8* child = next;
        // The end of each record is found before the child is built, so the walk to the next
        // record does not depend on what CreateObjectFromRecord returns.
        next = GetRecordEnd(child);
        AddChild(CreateObjectFromRecord(GetScene(), child));
    }
}

CSceneObject* CGroupObject::FindChild(const CFixedString& name) const
{
    for (CSceneObject* child : m_Children)
        if (NamesEqual(child->GetName(), name))
            return child;
    return nullptr;
}

void CGroupObject::Update()
{
    for (CSceneObject* child : m_Children)
        child->Update();
}

bool CGroupObject::HitTest(const CVector2& point)
{
    // Only clickable children are tested, and the first hit ends the test.
    for (CSceneObject* child : m_Children)
        if (child->IsClickable() && child->HitTest(point))
            return true;
    return false;
}

void CGroupObject::Draw(lv::graphics::CRenderer& renderer)
{
    // The first child lies on top.
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        if ((*it)->IsDrawable())
            (*it)->Render(renderer);
}

void CGroupObject::SetPosition(const CVector2& position)
{
    for (CSceneObject* child : m_Children)
        child->SetPosition(position);
}

void CGroupObject::SetSize(const CVector2& size)
{
    for (CSceneObject* child : m_Children)
        child->SetSize(size);
}

void CGroupObject::SetAngle(float angle)
{
    for (CSceneObject* child : m_Children)
        child->SetAngle(angle);
}

CVector2 CGroupObject::GetPosition() const
{
    // An empty group reports a default vector; a group with children reports its first child's
    // position.
    return m_Children.empty() ? CVector2() : m_Children.front()->GetPosition();
}

CVector2 CGroupObject::GetSize() const
{
    return m_Children.empty() ? CVector2() : m_Children.front()->GetSize();
}

float CGroupObject::GetAngle() const
{
    return m_Children.empty() ? 0.0f : m_Children.front()->GetAngle();
}

s32 CGroupObject::GetStateSize() const
{
    // The size is the group's own state plus 4 bytes for the child count, then one entry per
    // child: a nested group adds its whole recursive size, and any other child adds kStateSize.
    // For example, two plain children and a subgroup holding one child give (k+4) + k + k +
    // (k+4+k).
    s32 size = kStateSize + 4;
    for (const CSceneObject* child : m_Children)
    {
        const auto* group = child->GetType() == kTypeGroup ? static_cast<const CGroupObject*>(child) : nullptr;
        size += group ? group->GetStateSize() : kStateSize;
    }
    return size;
}

void CGroupObject::Save(CBinaryWriter& writer)
{
    SaveBase(writer, 0);
    writer.WriteInt32(GetChildCount());
    for (CSceneObject* child : m_Children)
        child->Save(writer);
}

bool CGroupObject::Load(CBinaryReader& reader)
{
    u32 stored = 0;
    if (!LoadBase(reader, stored))
        return false;
    // A stored count that differs from the current number of children rejects the load, because
    // saved states are matched to children by position.
    if (reader.ReadInt32() != GetChildCount() || reader.HasError())
        return false;
    for (CSceneObject* child : m_Children)
        if (!child->Load(reader))
            return false;
    return true;
}

} // namespace qe
