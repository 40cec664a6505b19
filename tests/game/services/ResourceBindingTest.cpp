// Binding by group on the built sample installation, with its files loose
// and packed in main.pak: every group loads and all 797 variables bind; then
// the cases of a missing resource, where binding stops at the first missing
// name in name order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "framework/resources/PakInterface.h"
#include "framework/resources/ResourceManager.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceBinding.h"
#include "game/services/ResourceId.h"
#include "tests/game/app/GameTestSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// Sounds are checked, not played: an id is handed out for each WAV file that
// the file layer (archive or disk) really gives.
class BindingApp : public TestGameApp {
 public:
  int GetFreeSoundId() override {
    for (int id = 0; id < 256; ++id)
      if (!mSounds.count(id)) return id;
    return -1;
  }
  bool LoadSoundInto(int id, const std::string& path) override {
    PakFileHandle* file = GetPakInterface()->FOpen((path + ".wav").c_str(), "rb");
    if (!file) return false;
    char riff[4] = {};
    const bool wav = GetPakInterface()->FRead(riff, 1, 4, file) == 4 && std::string(riff, 4) == "RIFF";
    GetPakInterface()->FClose(file);
    if (wav) mSounds.insert(id);
    return wav;
  }
  bool SetSoundBaseVolume(int, double) override { return true; }
  bool SetSoundBasePan(int, int) override { return true; }
  void ReleaseSound(int id) override { mSounds.erase(id); }
  std::set<int> mSounds;
};

// The manager with its image records open, to take an image away.
class OpenManager : public Vireo::ResourceManager {
 public:
  using ResourceManager::mImageMap;
  using ResourceManager::ResourceManager;
};

class ResourceBinding : public TestFolder {
 protected:
  void SetUp() override {
#ifndef VIREO_SAMPLE_DIR
    GTEST_SKIP() << "the sample installation is not built";
#else
    TestFolder::SetUp();
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) ClearResourceVariable(id);
#endif
  }
  void TearDown() override {
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) ClearResourceVariable(id);
    GetPakInstance()->RemovePakFiles();
    GetParams().GetTestHook().Reset();
    if (!mOld.empty()) TestFolder::TearDown();
  }

  // A copy of the installation to change; packed keeps only main.pak and the
  // files read from disk.
  void CopySample(bool packed) {
#ifdef VIREO_SAMPLE_DIR
    const fs::path sample = VIREO_SAMPLE_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), sample).generic_string();
      if (name == "alembra") continue;  // the installation's program, not data
      const bool fromDisk = name == "main.pak" || name == "settings.ini" ||
                            (name.rfind("fonts/", 0) == 0 && entry.path().extension() == ".txt");
      if (packed ? !fromDisk : name == "main.pak") continue;
      fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
      fs::copy_file(entry.path(), name);
    }
    if (packed) {
      ASSERT_TRUE(GetPakInstance()->AddPakFile("main.pak"));
    }
#endif
  }

  void ReplaceInManifest(const std::string& from, const std::string& to) {
    std::ifstream in("properties/resources.xml");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    WriteText("properties/resources.xml", text);
  }

  // Every variable of the group's ids is set: fonts and images non-null,
  // sounds the id the manager gave.
  static void ExpectBound(Vireo::ResourceManager* manager, int first, int last) {
    for (int id = first; id <= last; ++id) {
      const char* name = GetStringIdById(id);
      if (GetResourceInfo(id)->kind == ResourceKind::Sound)
        EXPECT_EQ(*static_cast<int*>(GetResourceRefById(id)), manager->GetSoundOrThrow(name)) << name;
      else
        EXPECT_NE(GetResourceById(id), nullptr) << name;
    }
  }

  void BindEverything() {
    BindingApp app;
    Vireo::ResourceManager* manager = app.mResourceManager;
    ASSERT_TRUE(manager->ParseResourcesFile("properties/resources.xml")) << manager->GetErrorText();
    for (const char* group : {"Init", "SplashScreen", "TitleScreen", "Game"})
      ASSERT_TRUE(manager->LoadResources(group)) << manager->GetErrorText();
    EXPECT_TRUE(ExtractInitResources(manager));
    EXPECT_TRUE(ExtractSplashScreenResources(manager));
    EXPECT_TRUE(ExtractTitleScreenResources(manager));
    EXPECT_TRUE(ExtractGameResources(manager));
    ExpectBound(manager, 0, RESOURCE_ID_MAX - 1);
    EXPECT_EQ(app.mSounds.size(), 49u);
    EXPECT_EQ(manager->GetNumImages("Game"), 723);
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) ClearResourceVariable(id);
  }
};

TEST_F(ResourceBinding, EveryGroupLoadsAndBindsFromLooseFiles) {
  CopySample(false);
  BindEverything();
}

