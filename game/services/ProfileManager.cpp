#include "game/services/ProfileManager.h"

#include "framework/base/Buffer.h"
#include "framework/base/SystemHelpers.h"
#include "game/services/GameAppFace.h"
#include "game/services/LevelInPlay.h"
#include "game/services/ProfileFileStore.h"
#include "game/services/ProfilesFile.h"

namespace {

// The episode of the game's closing sequence, during which nothing is saved.
constexpr int kNoSaveEpisode = 6;

std::string BackupPath(const std::string& path) { return path + ".bak"; }
std::string NewFilePath(const std::string& path) { return path + ".new"; }

}  // namespace

ProfileManager& GetProfileManager() {
  static ProfileManager manager;
  return manager;
}

std::string ProfileManager::ProfilesPath() { return Vireo::GetAppDataFolder() + "Save\\Profiles.dat"; }

PlayerProfile& ProfileManager::GetCurrentProfile() {
  if (currentIndex >= 0 && static_cast<std::size_t>(currentIndex) < profiles.size()) return profiles[currentIndex];
  // Fresh each time, so nothing done to it earlier shows.
  mNoProfile = PlayerProfile();
  return mNoProfile;
}

PlayerProfile* ProfileManager::AddProfile(PlayerProfile profile) {
  profiles.push_back(std::move(profile));
  return &profiles.back();
}

bool ProfileManager::DeleteProfile(int index) {
  if (profiles.size() < 2 || index < 0 || static_cast<std::size_t>(index) >= profiles.size()) return false;
  profiles.erase(profiles.begin() + index);
  if (currentIndex >= index) {
    --currentIndex;
    if (currentIndex < 0) currentIndex = 0;
  }
  return true;
}

ProfileManager::Guard ProfileManager::GuardOf(const std::uint8_t* data, std::size_t size) const {
  if (app->mProfilesChecksum == GameAppFace::kNoProfilesChecksum) return Guard::Main;
  const std::uint32_t sum = Vireo::UpdateCRC32(0, data, static_cast<int>(size));
  if (sum == static_cast<std::uint32_t>(app->mProfilesChecksum)) return Guard::Main;
  if (app->mHasBackupChecksum && sum == static_cast<std::uint32_t>(app->mBackupChecksum)) return Guard::Backup;
  return Guard::None;
}

ProfileManager::Guard ProfileManager::GuardOfDiskFile(const std::string& path, std::uint32_t* checksum) const {
  std::vector<std::uint8_t> bytes;
  if (!ProfileFileStore::ExistsOnDisk(path) || !ProfileFileStore::ReadDisk(path, &bytes)) return Guard::None;
  *checksum = Vireo::UpdateCRC32(0, bytes.data(), static_cast<int>(bytes.size()));
  return GuardOf(bytes.data(), bytes.size());
}

ProfileManager::FileState ProfileManager::ReadAccepted(const std::string& path, std::vector<std::uint8_t>* bytes) {
  // A file the application's file layer cannot even open (no permission)
  // is there all the same.
  if (!app->FileExists(path))
    return !app->mPlayingDemoBuffer && ProfileFileStore::ExistsOnDisk(path) ? FileState::Unreadable
                                                                            : FileState::Missing;
  Vireo::Buffer buffer;
  if (!app->ReadBufferFromFile(path, &buffer, false)) return FileState::Unreadable;
  const std::uint8_t* data = buffer.GetDataPtr();
  const auto size = static_cast<std::size_t>(buffer.GetDataLen());
  if (!Accepts(data, size)) return FileState::Refused;
  bytes->assign(data, data + size);
  return FileState::Accepted;
}

bool ProfileManager::LoadProfiles(GameAppFace* gameApp) {
  app = gameApp;
  const int remembered = currentIndex;
  profiles.clear();
  if (app == nullptr) return false;
  const std::string path = ProfilesPath();
  const std::string backup = BackupPath(path);
  const bool replaying = app->mPlayingDemoBuffer;
  if (!replaying) {
    // What killed saves left: their writers' temporaries, and refused
    // copies beyond the newest few.
    for (const std::string& file : {NewFilePath(path), path, backup}) ProfileFileStore::RemoveDeadWritersFiles(file);
    ProfileFileStore::PruneRefused(path);
    ProfileFileStore::PruneRefused(backup);
  }
  std::vector<std::uint8_t> bytes;
  const FileState main = ReadAccepted(path, &bytes);
  if (main == FileState::Unreadable) {
    // A file that cannot be read now (no permission, an I/O error) may be
    // sound: it stays where it is for a later start.
    app->Popup("Could not read contents of " + path);
    return false;
  }
  if (main == FileState::Refused && !replaying) ProfileFileStore::MoveAside(path);
  if (main != FileState::Accepted) {
    // Profiles.dat is missing while a save puts the new file in place, and
    // refused when damaged: the .bak is the previous save, under its own
    // checksum (or under "CRC32" when a save stopped before storing it).
    const FileState kept = ReadAccepted(backup, &bytes);
    if (kept != FileState::Accepted) {
      if (kept == FileState::Refused && !replaying) ProfileFileStore::MoveAside(backup);
      if (main == FileState::Missing && kept == FileState::Missing) return true;  // no profiles yet
      app->Popup("Could not read contents of " + path);
      return false;
    }
  }
  ProfilesFile::Contents contents;
  ProfilesFile::Read(bytes.data(), bytes.size(), &contents);
  profiles = std::move(contents.profiles);
  currentIndex = takeIndexFromFile ? contents.currentIndex : remembered;
  if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= profiles.size()) currentIndex = 0;
  takeIndexFromFile = false;
  return true;
}

