// replay_compiler: compiles a text script of timed input into the input recording that the
// program plays back with Ctrl+Alt+P (the file "replay" in its working folder).
//
//   replay_compiler [-v] play.txt replay
//
// The script's statements are described in content/ReplayScript.h. It prints nothing but its
// errors; with -v it lists the script's checkpoints and what it wrote.
#include "content/ReplayScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

int main(int argc, char** argv)
{
    const bool verbose = argc == 4 && std::string_view(argv[1]) == "-v";
    if (argc != 3 && !verbose) {
        std::fprintf(stderr, "usage: replay_compiler [-v] script.txt replay\n");
        return 2;
    }
    const char* const source = argv[verbose ? 2 : 1];
    const char* const target = argv[verbose ? 3 : 2];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay_compiler: cannot read %s\n", source);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    lv::content::SReplayScript script;
    std::string error;
    if (!lv::content::CompileReplayScript(text.str(), script, error)) {
        std::fprintf(stderr, "replay_compiler: %s: %s\n", source, error.c_str());
        return 1;
    }
    const std::string image = lv::core::WriteInputRecording(script.records);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "replay_compiler: cannot write %s\n", target);
        return 1;
    }
    if (!verbose)
        return 0;
    for (const auto& checkpoint : script.checkpoints)
        std::printf("checkpoint %s at %u ms\n", checkpoint.name.c_str(), checkpoint.time);
    std::printf("%s: %zu records, %zu checkpoints\n", target, script.records.size(), script.checkpoints.size());
    return 0;
}
