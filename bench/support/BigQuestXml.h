#pragma once
// A generated quest of many plain scenes, for the benchmarks that measure how the quest's costs
// grow with its size.
#include <string>

namespace benchsupport {

// `scenes` scenes of 200 area objects each, the first scene the start scene.
inline std::string BigQuestXml(int scenes)
{
    std::string structure = "<quest id=\"big\">";
    std::string content;
    for (int s = 0; s < scenes; ++s)
    {
        const std::string id = std::to_string(s);
        structure += "<scene id=\"scene" + id + "\" guid=\"5" + id + "\" flags=\"" + (s == 0 ? "1" : "0") +
                     "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
        content += "<scene_content guid=\"5" + id + "\"><objects>";
        for (int o = 0; o < 200; ++o)
        {
            const std::string x = std::to_string(10 + (o % 20) * 60), y = std::to_string(10 + (o / 20) * 60);
            content += "<area id=\"a" + std::to_string(o) + "\" guid=\"" + id + "_" + std::to_string(o) +
                       "\" offset=\"" + x + " " + y +
                       "\" size=\"40 40\"><point offset=\"0 0\"/><point offset=\"40 0\"/><point offset=\"40 40\"/></area>";
        }
        content += "</objects></scene_content>";
    }
    structure += "</quest>";
    return "<?xml version=\"1.0\"?><quest_data><Structure>" + structure + "</Structure>" + content + "</quest_data>";
}

} // namespace benchsupport