TEST_F(ResourceBinding, AMissingFirstNameChangesNothing) {
  CopySample(false);
  fs::remove("fonts/button.txt");  // FONT_BUTTON comes first in name order
  BindingApp app;
  Vireo::ResourceManager* manager = app.mResourceManager;
  ASSERT_TRUE(manager->ParseResourcesFile("properties/resources.xml"));
  EXPECT_FALSE(manager->LoadResources("Init"));
  EXPECT_FALSE(ExtractInitResources(manager));
  for (int id = 0; id <= IMAGE_CUSTOM_POINTER_ID; ++id) EXPECT_EQ(GetResourceById(id), nullptr) << id;
  EXPECT_EQ(manager->GetErrorText(), "Failed to load font: fonts/button.txt");
}

TEST_F(ResourceBinding, AMissingSplashImageEndsTheBindingAtItsName) {
  CopySample(false);
  fs::remove("images/splash_05.png");
  BindingApp app;
  Vireo::ResourceManager* manager = app.mResourceManager;
  ASSERT_TRUE(manager->ParseResourcesFile("properties/resources.xml"));
  manager->SetAllowMissingProgramImages(true);
  manager->LoadResources("SplashScreen");
  EXPECT_FALSE(ExtractSplashScreenResources(manager));
  manager->SetAllowMissingProgramImages(false);
  ExpectBound(manager, IMAGE_POINTER_X_ID, IMAGE_SPLASH_04_ID);
  for (int id = IMAGE_SPLASH_05_ID; id <= IMAGE_SPLASH_10_ID; ++id) EXPECT_EQ(GetResourceById(id), nullptr) << id;
}

TEST_F(ResourceBinding, AMissingProgramImageStaysNullAndTheBindingGoesOn) {
  CopySample(false);
  ReplaceInManifest("path=\"images/splash_05\"", "path=\"!program\"");
  BindingApp app;
  auto* manager = new OpenManager(&app);
  delete app.mResourceManager;
  app.mResourceManager = manager;
  ASSERT_TRUE(manager->ParseResourcesFile("properties/resources.xml"));
  ASSERT_TRUE(manager->LoadResources("SplashScreen"));
  // The program has not made its image.
  static_cast<Vireo::ResourceManager::ImageRes*>(manager->mImageMap["IMAGE_SPLASH_05"])->mImage.Release();
  manager->SetAllowMissingProgramImages(true);
  EXPECT_TRUE(ExtractSplashScreenResources(manager));
  manager->SetAllowMissingProgramImages(false);
  EXPECT_EQ(IMAGE_SPLASH_05, nullptr);
  EXPECT_NE(IMAGE_SPLASH_06, nullptr);
  EXPECT_NE(IMAGE_SPLASH_10, nullptr);
  // Without the allowance the same image ends the binding.
  EXPECT_FALSE(ExtractSplashScreenResources(manager));
}

TEST_F(ResourceBinding, AMissingSoundLeavesEveryImageBound) {
  CopySample(false);
  fs::remove("Sounds/mg1_bulk.wav");
  BindingApp app;
  Vireo::ResourceManager* manager = app.mResourceManager;
  ASSERT_TRUE(manager->ParseResourcesFile("properties/resources.xml"));
  EXPECT_FALSE(manager->LoadResources("Game"));
  EXPECT_TRUE(manager->HadError());
  EXPECT_FALSE(ExtractGameResources(manager));
  ExpectBound(manager, IMAGE_CHECKBOX_ID, IMAGE_EFFECT_PLAYBTN_ID);
  ExpectBound(manager, SOUND_CLIENT_COMING_ID, SOUND_MG1_BOILING_ID);  // before it in name order
  EXPECT_EQ(SOUND_MG1_BULK, 0);
  EXPECT_EQ(SOUND_UPGRADE_BUY, 0);
}

TEST_F(ResourceBinding, TheTestHookLeavesAResourceUnbound) {
  CopySample(false);
  GetParams().GetTestHook().UnbindResource(IMAGE_LOADING_GLASS_ID);
  BindingApp app;
  Vireo::ResourceManager* manager = app.mResourceManager;
  ASSERT_TRUE(manager->ParseResourcesFile("properties/resources.xml"));
  ASSERT_TRUE(manager->LoadResources("TitleScreen"));
  EXPECT_TRUE(ExtractTitleScreenResources(manager));
  EXPECT_EQ(IMAGE_LOADING_GLASS, nullptr);
  EXPECT_NE(IMAGE_LOADING_BG, nullptr);
  EXPECT_NE(IMAGE_LOADING_SUBSTANCE, nullptr);
}

// Last: the archive joins the process's file layer for good, so a test after
// it in the same process would read the archive's files (ctest runs each test
// in a process of its own).
TEST_F(ResourceBinding, EveryGroupLoadsAndBindsFromTheArchive) {
  CopySample(true);
  ASSERT_FALSE(fs::exists("images"));
  ASSERT_NE(GetPakInstance()->FindEntry("images\\main_bg.png"), nullptr);
  BindEverything();
}

}  // namespace
}  // namespace alembra::test
