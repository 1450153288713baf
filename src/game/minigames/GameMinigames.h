#pragma once
// Registers every minigame of the game by name with the quest engine's minigame registry. Runs
// once during start-up, after the script commands and before the quest is loaded.
#include "qe/MinigameFactory.h"

#include <new>
#include <span>

namespace game {

class CMinigame;

// A new minigame of class T, or null when it cannot be allocated; the registry passes the name,
// which the classes do not need.
template <typename T> CMinigame* CreateMinigame()
{
    return new (std::nothrow) T();
}

// One row of the game's table of minigames: the name the quest scripts use and what makes it.
struct SGameMinigame
{
    const char* name;
    qe::CMinigameFactory::Factory factory;
};

// The game's table, in its order.
std::span<const SGameMinigame> GetGameMinigames();

// Registers the table's rows in its order.
void RegisterGameMinigames();

} // namespace game
