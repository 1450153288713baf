/*
 * Builds children from the record's child nodes and keeps those not already finished. Each Update
 * advances every child and drops the finished ones. It finishes once none remain, which happens at
 * construction when there was nothing to run.
 */
#include "qe/ParallelCommand.h"

#include "qe/CommandFactory.h"

#include <string>

namespace qe::scripts {

CParallelCommand::CParallelCommand(const CCommandRecord& record, CScene* scene, lv::gui::CBaseWidget* widget)
    : CCommandBase(scene, widget)
{
    CCommandRecord child = record.GetFirstChild();
    // The siblings are walked for the record's child count, starting from its first child.
    for (u32 i = 0; i < record.GetChildCount(); ++i, child = child.GetNextSibling()) {
        std::unique_ptr<CCommandBase> command(CCommandFactory::Instance().Create(child, scene, widget));
        // A child the factory could not make, or one already finished, is never kept.
        if (command && !command->IsFinished())
            m_Children.push_back(std::move(command));
    }
    if (m_Children.empty())
        Finish();
}

CParallelCommand::~CParallelCommand() = default;

void CParallelCommand::Update()
{
    if (IsFinished())
        return;
    for (size_t i = 0; i < m_Children.size();) {
        m_Children[i]->Update();
        // Erasing without advancing i lets the next child slide into place at index i.
        if (m_Children[i]->IsFinished())
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (m_Children.empty())
        Finish();
}

void CParallelCommand::DescribeState(std::string& out) const
{
    // The remaining children are listed comma-separated, for example "par [a, b]", or "par []"
    // when none are left.
    out += "par [";
    for (size_t i = 0; i < m_Children.size(); ++i) {
        out += i ? ", " : "";
        m_Children[i]->DescribeState(out);
    }
    out += "]";
}

} // namespace qe::scripts
