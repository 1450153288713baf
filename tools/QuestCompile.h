#pragma once
// quest.xml into the two images the game reads: the quest data ("quest.bindump") and the quest
// scripts ("quest_script.bindump"), both through the engine's own XML builds so the game reads
// exactly what it would have built from the XML itself. Shared by quest_compiler and
// content_builder.
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "qe/QuestData.h"
#include "qe/ScriptData.h"
#include "qe/ScriptRecords.h"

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

// A guid names one scene, object or block, and the saved game keeps each one's state under it:
// two of them under one guid would share a state. Only what the game makes a record of declares
// a guid: a quest's scenes, the objects of a scene's content and the blocks of its scripts.
// Every other element that carries one refers to one of those (the entries of a block's input
// lists and of a group's or a cycle's columns), or shares it on purpose (a scene's content).
class CGuidDeclarations
{
public:
    // True with a message naming both holders for the first guid declared twice.
    bool FindRepeated(const lv::core::CSettingsGroup& document, std::string* error)
    {
        m_Error = error;
        for (const lv::core::CSettingsGroup::Ptr& part : document.GetChildren()) {
            if (NameIs(*part, "Structure")) {
                for (const lv::core::CSettingsGroup::Ptr& quest : part->GetChildren())
                    if (Scenes(*quest))
                        return true;
            } else if (NameIs(*part, "scene_content") && Content(*part)) {
                return true;
            }
        }
        return false;
    }

private:
    static bool NameIs(const lv::core::CSettingsGroup& element, const char* name)
    {
        return element.GetName().CompareText(name) == 0;
    }

    static bool IsBlock(const lv::core::CSettingsGroup& element)
    {
        for (u32 kind = 0; kind < qe::scripts::kBlockKindCount; ++kind)
            if (NameIs(element, qe::scripts::GetBlockElementName(static_cast<qe::scripts::EBlockKind>(kind))))
                return true;
        return false;
    }

    bool Declare(const lv::core::CSettingsGroup& element)
    {
        const std::string& guid = element.GetAttribute("guid");
        if (guid.empty())
            return false;
        const std::string holder =
            std::string(element.GetName().GetText()) + " \"" + element.GetAttribute("id") + "\"";
        // Keyed on the value the game reads, not the text: "abc" and "abc/" are one guid, and so
        // are two texts that differ only past the digits a guid holds.
        const auto [it, added] = m_Holders.emplace(qe::CQuestData::ParseGuid(guid), SHolder{guid, holder});
        if (added)
            return false;
        if (it->second.text == guid)
            *m_Error = "the guid \"" + guid + "\" names both " + it->second.holder + " and " + holder;
        else
            *m_Error = "the guids \"" + it->second.text + "\" and \"" + guid +
                       "\" are one guid and name both " + it->second.holder + " and " + holder;
        return true;
    }

    // A quest's scenes: its "scene" children, and every child of its "group" children.
    bool Scenes(const lv::core::CSettingsGroup& quest)
    {
        for (const lv::core::CSettingsGroup::Ptr& child : quest.GetChildren()) {
            if (NameIs(*child, "scene") && Declare(*child))
                return true;
            if (NameIs(*child, "group"))
                for (const lv::core::CSettingsGroup::Ptr& scene : child->GetChildren())
                    if (Declare(*scene))
                        return true;
        }
        return false;
    }

    bool Content(const lv::core::CSettingsGroup& content)
    {
        for (const lv::core::CSettingsGroup::Ptr& part : content.GetChildren()) {
            if (NameIs(*part, "objects") && Objects(*part))
                return true;
            if (NameIs(*part, "scripts") && Blocks(*part))
                return true;
        }
        return false;
    }

    // Every child is an object, and so is every child of a "group" object.
    bool Objects(const lv::core::CSettingsGroup& list)
    {
        for (const lv::core::CSettingsGroup::Ptr& object : list.GetChildren())
            if (Declare(*object) || (NameIs(*object, "group") && Objects(*object)))
                return true;
        return false;
    }

    // The blocks the script compiler makes records of: the block elements of "scripts" and those
    // placed in a "column" of one of its elements. Any other column entry names a member only.
    bool Blocks(const lv::core::CSettingsGroup& scripts)
    {
        for (const lv::core::CSettingsGroup::Ptr& element : scripts.GetChildren()) {
            if (IsBlock(*element) && Declare(*element))
                return true;
            for (const lv::core::CSettingsGroup::Ptr& column : element->GetChildren())
                if (NameIs(*column, "column"))
                    for (const lv::core::CSettingsGroup::Ptr& member : column->GetChildren())
                        if (IsBlock(*member) && Declare(*member))
                            return true;
        }
        return false;
    }

    struct SHolder
    {
        std::string text;
        std::string holder;
    };
    std::map<u64, SHolder> m_Holders;
    std::string* m_Error = nullptr;
};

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
    if (CGuidDeclarations().FindRepeated(settings.GetFirstChild(), error)) {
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
