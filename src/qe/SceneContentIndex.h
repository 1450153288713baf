#pragma once
// The "scene_content" elements of a quest document by their guid text, indexed once: every scene
// looks up its content, and a search of the document's children per scene made a large quest's
// build grow with the square of its scenes.
#include "core/SettingsGroup.h"

#include <string_view>
#include <unordered_map>

namespace qe {

class CSceneContentIndex
{
public:
    explicit CSceneContentIndex(const lv::core::CSettingsGroup& document);

    // The first direct child named "scene_content" whose guid attribute is exactly that text, as
    // CSettingsGroup::FindChildByAttribute finds it; null when none is.
    const lv::core::CSettingsGroup* Find(std::string_view guid) const;

private:
    // Keys point into the document's pooled values, which live as long as the document.
    std::unordered_map<std::string_view, const lv::core::CSettingsGroup*> m_ByGuid;
};

} // namespace qe
