/*
 * Runs a script wait: the constructor turns its single argument into a countdown, and each Update
 * lowers it until it reaches zero and the command finishes.
 */
#include "qe/SleepCommand.h"

#include <cstdlib>
#include <string>

namespace qe::scripts {

CSleepCommand::CSleepCommand(const CCommandRecord& record, CScene* scene, lv::gui::CBaseWidget* widget)
    : CCommandBase(scene, widget)
{
    const double time = record.GetArgumentCount() == 1 ? std::atof(record.GetArgument(0)) : 0.0;
    // Written as a negation so that a NaN argument also finishes at once; a missing argument, or
    // more than one, reads as 0.0 and finishes too.
    if (!(time >= 0.1)) {
        Finish();
        return;
    }
    m_Left = MillisecondsOf(time);
}

void CSleepCommand::Update()
{
    if (IsFinished())
        return;
    m_Left = CountDown(m_Left);
    if (m_Left == 0)
        Finish();
}

void CSleepCommand::DescribeState(std::string& out) const
{
    out += "sleep " + std::to_string(m_Left);
}

} // namespace qe::scripts
