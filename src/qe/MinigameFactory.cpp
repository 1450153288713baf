/*
 * A singleton registry that maps minigame names to factory functions, with a null name stored and
 * looked up as the empty string. Create looks up the factory, builds the minigame, binds it to its
 * block and reports it to the created-callback.
 */
#include "qe/MinigameFactory.h"

#include "core/MessageBox.h"
#include "qe/MinigameBase.h"

namespace qe {

CMinigameFactory& CMinigameFactory::Instance()
{
    static CMinigameFactory instance;
    return instance;
}

void CMinigameFactory::Register(const char* name, Factory factory)
{
    // A later registration replaces the factory while the count keeps growing. Unregister removes
    // only the factory, so the count survives it.
    m_Factories[name ? name : ""] = factory;
    ++m_RegisterCounts[name ? name : ""];
}

unsigned CMinigameFactory::GetRegisterCount(const char* name) const
{
    const auto it = m_RegisterCounts.find(std::string_view(name ? name : ""));
    return it == m_RegisterCounts.end() ? 0u : it->second;
}

void CMinigameFactory::Unregister(const char* name)
{
    const auto it = m_Factories.find(std::string_view(name ? name : ""));
    if (it != m_Factories.end())
        m_Factories.erase(it);
}

bool CMinigameFactory::IsRegistered(const char* name) const
{
    return m_Factories.find(std::string_view(name ? name : "")) != m_Factories.end();
}

void CMinigameFactory::SetCreatedCallback(CreatedCallback callback, void* context)
{
    m_Callback = callback;
    m_Context = context;
}

void CMinigameFactory::ClearCreatedCallback(const void* context)
{
    // The callback is cleared only for a matching context, so an owner going away leaves a newer
    // owner's callback installed.
    if (m_Context == context)
    {
        m_Callback = nullptr;
        m_Context = nullptr;
    }
}

CMinigameBase* CMinigameFactory::Create(scripts::CMinigameBlock* block, const char* name) const
{
    const auto it = m_Factories.find(std::string_view(name ? name : ""));
    // A name registered with a null factory is handled like an unknown name, with the same
    // message.
    if (it == m_Factories.end() || !it->second)
    {
        lv::core::ShowMessageBoxF("Error", "Minigame is not registered: '%s'", name ? name : "");
        return nullptr;
    }
    CMinigameBase* minigame = it->second(name);
    // A factory that returns null gives null, with no message and no callback.
    if (!minigame)
        return nullptr;
    minigame->SetBlock(block);
    if (m_Callback)
        m_Callback(name, minigame, m_Context);
    return minigame;
}

} // namespace qe