bool ProfileManager::WriteFailed(const std::string& path) {
  app->Popup("Could not write contents of " + path);
  return false;
}

void ProfileManager::Undo(const std::string& path, bool oldFileKept, bool newFileInPlace) {
  if (app->mPlayingDemoBuffer) return;
  if (oldFileKept) {
    // The previous save back in place, over the new file.
    ProfileFileStore::Rename(BackupPath(path), path);
  } else if (newFileInPlace) {
    ProfileFileStore::Remove(path);
  }
  ProfileFileStore::Remove(NewFilePath(path));
}

bool ProfileManager::SaveProfiles() {
  if (GetLevelInPlay().episode == kNoSaveEpisode || app == nullptr) return false;
  Vireo::Buffer buffer;
  ProfilesFile::Write(buffer, profiles, currentIndex);
  const int newSum = static_cast<int>(buffer.ComputeCRC32(0));
  const std::string path = ProfilesPath();
  const std::string written = NewFilePath(path);
  const std::string backup = BackupPath(path);
  // One write of the application's file layer per save, so that a demo
  // records (and its replay returns) one result, as it always has.
  if (!ProfileFileStore::WriteChecked(*app, written, buffer)) return WriteFailed(path);
  if (!Step(SaveStep::NewFileWritten)) return false;
  const bool replaying = app->mPlayingDemoBuffer;

  // The file that becomes the previous save: Profiles.dat when a checksum
  // names it, else the .bak when one does; and which checksum that is.
  const bool mainExists = !replaying && ProfileFileStore::ExistsOnDisk(path);
  std::vector<std::uint8_t> current;
  if (mainExists && !ProfileFileStore::ReadDisk(path, &current)) {
    // A file that cannot be read may be sound: never replaced unseen.
    Undo(path, false, false);
    return WriteFailed(path);
  }
  std::uint32_t keptSum = Vireo::UpdateCRC32(0, current.data(), static_cast<int>(current.size()));
  Guard kept = mainExists ? GuardOf(current.data(), current.size()) : Guard::None;
  const bool mainIsKept = kept != Guard::None;
  if (!mainIsKept && !replaying) kept = GuardOfDiskFile(backup, &keptSum);

  // The new checksum goes first into the value that names nothing kept, so
  // that a stop at any later moment leaves a file some value names. A
  // checksum that cannot be stored fails the save and leaves the files as
  // they were.
  const bool noteInMain = kept != Guard::Main;
  const int oldMain = app->mProfilesChecksum;
  const int oldBackup = app->mBackupChecksum;
  const bool oldHasBackup = app->mHasBackupChecksum;
  bool noted;
  if (noteInMain) {
    app->mProfilesChecksum = newSum;
    noted = app->RegistryWriteInteger("CRC32", newSum);
    if (!noted) app->mProfilesChecksum = oldMain;
  } else {
    app->mBackupChecksum = newSum;
    app->mHasBackupChecksum = true;
    noted = app->WriteBackupChecksum();
    if (!noted) app->mBackupChecksum = oldBackup, app->mHasBackupChecksum = oldHasBackup;
  }
  if (!noted) {
    Undo(path, false, false);
    return WriteFailed(path);
  }
  if (!Step(SaveStep::NewChecksumNoted)) return false;

  if (!replaying) {
    // A refused file is someone's data all the same, kept aside.
    if (mainExists && !(mainIsKept ? ProfileFileStore::Rename(path, backup) : ProfileFileStore::MoveAside(path))) {
      Undo(path, false, false);
      return WriteFailed(path);
    }
    if (!Step(SaveStep::OldFileKept)) return false;
    if (!ProfileFileStore::Rename(written, path)) {
      Undo(path, mainIsKept, false);
      return WriteFailed(path);
    }
    if (!Step(SaveStep::NewFileInPlace)) return false;
  }

  app->mProfilesChecksum = newSum;
  if (!app->WriteRegistryValues()) {
    app->mProfilesChecksum = noteInMain ? newSum : oldMain;
    Undo(path, mainIsKept, true);
    return WriteFailed(path);
  }
  if (!Step(SaveStep::ChecksumStored)) return true;

  // The previous save's checksum; with none kept, the new file's, which
  // names no other file. Not storing it costs only the fallback.
  const int backupBefore = app->mBackupChecksum;
  const bool hadBackup = app->mHasBackupChecksum;
  app->mBackupChecksum = kept != Guard::None ? static_cast<int>(keptSum) : newSum;
  app->mHasBackupChecksum = true;
  if (!app->WriteBackupChecksum()) app->mBackupChecksum = backupBefore, app->mHasBackupChecksum = hadBackup;
  Step(SaveStep::BackupChecksumStored);
  return true;
}
