// Settings under HKEY_CURRENT_USER\SOFTWARE\<registry key>. Every read and
// write goes through the demo layer: recorded when recording, answered from
// the demo when replaying.

#include <cstring>

#include "framework/app/VireoAppBase.h"
#include "framework/base/PathHelpers.h"
#include "framework/base/StringHelpers.h"
#include "platform/win32/Registry.h"

namespace Vireo {

// Stores and loads the program's settings as registry values. The typed reads and writes come down
// to RegistryReadKey and RegistryWrite, which take the demo's answer while replaying, or else open
// the key, act on one value, close the key and record the outcome. The replay calls get no value
// name, so answers are matched by order alone: changing the sequence of calls breaks existing
// recordings. A name may carry a subkey: with the key "Game", "Window\Left" opens
// SOFTWARE\Game\Window and yields the name "Left". On success the caller owns the opened key and
// must close it.
bool VireoAppBase::OpenRegistryKey(const std::string& valueName, REGSAM access, HKEY root, bool create, HKEY* key,
                                   std::string* name) {
  std::string path = "SOFTWARE\\" + RemoveTrailingSlash(mRegKey);
  std::size_t slash = valueName.rfind('\\');
  if (slash != std::string::npos) {
    path += "\\" + valueName.substr(0, slash);
    *name = valueName.substr(slash + 1);
  } else {
    *name = valueName;
  }
  if (RegOpenKeyExA(root, path.c_str(), 0, access, key) == ERROR_SUCCESS) return true;
  if (!create) return false;
  char keyClass[] = "Key";
  DWORD disposition = 0;
  return RegCreateKeyExA(root, path.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key,
                         &disposition) == ERROR_SUCCESS;
}

bool VireoAppBase::RegistryWrite(const std::string& valueName, DWORD type, const BYTE* data, DWORD length) {
  // Tested before the demo branches, so without a registry key nothing is recorded and nothing is
  // taken from the demo.
  if (mRegKey.empty()) return false;
  // In a manual shutdown of a replay the write counts as done without asking the demo.
  if (mPlayingDemoBuffer) return mManualShutdown ? true : ReplayRegistryWrite();

  HKEY key = nullptr;
  std::string name;
  bool result = false;
  if (OpenRegistryKey(valueName, KEY_WRITE, HKEY_CURRENT_USER, true, &key, &name)) {
    // Success is the value having been stored, not merely the key opening.
    result = RegSetValueExA(key, name.c_str(), 0, type, data, length) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // Failures are recorded too, so that a replay hands the caller the same false.
  if (mRecordingDemoBuffer) RecordRegistryWrite(result);
  return result;
}

bool VireoAppBase::RegistryWriteString(const std::string& valueName, const std::string& value) {
  return RegistryWrite(valueName, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size()));
}

bool VireoAppBase::RegistryWriteInteger(const std::string& valueName, int value) {
  // The unsigned word keeps the shifts well defined for negative values. Bytes go lowest first, as
  // REG_DWORD holds them: 258 becomes 2, 1, 0, 0 and -1 becomes four bytes of 255.
  std::uint32_t word = static_cast<std::uint32_t>(value);
  BYTE bytes[4] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                   static_cast<BYTE>(word >> 24)};
  return RegistryWrite(valueName, REG_DWORD, bytes, 4);
}

bool VireoAppBase::RegistryWriteBoolean(const std::string& valueName, bool value) {
  return RegistryWriteInteger(valueName, value ? 1 : 0);
}

