#include "game/app/ProfileManager.h"

#include "framework/base/Buffer.h"
#include "framework/base/SystemHelpers.h"
#include "game/app/GameApp.h"
#include "game/app/ProfileFileStore.h"
#include "game/app/ProfilesFile.h"
#include "game/bar/LevelManager.h"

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

bool ProfileManager::Accepts(const std::uint8_t* data, std::size_t size) const {
  if (app->mProfilesChecksum == GameApp::kNoProfilesChecksum) return true;
  return Vireo::UpdateCRC32(0, data, static_cast<int>(size)) == static_cast<std::uint32_t>(app->mProfilesChecksum);
}

ProfileManager::FileState ProfileManager::ReadAccepted(const std::string& path, std::vector<std::uint8_t>* bytes) {
  if (!app->FileExists(path)) return FileState::Missing;
  Vireo::Buffer buffer;
  if (!app->ReadBufferFromFile(path, &buffer, false)) return FileState::Refused;
  const std::uint8_t* data = buffer.GetDataPtr();
  const auto size = static_cast<std::size_t>(buffer.GetDataLen());
  if (!Accepts(data, size)) return FileState::Refused;
  bytes->assign(data, data + size);
  return FileState::Accepted;
}

bool ProfileManager::LoadProfiles(GameApp* gameApp) {
  app = gameApp;
  const int remembered = currentIndex;
  profiles.clear();
  if (app == nullptr) return false;
  const std::string path = ProfilesPath();
  const bool replaying = app->mPlayingDemoBuffer;
  std::vector<std::uint8_t> bytes;
  const FileState main = ReadAccepted(path, &bytes);
  if (main == FileState::Refused && !replaying) ProfileFileStore::MoveAside(path);
  if (main != FileState::Accepted) {
    // Profiles.dat is missing while a save puts the new file in place, and
    // refused when a save stopped before its checksum was stored: the .bak
    // is then the file the checksum names.
    const std::string backup = BackupPath(path);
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

bool ProfileManager::SaveProfiles() {
  if (GetLevelManager().episode == kNoSaveEpisode || app == nullptr) return false;
  Vireo::Buffer buffer;
  ProfilesFile::Write(buffer, profiles, currentIndex);
  const std::string path = ProfilesPath();
  const std::string written = NewFilePath(path);
  // One write of the application's file layer per save, so that a demo
  // records (and its replay returns) one result, as it always has; the
  // registry write below likewise writes nothing during a replay.
  if (!ProfileFileStore::WriteChecked(*app, written, buffer)) return WriteFailed(path);
  if (!Step(SaveStep::NewFileWritten)) return false;
  if (!app->mPlayingDemoBuffer) {
    // The file the checksum names becomes the backup; a file it refuses is
    // someone's data all the same, kept aside.
    if (ProfileFileStore::ExistsOnDisk(path)) {
      std::vector<std::uint8_t> old;
      const bool accepted = ProfileFileStore::ReadDisk(path, &old) && Accepts(old.data(), old.size());
      if (accepted ? !ProfileFileStore::Rename(path, BackupPath(path)) : !ProfileFileStore::MoveAside(path))
        return WriteFailed(path);
    }
    if (!Step(SaveStep::OldFileKept)) return false;
    if (!ProfileFileStore::Rename(written, path)) return WriteFailed(path);
    if (!Step(SaveStep::NewFileInPlace)) return false;
  }
  app->mProfilesChecksum = static_cast<int>(buffer.ComputeCRC32(0));
  app->WriteRegistryValues();
  Step(SaveStep::ChecksumStored);
  return true;
}
