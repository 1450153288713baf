#pragma once
// Registers every minigame of the game by name with the quest engine's minigame registry. Runs
// once during start-up, after the script commands and before the quest is loaded.
#include "qe/MinigameFactory.h"

#include <new>

namespace game {

class CMinigame;

// A new minigame of class T, or null when it cannot be allocated; the registry passes the name,
// which the classes do not need.
template <typename T> CMinigame* CreateMinigame()
{
    return new (std::nothrow) T();
}

template <typename T> void RegisterMinigame(qe::CMinigameFactory& registry, const char* name)
{
    registry.Register(name, [](const char*) -> qe::CMinigameBase* { return CreateMinigame<T>(); });
}

void RegisterGameMinigames();

} // namespace game
