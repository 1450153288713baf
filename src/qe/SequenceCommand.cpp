/*
 * Runs a sequence node's children in order, making each one through the command factory only once
 * the previous one is done. m_Next walks the sibling records, and m_Remaining counts the children
 * not yet finished or skipped. m_Current owns the one that is running.
 */
#include "qe/SequenceCommand.h"

#include "qe/CommandFactory.h"

#include <string>

namespace qe::scripts {

CSequenceCommand::CSequenceCommand(const CCommandRecord& record, CScene* scene, lv::gui::CBaseWidget* widget)
    : CCommandBase(scene, widget), m_Next(record.GetFirstChild()), m_Remaining(record.GetChildCount()),
      m_Count(record.GetChildCount())
{
    if (m_Remaining > 0)
        StartNext();
    if (m_Remaining == 0)
        Finish();
}

CSequenceCommand::~CSequenceCommand() = default;

void CSequenceCommand::StartNext()
{
    while (m_Remaining > 0) {
        const CCommandRecord record = m_Next;
        m_Next = record.GetNextSibling();
        std::unique_ptr<CCommandBase> command(CCommandFactory::Instance().Create(record, GetScene(), GetWidget()));
        // A child that could not be made, or one that finished on creation, is counted off, and
        // the next is tried in the same call.
        if (command && !command->IsFinished()) {
            m_Current = std::move(command);
            return;
        }
        if (--m_Remaining == 0)
            Finish();
    }
}

void CSequenceCommand::Update()
{
    if (IsFinished() || !m_Current)
        return;
    m_Current->Update();
    if (!m_Current->IsFinished())
        return;
    m_Current.reset();
    // For example, with 3 children, the first finishing leaves 2, and StartNext makes the second.
    if (--m_Remaining == 0)
        Finish();
    else
        StartNext();
}

void CSequenceCommand::DescribeState(std::string& out) const
{
    // For example, "seq 1/3 (…)" when one of three children is done and the second is running.
    out += "seq " + std::to_string(m_Count - m_Remaining) + "/" + std::to_string(m_Count);
    if (m_Current) {
        out += " (";
        m_Current->DescribeState(out);
        out += ")";
    }
}

} // namespace qe::scripts
