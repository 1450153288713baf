// The main of a fuzz target's replay program: the target's own source built without libFuzzer,
// its committed inputs run once each through its entry, so that the test build's sanitizers see
// every one. Arguments are input files and folders (a folder's files in name order); an input
// that fails ends the process as it ends the fuzz target, after its name was printed. Replaying
// no input at all fails too: a moved folder must not pass as an empty one.
// "--part K/N" first replays only every input whose place among all of them (counted from 0) is
// K modulo N: N such programs, K = 0 to N - 1, replay every input once, side by side. A part
// that gets no input fails as well.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool ReplayInput(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

// "K/N" with K < N; false for anything else.
bool ReadPart(const char* text, size_t& part, size_t& parts)
{
    char* end = nullptr;
    const unsigned long long k = std::strtoull(text, &end, 10);
    if (end == text || *end != '/' || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    const char* rest = end + 1;
    const unsigned long long n = std::strtoull(rest, &end, 10);
    if (end == rest || *end != '\0' || !std::isdigit(static_cast<unsigned char>(rest[0])) || k >= n)
        return false;
    part = static_cast<size_t>(k);
    parts = static_cast<size_t>(n);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    size_t part = 0, parts = 1;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--part") == 0) {
        if (argc < 3 || !ReadPart(argv[2], part, parts)) {
            std::fprintf(stderr, "--part wants K/N with K less than N\n");
            return 2;
        }
        first = 3;
    }
    size_t replayed = 0, seen = 0;
    for (int i = first; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> inputs;
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg, error))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            std::sort(inputs.begin(), inputs.end());
        } else {
            inputs.push_back(arg);
        }
        if (error) {
            std::fprintf(stderr, "cannot list %s: %s\n", argv[i], error.message().c_str());
            return 1;
        }
        for (const auto& input : inputs) {
            if (seen++ % parts != part)
                continue;
            if (!ReplayInput(input))
                return 1;
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    if (replayed == 0) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    return 0;
}
