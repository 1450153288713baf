#pragma once
// The travel map. Closed, it is only the map button's area on the HUD; open, it shows one
// chapter's locations: visited, locked, where something is left to do, where special objects
// remain and where the player is. Clicking a visited, unlocked location closes the map and
// opens that location's scene. The chapters and their locations are fixed; the special objects
// per location come from "properties/symbols.xml".
#include "core/FixedString.h"
#include "core/IntRect.h"
#include "core/Point2i.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "game/hud/HudCloseButton.h"

#include <memory>
#include <string>
#include <vector>

class CClip;

namespace lv::core {
class CSettingsGroup;
}

namespace lv::graphics {
class CImageHandle;
class CRenderer;
} // namespace lv::graphics

namespace qe {
class CBinaryReader;
class CBinaryWriter;
} // namespace qe

namespace game {

class CHud;
class CHudInventory;
class CSceneStack;

class CHudMap
{
public:
    static constexpr s32 kChapterCount = 7;
    static constexpr s32 kLocationSlots = 12;
    // HitLocation marks a locked location with these bits.
    static constexpr s32 kLockedHitBits = static_cast<s32>(0xF0000000u);
    static constexpr s32 kLockedTextId = 316;
    static constexpr s32 kFarAwayTextId = 435;
    static constexpr const char* kSymbolFile = "properties/symbols.xml";

    struct SChapter
    {
        CFixedString Names[kLocationSlots];
        u8 Visited[kLocationSlots] = {};
        u8 Locked[kLocationSlots] = {};
        CPoint2i Marker[kLocationSlots];
        CPoint2i Action[kLocationSlots];
        CPoint2i Symbol[kLocationSlots];
        s32 SymbolCounts[kLocationSlots] = {};
        s32 LocationCount = 0;
    };

    struct SSymbolRecord
    {
        s32 Chapter = 0;
        s32 Location = 0;
        CFixedString Scene;
    };

    CHudMap();
    ~CHudMap();
    CHudMap(const CHudMap&) = delete;
    CHudMap& operator=(const CHudMap&) = delete;

    void Attach(CSceneStack* sceneStack, CHudInventory* inventory);
    // The HUD whose modes and speech bubble the map uses (set by the HUD itself).
    void SetHud(CHud* hud) { m_Hud = hud; }

    // Rebuilds the symbol counts and records from a symbols document (XML text); counts of
    // locations it does not name stay -1.
    void ReadSymbolText(const std::string& text);

    void SetCurrentLocation(const char* scene);
    void SetLocationLocked(const char* scene, bool locked);
    void DecrementLocationCount(const char* scene);

    void Open();
    void ShowChapter();
    void RefreshActionFlags();
    void Close();
    s32 HitLocation(const CVector2& point) const;
    // True when the point lies on a place of the shown chapter the player has not been to.
    bool HitsUnvisitedLocation(const CVector2& point) const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;

    void Update();
    void Draw(lv::graphics::CRenderer& renderer);
    bool OnClick(const CVector2& point);
    bool OnMouseMove(const CVector2& point);

    s32 GetSaveSize() const;
    void Save(qe::CBinaryWriter& writer);
    // False, with a log line and the map as it was, for a piece cut short or a current chapter
    // outside the seven.
    bool Load(qe::CBinaryReader& reader);
    u32 GetMaxSaveSize() const { return static_cast<u32>(GetSaveSize()); }

    // Finds the first location of that scene name; false when none has it.
    bool FindLocation(const char* scene, s32& chapter, s32& location) const;
    const SChapter& GetChapter(s32 chapter) const { return m_Chapters[chapter]; }
    const std::vector<SSymbolRecord>& GetSymbolRecords() const { return m_Symbols; }
    s32 GetCurrentChapter() const { return m_CurrentChapter; }
    s32 GetCurrentLocation() const { return m_CurrentLocation; }
    s32 GetShownChapter() const { return m_ShownChapter; }
    s32 GetSelectedLocation() const { return m_Selected; }
    s32 GetActionFlag(s32 location) const { return m_ActionFlags[location]; }
    bool IsOpen() const { return m_Open != 0; }
    const CHudCloseButton& GetCloseButton() const { return m_CloseButton; }
    const CClip* GetChapterClip() const { return m_ChapterClip.get(); }
    const CClip* GetChaptersClip() const { return m_ChaptersClip.get(); }
    const CClip* GetSymbolClip() const { return m_SymbolClip.get(); }
    // Where the symbol marker of a location is drawn (design coordinates).
    CPoint2i GetSymbolPoint(s32 chapter, s32 location) const;

private:
    void BuildChapters();
    void ReadSymbols(const lv::core::CSettingsGroup& root);
    void ClearSymbols();
    bool HasVisitedLocation(s32 chapter) const;
    bool LocationHasSomethingToDo(const char* scene) const;
    void ReleaseClips();

    SChapter m_Chapters[kChapterCount];
    std::vector<SSymbolRecord> m_Symbols;
    CIntRect m_OpenRect = CIntRect(140, 715, 60, 60);
    CIntRect m_PreviousRect = CIntRect(347, 12, 120, 52);
    CIntRect m_NextRect = CIntRect(890, 9, 116, 72);
    CIntRect m_Zones[3] = {CIntRect(723, 697, 145, 60), CIntRect(878, 640, 135, 90), CIntRect(1028, 605, 145, 90)};
    std::unique_ptr<CClip> m_BackClip;
    std::unique_ptr<CClip> m_ChapterClip;
    std::unique_ptr<CClip> m_NextClip;
    std::unique_ptr<CClip> m_PreviousClip;
    std::unique_ptr<CClip> m_SymbolClip;
    std::unique_ptr<CClip> m_ChaptersClip;
    lv::graphics::CImageHandle* m_LocationImage = nullptr;
    lv::graphics::CImageHandle* m_ActionImage = nullptr;
    lv::graphics::CImageHandle* m_LockImage = nullptr;
    s32 m_CurrentChapter = 0;
    s32 m_CurrentLocation = 0;
    s32 m_ShownChapter = 0;
    s32 m_Selected = -1;
    s32 m_ActionFlags[kLocationSlots];
    CSceneStack* m_SceneStack = nullptr;
    CHudInventory* m_Inventory = nullptr;
    CHud* m_Hud = nullptr;
    u8 m_Open = 0;
    u8 m_ShowSymbols = 1;
    CHudCloseButton m_CloseButton;
};

} // namespace game
