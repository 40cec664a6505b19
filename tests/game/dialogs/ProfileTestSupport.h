#pragma once
// The profile dialogs against the dialog tests' application: a text font of
// fixed widths, the profile pictures at the sample's sizes, the parameters
// the profile dialogs read, keys and characters through the widget manager,
// and the profiles file read back from the disk after each action.

#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "game/services/PlayerProfile.h"
#include "game/services/ProfileManager.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace alembra::test {

// Every character 8 pixels wide except 'W' (40) and U+2000 (0, a character
// the font cannot draw).
class FixedFont : public Vireo::Font {
 public:
  FixedFont() {
    mAscent = 14;
    mHeight = 18;
  }
  int StringWidth(const std::wstring& text) override {
    int w = 0;
    for (wchar_t c : text) w += c == L'W' ? 40 : c == 0x2000 ? 0 : 8;
    return w;
  }
  // Each drawn character a block of 6 x 10 pixels in the colour.
  void DrawString(Vireo::Graphics* g, int x, int y, const std::wstring& text, const Vireo::Color& color,
                  const Vireo::Rect&) override;
  Font* Duplicate() override { return new FixedFont(*this); }
};

// What the profiles file on the disk holds: its count, names and current
// index, and the checksum the registry keeps for it.
struct SavedProfiles {
  bool exists = false;
  int currentIndex = -1;
  std::vector<std::wstring> names;
  int checksum = 0;
  bool operator==(const SavedProfiles&) const = default;
};

class ProfileTest : public DialogTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // n profiles named "P1" .. "Pn", saved, the current one at current.
  void MakeProfiles(int n, int current = 0);
  SavedProfiles Saved();
  void Type(const std::wstring& text);
  void Key(int key);
  // A key pressed with Shift or Control held.
  void KeyWith(int modifier, int key);
  void Paste(const std::string& clip);
  // A click on the widget after the mouse left it, so that a widget made
  // where the last one was clicked is entered anew.
  void Press(Vireo::Widget* w);
  Vireo::Widget* Focus();

  static constexpr int kCantUse = 42;
  FixedFont font_;
};

}  // namespace alembra::test
