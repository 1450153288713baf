/*
 * Turns the XML document's quest structure, and the scene contents it refers to by guid, into the
 * binary quest image that CQuestData checks and reads. Build makes two walks over the same tree.
 * CImageSize adds up the bytes of every record, the vector is reserved at that size and advised
 * for huge pages, and then CImageOut appends the records. Counts and block sizes go out as zero
 * words and are patched once their contents are written, so each block size spans its record and
 * everything nested in it. The two walks must pick the same children and measure the same lengths,
 * or the reserve is off and the buffer is reallocated while being written.
 */
#include "qe/QuestXmlBuilder.h"

#include "core/ByteOrder.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Log.h"
#include "core/SettingsGroup.h"
#include "core/TextConvert.h"
#include "platform/HugePages.h"
#include "qe/ObjectFactory.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneContentIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qe {

using lv::core::CSettingsGroup;

namespace {

// How many objects ahead a walk over a scene's objects asks for their memory: a large quest's
// tree is far out of the cache, and its objects would otherwise be waited for one by one.
constexpr size_t kObjectsAhead = 2;

// The U8 to U64, F32 and Patch32 writers and the m_Out vector come from the privately held
// CByteAppender.
class CImageOut : lv::core::CByteAppender
{
public:
    CImageOut(const CSettingsGroup& document, const CSceneContentIndex& contents, std::vector<u8>& out)
        : CByteAppender(out), m_Document(document), m_Contents(contents)
    {
    }

    void Quests()
    {
        // The magic goes first even when the document has no Structure child, so such a document
        // still gives a 4-byte image with no quests.
        U32(CQuestData::kMagic);
        const CSettingsGroup* structure = m_Document.FindChild("Structure");
        if (!structure)
            return;
        for (const auto& quest : structure->GetChildren())
            Quest(*quest);
    }

    static u16 KindOf(const CSettingsGroup& element)
    {
        const CFixedString& name = element.GetName();
        // NotEquals is false on a match, hence the negations. An element of any other name is
        // kRecordOther, written as a header and hint only.
        if (!name.NotEquals("group"))
            return kRecordGroup;
        if (!name.NotEquals("area"))
            return kRecordArea;
        if (!name.NotEquals("clip"))
            return kRecordClip;
        if (!name.NotEquals("image"))
            return kRecordImage;
        if (!name.NotEquals("video"))
            return kRecordVideo;
        return kRecordOther;
    }

private:
    void Name(const std::string& text, const CSettingsGroup& element)
    {
        // Names are compared as C strings: a NUL inside the attribute ends the name.
        size_t length = std::min(text.size(), std::strlen(text.c_str()));
        // Longer names are cut with a warning rather than refused, so the image never breaks the
        // check's name limit.
        if (length > CFixedString::kMaxLength)
        {
            lv::core::CLog::Instance().Print("qe", 2, "Name '%s' of element '%s' is too long; cut to %u characters.",
                                             text.c_str(), element.GetName().GetText(),
                                             static_cast<unsigned>(CFixedString::kMaxLength));
            length = CFixedString::kMaxLength;
        }
        CFixedString name(text.data(), length);
        name.UpdateHash();
        const size_t at = m_Out.size();
        // The record is zero-filled before WriteRecord, so any bytes it leaves alone are zero.
        m_Out.resize(at + CFixedString::kRecordSize, 0);
        name.WriteRecord(m_Out.data() + at);
    }
    void FloatPair(const CSettingsGroup& element, const char* attribute)
    {
        float v[2] = {0, 0};
        // Values sscanf cannot read stay 0: "3.5" gives (3.5, 0), and an absent attribute gives
        // (0, 0).
        std::sscanf(element.GetAttribute(attribute).c_str(), "%f %f", &v[0], &v[1]);
        F32(v[0]);
        F32(v[1]);
    }
    void Color(const CSettingsGroup& element)
    {
        const CColor c = lv::core::ReadXmlColorAttribute(element, "color");
        // Each channel is narrowed to u16; the four make the 8 bytes CImageSize counts as kColor.
        U16(static_cast<u16>(c.R));
        U16(static_cast<u16>(c.G));
        U16(static_cast<u16>(c.B));
        U16(static_cast<u16>(c.A));
    }

