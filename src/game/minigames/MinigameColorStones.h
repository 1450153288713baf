#pragma once
// The colour stones: 45 two-sided stones that a click turns over with a short flip. Five
// pictures hide in the board; when the stones form one, its animation plays and its shine
// lights. Solved once pictures 1, 2 and 3 and one of pictures 4 and 5 are found. A full-screen
// minigame.
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameColorStones : public FullScreenMinigame
{
public:
    static constexpr s32 kStones = 45;
    static constexpr s32 kPatterns = 5;
    static constexpr s32 kFlipLength = 400;
    struct SEntry
    {
        // Stone index, 0 to 44.
        s32 stone;
        // 1: the first side must show, 0: the second.
        u8 side;
    };
    struct SPattern
    {
        const SEntry* entries;
        s32 count;
    };
    static const SPattern& Pattern(s32 pattern);
    static const char* ShineOf(s32 pattern);

    MinigameColorStones();
    ~MinigameColorStones() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Each stone's showing side shown at its natural size, the other side hidden.
    void ShowStones();
    // The stone whose showing side lies under a screen point; -1 for none.
    s32 StoneAt(const CPoint2i& point) const;
    // Whether every entry of a pattern shows its side now.
    bool Matches(s32 pattern) const;

    // 1 while the first side shows.
    u8 GetSide(s32 stone) const { return m_Sides[stone]; }
    void SetSide(s32 stone, u8 side) { m_Sides[stone] = side; }
    bool IsFound(s32 pattern) const { return m_Found[pattern] != 0; }
    bool IsFlipping() const { return m_Flipping != 0; }
    bool IsAnimating() const { return m_Animating != 0; }
    s32 GetFlippedStone() const { return m_FlippedStone; }
    s32 GetElapsed() const { return m_Elapsed; }
    s32 GetPlayingPattern() const { return m_PlayingPattern; }
    qe::CImageObject* GetStoneSide(s32 stone, s32 side) const { return m_Stones[stone][side == 1 ? 0 : 1]; }

private:
    // The image of the side that shows now (first = 0, second = 1 in the table).
    qe::CImageObject* Showing(s32 stone) const { return m_Stones[stone][m_Sides[stone] ? 0 : 1]; }
    qe::CImageObject* Hidden(s32 stone) const { return m_Stones[stone][m_Sides[stone] ? 1 : 0]; }
    void EndFlip();
    void EndAnimation();

    u8 m_Found[kPatterns] = {};
    qe::CImageObject* m_Stones[kStones][2] = {};
    u8 m_Sides[kStones] = {};
    u8 m_Flipping = 0;
    u8 m_SecondHalf = 0;
    CVector2 m_FlipSize;
    s32 m_Elapsed = 0;
    s32 m_FlipLength = kFlipLength;
    s32 m_FlippedStone = -1;
    u8 m_Animating = 0;
    qe::CClipObject* m_Clip = nullptr;
    s32 m_PlayingPattern = -1;
};

} // namespace game
