#pragma once
// Mini-game 1 on the sample's parameter table, in a board of an application
// that is not started: every picture of the resource table painted at its
// size (hit-tested pictures as opaque ellipses on a clear ground), fonts of
// fixed width, the profiles in a folder of the test's own, and a player that
// knows only the table and the picture sizes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/SystemHelpers.h"
#include "framework/swtri/DrawTriangleList.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/MG1Manager.h"
#include "game/services/GameHelpers.h"
#include "game/services/PlayerProfile.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/support/TestHome.h"
#include "tools/metawriter/MetaSource.h"

namespace alembra::test {

// The sample's parameter file, made from its source.
inline std::vector<std::uint8_t> SampleParameterFile() {
  std::ifstream in(std::filesystem::path(VIREO_SAMPLE_SOURCES) / "meta.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  MetaSource::Table table;
  std::string error;
  if (!MetaSource::Parse(text, &table, &error)) return {};
  return MetaSource::Write(table);
}

class MG1Test : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    WatchMG1Calls(false);
    Vireo::InitTriangleRasterTable();
    mFolder = Vireo::test::TestOutputFolder() / "appdata";
    std::filesystem::create_directories(mFolder);
    Vireo::SetAppDataFolder(mFolder.string() + "/");
    mParams = SampleParameterFile();
    ASSERT_FALSE(mParams.empty());
    LoadSample();
    PaintPictures();
    FONT_TEXT = FONT_HO = &mFont;
    crt::srand(1);
    GameRandomState() = 1;
  }
  void TearDown() override {
    GetMG1Manager().Clear();
    GetMG1Manager() = MG1Manager();
    for (int id = 0; id < RESOURCE_ID_MAX; ++id)
      if (GetResourceInfo(id)->kind == ResourceKind::Image) ClearResourceVariable(id);
    mPictures.clear();  // before the application they joined goes
    FONT_HO = nullptr;
    GetProfileManager().profiles.clear();
    GetProfileManager().SetSaveStepHook(nullptr);
    BoardTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  void LoadSample() {
    std::string error;
    ASSERT_TRUE(GetParams().LoadFromBytes(mParams.data(), mParams.size(), &error)) << error;
  }
  void PaintPictures() {
    // The table as data and one loop: a call per resource made the function
    // too large to compile quickly.
    struct Row {
      int id;
      const char* kind;
      const char* flags;
      int width, height, rows, cols;
    };
    static const Row kRows[] = {
#define RESOURCE(name, kind, group, file, width, height, rows, cols, flags) \
  {name##_ID, #kind, #flags, width, height, rows, cols},
#include "game/services/ResourceTable.inc"
    };
    mPictures.clear();
    for (const Row& r : kRows) Paint(r.id, r.kind, r.flags, r.width, r.height, r.rows, r.cols);
  }
  void Paint(int id, const std::string& kind, const std::string& flags, int width, int height, int rows, int cols) {
    if (kind != "IMAGE" || width <= 0 || height <= 0) return;
    const bool ellipse = flags == "ALPHA" || flags == "SHADOW";
    const int w = width / cols, h = height / rows;
    mPictures.push_back(PaintedImage(
        width, height,
        [=](int x, int y) {
          if (!ellipse) return 0xFFC0A080u;
          const double dx = (x % w + 0.5) / w - 0.5, dy = (y % h + 0.5) / h - 0.5;
          return dx * dx + dy * dy < 0.25 ? 0xFF60A0E0u : 0u;
        },
        rows, cols));
    *static_cast<Vireo::Image**>(GetResourceRefById(id)) = mPictures.back().get();
  }
  // One profile saved, as the map would leave it; saves are counted.
  void SaveProfile(const PlayerProfile& profile) {
    ProfileManager& m = GetProfileManager();
    m.app = mApp.get();
    m.profiles = {profile};
    m.currentIndex = 0;
    ASSERT_TRUE(m.SaveProfiles());
    m.SetSaveStepHook([this](ProfileManager::SaveStep step) {
      mSaves += step == ProfileManager::SaveStep::NewFileWritten;
      return true;
    });
  }
  // A board playing mini-game 1 number n from the saved profile.
  Board* Play(int number) {
    Board* board = NewBoard(1, -1, number);
    return board;
  }

 public:
  // One update and one fractional update, as the board gives them.
  void Tick(MG1Manager& m) {
    m.Update();
    m.UpdateF(1.0f);
  }
  // The player: in the search, when the cloud lets clicks through, a
  // visible pixel of the first requested object still to be found.
  bool ClickARequestedObject(MG1Manager& m) {
    if (m.mState != 1 || !m.mDialogCloud || !m.mDialogCloud->AllowsInput()) return false;
    for (int s = 0; s < m.SlotCount(); ++s) {
      CMG1Ingredient* o = m.SlotObject(s);
      if (!o || !o->mRequested || o->mFound || o->GetState() != CMG1Ingredient::STATE_WAITING) continue;
      Vireo::Point at;
      if (!VisiblePixel(*o, &at)) continue;
      m.MouseMove(at.x, at.y);
      m.Update();
      m.MouseDown(at.x, at.y, 1);
      m.MouseUp(at.x, at.y);
      return true;
    }
    return false;
  }

 protected:
  static bool VisiblePixel(const CMG1Ingredient& o, Vireo::Point* at) {
    for (int y = o.mTop; y < o.mTop + o.mHeight; ++y)
      for (int x = o.mLeft; x < o.mLeft + o.mWidth; ++x)
        if (o.HitTest(x, y)) {
          *at = Vireo::Point(x, y);
          return true;
        }
    return false;
  }

  std::filesystem::path mFolder;
  std::vector<std::uint8_t> mParams;
  std::vector<std::unique_ptr<Vireo::MemoryImage>> mPictures;
  FixedWidthFont mFont;
  int mSaves = 0;
};

}  // namespace alembra::test
