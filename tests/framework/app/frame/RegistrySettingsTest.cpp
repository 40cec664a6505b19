// The application's settings in the registry: typed reads and writes, sub-key
// value names, the frame's own settings with their defaults, and a restart
// that finds them again. (The store's atomic writes are shown with the
// registry store itself.)

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/win32/Registry.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

std::string TestKey(const char* name) { return std::string("Vireo Tests\\") + name + std::to_string(getpid()); }

TEST(RegistrySettings, TypedValuesRoundTrip) {
  TestApp app;
  app.mRegKey = TestKey("Typed");
  EXPECT_TRUE(app.RegistryWriteInteger("Count", -7));
  EXPECT_TRUE(app.RegistryWriteBoolean("Flag", true));
  EXPECT_TRUE(app.RegistryWriteString("Name", "Alembra"));
  int count = 0;
  bool flag = false;
  EXPECT_TRUE(app.RegistryReadInteger("Count", &count));
  EXPECT_EQ(count, -7);
  EXPECT_TRUE(app.RegistryReadBoolean("Flag", &flag));
  EXPECT_TRUE(flag);
  char text[16] = {};
  DWORD type = 0;
  DWORD length = sizeof(text);
  EXPECT_TRUE(app.RegistryRead("Name", &type, reinterpret_cast<BYTE*>(text), &length));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(text, length), "Alembra");
  // A string is not an integer; the output is left alone.
  count = 42;
  EXPECT_FALSE(app.RegistryReadInteger("Name", &count));
  EXPECT_EQ(count, 42);
  EXPECT_FALSE(app.RegistryReadInteger("Missing", &count));
  app.RegistryEraseValue(L"Count");
  EXPECT_FALSE(app.RegistryReadInteger("Count", &count));
}

TEST(RegistrySettings, SubKeyInTheValueName) {
  TestApp app;
  app.mRegKey = TestKey("Sub") + "\\";  // a trailing separator is dropped
  EXPECT_TRUE(app.RegistryWriteInteger("Test3D\\Result", 3));
  HKEY key = nullptr;
  std::string path = "SOFTWARE\\" + TestKey("Sub") + "\\Test3D";
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "Result", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 3u);
  RegCloseKey(key);
  int read = 0;
  EXPECT_TRUE(app.RegistryReadInteger("Test3D\\Result", &read));
  EXPECT_EQ(read, 3);
}

// A write reports whether the value was stored, not whether the key opened.
TEST(RegistrySettings, WriteReportsTheStoreResult) {
  TestApp app;
  app.mRegKey = TestKey("Fail");
  // The key opens, but the store refuses a value name this long.
  std::string longName(20000, 'n');
  EXPECT_FALSE(app.RegistryWriteInteger(longName, 1));
  int value = 0;
  EXPECT_FALSE(app.RegistryReadInteger(longName, &value));
  EXPECT_TRUE(app.RegistryWriteInteger("Short", 1));
}

TEST(RegistrySettings, EmptyKeyTouchesNothing) {
  TestApp app;
  app.mRegKey.clear();
  int value = 5;
  EXPECT_FALSE(app.RegistryWriteInteger("MusicVolume", 1));
  EXPECT_FALSE(app.RegistryReadInteger("MusicVolume", &value));
  EXPECT_EQ(value, 5);
  app.ReadFromRegistry();
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
}

TEST(RegistrySettings, DefaultsWithoutValues) {
  TestApp app;
  app.mRegKey = TestKey("Defaults");
  app.ReadFromRegistry();
  EXPECT_TRUE(app.mReadFromRegistry);
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
  EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.85);
  EXPECT_EQ(app.mMuteCount, 0);
  EXPECT_TRUE(app.mIsWindowed);
  EXPECT_FALSE(app.mKeepAspect);
  EXPECT_EQ(app.mPreferredX, -1);
  EXPECT_EQ(app.mPreferredY, -1);
  EXPECT_FALSE(app.mCustomCursorsEnabled);
  EXPECT_FALSE(app.mWaitForVSync);
  EXPECT_TRUE(app.mLastShutdownWasGraceful);
  int inProgress = 0;
  EXPECT_TRUE(app.RegistryReadInteger("InProgress", &inProgress));
  EXPECT_EQ(inProgress, 1);  // a crash before the save is noticed next time
}

TEST(RegistrySettings, SettingsSurviveARestart) {
  std::string key = TestKey("Restart");
  {
    TestApp app;
    app.mRegKey = key;
    app.ReadFromRegistry();
    app.mMusicVolume = 0.29;  // stored as 28: truncated
    app.mSfxVolume = 0.5;
    app.mMuteCount = 2;  // the player's mute and one for lost focus
    app.mAutoMuteCount = 1;
    app.mIsWindowed = false;
    app.mKeepAspect = true;
    app.mPreferredX = 120;
    app.mPreferredY = -30;
    app.mCustomCursorsEnabled = true;
    app.mWaitForVSync = true;
    app.WriteToRegistry();
  }
  int raw = 0;
  TestApp app;
  app.mRegKey = key;
  ASSERT_TRUE(app.RegistryReadInteger("MusicVolume", &raw));
  EXPECT_EQ(raw, 28);
  ASSERT_TRUE(app.RegistryReadInteger("AspectNoStretch", &raw));
  EXPECT_EQ(raw, 0);  // stored inverted
  app.ReadFromRegistry();
  EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.28);
  EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.5);
  EXPECT_EQ(app.mMuteCount, 1);
  EXPECT_FALSE(app.mIsWindowed);
  EXPECT_TRUE(app.mKeepAspect);
  EXPECT_EQ(app.mPreferredX, 120);
  EXPECT_EQ(app.mPreferredY, -30);
  EXPECT_TRUE(app.mCustomCursorsEnabled);
  EXPECT_TRUE(app.mWaitForVSync);
  EXPECT_TRUE(app.mLastShutdownWasGraceful);  // the save wrote InProgress 0
  TestApp third;
  third.mRegKey = key;
  third.ReadFromRegistry();
  EXPECT_FALSE(third.mLastShutdownWasGraceful);  // the second run never saved
}

TEST(RegistrySettings, OnlyThePlayersMuteIsSaved) {
  TestApp app;
  app.mRegKey = TestKey("Mute");
  app.mMuteCount = 1;
  app.mAutoMuteCount = 1;
  app.WriteToRegistry();
  int muted = -1;
  ASSERT_TRUE(app.RegistryReadInteger("Muted", &muted));
  EXPECT_EQ(muted, 0);
}

}  // namespace
}  // namespace Vireo::test