    void Quest(const CSettingsGroup& quest)
    {
        const size_t at = m_Out.size();
        // The name is followed by two zero words, patched below with the scene count at offset 96
        // and the block size at 100, measured from the record's start over all its scenes.
        Name(quest.GetAttribute("id"), quest);
        U32(0);
        U32(0);
        u32 scenes = 0;
        for (const auto& child : quest.GetChildren())
        {
            // Scenes are the direct "scene" children, or every child of a "group" child whatever
            // its name; other children are skipped, just as CImageSize::Quest skips them.
            if (child->GetName().NotEquals("scene") == false)
            {
                Scene(*child);
                ++scenes;
            }
            else if (child->GetName().NotEquals("group") == false)
            {
                for (const auto& scene : child->GetChildren())
                {
                    Scene(*scene);
                    ++scenes;
                }
            }
        }
        Patch32(at + 96, scenes);
        Patch32(at + 100, static_cast<u32>(m_Out.size() - at));
    }

    void Scene(const CSettingsGroup& scene)
    {
        const std::string& guidText = scene.GetAttribute("guid");
        // Content is found by the guid text. Without it, or without an "objects" child, the scene
        // is written with zero objects.
        const CSettingsGroup* content = m_Contents.Find(guidText);
        const CSettingsGroup* objects = content ? content->FindChild("objects") : nullptr;
        if (!objects)
            lv::core::CLog::Instance().Print("qe", 2, "Scene '%s' has no %s; it is built empty.",
                                             scene.GetAttribute("id").c_str(), content ? "objects" : "scene_content");
        const size_t at = m_Out.size();
        Name(scene.GetAttribute("id"), scene);
        U64(CQuestData::ParseGuid(guidText));
        S32(scene.GetInt("flags"));
        s32 size[2] = {0, 0};
        // A missing or partial size or work_area leaves the unread values at 0.
        std::sscanf(scene.GetAttribute("size").c_str(), "%i %i", &size[0], &size[1]);
        S32(size[0]);
        S32(size[1]);
        s32 area[4] = {0, 0, 0, 0};
        std::sscanf(scene.GetAttribute("work_area").c_str(), "%i %i %i %i", &area[0], &area[1], &area[2], &area[3]);
        for (s32 v : area)
            S32(v);
        // After the object count come two zero words; the first is patched with the block size
        // once the objects are written.
        S32(objects ? static_cast<s32>(objects->GetChildren().size()) : 0);
        U32(0);
        U32(0);
        if (objects)
        {
            const CSettingsGroup::ChildList& list = objects->GetChildren();
            for (size_t i = 0; i < list.size(); ++i)
            {
                // Asks for the memory of the child kObjectsAhead places on while this one is
                // written.
                objects->PrefetchChild(i + kObjectsAhead);
                Object(*list[i]);
            }
        }
        Patch32(at + 136, static_cast<u32>(m_Out.size() - at));
    }

