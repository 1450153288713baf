#pragma once
// Walks a minigame block's arguments once, in script order. A pair applies to a keyword when the
// keyword occurs anywhere in its name, so "my_hint_obj_x" counts as "hint_obj" and a later pair
// overrides an earlier one. Numbers are read as far as they are decimal text (none reads 0).
#include "core/Types.h"
#include "qe/MinigameParams.h"

namespace qe {
class CMinigameBase;
class CScene;
class CSceneObject;
} // namespace qe

namespace game {

class MinigameParamReader
{
public:
    explicit MinigameParamReader(const qe::CMinigameBase& minigame);

    // Moves to the next pair; false after the last.
    bool Next();
    bool Is(const char* keyword) const;
    const char* GetText() const;
    s32 GetInt() const { return ToInt(GetText()); }
    float GetFloat() const { return ToFloat(GetText()); }
    // The object of that name in the minigame's own scene, null when there is none.
    qe::CSceneObject* GetObject() const;

    static s32 ToInt(const char* text);
    static float ToFloat(const char* text);

private:
    qe::CMinigameParams m_Params;
    qe::CScene* m_Scene = nullptr;
    u32 m_Count = 0;
    u32 m_Next = 0;
    const char* m_Name = "";
    const char* m_Value = "";
};

} // namespace game
