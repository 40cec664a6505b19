/*
 * Gives each profile test a fresh folder and known parameter arrays, and lets it compare the saved
 * file as raw bytes. SetUp has to fill the arrays before the test body builds a PlayerProfile,
 * because the constructor reads them. The parameters and the level manager are shared by the whole
 * process, so TearDown puts both back for the next test. The static helpers take the game's
 * Windows-style paths and convert them before touching the disk.
 */
#pragma once
// Fixtures of the profile tests: the application-data folder inside the
// test's own folder, the parameter arrays a new profile takes its upgrades
// from, and the profiles file read back from the disk.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/Buffer.h"
#include "framework/base/SystemHelpers.h"
#include "game/bar/LevelManager.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ProfileManager.h"
#include "tests/game/app/GameTestSupport.h"

namespace alembra::test {

class ProfileTest : public TestFolder {
 protected:
  void SetUp() override {
    // The base class goes first, since the next line already needs mDir.
    TestFolder::SetUp();
    Vireo::SetAppDataFolder((mDir / "appdata").string() + "/");
    ParamTestHook& hook = GetParams().GetTestHook();
    hook.SetArray(45, std::vector<bool>{true, false, false, true});
    hook.SetArray(43, std::vector<bool>{true, true, false, false});
    hook.SetArray(42, std::vector<bool>{false, true, false, false});
    hook.SetArray(44, std::vector<bool>{false, false, true, false});
    hook.SetArray(75, std::vector<std::int32_t>{2, -1, 0, -1, 5});
    std::vector<bool> visits(36, false);
    visits[3] = visits[35] = true;
    hook.SetArray(922, visits);
    GetLevelManager() = LevelManager();
  }
  void TearDown() override {
    GetParams().GetTestHook().Reset();
    GetParams().Clear();
    GetLevelManager() = LevelManager();
    TestFolder::TearDown();
  }

  static std::string Path() { return ProfileManager::ProfilesPath(); }
  static std::string Native(const std::string& windowsPath) {
    std::string p = windowsPath;
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }
  static bool Exists(const std::string& windowsPath) { return std::filesystem::exists(Native(windowsPath)); }
  static std::vector<std::uint8_t> Bytes(const std::string& windowsPath) {
    std::ifstream in(Native(windowsPath), std::ios::binary);
    // A file that can't be opened gives an empty vector and no error, so tests check the size
    // before they index into it.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::string& windowsPath, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(Native(windowsPath), bytes);
  }
  static std::uint32_t Crc(const std::vector<std::uint8_t>& bytes) {
    // The start value 0 must match the one used for the stored checksum, or files put in place by
    // a test would be refused.
    return Vireo::UpdateCRC32(0, bytes.data(), static_cast<int>(bytes.size()));
  }
  static PlayerProfile Named(const std::wstring& name, int money = 0) {
    PlayerProfile p;
    p.name = name;
    p.money = money;
    return p;
  }
};

}  // namespace alembra::test