    void Object(const CSettingsGroup& element)
    {
        const u16 kind = KindOf(element);
        const std::string& id = element.GetAttribute("id");
        // The object's own name, then its ctype name, both cut like every other name.
        Name(id, element);
        Name(element.GetAttribute("ctype"), element);
        S32(element.GetInt("object_flags"));
        U32(0);
        U64(CQuestData::ParseGuid(element.GetAttribute("guid")));
        // The hint is converted from UTF-8 first, and its length is measured and cut in the
        // converted bytes.
        std::string hint = Utf8ToAnsi(element.GetAttribute("hint"));
        if (hint.size() > CQuestXmlBuilder::kMaxHintLength)
        {
            lv::core::CLog::Instance().Print("qe", 2, "Hint of object '%s' is too long; cut to %u bytes.", id.c_str(),
                                             static_cast<unsigned>(CQuestXmlBuilder::kMaxHintLength));
            hint.resize(CQuestXmlBuilder::kMaxHintLength);
        }
        // A 10-byte hint takes 10 / 4 * 4 + 4 = 12 bytes, 2 of them NUL, and an 8-byte hint takes
        // 12 as well; an empty hint takes none.
        const size_t hintSize = hint.empty() ? 0 : hint.size() / 4 * 4 + 4;
        U16(static_cast<u32>(hintSize));
        U16(kind);
        U32(0);
        // Padding with NULs puts the terminator the check looks for in the hint's last byte.
        hint.resize(hintSize, '\0');
        m_Out.insert(m_Out.end(), hint.begin(), hint.end());

        switch (kind)
        {
        case kRecordImage:
            Name(element.GetAttribute("image_id"), element);
            Color(element);
            FloatPair(element, "offset");
            FloatPair(element, "size");
            F32(element.GetFloat("angle"));
            U8(element.GetBool("flip_h"));
            U8(element.GetBool("flip_v"));
            // Pads the payload to a 4-byte multiple after the two flip bytes.
            U16(0);
            break;
        case kRecordClip:
        {
            Name(element.GetAttribute("clip_id"), element);
            Color(element);
            FloatPair(element, "offset");
            FloatPair(element, "size");
            F32(element.GetFloat("angle"));
            U8(element.GetBool("use_alpha"));
            // An absent animation_flags counts as 1 here, so bit 0 is set unless the attribute
            // clears it; only bit 0 is written.
            s32 flags = 1;
            element.ReadInt("animation_flags", flags);
            U8(flags & 1);
            U8(element.GetBool("flip_h"));
            U8(element.GetBool("flip_v"));
            break;
        }
        case kRecordVideo:
        {
            Name(element.GetAttribute("video_id"), element);
            Name(element.GetAttribute("alpha_video_id"), element);
            Color(element);
            FloatPair(element, "offset");
            FloatPair(element, "size");
            // Unlike the clip, there is no default of 1; the two low bits go out as two separate
            // bytes.
            const s32 flags = element.GetInt("animation_flags");
            U8(flags & 1);
            U8((flags & 2) ? 1 : 0);
            U16(0);
            F32(element.GetFloat("angle"));
            U8(element.GetBool("flip_h"));
            U8(element.GetBool("flip_v"));
            U16(0);
            break;
        }
        case kRecordArea:
        {
            FloatPair(element, "offset");
            FloatPair(element, "size");
            F32(element.GetFloat("angle"));
            // Counted while written, in one walk over the children, and the count patched in.
            const size_t countAt = m_Out.size();
            S32(0);
            // Only "point" children carry points: any other child would shift the records after.
            size_t points = 0;
            for (const auto& child : element.GetChildren())
            {
                if (child->GetName().NotEquals("point"))
                    continue;
                // Points past the limit are counted for the warning but not written, so the capped
                // count matches the pairs written.
                if (points < CQuestXmlBuilder::kMaxAreaPoints)
                    FloatPair(*child, "offset");
                ++points;
            }
            if (points > CQuestXmlBuilder::kMaxAreaPoints)
            {
                lv::core::CLog::Instance().Print("qe", 2, "Area '%s' has %u points; only the first %u are kept.",
                                                 id.c_str(), static_cast<unsigned>(points),
                                                 static_cast<unsigned>(CQuestXmlBuilder::kMaxAreaPoints));
                points = CQuestXmlBuilder::kMaxAreaPoints;
            }
            // The count sits after two float pairs and the angle, at payload offset 20, where the
            // check reads it.
            Patch32(countAt, static_cast<u32>(points));
            break;
        }
        case kRecordGroup:
        {
            // The size word counts from itself: the word, the child count and every child, nested
            // groups included.
            const size_t at = m_Out.size();
            U32(0);
            // Every child is counted and written whatever its name; a name that is no object kind
            // comes out as kRecordOther.
            S32(static_cast<s32>(element.GetChildren().size()));
            for (const auto& child : element.GetChildren())
                Object(*child);
            Patch32(at, static_cast<u32>(m_Out.size() - at));
            break;
        }
        default: break;
        }
    }

    const CSettingsGroup& m_Document;
    const CSceneContentIndex& m_Contents;
};

// The size of the image CImageOut writes, found by a walk that reads only what sizes its
// records: the image is then made once at its exact size. A large quest's image runs to tens of
// megabytes, and growing it as it is written would copy it over and over into fresh memory.
class CImageSize
{
public:
    CImageSize(const CSettingsGroup& document, const CSceneContentIndex& contents)
        : m_Document(document), m_Contents(contents)
    {
    }

