/*
 * Builds command tree nodes from records. Sequence and parallel records become structural nodes
 * directly; every other record is looked up by its name in a map of factory functions, which the
 * constructor fills with the built-in commands. Register and Unregister change that map at run
 * time, and Create reads it on each call, so a factory registered later replaces a built-in one
 * for every command created afterwards.
 */
#include "qe/CommandFactory.h"

#include "core/MessageBox.h"
#include "qe/HideCommand.h"
#include "qe/ParallelCommand.h"
#include "qe/PlayAnimationCommand.h"
#include "qe/PlaySoundCommand.h"
#include "qe/SequenceCommand.h"
#include "qe/ShowCommand.h"
#include "qe/SleepCommand.h"
#include "qe/StopVideoCommand.h"

namespace qe::scripts {

namespace {

// Instantiated once per built-in command type, so each type gets a plain function matching the
// Factory pointer type; the type must have a constructor taking the record, the scene and the
// widget.
template <typename T>
CCommandBase* MakeBuiltInCommand(const CCommandRecord& record, CScene* scene, lv::gui::CBaseWidget* widget)
{
    return new T(record, scene, widget);
}

} // namespace

CCommandFactory& CCommandFactory::Instance()
{
    // A function-local static is built on the first call, so the built-ins are in the map before
    // any caller can register, remove or look up a name.
    static CCommandFactory factory;
    return factory;
}

CCommandFactory::CCommandFactory()
{
    Register("hide", &MakeBuiltInCommand<CHideCommand>);
    Register("show", &MakeBuiltInCommand<CShowCommand>);
    Register("sleep", &MakeBuiltInCommand<CSleepCommand>);
    Register("play_sound", &MakeBuiltInCommand<CPlaySoundCommand>);
    Register("play_animation", &MakeBuiltInCommand<CPlayAnimationCommand>);
    Register("stop_video", &MakeBuiltInCommand<CStopVideoCommand>);
}

void CCommandFactory::Register(const char* name, Factory factory)
{
    // A null name is ignored. A name already present has its factory overwritten, so it never
    // appears twice in the map.
    if (name)
        m_Factories[name] = factory;
}

void CCommandFactory::Unregister(std::string_view name)
{
    const auto found = m_Factories.find(name);
    if (found != m_Factories.end())
        m_Factories.erase(found);
}

CCommandFactory::Factory CCommandFactory::Find(std::string_view name) const
{
    const auto found = m_Factories.find(name);
    return found != m_Factories.end() ? found->second : nullptr;
}

std::vector<std::string> CCommandFactory::GetNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_Factories)
        names.push_back(entry.first);
    return names;
}

CCommandBase* CCommandFactory::Create(const CCommandRecord& record, CScene* scene, lv::gui::CBaseWidget* widget) const
{
    // Structural records never reach the map; only named commands are looked up by name.
    switch (record.GetType()) {
    case CCommandRecord::kParallel:
        return new CParallelCommand(record, scene, widget);
    case CCommandRecord::kSequence:
        return new CSequenceCommand(record, scene, widget);
    default:
        break;
    }
    const char* name = record.GetName().GetText();
    const auto it = m_Factories.find(std::string_view(name));
    // A name registered with a null factory is treated here like an unknown name: the error is
    // shown and null is returned, although IsRegistered reports true for it.
    if (it == m_Factories.end() || !it->second) {
        lv::core::ShowMessageBoxF("Error", "Command is not registered: '%s'", name);
        return nullptr;
    }
    return it->second(record, scene, widget);
}

} // namespace qe::scripts
