/*
 * Sets up the profile tests' world and gives them their input and their view of the disk. SetUp
 * points the global fonts, sound, parameters and profile manager at this fixture, and TearDown
 * takes the pointers back. Input goes through the widget manager, so it reaches the focused widget
 * as in the game. Saved reads the file and the registry rather than the manager, which lets a test
 * tell a change in memory from a saved one.
 */
#include "tests/game/dialogs/ProfileTestSupport.h"

#include <filesystem>

#include "framework/base/Buffer.h"
#include "framework/graphics/Graphics.h"
#include "game/services/ProfileFileStore.h"
#include "game/services/ProfilesFile.h"

namespace alembra::test {

void FixedFont::DrawString(Vireo::Graphics* g, int x, int y, const std::wstring& text, const Vireo::Color& color,
                           const Vireo::Rect&) {
  // A copy takes the colour, so the caller's graphics keeps its own.
  Vireo::Graphics copy(*g);
  copy.SetColor(color);
  for (wchar_t c : text) {
    // A blank advances x without a mark. The block stands on the baseline y, from y - 10 down to
    // y.
    if (c != L' ') copy.FillRect(x, y - 10, 6, 10);
    x += StringWidth(std::wstring(1, c));
  }
}

void ProfileTest::SetUp() {
  DialogTest::SetUp();
  FONT_TEXT = &font_;
  FONT_HEADER = &font_;
  FONT_BUTTON = &font_;
  SOUND_UI_CANT_USE = kCantUse;
  Picture(IMAGE_DIALOG_BOX_NAME, 520, 300);
  Picture(IMAGE_EDIT_NAME, 440, 44);
  Picture(IMAGE_SELECTNAME_BACK, 260, 22);
  Picture(IMAGE_SELECTNAME_SCROLL, 20, 148);
  ParamTestHook& hook = GetParams().GetTestHook();
  hook.SetString(14, L"empty");
  hook.SetString(15, L"taken");
  hook.SetString(48, L"Player");
  hook.SetString(18, L"delete?");
  hook.SetString(33, L"last one");
  hook.SetPoint(35, {40, 105});
  hook.SetArray(89, std::vector<std::int32_t>{280, 210, 90, 210});
  hook.SetRect(10, {362, 240, 300, 150});
  hook.SetArray(82, std::vector<std::int32_t>{347, 470, 527, 470});
  hook.SetPoint(32, {512, 405});
  // The manager outlives a test, so its profiles and index are reset here.
  ProfileManager& profiles = GetProfileManager();
  profiles.profiles.clear();
  profiles.currentIndex = 0;
  profiles.app = app_.get();
  app_->mProfilesChecksum = 0;
}

// The fonts and the manager point at members of this fixture and must not outlast it.
void ProfileTest::TearDown() {
  DialogTest::TearDown();
  FONT_TEXT = FONT_HEADER = FONT_BUTTON = nullptr;
  SOUND_UI_CANT_USE = 0;
  GetProfileManager().profiles.clear();
  GetProfileManager().currentIndex = 0;
  GetProfileManager().app = nullptr;
}

void ProfileTest::MakeProfiles(int n, int current) {
  ProfileManager& profiles = GetProfileManager();
  profiles.profiles.clear();
  for (int i = 1; i <= n; ++i) {
    PlayerProfile p;
    p.name = L"P" + std::to_wstring(i);
    profiles.AddProfile(p);
  }
  // Set after the profiles are added and before the save, so memory and file agree.
  // MakeProfiles(2, 1) makes P2 current.
  profiles.currentIndex = current;
  ASSERT_TRUE(profiles.SaveProfiles());
}

SavedProfiles ProfileTest::Saved() {
  SavedProfiles s;
  std::vector<std::uint8_t> bytes;
  s.exists = ProfileFileStore::ReadDisk(ProfileManager::ProfilesPath(), &bytes);
  // Without a file the index stays -1 and the names stay empty.
  if (!s.exists) return s;
  ProfilesFile::Contents contents;
  ProfilesFile::Read(bytes.data(), bytes.size(), &contents);
  s.currentIndex = contents.currentIndex;
  for (const PlayerProfile& p : contents.profiles) s.names.push_back(p.name);
  int checksum = 0;
  app_->RegistryReadInteger("CRC32", &checksum);
  s.checksum = checksum;
  return s;
}

Vireo::Widget* ProfileTest::Focus() { return app_->mWidgetManager->mFocusWidget; }

void ProfileTest::Type(const std::wstring& text) {
  for (wchar_t c : text) app_->mWidgetManager->KeyChar(c);
}

void ProfileTest::Key(int key) {
  app_->mWidgetManager->KeyDown(key);
  app_->mWidgetManager->KeyUp(key);
}

void ProfileTest::KeyWith(int modifier, int key) {
  app_->mWidgetManager->KeyDown(modifier);
  // Control with a letter arrives as a character: 'C' gives 3, 'V' gives 22.
  if (key >= 'A' && key <= 'Z' && modifier == 17)
    app_->mWidgetManager->KeyChar(static_cast<wchar_t>(key - 'A' + 1));  // the control character
  else
    app_->mWidgetManager->KeyDown(key);
  app_->mWidgetManager->KeyUp(key);
  app_->mWidgetManager->KeyUp(modifier);
}

void ProfileTest::Press(Vireo::Widget* w) {
  app_->mWidgetManager->MouseMove(1, 1);
  Click(w);
}

void ProfileTest::Paste(const std::string& clip) {
  app_->CopyToClipboard(clip);
  KeyWith(17, 'V');
}

}  // namespace alembra::test
