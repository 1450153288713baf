#pragma once
// Mahjong solitaire: tiles of twelve kinds laid out by the scene in up to five layers of a
// 13 x 9 grid (layer 0 on top; a tile spans two columns, so side neighbours lie two columns
// apart and a tile covers the cells within one of it on the layers beneath). Two free tiles of a
// kind pulse and go; the board cleared solves it; a reset button lays every tile out again.
// A full-screen minigame.
#include "core/Color.h"
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/minigames/FullScreenMinigame.h"

namespace qe {
class CAreaObject;
class CImageObject;
} // namespace qe

namespace game {

class MinigameMahjong : public FullScreenMinigame
{
public:
    static constexpr s32 kLayers = 5;
    static constexpr s32 kColumns = 13;
    static constexpr s32 kRows = 9;
    static constexpr s32 kKinds = 12;
    static constexpr s32 kNumbers = 4;
    static constexpr s32 kResetDelay = 300;
    static constexpr const char* kKindNames[kKinds] = {"dragon", "tree",   "flower_a", "flower_b",
                                                       "arbour", "turtle", "human",    "snake",
                                                       "tiger",  "fish",   "panda",    "yinyang"};

    struct STile
    {
        s32 layer = -1;
        CPoint2i cell{-1, -1};
        bool operator==(const STile&) const = default;
    };

    MinigameMahjong();
    ~MinigameMahjong() override;

    void Load() override;
    qe::CSceneObject* GetHintObject(const char* activeObject) override;
    void Deactivate() override;
    void Update() override;
    bool OnMouseDown(const CPoint2i& point) override;

    // Every tile shown, opaque and unmatched; the highlight hidden.
    void ResetBoard();
    // The free tile under a screen point, layer -1 for none.
    STile FindFreeTileAt(const CPoint2i& point) const;
    bool IsCleared() const;

    s32 GetKind(s32 layer, s32 column, s32 row) const { return m_Cells[layer][column][row].kind; }
    bool IsMatched(s32 layer, s32 column, s32 row) const { return m_Cells[layer][column][row].matched != 0; }
    qe::CImageObject* GetTile(s32 layer, s32 column, s32 row) const { return m_Tiles[layer][column][row]; }
    const STile& GetFirst() const { return m_First; }
    bool IsMatching() const { return m_Matching != 0; }
    bool IsResetting() const { return m_Resetting != 0; }
    s32 GetElapsed() const { return m_Elapsed; }
    qe::CImageObject* GetShine() const { return m_Shine; }
    qe::CImageObject* GetButton() const { return m_Button; }

private:
    struct SCell
    {
        s32 kind = -1;
        u8 matched = 0;
    };
    // An unmatched tile in that cell (bounds checked).
    bool HasTile(s32 layer, s32 column, s32 row) const;
    bool IsFree(s32 layer, s32 column, s32 row) const;
    void SetPairColor(const CColor& color);

    SCell m_Cells[kLayers][kColumns][kRows];
    qe::CImageObject* m_Tiles[kLayers][kColumns][kRows] = {};
    qe::CImageObject* m_Shine = nullptr;
    qe::CImageObject* m_Button = nullptr;
    qe::CAreaObject* m_ButtonArea = nullptr;
    u8 m_Resetting = 0;
    s32 m_Elapsed = 0;
    u8 m_Matching = 0;
    s32 m_AnimLength = 1000;
    CVector2 m_Origin{344.0f, 130.0f};
    CVector2 m_CellSize{59.0f, 59.5f};
    STile m_First;
    STile m_Second;
};

} // namespace game
