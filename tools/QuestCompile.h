#pragma once
// quest.xml into the two images the game reads: the quest data ("quest.bindump") and the quest
// scripts ("quest_script.bindump"), both through the engine's own XML builds so the game reads
// exactly what it would have built from the XML itself. Shared by quest_compiler and
// content_builder.
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace questcompile {

struct SResult
{
    int quests = 0;
    unsigned dataBytes = 0;
    unsigned scriptBytes = 0;
};

// The lists whose entries name a block declared elsewhere: a block's inputs, a cycle's loop
// and an or block's alternatives.
inline bool IsInputList(const std::string& name)
{
    for (const char* list : {"condition_inputs", "unblock_inputs", "block_inputs", "loop_blocks", "inputs"})
        if (name == list)
            return true;
    return false;
}

// A guid names one scene, object or block, and the saved game keeps each one's state under it:
// two of them under one guid would share a state. A scene and its content share theirs on
// purpose, and the entries of an input list only refer to a block. True with a message naming
// both holders for the first guid given twice.
inline bool FindRepeatedGuid(const lv::core::CSettingsGroup& group, std::map<std::string, std::string>& holders,
                             std::string* error)
{
    const bool references = IsInputList(group.GetName().GetText());
    for (const lv::core::CSettingsGroup::Ptr& child : group.GetChildren()) {
        const std::string name = child->GetName().GetText();
        const std::string& guid = child->GetAttribute("guid");
        if (!guid.empty() && !references && name != "scene_content") {
            const std::string holder = name + " \"" + child->GetAttribute("id") + "\"";
            const auto [it, added] = holders.emplace(guid, holder);
            if (!added) {
                *error = "the guid \"" + guid + "\" names both " + it->second + " and " + holder;
                return true;
            }
        }
        if (FindRepeatedGuid(*child, holders, error))
            return true;
    }
    return false;
}

// False with a message on the first failure; script blocks beyond the image's limits are
// reported and left out, as the game's own build does.
inline bool CompileQuestXml(const std::filesystem::path& xml, const std::filesystem::path& dataImage,
                            const std::filesystem::path& scriptImage, SResult* result, std::string* error)
{
    std::ifstream in(xml, std::ios::binary);
    if (!in) {
        *error = "cannot read " + xml.string();
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lv::core::SetQuietMessageBoxes(true);
    lv::core::CSettings settings;
    settings.ParseXmlText(text.data(), text.size());
    std::map<std::string, std::string> holders;
    if (FindRepeatedGuid(settings, holders, error)) {
        *error = xml.string() + ": " + *error;
        return false;
    }
    qe::CQuestData data;
    if (!data.BuildFromXmlText(text)) {
        *error = xml.string() + " gives no usable quest data";
        return false;
    }
    if (!data.SaveBindump(dataImage.string().c_str())) {
        *error = "cannot write " + dataImage.string();
        return false;
    }
    qe::CScriptData scripts;
    scripts.Compile(settings.GetFirstChild());
    if (!scripts.Save(scriptImage.string().c_str())) {
        *error = "cannot write " + scriptImage.string();
        return false;
    }
    if (result) {
        result->quests = data.GetQuestCount();
        result->dataBytes = data.GetImageSize();
        result->scriptBytes = scripts.GetSize();
    }
    return true;
}

} // namespace questcompile
