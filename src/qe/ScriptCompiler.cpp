/*
 * Turns a settings tree into a binary script image. The image starts with a tag, then one record
 * per quest under Structure, each followed by its scene records, each scene followed by its script
 * blocks grouped by kind. Every record writes a fixed-size head first, and its counts, sizes and
 * offsets are patched into that head once the data after it has been written. A block that fails
 * to compile is rolled back and reported in a message box, and compilation goes on with the next
 * block.
 */
#include "qe/ScriptCompiler.h"

#include "core/ByteOrder.h"
#include "core/FixedString.h"
#include "core/MessageBox.h"
#include "core/SettingsGroup.h"
#include "qe/ChunkWriter.h"
#include "qe/QuestData.h"
#include "qe/SceneContentIndex.h"
#include "qe/ScriptImage.h"

#include <cstring>
#include <string>

namespace qe {

using lv::core::CSettingsGroup;
using lv::core::WriteU32;
using namespace qe::scripts;

namespace {

// Counts and in-block offsets stored in 16-bit fields may not pass this.
constexpr u32 kMaxCount16 = 0xFFFF;

// Stores the low byte first.
void PutU16At(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

// Stores the low 32 bits at p and the high 32 bits at p + 4.
void PutU64At(u8* p, u64 v)
{
    WriteU32(p, static_cast<u32>(v));
    WriteU32(p + 4, static_cast<u32>(v >> 32));
}

// A name record: the text up to its first zero and 87 characters at most, with its hash or 0.
void PutName(u8* out, std::string_view text, bool withHash)
{
    size_t length = std::min(text.size(), static_cast<size_t>(CScriptName::kTextSize - 1));
    // The text is cut at an embedded zero as well as at the size cap.
    if (const void* zero = std::memchr(text.data(), 0, length))
        length = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
    // The layout is the length at 0, the capacity at 2, the hash at 4 and the text from 8.
    PutU16At(out, static_cast<u32>(length));
    PutU16At(out + 2, CScriptName::kTextSize);
    PutU16At(out + 4, withHash ? FixedStringHash(text.data(), length) : 0);
    std::memcpy(out + 8, text.data(), length);
}

bool NameIs(const CSettingsGroup& group, const char* name)
{
    return group.GetName().CompareText(name) == 0;
}

class CSceneCompiler
{
public:
    CSceneCompiler(CChunkWriter& writer, const CSettingsGroup& root) : m_Writer(writer), m_Contents(root)
    {
    }

    void CompileQuest(const CSettingsGroup& quest)
    {
        // The quest's offset in the image, the base for the patches at the end.
        const u64 start = m_Writer.GetTotal();
        u8* head = m_Writer.Write(CQuestRecord::kHeadSize);
        PutName(head, quest.GetAttribute("id"), true);
        m_Writer.Flush();
        u32 scenes = 0;
        u64 blocks = 0;
        // A scene is taken either directly under the quest or from inside a group element. Every
        // child of a group is compiled as a scene, whatever its name.
        for (const CSettingsGroup::Ptr& child : quest.GetChildren()) {
            if (NameIs(*child, "scene")) {
                blocks += CompileScene(*child);
                ++scenes;
            } else if (NameIs(*child, "group")) {
                for (const CSettingsGroup::Ptr& scene : child->GetChildren()) {
                    blocks += CompileScene(*scene);
                    ++scenes;
                }
            }
        }
        // The head holds the scene count at 96, the block count at 100 and the quest's byte size,
        // scenes included, at 104.
        m_Writer.PatchU32(start + 96, scenes);
        m_Writer.PatchU32(start + 100, static_cast<u32>(blocks));
        m_Writer.PatchU32(start + 104, static_cast<u32>(m_Writer.GetTotal() - start));
    }

private:
    u32 CompileScene(const CSettingsGroup& scene)
    {
        const std::string& guid = scene.GetAttribute("guid");
        // Scene content is looked up by the scene's guid. If none is found, the scene gets an
        // empty script list and all its counts are zero.
        const CSettingsGroup* content = m_Contents.Find(guid);
        const CSettingsGroup* scripts = content ? content->FindChild("scripts") : nullptr;
        const u64 start = m_Writer.GetTotal();
        PutU64At(m_Writer.Write(CSceneRecord::kHeadSize), CQuestData::ParseGuid(guid));
        m_Writer.Flush();
        u32 total = 0;
        // The scripts are scanned once per kind, so the blocks follow one another grouped in the
        // enum's order of kinds.
        for (u32 k = 0; k < kBlockKindCount; ++k) {
            const EBlockKind kind = static_cast<EBlockKind>(k);
            const u32 field = CSceneRecord::CountField(kind);
            // Each kind except Action gets the offset where its blocks begin, stored 4 bytes after
            // its count field.
            if (kind != EBlockKind::Action)
                m_Writer.PatchU32(start + field + 4, static_cast<u32>(m_Writer.GetTotal() - start));
            const char* element = GetBlockElementName(kind);
            u32 count = 0;
            // A block is found as a direct child with the kind's element name, or inside a column
            // element under any child. A matching direct child's own columns are scanned too.
            for (const CSettingsGroup::Ptr& e : (scripts ? *scripts : CSettingsGroup::EmptyGroup()).GetChildren()) {
                if (NameIs(*e, element))
                    count += CompileBlock(*e, kind);
                for (const CSettingsGroup::Ptr& column : e->GetChildren()) {
                    if (!NameIs(*column, "column"))
                        continue;
                    for (const CSettingsGroup::Ptr& member : column->GetChildren()) {
                        if (NameIs(*member, element))
                            count += CompileBlock(*member, kind);
                    }
                }
            }
            m_Writer.PatchU32(start + field, count);
            total += count;
        }
        // The scene's total byte size goes at 76.
        m_Writer.PatchU32(start + 76, static_cast<u32>(m_Writer.GetTotal() - start));
        return total;
    }

    // 1 when the block was compiled, 0 when it was left out.
    u32 CompileBlock(const CSettingsGroup& e, EBlockKind kind)
    {
        // The mark lets a failed block be removed whole. The error is reset so that only this
        // block's first failure is reported. m_Start is the base that Patch16, Patch32 and Here
        // measure from.
        const CChunkWriter::SMark mark = m_Writer.Mark();
        m_Error = nullptr;
        m_Start = m_Writer.GetTotal();
        if (WriteBlock(e, kind))
            return 1;
        // Without the rollback, a half-written block would stay in the image while the scene's
        // count leaves it out.
        m_Writer.Rollback(mark);
        lv::core::ShowMessageBoxF("Error", "Script block '%s' is not compiled: %s.", e.GetAttribute("id").c_str(),
                                  m_Error ? m_Error : "it does not fit the script image");
        return 0;
    }

    bool Fail(const char* error)
    {
        // Only the first error is kept; failures reported on the way back out do not replace it.
        if (!m_Error)
            m_Error = error;
        return false;
    }

    void Patch16(u32 at, u32 value) { m_Writer.PatchU16(m_Start + at, static_cast<u16>(value)); }
    void Patch32(u32 at, u32 value) { m_Writer.PatchU32(m_Start + at, value); }
    u64 Here() const { return m_Writer.GetTotal() - m_Start; }

    bool Count16(u32 at, u64 count)
    {
        if (count > kMaxCount16)
            return Fail("more than 65535 entries in a list (the limit of its 16-bit count)");
        Patch16(at, static_cast<u32>(count));
        return true;
    }

    bool Offset16(u32 at)
    {
        // Here() is where the next tree will start. A block whose bytes before that tree reach
        // 65536 cannot point to it.
        if (Here() > kMaxCount16)
            return Fail("a command tree starts beyond 65535 bytes (the limit of its 16-bit offset)");
        Patch16(at, static_cast<u32>(Here()));
        return true;
    }

    void Guid(u64 value)
    {
        PutU64At(m_Writer.Write(8), value);
    }

    // Writes one 8-byte guid per entry and returns how many there were. A missing list counts as
    // zero and writes nothing.
    u64 GuidsOf(const CSettingsGroup* list)
    {
        if (!list)
            return 0;
        for (const CSettingsGroup::Ptr& entry : list->GetChildren())
            Guid(CQuestData::ParseGuid(entry->GetAttribute("guid")));
        if (!list->GetChildren().empty())
            m_Writer.Flush();
        return list->GetChildren().size();
    }

    u64 List(const CSettingsGroup& e, const char* name) { return GuidsOf(e.FindChild(name)); }

    u64 Members(const CSettingsGroup& e)
    {
        // Member guids are gathered from every column child, one after another.
        u64 count = 0;
        for (const CSettingsGroup::Ptr& column : e.GetChildren()) {
            if (NameIs(*column, "column"))
                count += GuidsOf(column.get());
        }
        return count;
    }

    // The first child of the element `name` as a tree; false in `present` when there is none.
    bool Tree(const CSettingsGroup& e, const char* name, bool& present)
    {
        const CSettingsGroup* holder = e.FindChild(name);
        const CSettingsGroup* root = holder ? holder->FindFirstChild() : nullptr;
        present = root != nullptr;
        // A missing tree is not a failure; only a tree that fails to compile is.
        return !root || Command(*root, 1);
    }

    bool Command(const CSettingsGroup& e, u32 depth)
    {
        // Depth starts at 1 for a tree's root, so a root's children are at depth 2.
        if (depth > CCommandRecord::kMaxDepth)
            return Fail("command trees nested deeper than 256 levels");
        const u64 start = m_Writer.GetTotal();
        const bool parallel = NameIs(e, "parallel");
        if (parallel || NameIs(e, "sequence")) {
            // A parallel or sequence node holds its byte size at 0, its kind at 4 and its child
            // count at 8, and its children follow it directly.
            u8* node = m_Writer.Write(CCommandRecord::kNodeSize);
            WriteU32(node + 4, parallel ? CCommandRecord::kParallel : CCommandRecord::kSequence);
            m_Writer.Flush();
            u32 count = 0;
            for (const CSettingsGroup::Ptr& child : e.GetChildren()) {
                if (!Command(*child, depth + 1))
                    return false;
                ++count;
            }
            // The size covers the node and its whole subtree.
            m_Writer.PatchU32(start, static_cast<u32>(m_Writer.GetTotal() - start));
            m_Writer.PatchU32(start + 8, count);
            return true;
        }
        // Each attribute and each child element is one argument.
        const u64 arguments = e.GetAttributeCount() + e.GetChildren().size();
        if (arguments > CCommandRecord::kMaxArguments)
            return Fail("a command with more than 682 arguments (the limit of the work buffer)");
        const u32 size = static_cast<u32>(CCommandRecord::NamedSizeFor(arguments));
        u8* record = m_Writer.Write(size);
        WriteU32(record, size);
        WriteU32(record + 4, CCommandRecord::kNamed);
        PutName(record + 8, e.GetName().GetText(), true);
        // A named command holds its size at 0, its kind at 4, its name from 8, its argument count
        // at 104 and key and value name pairs from 108.
        WriteU32(record + 104, static_cast<u32>(arguments));
        u8* slot = record + 108;
        for (const CSettingsGroup::CAttribute& attribute : e.GetAttributes()) {
            PutName(slot, attribute.Name->GetText(), true);
            PutName(slot + CScriptName::kSize, attribute.Value.GetString(), true);
            slot += CCommandRecord::kArgumentSize;
        }
        for (const CSettingsGroup::Ptr& child : e.GetChildren()) {
            // A child element gives its first attribute's name and value, or two empty names when
            // it has none. The child's own element name is not stored.
            const bool has = child->GetAttributeCount() > 0;
            PutName(slot, has ? child->GetAttributes()[0].Name->GetText() : "", true);
            PutName(slot + CScriptName::kSize, has ? child->GetAttributes()[0].Value.GetString() : std::string(), true);
            slot += CCommandRecord::kArgumentSize;
        }
        m_Writer.Flush();
        return true;
    }

    bool CommandSets(const CSettingsGroup& e, u64& count)
    {
        count = 0;
        for (const CSettingsGroup::Ptr& set : e.GetChildren()) {
            if (!NameIs(*set, "commands"))
                continue;
            const u64 start = m_Writer.GetTotal();
            // Each commands element gets a head holding its active_object name, followed by its
            // tree if it has one.
            PutName(m_Writer.Write(CCommandSetRecord::kHeadSize), set->GetAttribute("active_object"), true);
            m_Writer.Flush();
            const CSettingsGroup* root = set->FindFirstChild();
            if (root) {
                if (!Command(*root, 1))
                    return false;
                // 1 at 100 marks a set whose tree is present. A set without one is still counted.
                m_Writer.PatchU32(start + 100, 1);
            }
            // The set's byte size, tree included, goes at 96.
            m_Writer.PatchU32(start + 96, static_cast<u32>(m_Writer.GetTotal() - start));
            ++count;
        }
        return true;
    }

    bool WriteBlock(const CSettingsGroup& e, EBlockKind kind)
    {
        u8* head = m_Writer.Write(GetBlockRecordSize(kind));
        // Every block head holds its guid at 0, its byte size at 8 (patched by Finish) and its id
        // name from 12.
        PutU64At(head, CQuestData::ParseGuid(e.GetAttribute("guid")));
        PutName(head + 12, e.GetAttribute("id"), true);
        bool present = false;
        u32 flags = 0;
        u64 count = 0;
        switch (kind) {
        case EBlockKind::Action:
            PutName(head + 112, e.GetAttribute("object"), true);
            PutName(head + 208, e.GetAttribute("active_object"), true);
            m_Writer.Flush();
            flags = e.GetAttribute("ignored_by_hint") == "true" ? kActionIgnoredByHint : 0;
            // Lists are written in the order the calls are evaluated. A failed count stops the
            // block, and the rollback then removes what was written.
            if (!Count16(304, List(e, "condition_inputs")) || !Count16(306, List(e, "unblock_inputs")))
                return false;
            if (!Tree(e, "correct_commands", present))
                return false;
            flags |= present ? kActionHasCorrect : 0;
            if (!Tree(e, "incorrect_commands", present))
                return false;
            flags |= present ? kActionHasIncorrect : 0;
            Patch16(308, flags);
            return CommandSets(e, count) && Count16(310, count) && Finish();
        case EBlockKind::Environment:
            PutName(head + 112, e.GetAttribute("object"), false);
            m_Writer.Flush();
            if (!Count16(208, List(e, "unblock_inputs")) || !Count16(210, List(e, "block_inputs")))
                return false;
            if (!CommandSets(e, count))
                return false;
            Patch32(212, static_cast<u32>(count));
            return Finish();
        case EBlockKind::AutoAction:
            m_Writer.Flush();
            if (!Tree(e, "commands", present))
                return false;
            Patch16(114, present ? kHasCommands : 0);
            return Count16(112, List(e, "unblock_inputs")) && Finish();
        case EBlockKind::Scene:
            PutName(head + 208, e.GetAttribute("scene"), false);
            PutName(head + 112, e.GetAttribute("object"), false);
            m_Writer.Flush();
            if (!Count16(304, List(e, "unblock_inputs")) || !Count16(308, List(e, "block_inputs")))
                return false;
            if (!Tree(e, "preopen_commands", present))
                return false;
            flags = present ? kScenePreOpen : 0;
            // The offset is taken after the pre-open tree, so 310 holds where the post-open tree
            // begins.
            if (!Offset16(310) || !Tree(e, "postopen_commands", present))
                return false;
            Patch16(306, flags | (present ? kScenePostOpen : 0));
            return Finish();
        case EBlockKind::Minigame: {
            flags = e.GetAttribute("ignored_by_hint") == "true" ? kMinigameIgnoredByHint : 0;
            // Attributes are read in their order, so a later guid attribute overwrites the guid
            // written into the head.
            for (const CSettingsGroup::CAttribute& attribute : e.GetAttributes()) {
                if (attribute.Name->CompareText("guid") == 0)
                    PutU64At(head, CQuestData::ParseGuid(attribute.Value.GetString()));
                else if (attribute.Name->CompareText("minigame") == 0)
                    PutName(head + 112, attribute.Value.GetString(), false);
            }
            m_Writer.Flush();
            // Argument pairs follow the head directly, before the guid lists. Their count goes at
            // 214.
            if (const CSettingsGroup* arguments = e.FindChild("arguments")) {
                for (const CSettingsGroup::Ptr& argument : arguments->GetChildren()) {
                    u8* slot = m_Writer.Write(CCommandRecord::kArgumentSize);
                    PutName(slot, argument->GetAttribute("key"), true);
                    PutName(slot + CScriptName::kSize, argument->GetAttribute("value"), true);
                    ++count;
                }
                m_Writer.Flush();
            }
            // The offset at 212 is taken after both lists, where the commands tree is about to
            // begin.
            if (!Count16(214, count) || !Count16(208, List(e, "condition_inputs")) ||
                !Count16(210, List(e, "unblock_inputs")) || !Offset16(212) || !Tree(e, "commands", present))
                return false;
            Patch32(216, flags | (present ? kHasCommands : 0));
            return Finish();
        }
        case EBlockKind::SceneEvent:
            PutName(head + 112, "", true);
            m_Writer.Flush();
            flags = e.GetAttribute("event") == "open" ? kSceneEventOpen : 0;
            if (!Count16(208, List(e, "unblock_inputs")) || !Tree(e, "commands", present))
                return false;
            Patch16(210, flags | (present ? kHasCommands : 0));
            return Finish();
        case EBlockKind::Group:
            m_Writer.Flush();
            if (!Count16(112, List(e, "unblock_inputs")) || !Count16(114, List(e, "block_inputs")))
                return false;
            // The member count here goes into a 32-bit field and is not checked against the 16-bit
            // limit.
            Patch32(116, static_cast<u32>(Members(e)));
            return Finish();
        case EBlockKind::Cycle:
            m_Writer.Flush();
            return Count16(112, List(e, "unblock_inputs")) && Count16(114, List(e, "block_inputs")) &&
                   Count16(116, List(e, "loop_blocks")) && Count16(118, Members(e)) && Finish();
        case EBlockKind::Or:
            m_Writer.Flush();
            Patch32(112, static_cast<u32>(List(e, "inputs")));
            return Finish();
        }
        // A kind not handled here fails with no error text, so CompileBlock reports the default
        // reason.
        return false;
    }

    bool Finish()
    {
        // The block's size is measured from its head to the end of everything written for it.
        Patch32(8, static_cast<u32>(Here()));
        return true;
    }

    CChunkWriter& m_Writer;
    // Index of the root's scene content, searched by scene guid.
    const CSceneContentIndex m_Contents;
    u64 m_Start = 0;
    const char* m_Error = nullptr;
};

} // namespace

void CScriptCompiler::Compile(const CSettingsGroup& root, std::vector<u8>& image)
{
    CChunkWriter writer;
    // The image always starts with the tag. A root without a Structure child yields the tag alone.
    WriteU32(writer.Write(4), CScriptImage::kTag);
    writer.Flush();
    if (const CSettingsGroup* structure = root.FindChild("Structure")) {
        CSceneCompiler compiler(writer, root);
        for (const CSettingsGroup::Ptr& quest : structure->GetChildren())
            compiler.CompileQuest(*quest);
    }
    writer.Join(image);
}

} // namespace qe
