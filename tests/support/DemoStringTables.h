#pragma once
// The demo's string tables as the game reads them from a built game.pack, in English and in each
// language copy, and the demo's sources as their author wrote them.
#include "core/FileSystem.h"
#include "core/StringBlock.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace demostrings {

// A string table read through a file system of its own: the English one ("") or a language's.
struct CLanguageTable
{
    explicit CLanguageTable(const char* code, const char* pack = "game.pack") : files(code)
    {
        EXPECT_TRUE(files.MountPack(pack)) << code;
        table.Load(files);
    }
    // Every id of the table, in its order.
    std::vector<s32> Ids() const
    {
        std::vector<s32> ids;
        const u8* block = table.GetData();
        if (!block)
            return ids;
        const auto word = [block](u32 offset) {
            return static_cast<u32>(block[offset]) | static_cast<u32>(block[offset + 1]) << 8 |
                   static_cast<u32>(block[offset + 2]) << 16 | static_cast<u32>(block[offset + 3]) << 24;
        };
        for (u32 i = 0, count = lv::core::GetStringBlockCount(block); i < count; ++i)
            ids.push_back(static_cast<s32>(
                word(lv::core::StringBlockHeaderSize + i * lv::core::StringBlockIndexEntrySize)));
        return ids;
    }
    bool Has(s32 id) const { return table.GetData() && lv::core::FindStringOffset(table.GetData(), id) != 0; }
    std::u16string Text(s32 id) const { return table.GetString(id); }

    lv::core::CFileSystem files;
    lv::core::CStringTable table;
};

// The language copies of the demo, by their folder names under "!langs".
inline std::vector<std::string> DemoLanguages()
{
    std::vector<std::string> codes;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GAME_TESTS_DIR) / "../demo/!langs", ec))
        if (entry.is_directory())
            codes.push_back(entry.path().filename().string());
    return codes;
}

// A source file of the demo, as its author wrote it.
inline std::string DemoSource(const char* path)
{
    std::ifstream in(std::filesystem::path(GAME_TESTS_DIR) / "../demo" / path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace demostrings
