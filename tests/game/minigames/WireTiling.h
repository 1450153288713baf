#pragma once
// A tiling of the wire board by its eight pieces, searched for the tests that fill the board.
#include "game/minigames/ProvodaPlaceMinigame.h"

#include <array>
#include <vector>

namespace wiretiling {

using Wires = game::ProvodaPlaceMinigame;

// (piece, column, row) of a piece's top-left cell.
struct SPlacement
{
    s32 piece, column, row;
};

inline bool Covers(s32 piece, s32 r, s32 c)
{
    return r >= 0 && r < 3 && c >= 0 && c < 3 && Wires::kMasks[piece][r][c] != 0;
}

// A tiling of the 6 x 5 board by the eight pieces as they lie (no turning): the first free cell
// in reading order is covered by the first covered cell of some unused piece, depth first.
inline bool SearchTiling(std::array<std::array<s32, 6>, 5>& board, u32 used, std::vector<SPlacement>& out)
{
    s32 free = -1;
    for (s32 i = 0; i < 30 && free < 0; ++i)
        if (board[i / 6][i % 6] < 0)
            free = i;
    if (free < 0)
        return true;
    for (s32 w = 0; w < 8; ++w)
    {
        if (used & (1u << w))
            continue;
        s32 first = 0;
        while (!Covers(w, first / 3, first % 3))
            ++first;
        const s32 column = free % 6 - first % 3;
        const s32 row = free / 6 - first / 3;
        bool fits = column >= 0 && row >= 0 && column + Wires::kSizes[w][0] <= 6 && row + Wires::kSizes[w][1] <= 5;
        for (s32 r = 0; r < 3 && fits; ++r)
            for (s32 c = 0; c < 3 && fits; ++c)
                fits = !Covers(w, r, c) || board[row + r][column + c] < 0;
        if (!fits)
            continue;
        for (s32 r = 0; r < 3; ++r)
            for (s32 c = 0; c < 3; ++c)
                if (Covers(w, r, c))
                    board[row + r][column + c] = w;
        out.push_back({w, column, row});
        if (SearchTiling(board, used | (1u << w), out))
            return true;
        out.pop_back();
        for (auto& line : board)
            for (s32& cell : line)
                if (cell == w)
                    cell = -1;
    }
    return false;
}

} // namespace wiretiling
