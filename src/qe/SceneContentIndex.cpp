/*
 * Builds the guid index in one pass over the document's direct children, then answers each lookup
 * with a single hash probe.
 */
#include "qe/SceneContentIndex.h"

namespace qe {

CSceneContentIndex::CSceneContentIndex(const lv::core::CSettingsGroup& document)
{
    const lv::core::CSettingsGroup::CKey name("scene_content");
    for (const lv::core::CSettingsGroup::Ptr& child : document.GetChildren())
    {
        // Children under any other name are skipped, as are scene_content children with no guid
        // attribute.
        if (!name.Matches(&child->GetName()))
            continue;
        // The same attribute FindChildByAttribute compares; the first child of a guid wins.
        if (const lv::core::CSettingsRefCountedConstString* guid = child->FindAttribute("guid"))
            m_ByGuid.emplace(std::string_view(guid->GetString()), child.get());
    }
}

const lv::core::CSettingsGroup* CSceneContentIndex::Find(std::string_view guid) const
{
    // An unknown guid, or one that no scene_content child carries, yields null.
    const auto found = m_ByGuid.find(guid);
    return found == m_ByGuid.end() ? nullptr : found->second;
}

} // namespace qe
