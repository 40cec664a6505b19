#pragma once
// The list of player profiles with the current one, kept in
// "Save\Profiles.dat" under the application-data folder and guarded by the
// file's CRC-32 in the registry value "CRC32". The profiles are the player's
// whole progress, so a save never leaves the disk without a file that loads:
// the new file is written beside the old one and checked, the old one is
// kept as "Profiles.dat.bak" under a checksum of its own ("CRC32Backup"),
// and only then is the new one renamed into place and its checksum stored.
// A save whose checksum cannot be stored has failed and is undone. A load
// takes "Profiles.dat" when either checksum names it, else the .bak; a
// refused file (checksum mismatch) is moved aside ("Profiles.dat.refused",
// ".refused.1", ..., the newest few kept), a file that cannot be read stays
// where it is. During demo replay nothing touches the disk, and a save's
// registry writes are the same in number whatever the disk holds, so that
// a replay takes their recorded results in step.

#include <functional>
#include <string>
#include <vector>

#include "game/services/PlayerProfile.h"

class GameAppFace;

class ProfileManager {
 public:
  // The moments of a save, in order, at which a test may stop it as a
  // crash would (the hook returns false: the save ends there, leaving the
  // disk as it stands).
  enum class SaveStep {
    NewFileWritten,        // "Profiles.dat.new" is on the disk
    NewChecksumNoted,      // the new file's checksum is in the value that guards nothing
    OldFileKept,           // the previous save is the .bak (or the refused file moved aside)
    NewFileInPlace,        // the new file is "Profiles.dat"
    ChecksumStored,        // "CRC32" names it
    BackupChecksumStored,  // "CRC32Backup" names the .bak
  };
  using SaveStepHook = std::function<bool(SaveStep)>;

  std::vector<PlayerProfile> profiles;
  int currentIndex = 0;
  bool takeIndexFromFile = true;
  GameAppFace* app = nullptr;

  ProfileManager() = default;
  ProfileManager(const ProfileManager&) = delete;
  ProfileManager& operator=(const ProfileManager&) = delete;

  // The current profile; with no profile at currentIndex (an empty list
  // after a failed load, an index set outside the list) a profile with the
  // defaults that is in no list and so is never saved.
  PlayerProfile& GetCurrentProfile();
  PlayerProfile* AddProfile(PlayerProfile profile);
  // False, changing nothing, for the last profile or an index outside the
  // list; the current index follows the profile it named, or the one before.
  bool DeleteProfile(int index);
  bool SaveProfiles();
  bool LoadProfiles(GameAppFace* gameApp);

  // "<application-data folder>Save\Profiles.dat".
  static std::string ProfilesPath();
  void SetSaveStepHook(SaveStepHook hook) { mSaveStepHook = std::move(hook); }

 private:
  enum class FileState { Missing, Unreadable, Refused, Accepted };
  // Which of the two stored checksums names a file's bytes.
  enum class Guard { None, Main, Backup };
  FileState ReadAccepted(const std::string& path, std::vector<std::uint8_t>* bytes);
  Guard GuardOf(const std::uint8_t* data, std::size_t size) const;
  Guard GuardOfDiskFile(const std::string& path, std::uint32_t* checksum) const;
  bool Accepts(const std::uint8_t* data, std::size_t size) const { return GuardOf(data, size) != Guard::None; }
  void Undo(const std::string& path, bool oldFileKept, bool newFileInPlace);
  bool Step(SaveStep step) { return !mSaveStepHook || mSaveStepHook(step); }
  bool WriteFailed(const std::string& path);

  PlayerProfile mNoProfile;
  SaveStepHook mSaveStepHook;
};

// The one profile manager, made on first use.
ProfileManager& GetProfileManager();
