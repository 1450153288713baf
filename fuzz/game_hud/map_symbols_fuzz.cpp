// "properties/symbols.xml" read from arbitrary text through the map's reader; the counts and
// records it leaves must be usable: every special object taken, then the map's piece saved
// within its size and loaded back.
#include "core/MessageBox.h"
#include "game/hud/HudMap.h"
#include "qe/BinaryReader.h"
#include "qe/ByteBuffer.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static game::CHudMap* map = [] {
        lv::core::SetQuietMessageBoxes(true);
        return new game::CHudMap();
    }();
    map->ReadSymbolText(std::string(reinterpret_cast<const char*>(data), size));
    for (const game::CHudMap::SSymbolRecord& record : map->GetSymbolRecords()) {
        if (record.Chapter < 0 || record.Chapter >= game::CHudMap::kChapterCount || record.Location < 0 ||
            record.Location >= map->GetChapter(record.Chapter).LocationCount)
            __builtin_trap();
        map->DecrementLocationCount(record.Scene.GetText());
    }
    qe::CByteBuffer saved;
    saved.Allocate(map->GetSaveSize());
    map->Save(saved);
    if (saved.HasOverflowed() || saved.GetLength() != map->GetSaveSize())
        __builtin_trap();
    qe::CBinaryReader reader(saved.GetData(), saved.GetLength());
    if (!map->Load(reader))
        __builtin_trap();
    return 0;
}
