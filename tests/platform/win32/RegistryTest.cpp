// The registry store: typed values round-trip, outlive the process that
// wrote them, and survive a writer killed half way through.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/win32/Registry.h"

namespace {

// Each test has its own key: the tests run in parallel on one store.
std::string KeyFor(const char* test) { return std::string("SOFTWARE\\Brin Moor\\Games\\RegTest-") + test; }

// Creates the key or opens one left by an earlier run; the disposition is not checked, so both
// count as success. The caller owns the handle and closes it. A failure is recorded but does not
// stop the test, so the result may still be null.
HKEY Create(const std::string& path, REGSAM access = KEY_ALL_ACCESS) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, const_cast<LPSTR>("Key"), REG_OPTION_NON_VOLATILE,
                            access, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  return key;
}

LSTATUS SetDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

// Opens and closes its own read handle, so the value is looked up from the path and not through
// the writer's handle. A missing key, a missing value and a value that is not a four-byte
// REG_DWORD all give false, so false alone does not tell which it was.
bool ReadDword(const std::string& path, const char* name, DWORD* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 4;
  const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == 4;
}

TEST(Registry, TypedValuesRoundTripUnderCaseInsensitiveNames) {
  const std::string path = KeyFor("RoundTrip");
  HKEY key = Create(path);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(SetDword(key, "MusicVolume", 85), ERROR_SUCCESS);
  const char text[] = "12:34";
  // The length 5 leaves out the terminator of the six-byte array; the size checks below rely on
  // that.
  EXPECT_EQ(RegSetValueExA(key, "DemoJumpTime", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 5), ERROR_SUCCESS);
  // Zeros at both ends and a 0xFF would expose a store that treats binary data as text.
  const BYTE blob[] = {0, 1, 2, 0xFF, 0};
  EXPECT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(key, "musicvolume", 29), ERROR_SUCCESS);  // the same value
  RegCloseKey(key);

  DWORD value = 0;
  ASSERT_TRUE(ReadDword(path, "MUSICVOLUME", &value));
  EXPECT_EQ(value, 29u);
  // Key names ignore case too.
  ASSERT_TRUE(ReadDword("software\\BRIN MOOR\\games\\regtest-roundtrip", "MusicVolume", &value));

  HKEY read = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &read), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // A null data pointer asks for type and size alone, and this succeeds even though the size
  // passed in is 0.
  EXPECT_EQ(RegQueryValueExA(read, "DemoJumpTime", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 5u);  // stored as written, without a terminator
  char small[2];
  // The size goes in as capacity and comes out as length: 2 goes in, 5 comes back with
  // ERROR_MORE_DATA. It therefore has to be set again before each query that passes a buffer.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(read, "DemoJumpTime", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  BYTE got[16];
  size = sizeof got;
  EXPECT_EQ(RegQueryValueExA(read, "Blob", nullptr, &type, got, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  ASSERT_EQ(size, sizeof blob);
  EXPECT_EQ(std::memcmp(got, blob, sizeof blob), 0);
  EXPECT_EQ(RegQueryValueExA(read, "Missing", nullptr, &type, got, &size), ERROR_FILE_NOT_FOUND);
  // A key opened for reading does not write.
  EXPECT_EQ(SetDword(read, "MusicVolume", 1), ERROR_ACCESS_DENIED);
  RegCloseKey(read);

  HKEY write = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &write), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(write, "musicVOLUME"), ERROR_SUCCESS);
  // The second delete uses the first spelling, so it would find an entry that the differently
  // spelled writes had left behind.
  EXPECT_EQ(RegDeleteValueA(write, "MusicVolume"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(write);
  EXPECT_FALSE(ReadDword(path, "MusicVolume", &value));

  // Sub-keys: the parents exist afterwards; a key never created does not.
  HKEY sub = Create(path + "\\Test3D");
  EXPECT_EQ(SetDword(sub, "Result", 1), ERROR_SUCCESS);
  RegCloseKey(sub);
  ASSERT_TRUE(ReadDword(path + "\\Test3D", "Result", &value));
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (path + "\\Nothing").c_str(), 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  // The failed open left the handle null, and closing a null handle is reported as an error.
  EXPECT_EQ(RegCloseKey(none), ERROR_INVALID_HANDLE);
}

TEST(Registry, ValuesWrittenByAnotherProcessAreReadAfterIt) {
  const std::string path = KeyFor("Restart");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    DWORD v = 1234;
    // Expectations failing in the child would not be counted in the parent, so the result travels
    // as the exit status. _exit also skips the exit handlers and buffered output copied by fork.
    _exit(RegSetValueExA(key, "PreferredX", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  DWORD value = 0;
  ASSERT_TRUE(ReadDword(path, "PreferredX", &value));
  EXPECT_EQ(value, 1234u);
}

// SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up the interrupted
// write.
void KillSelf() { kill(getpid(), SIGKILL); }

TEST(Registry, AWriterKilledHalfWayLeavesTheOldValue) {
  const std::string path = KeyFor("Killed");
  HKEY key = Create(path);
  ASSERT_EQ(SetDword(key, "InProgress", 0), ERROR_SUCCESS);
  // A second value in the same key shows whether the interrupted write harms its neighbours.
  ASSERT_EQ(SetDword(key, "SfxVolume", 70), ERROR_SUCCESS);
  RegCloseKey(key);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set after the fork, so the hook exists in the child alone and the parent can still write
    // below.
    win32::SetRegistryWriteHook(&KillSelf);
    HKEY k = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &k);
    DWORD v = 1;
    RegSetValueExA(k, "InProgress", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    _exit(3);  // not reached: the hook ends the process mid-write
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells death by the hook from an ordinary exit with 3, which would mean that the hook never
  // ran.
  ASSERT_TRUE(WIFSIGNALED(status));
  // 99 is neither the old 0 nor the new 1, so an untouched variable cannot pass for either.
  DWORD value = 99;
  ASSERT_TRUE(ReadDword(path, "InProgress", &value));
  EXPECT_EQ(value, 0u);
  ASSERT_TRUE(ReadDword(path, "SfxVolume", &value));
  EXPECT_EQ(value, 70u);

  // The store stays writable after the dead writer.
  key = Create(path);
  EXPECT_EQ(SetDword(key, "InProgress", 1), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(ReadDword(path, "InProgress", &value));
  EXPECT_EQ(value, 1u);
  // The dead writer's half file is gone too.
  const std::string half = win32::RegistryFileOf(path.c_str()) + ".tmp-" + std::to_string(child) + "-0";
  // The name holds the child's process id, so temporary files of tests running in parallel are not
  // mistaken for this one.
  EXPECT_NE(access(half.c_str(), F_OK), 0);
}

TEST(Registry, ADamagedStoreFileReadsAsEmptyAndIsReplacedOnWrite) {
  const std::string path = KeyFor("Damaged");
  HKEY key = Create(path);
  ASSERT_EQ(SetDword(key, "Muted", 1), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string file = win32::RegistryFileOf(path.c_str());
  ASSERT_FALSE(file.empty());
  // Leftover copies would take the names checked at the end, so those checks would say nothing
  // about this run.
  std::system(("rm -f '" + file + "'.damaged*").c_str());  // copies an earlier run kept

  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Guards the offsets below: replacing at 18 needs that position to exist, and on a very short
  // file size() - 6 would wrap around to a huge unsigned number.
  ASSERT_GT(bytes.size(), 20u);
  const std::string damaged[] = {
      bytes.substr(0, bytes.size() - 3),                     // cut short
      std::string(bytes).replace(18, 1, "\x7F"),             // a length that runs past the end
      std::string(bytes).replace(bytes.size() - 6, 1, "X"),  // a changed byte
      "",
      std::string(3000, '\xFF'),
  };
  // Each round damages the file that the previous round's write had made good, so five contents
  // must leave five separate copies.
  for (const std::string& content : damaged) {
    {
      // The inner scope closes the stream, so the damaged bytes are flushed to the file before the
      // registry reads it.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << content;
    }
    DWORD value = 0;
    EXPECT_FALSE(ReadDword(path, "Muted", &value));
    HKEY k = nullptr;
    // The key still opens after the damage, so the values are lost but the key is not, and no new
    // creation is needed before writing.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(k, "ScreenMode", 1), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_TRUE(ReadDword(path, "ScreenMode", &value));
    EXPECT_EQ(value, 1u);
  }
  // Each damaged file was kept aside, none over another.
  for (const char* copy : {".damaged", ".damaged.1", ".damaged.2", ".damaged.3", ".damaged.4"})
    EXPECT_EQ(access((file + copy).c_str(), F_OK), 0) << copy;
}

}  // namespace
