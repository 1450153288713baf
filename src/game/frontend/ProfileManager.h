#pragma once
// The profile store: ten profile slots, the current player, the installation's screen mode, and
// the files in the profile folder ("<uid>.prf" per player and "settings.xml"). Created once at
// start-up with the folder and reached through Instance from then on. Changing a value in a
// profile does not store it: whoever changes a value that must last calls Save.
#include "core/FixedWString.h"
#include "core/Types.h"
#include "game/frontend/Profile.h"

namespace game {

class CProfileManager
{
public:
    static constexpr s32 kMaxProfiles = 10;
    // Characters a profile folder and a saved-game path may take, terminator included; the
    // game's buffers hold this many. As long as the system's own limit on a path: a player whose
    // folder lies deep (a long home folder, long names) keeps the profiles and the game.
    static constexpr u32 kPathCapacity = 4096;
    using Folder = CFixedWString<kPathCapacity>;

    // Creates the store on the first call (making the folder when it is missing); later calls
    // return the existing one.
    static CProfileManager* CreateInstance(const Folder& folder);
    // The store, null before CreateInstance.
    static CProfileManager* Instance();
    // Ends the store so that the next CreateInstance starts afresh (tests and restarts).
    static void DestroyInstance();

    // Removes the temporary files that writes of ended processes left in the folder, then reads
    // every profile file of the folder, then settings.xml (screen mode, aspect flag, the current
    // player). A profile file named other than "<uid>.prf" (a copy, a backup put back) moves to
    // that name; when its uid is already another player's, it becomes a player of its own with a
    // fresh uid and copies of the saved games, so no two players ever share files. Such files are
    // taken only after every player's own file, and only while a slot is left.
    void Load();
    // Writes every profile and settings.xml; nothing at all while no profile exists. A file that
    // cannot be written keeps its previous contents and is logged; the others are still
    // written. False when any failed.
    bool Save();
    // Writes only this held profile's file: the other players' files and settings.xml stay as
    // they are. For a change that concerns one player alone, where rewriting the whole store
    // would cost a durable write per player. False when the profile is not held or its file
    // could not be written (it then keeps its previous contents).
    bool SaveProfile(const CProfile* profile);

    // A new profile with a fresh uid and default values, neither current nor saved; null when
    // ten exist.
    CProfile* AddProfile(const WChar* name);
    // Removes the profile and deletes its files (the profile file, the saved games of every game
    // mode and their backups); the first remaining one becomes current when it was the current
    // one.
    void DeleteProfile(CProfile* profile);
    void Clear();

    s32 GetProfileCount() const { return m_Count; }
    // The n-th used slot, null when out of range.
    CProfile* GetProfile(s32 n);
    CProfile* GetCurrentProfile() const { return m_Current; }
    // Makes a held profile current and applies its options; null leaves none current.
    void SetCurrentProfile(CProfile* profile);
    SProfileValues* GetCurrentValues() { return m_Current ? &m_Current->GetValues() : nullptr; }

    // Options of the current profile, applied where they take effect.
    u16 GetSoundVolume() const;
    void SetSoundVolume(u32 volume);
    u16 GetMusicVolume() const;
    void SetMusicVolume(u32 volume);
    bool GetCustomCursors() const;
    void SetCustomCursors(bool custom);
    // True without a current profile.
    bool GetPreserveAspectRatio() const;
    // Unless applyOnly, stores the flag in the current profile first.
    void SetPreserveAspectRatio(bool preserve, bool applyOnly);
    // Re-applies the current profile's options: volumes, cursors, aspect ratio.
    void ApplyProfileSettings();

    // 1 full screen, anything else a window of the design size.
    s32 GetScreenMode() const { return m_ScreenMode; }
    // Stores the mode and switches the application to it.
    void SetScreenMode(s32 mode);

    // The profile's saved game: folder, uid and ".save". False when it does not fit capacity
    // characters (terminator included).
    bool GetSaveFilePath(const CProfile* profile, WChar* buffer, u32 capacity) const;
    // The same for the profile file ("<uid>.prf").
    bool GetProfileFilePath(const CProfile* profile, WChar* buffer, u32 capacity) const;
    // settings.xml in the folder; false when the folder is too long for capacity.
    bool GetSettingsPath(WChar* buffer, u32 capacity) const;
    const Folder& GetFolder() const { return m_Folder; }
    // True when a held profile has this uid or the folder holds "<uid>.prf".
    bool IsUidInUse(const char* uid) const;

private:
    explicit CProfileManager(const Folder& folder);

    struct SSlot
    {
        CProfile Profile;
        bool Free = true;
    };

    bool BuildPath(const char* uid, const char* suffix, WChar* buffer, u32 capacity) const;
    // Whether the file's name is "<uid>.prf".
    static bool IsOwnFile(const WString& file, const char* uid);
    // Renames a profile file of another name to "<uid>.prf"; when the uid is another player's, to
    // a fresh uid's name, the profile taking that uid and copies of that player's saved games.
    // False, with the file and the other player's untouched and nothing left behind, when that
    // fails; a file that cannot be renamed at all is left out so, except the only file of its uid:
    // its player is then written to "<uid>.prf", of which the stuck file is a copy from then on.
    bool MoveToOwnFile(CProfile& profile, const WString& file);
    SSlot* FindSlot(const CProfile* profile);

    Folder m_Folder;
    s32 m_ScreenMode = 1;
    SSlot m_Slots[kMaxProfiles];
    s32 m_Count = 0;
    CProfile* m_Current = nullptr;
};

// Eight characters of '0'..'9' and 'a'..'z' from the runtime's generator, and a zero. With a
// store, draws again until no profile of the store and no file of its folder uses the uid;
// false (uid empty) when no free uid turned up after many draws.
bool GenerateProfileUid(char (&uid)[CProfile::kUidLength + 1], const CProfileManager* store = nullptr);

} // namespace game
