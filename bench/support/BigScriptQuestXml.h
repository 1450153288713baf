#pragma once
// The generated quest of many plain scenes (BigQuestXml) with scripts in every scene, for the
// benchmarks that measure how the scripts' costs grow with the quest's blocks.
#include "support/BigQuestXml.h"

#include <string>

namespace benchsupport {

// `units` times nine blocks in every scene, of the kinds a story uses, each unit on five areas of
// its own (a<5u> to a<5u+4>), every block but the first heard by others through its input lists:
// an action "take<u>" on a<5u>; an action "use<u>" on a<5u+1> that waits for the take and for the
// previous scene's lever of the unit; an auto action after the use; a door "next<u>" on a<5u+2> to
// the next scene, opened by that auto action; a door "back<u>" on a<5u+3> to the previous scene,
// locked when the lever is pulled; an environment block "lever<u>" on a<5u+4> that shows its
// area, usable again and again until the group's member is used; a group of one member action
// (on a<5u>, with an item), freed by the use; an event block when the scene opens, after the take.
inline std::string BigScriptQuestXml(int scenes, int units)
{
    std::string xml = BigQuestXml(scenes);
    const std::string end = "</objects></scene_content>";
    size_t at = 0;
    for (int s = 0; s < scenes; ++s) {
        const std::string S = std::to_string(s), previous = std::to_string(s > 0 ? s - 1 : scenes - 1),
                          next = std::to_string((s + 1) % scenes);
        std::string scripts;
        const auto guid = [](const std::string& scene, const std::string& name, int u) {
            return "B" + scene + "_" + name + std::to_string(u);
        };
        const auto inputs = [](const char* list, const std::string& a, const std::string& b = "") {
            return std::string("<") + list + "><i guid=\"" + a + "\"/>" +
                   (b.empty() ? "" : "<i guid=\"" + b + "\"/>") + "</" + list + ">";
        };
        for (int u = 0; u < units; ++u) {
            const std::string U = std::to_string(u);
            const auto area = [&](int k) { return "a" + std::to_string(5 * u + k); };
            const auto show = [&](int k) { return "<show a1=\"scene" + S + "/" + area(k) + "\"/>"; };
            scripts += "<action_block guid=\"" + guid(S, "take", u) + "\" id=\"take" + U + "\" object=\"" +
                       area(0) + "\" active_object=\"\"><correct_commands>" + show(1) +
                       "</correct_commands></action_block>";
            scripts += "<action_block guid=\"" + guid(S, "use", u) + "\" id=\"use" + U + "\" object=\"" +
                       area(1) + "\" active_object=\"\">" +
                       inputs("condition_inputs", guid(S, "take", u), guid(previous, "lever", u)) +
                       "<correct_commands>" + show(2) + "</correct_commands></action_block>";
            scripts += "<auto_action_block guid=\"" + guid(S, "after", u) + "\" id=\"after" + U + "\">" +
                       inputs("unblock_inputs", guid(S, "use", u)) + "<commands>" + show(3) +
                       "</commands></auto_action_block>";
            scripts += "<scene_block guid=\"" + guid(S, "next", u) + "\" id=\"next" + U + "\" object=\"" +
                       area(2) + "\" scene=\"scene" + next + "\">" +
                       inputs("unblock_inputs", guid(S, "after", u)) + "</scene_block>";
            scripts += "<scene_block guid=\"" + guid(S, "back", u) + "\" id=\"back" + U + "\" object=\"" +
                       area(3) + "\" scene=\"scene" + previous + "\">" +
                       inputs("block_inputs", guid(S, "lever", u)) + "</scene_block>";
            scripts += "<environment_block guid=\"" + guid(S, "lever", u) + "\" id=\"lever" + U +
                       "\" object=\"" + area(4) + "\">" + inputs("block_inputs", guid(S, "member", u)) +
                       "<commands active_object=\"\">" + show(4) + "</commands></environment_block>";
            scripts += "<group guid=\"" + guid(S, "group", u) + "\" id=\"group" + U + "\">" +
                       inputs("unblock_inputs", guid(S, "use", u)) + "<column><action_block guid=\"" +
                       guid(S, "member", u) + "\" id=\"member" + U + "\" object=\"" + area(0) +
                       "\" active_object=\"scene" + S + "/" + area(1) + "\"><correct_commands>" + show(0) +
                       "</correct_commands></action_block></column></group>";
            scripts += "<scene_event_block guid=\"" + guid(S, "event", u) + "\" id=\"event" + U +
                       "\" event=\"open\">" + inputs("unblock_inputs", guid(S, "take", u)) + "<commands>" +
                       show(0) + "</commands></scene_event_block>";
        }
        at = xml.find(end, at);
        xml.replace(at, end.size(), "</objects><scripts>" + scripts + "</scripts></scene_content>");
        at += 1;
    }
    return xml;
}

} // namespace benchsupport