    // Must agree with CImageOut::Quests byte for byte, the magic included.
    size_t Quests() const
    {
        size_t size = 4; // the magic
        if (const CSettingsGroup* structure = m_Document.FindChild("Structure"))
            for (const auto& quest : structure->GetChildren())
                size += Quest(*quest);
        return size;
    }

private:
    static constexpr size_t kName = CFixedString::kRecordSize;
    // Color: four u16; FloatPair: two f32.
    static constexpr size_t kColor = 8;
    static constexpr size_t kPair = 8;

    size_t Quest(const CSettingsGroup& quest) const
    {
        size_t size = CQuestData::kQuestRecordSize;
        for (const auto& child : quest.GetChildren())
        {
            if (child->GetName().NotEquals("scene") == false)
                size += Scene(*child);
            else if (child->GetName().NotEquals("group") == false)
                for (const auto& scene : child->GetChildren())
                    size += Scene(*scene);
        }
        return size;
    }

    size_t Scene(const CSettingsGroup& scene) const
    {
        size_t size = CScene::kRecordSize;
        // Uses the same lookup, and the same fallback to no objects, as CImageOut::Scene.
        const CSettingsGroup* content = m_Contents.Find(scene.GetAttribute("guid"));
        if (const CSettingsGroup* objects = content ? content->FindChild("objects") : nullptr)
        {
            const CSettingsGroup::ChildList& list = objects->GetChildren();
            for (size_t i = 0; i < list.size(); ++i)
            {
                objects->PrefetchChild(i + kObjectsAhead);
                size += Object(*list[i]);
            }
        }
        return size;
    }

    static size_t Object(const CSettingsGroup& element)
    {
        // Two names, flags, a free word, the guid, hint size, kind, a free word; then the hint.
        size_t size = 2 * kName + 4 + 4 + 8 + 2 + 2 + 4;
        const std::string& hintText = element.GetAttribute("hint");
        if (!hintText.empty())
        {
            // The hint is converted just as the writer converts it; a non-empty attribute that
            // converts to nothing adds no bytes, as in the writer.
            const size_t hint = std::min(Utf8ToAnsi(hintText).size(), CQuestXmlBuilder::kMaxHintLength);
            size += hint == 0 ? 0 : hint / 4 * 4 + 4;
        }
        switch (CImageOut::KindOf(element))
        {
        // Image: one name, the colour, two pairs, the angle and four flag bytes. The clip has the
        // same sizes in a different layout.
        case kRecordImage: return size + kName + kColor + 2 * kPair + 4 + 4;
        case kRecordClip: return size + kName + kColor + 2 * kPair + 4 + 4;
        // Video: two names, the colour, two pairs and three 4-byte words of flags, the angle and
        // flips.
        case kRecordVideo: return size + 2 * kName + kColor + 2 * kPair + 4 + 4 + 4;
        case kRecordArea:
            // Area: the fixed part and one pair for each kept point, capped as the writer caps it.
            return size + 2 * kPair + 4 + 4 +
                   kPair * std::min<size_t>(element.CountChildren("point"), CQuestXmlBuilder::kMaxAreaPoints);
        case kRecordGroup:
            // The group's size and count words, then each child counted recursively, whatever its
            // name.
            size += 4 + 4;
            for (const auto& child : element.GetChildren())
                size += Object(*child);
            return size;
        default: return size;
        }
    }

    const CSettingsGroup& m_Document;
    const CSceneContentIndex& m_Contents;
};

} // namespace

void CQuestXmlBuilder::Build(const CSettingsGroup& document, std::vector<u8>& image)
{
    // Whatever the vector held before is dropped first.
    image.clear();
    // The index is built once and shared by both walks.
    const CSceneContentIndex contents(document);
    // Reserving the exact size means the writer never reallocates, so the block advised for huge
    // pages is the one that gets written.
    image.reserve(CImageSize(document, contents).Quests());
    // A large quest's image is tens of megabytes written once from start to end: in huge pages
    // it takes a few page faults instead of one per 4 KB.
    lv::platform::AdviseHugePages(image.data(), image.capacity());
    CImageOut(document, contents, image).Quests();
}

} // namespace qe