// On entry length holds the room in data, on return the bytes read. Recording a successful read
// dereferences type and length, so neither may be null.
bool VireoAppBase::RegistryReadKey(const std::string& valueName, DWORD* type, BYTE* data, DWORD* length, HKEY root) {
  if (mRegKey.empty()) return false;
  if (mPlayingDemoBuffer) return mManualShutdown ? false : ReplayRegistryRead(type, data, length);

  HKEY key = nullptr;
  std::string name;
  bool result = false;
  if (OpenRegistryKey(valueName, KEY_READ, root, false, &key, &name)) {
    result = RegQueryValueExA(key, name.c_str(), nullptr, type, data, length) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // After a failed query *length may hold the size the value needs, more than data has room for,
  // so a failure is recorded with type 0 and length 0.
  if (mRecordingDemoBuffer) RecordRegistryRead(result, result ? *type : 0, data, result ? *length : 0);
  return result;
}

bool VireoAppBase::RegistryRead(const std::string& valueName, DWORD* type, BYTE* data, DWORD* length) {
  return RegistryReadKey(valueName, type, data, length, HKEY_CURRENT_USER);
}

bool VireoAppBase::RegistryReadInteger(const std::string& valueName, int* value) {
  BYTE bytes[4] = {};
  DWORD type = 0;
  // Room for one REG_DWORD: a longer value fails in the query, another type in the test below. On
  // failure *value is left alone, and ReadFromRegistry relies on that to keep its defaults.
  DWORD length = 4;
  if (!RegistryRead(valueName, &type, bytes, &length) || type != REG_DWORD) return false;
  *value = static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

bool VireoAppBase::RegistryReadBoolean(const std::string& valueName, bool* value) {
  int number = 0;
  if (!RegistryReadInteger(valueName, &number)) return false;
  *value = number != 0;
  return true;
}

void VireoAppBase::RegistryEraseValue(const std::wstring& valueName) {
  if (mRegKey.empty()) return;
  HKEY key = nullptr;
  std::string name;
  // Opened without creating, so erasing under a missing subkey leaves no empty key behind.
  if (!OpenRegistryKey(WStringToString(valueName), KEY_WRITE, HKEY_CURRENT_USER, false, &key, &name)) return;
  RegDeleteValueA(key, name.c_str());
  RegCloseKey(key);
}

void VireoAppBase::ReadFromRegistry() {
  // Set even if the key turns out empty; Shutdown saves the settings only when this flag is set.
  mReadFromRegistry = true;
  mRegKey = WStringToString(GetString("RegistryKey", StringToWString(mRegKey)));
  if (mRegKey.empty()) return;

  int value = 0;
  // A missing value leaves the member as it was. Volumes are stored in hundredths: 85 gives 0.85.
  if (RegistryReadInteger("MusicVolume", &value)) mMusicVolume = value / 100.0;
  if (RegistryReadInteger("SfxVolume", &value)) mSfxVolume = value / 100.0;
  if (RegistryReadInteger("Muted", &value)) mMuteCount = value;
  if (RegistryReadInteger("ScreenMode", &value)) mIsWindowed = value == 0;
  if (RegistryReadInteger("AspectNoStretch", &value)) mKeepAspect = value == 0;
  if (RegistryReadInteger("PreferredX", &value)) mPreferredX = value;
  if (RegistryReadInteger("PreferredY", &value)) mPreferredY = value;
  if (RegistryReadInteger("CustomCursors", &value)) EnableCustomCursors(value != 0);
  if (RegistryReadInteger("WaitForVSync", &value)) mWaitForVSync = value != 0;
  if (RegistryReadInteger("InProgress", &value)) mLastShutdownWasGraceful = value == 0;
  // Must follow the read of InProgress, which would otherwise see this run's own mark.
  // WriteToRegistry stores 0 again, so a 1 found at start-up means the settings were not saved
  // since the mark was set.
  if (!mIsScreenSaver) RegistryWriteInteger("InProgress", 1);
}

void VireoAppBase::WriteToRegistry() {
  RegistryWriteInteger("MusicVolume", static_cast<int>(mMusicVolume * 100));
  RegistryWriteInteger("SfxVolume", static_cast<int>(mSfxVolume * 100));
  // Automatic mutes are taken off first: a count of 2 with 1 automatic stores 1, a count of 1 with
  // 1 automatic stores 0.
  RegistryWriteInteger("Muted", mMuteCount - mAutoMuteCount >= 1 ? 1 : 0);
  RegistryWriteInteger("ScreenMode", mIsWindowed ? 0 : 1);
  RegistryWriteInteger("AspectNoStretch", mKeepAspect ? 0 : 1);
  RegistryWriteInteger("PreferredX", mPreferredX);
  RegistryWriteInteger("PreferredY", mPreferredY);
  RegistryWriteInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
  RegistryWriteInteger("InProgress", 0);
  RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
}

}  // namespace Vireo
