#include "game/hud/HudNotebookButton.h"

#include "qe/BinaryReader.h"
#include "qe/BinaryWriter.h"

namespace game {

void CHudNotebookButton::Save(qe::CBinaryWriter& writer)
{
    writer.WriteInt32(m_News ? 1 : 0);
}

bool CHudNotebookButton::Load(qe::CBinaryReader& reader)
{
    const s32 news = reader.ReadInt32();
    if (reader.HasError())
        return false;
    m_News = news != 0;
    return true;
}

} // namespace game
