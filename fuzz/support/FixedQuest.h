#pragma once
// A fixed quest for the script fuzz targets (scenes with guids 1 to 3, each with the objects
// "door" and "box"), and one run of a quest script record over it: the script environment is
// built, ticked, clicked, saved and loaded back.
#include "content/QuestDataWriter.h"
#include "core/MessageBox.h"
#include "qe/ByteBuffer.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/ScriptEnvironment.h"
#include "qe/ScriptImage.h"
#include "qe/ScriptSet.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzzsupport {

struct SFixedQuest
{
    SFixedQuest()
    {
        lv::core::SetQuietMessageBoxes(true);
        lv::content::SQuest quest;
        quest.id = "q";
        for (u64 guid = 1; guid <= 3; ++guid) {
            lv::content::SQuestScene scene;
            scene.id = "s" + std::to_string(guid);
            scene.guid = guid;
            for (const char* name : {"door", "box"}) {
                lv::content::SQuestObject object;
                object.kind = lv::content::EQuestObjectKind::Area;
                object.id = name;
                object.guid = guid * 10 + scene.objects.size();
                object.points = {{0, 0}, {10, 0}, {10, 10}};
                scene.objects.push_back(object);
            }
            quest.scenes.push_back(scene);
        }
        lv::content::CQuestDataWriter::BuildImage({quest}, image);
        data.LoadImage(image.data(), static_cast<u32>(image.size()));
    }
    std::vector<u8> image;
    qe::CQuestData data;
};

// Adds what it reads to sink, so that nothing is optimised away.
inline void RunScript(const qe::scripts::CQuestRecord& record, u64& sink)
{
    using namespace qe::scripts;
    static SFixedQuest fixed;
    std::unique_ptr<qe::CQuest> quest(fixed.data.CreateQuest("q", nullptr, nullptr));
    if (!quest)
        return;
    quest->SetScriptEnvironment(std::make_unique<CScriptEnvironment>(record, quest.get(), nullptr));
    CScriptEnvironment& env = *quest->GetScriptEnvironment();
    for (int frame = 0; frame < 3; ++frame) {
        quest->UpdateScripts();
        for (u32 s = 0; s < env.GetSetCount(); ++s) {
            CScriptSet& set = *env.GetSet(s);
            set.OnSceneEvent(frame == 0);
            if (qe::CScene* scene = set.GetScene()) {
                for (const char* object : {"door", "box"})
                    set.OnObjectUsed(scene->FindObject(object), frame == 1 ? "" : object);
                sink += static_cast<u64>(env.PathDistance(&set, "s1", ""));
            }
        }
    }
    qe::CByteBuffer buffer;
    buffer.Allocate(quest->GetStateSize());
    quest->Save(buffer);
    if (buffer.HasOverflowed() || buffer.GetLength() != quest->GetStateSize())
        __builtin_trap();
    if (!quest->Load(buffer.GetData(), buffer.GetLength()))
        __builtin_trap();
    quest->RefreshScripts();
    // A state cut short is refused, never read past.
    if (buffer.GetLength() > 0 && quest->Load(buffer.GetData(), buffer.GetLength() - 1))
        __builtin_trap();
}

} // namespace fuzzsupport
