// The episode map on an application that is not started: the flight's
// eased sum and landing, the pop and its sparkle, the grey photos, the
// caption's clock, click and rhythm, the progress states as drawn (on a
// recording screen with tagged pictures), the stored episode 6, and the
// developer code.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/CEffect.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/objects/CBaseClass.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/MapScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "tests/framework/graphics/RecordingImage.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;
using Vireo::test::RecordingImage;

// Every letter 10 pixels wide; draws nothing.
class TenPixelFont : public Vireo::Font {
 public:
  TenPixelFont() {
    mAscent = 12;
    mHeight = 16;
  }
  int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
  void DrawString(Vireo::Graphics*, int, int, const std::wstring&, const Vireo::Color&, const Vireo::Rect&) override {}
  Vireo::Font* Duplicate() override { return new TenPixelFont(*this); }
};

class MapApp : public GameApp {
 public:
  MapApp() {
    mMusic = new RecordingMusic(this);
    mMusicInterface = mMusic;
    GetAudioManager().Init(this, mMusicInterface);
    mOnlyAllowOneCopyToRun = false;
  }
  ~MapApp() override { ProcessSafeDeleteList(); }
  void Popup(const std::string&) override {}
  RecordingMusic* mMusic;
};

// The progress a test saves for the map to read back.
struct Progress {
  int level = 1;
  int episode = 1;
  bool gameFinished = false;
  int mg1Done = 0;  // number marked done, 0 none
  int mg2Done = 0;
};

class MapScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<MapApp>();
    ParamTestHook& hook = Hook();
    hook.SetInt(66, 40);
    hook.SetInt(29, 100);
    hook.SetFPoint(10, {500.0, 370.0});
    hook.SetFPoint(197, {1.0, 1.0});
    hook.SetFPoint(196, {2.0, 2.0});
    hook.SetFPoint(195, {1.0, 1.0});
    hook.SetFloat(204, 10.0f);
    hook.SetFloat(205, 10.0f);
    hook.SetFloat(206, 10.0f);
    hook.SetFloat(207, 10.0f);
    std::vector<Vireo::Point> stars;
    for (int k = 0; k < 36; ++k) stars.push_back({20 * k, 150 + k});
    hook.SetArray(87, stars);
    hook.SetArray(84, std::vector<Vireo::Point>{{100, 190}, {300, 190}, {500, 190}, {700, 190}, {900, 190}});
    hook.SetArray(81, std::vector<Vireo::Point>{{22, 10}, {222, 10}, {422, 10}, {622, 10}, {822, 10}});
    hook.SetArray(621, std::vector<Vireo::FPoint>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    hook.SetString(88, L"Hi");
    hook.SetRect(14, {255, 200, 100, 255});
    hook.SetFloat(77, 50.0f);  // letters in within a few updates
    hook.SetFloat(78, 50.0f);
    hook.SetInt(78, 100);
    hook.SetFloat(83, 1.0f);  // they leave at caption clock 100
    hook.SetFloat(80, 10.0f);
    hook.SetFloat(81, 10.0f);
    hook.SetArray(101, std::vector<float>{50.0f, 60.0f});
    hook.SetFloat(336, 3.0f);  // the swirl
    hook.SetFloat(337, 0.25f);
    hook.SetInt(253, 10);
    hook.SetFloat(335, 720.0f);
    hook.SetInt(252, 200);
    hook.SetFloat(338, 4.0f);
    hook.SetArray(622, std::vector<double>{0.5, 0.5, 0.9, 0.9});
    hook.SetArray(620, std::vector<double>{0.1, 0.1, 0.2, 0.2});
    hook.Apply();
    BindPictures();
    FONT_WIN = &font_;
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory([this](int type, double, double, const EffectArgs&) {
      added_.push_back(type);
      return new CEffect(GetEffectManager().NextId());
    });
    GetLevelManager() = LevelManager();
    gMapScreenTypedCode.clear();
  }
  void TearDown() override {
    if (map_) Reopen();
    GetEffectManager().RemoveAll();
    // The program's own recipes, as a whole run later in this process needs.
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    UnbindPictures();
    FONT_WIN = nullptr;
    photos_.clear();  // the application keeps a list of its software images
    app_.reset();
    Hook().Reset();
    GetProfileManager().profiles.clear();
    GetLevelManager() = LevelManager();
  }
  static ParamTestHook& Hook() { return GetParams().GetTestHook(); }

  // Tagged pictures in place of the map's resources, so that the recording
  // screen names what was drawn.
  void BindPictures() {
    const auto bind = [this](Vireo::Image*& variable, const std::string& tag, int w, int h) {
      auto image = std::make_unique<RecordingImage>(w, h);
      image->mTag = tag;
      variable = image.get();
      pictures_.push_back(std::move(image));
    };
    bind(IMAGE_STAR, "star", 32, 32);
    bind(IMAGE_BOTLE, "bottle", 28, 44);
    bind(IMAGE_EFFECT_FACE, "face", 8, 8);
    bind(IMAGE_MAP_PHOTO_MASK, "photomask", 1024, 150);
    bind(IMAGE_MAP_BG, "bg", 1024, 768);
    for (int n = 1; n <= 5; ++n) {
      // Photos are software images, so that their grey copies can be made.
      auto photo = std::make_unique<Vireo::MemoryImage>();
      photo->Create(2, 1);
      photo->GetBits()[0] = 0x80FF0000u;  // half-transparent red
      photo->GetBits()[1] = 0xFF0A1428u;
      photo->BitsChanged();
      *static_cast<Vireo::Image**>(
          GetResourceRefById(GetIdByStringId(("IMAGE_PHOTO_EP_0" + std::to_string(n)).c_str()))) = photo.get();
      photoTags_[photo.get()] = "photo" + std::to_string(n);
      photos_.push_back(std::move(photo));
      bind(*static_cast<Vireo::Image**>(
               GetResourceRefById(GetIdByStringId(("IMAGE_MAP_SPHERE_BG0" + std::to_string(n)).c_str()))),
           "sphere" + std::to_string(n), 200, 200);
    }
  }
  static void UnbindPictures() {
    IMAGE_STAR = IMAGE_BOTLE = IMAGE_EFFECT_FACE = IMAGE_MAP_PHOTO_MASK = IMAGE_MAP_BG = IMAGE_MAP_FLAME_OVER = nullptr;
    for (const char* prefix : {"IMAGE_PHOTO_EP_0", "IMAGE_MAP_SPHERE_BG0"})
      for (int n = 1; n <= 5; ++n)
        *static_cast<Vireo::Image**>(GetResourceRefById(GetIdByStringId((prefix + std::to_string(n)).c_str()))) =
            nullptr;
  }

  void Save(const Progress& s) {
    ProfileManager& profiles = GetProfileManager();
    profiles.profiles.clear();
    PlayerProfile p;
    p.name = L"Tester";
    p.level = s.level;
    p.episode = s.episode;
    p.introSeen = true;
    p.gameFinished = s.gameFinished;
    if (s.mg1Done) p.mg1Done[s.mg1Done - 1] = true;
    if (s.mg2Done) p.mg2Done[s.mg2Done - 1] = true;
    profiles.profiles.push_back(p);
    profiles.currentIndex = 0;
    profiles.app = app_.get();
    app_->mProfilesChecksum = GameApp::kNoProfilesChecksum;
    ASSERT_TRUE(profiles.SaveProfiles());
  }

  MapScreen* Open(const Progress& s, int mode) {
    Save(s);
    map_ = new MapScreen(app_.get());
    map_->Setup(s.level, s.episode, mode);
    map_->Resize(0, 0, 1024, 768);
    app_->mWidgetManager->AddWidget(map_);
    app_->mMapScreen = map_;
    return map_;
  }
  // Closes the map on show (and forgets it), as before opening another.
  void Reopen() {
    map_->Close();
    map_ = nullptr;
    app_->mMapScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
  void Frame() {
    map_->Update();
    map_->UpdateF(1.0f);
  }

  // One draw, as "<tag> <call>" lines of the tagged pictures only.
  std::vector<std::string> Drawn() {
    screen_.mCalls.clear();
    Vireo::Graphics g(&screen_);
    map_->Draw(&g);
    std::vector<std::string> out;
    for (const std::string& call : screen_.mCalls) {
      const std::size_t sp = call.find(' ');
      const std::string tag = call.substr(sp + 1, call.find(' ', sp + 1) - sp - 1);
      if (tag != "img" && tag != "null") out.push_back(tag + " " + call.substr(0, sp));
    }
    return out;
  }
  // Draws of a tagged picture, whatever the call.
  static int Count(const std::vector<std::string>& drawn, const std::string& tag) {
    return static_cast<int>(
        std::count_if(drawn.begin(), drawn.end(), [&](const std::string& d) { return d.rfind(tag + " ", 0) == 0; }));
  }
  // Draws of the 2 x 1 photos (colour or grey) in the last draw.
  int PhotoDraws() const {
    return static_cast<int>(std::count_if(screen_.mCalls.begin(), screen_.mCalls.end(), [](const std::string& d) {
      return d.find("[0,0,2,1]") != std::string::npos;
    }));
  }
  std::string PhotoTag(const Vireo::Image* image) {
    auto it = photoTags_.find(image);
    return it == photoTags_.end() ? "" : it->second;
  }

  std::unique_ptr<MapApp> app_;
  MapScreen* map_ = nullptr;
  RecordingImage screen_{1024, 768};
  TenPixelFont font_;
  std::vector<std::unique_ptr<RecordingImage>> pictures_;
  std::vector<std::unique_ptr<Vireo::MemoryImage>> photos_;
  std::map<const Vireo::Image*, std::string> photoTags_;
  std::vector<int> added_;  // effect types built, in order
};

TEST_F(MapScreenTest, TheFlightsEasedSumInFloatTermsAndItsHeldLength) {
  // clang-format off
  const struct { int length; int step; double sum; } cases[] = {
    {1, 300, 0.007907657529504612},
    {100, 3, 64.50410539734611},
    {300, 1, 193.54499269868313},
    {0, 300, 0.007907657529504612},     // held to 1: the preparation ends
    {1000000000, 1, 193.54499269868313}, // held to 300
    {-1, 300, 0.007907657529504612},
  };
  // clang-format on
  MapScreen map(app_.get());
  for (const auto& c : cases) {
    Hook().SetInt(29, c.length);
    Hook().Apply();
    EXPECT_EQ(MapScreen::FlightStep(), c.step) << c.length;
    map.PrepareFlight(100000, -50000);
    EXPECT_NEAR(100000.0 / map.mFlightDirectionX, c.sum, c.sum * 2e-5) << c.length;
    EXPECT_NEAR(-50000.0 / map.mFlightDirectionY, c.sum, c.sum * 2e-5) << c.length;
  }
}

TEST_F(MapScreenTest, AStarLandsExactlyOnItsPlaceAndPopsWithOneSparkle) {
  Open({3, 2}, MapScreen::kAfterLevel);  // flight index 8: level 2 of episode 2 just won
  GetLevelManager().goalResult = 1;
  map_->Setup(3, 2, MapScreen::kAfterLevel);
  ASSERT_EQ(map_->mStarFlightState, MapScreen::kFlightPending);
  EXPECT_EQ(map_->mFlightIndex, 8);
  // The caption ends (its letters leave at clock 100), then the star flies.
  int updates = 0;
  while (map_->mStarFlightState == MapScreen::kFlightPending && updates++ < 1000) Frame();
  ASSERT_EQ(map_->mStarFlightState, MapScreen::kFlying);
  EXPECT_EQ(std::count(added_.begin(), added_.end(), EFFECT_MAP_STAR_TRAIL), 1);
  EXPECT_TRUE(map_->mStarCarrier->mVisible);
  // Fill the effect manager: the landing's sparkle waits for a free place.
  const auto fill = [this] {
    while (GetEffectManager().GetCount() < EffectManager::kMaxEffects)
      GetEffectManager().AddEffect(EFFECT_MAP_TWINKLE, 0.0, 0.0);
    added_.clear();
  };
  for (int u = 0; u < 101; ++u) {  // 100 steps of 3, then the landing
    fill();
    Frame();
  }
  EXPECT_EQ(map_->mFlightX, 160.0);  // element 8 of point array 87, exactly
  EXPECT_EQ(map_->mFlightY, 158.0);
  EXPECT_EQ(map_->mSparkleEffectId, -1);
  EXPECT_TRUE(added_.empty());
  GetEffectManager().RemoveAll();
  Frame();
  EXPECT_NE(map_->mSparkleEffectId, -1);
  EXPECT_FALSE(map_->mStarCarrier->mVisible);
  for (int u = 0; u < 5; ++u) Frame();
  EXPECT_EQ(std::count(added_.begin(), added_.end(), EFFECT_MAP_SPARKLES), 1);  // added once
  // The pop went up to 196 and back to 195, where it holds; after 100
  // updates held the star rests and the sparkle is stopped.
  EXPECT_EQ(map_->mFlightScaleX, 1.0);
  int held = 0;
  while (map_->mStarFlightState == MapScreen::kFlying && held++ < 500) Frame();
  EXPECT_EQ(map_->mStarFlightState, MapScreen::kFlightDone);
  EXPECT_GT(map_->mHoldCounter, 100.0f);
  EXPECT_EQ(map_->mSparkleEffectId, -1);
}

TEST_F(MapScreenTest, APopRisesToItsPeakThenFallsToItsRest) {
  Open({3, 2}, MapScreen::kPlainEntry);
  map_->mStarFlightState = MapScreen::kFlying;
  map_->mFlightIndex = 8;
  map_->mPopSpeed = 0.1f;  // (2 - 1) / 10
  std::vector<double> scales;
  for (int u = 0; u < 25; ++u) {
    map_->UpdateStarPop();
    scales.push_back(map_->mFlightScaleX);
  }
  EXPECT_NEAR(*std::max_element(scales.begin(), scales.end()), 2.0, 1e-5);
  EXPECT_NEAR(map_->mPopSpeed, -0.1f, 1e-6);
  EXPECT_EQ(scales.back(), 1.0);
  EXPECT_EQ(map_->mStarFlightState, MapScreen::kFlying);  // held, not yet 100 updates
  for (int u = 0; u < 100; ++u) map_->UpdateStarPop();
  EXPECT_EQ(map_->mStarFlightState, MapScreen::kFlightDone);
}

TEST_F(MapScreenTest, AStartSharingTheTargetsXOrYJumpsThereAtTheFirstUpdate) {
  for (const Vireo::FPoint start : {Vireo::FPoint(160.0, 370.0), Vireo::FPoint(500.0, 158.0)}) {
    Hook().SetFPoint(10, start);
    Hook().Apply();
    Open({3, 2}, MapScreen::kPlainEntry);
    map_->mStarFlightState = MapScreen::kFlying;
    map_->mFlightIndex = 8;
    map_->Update();
    EXPECT_EQ(map_->mFlightX, 160.0);
    EXPECT_EQ(map_->mFlightY, 158.0);
    Reopen();
  }
}

TEST_F(MapScreenTest, GreyPhotosKeepTheirAlphaAndTruncateTheWeightedSum) {
  // The weights are the floats 0.5, 0.20000000298023224, 0.30000001192092896.
  // clang-format off
  const struct { std::uint32_t pixel, grey; } cases[] = {
    {0x80FF0000u, 0x807F7F7Fu},  // 127.5 -> 127, the alpha kept
    {0xFF00FF00u, 0xFF333333u},  // 51.0000008 -> 51
    {0x200000FFu, 0x204C4C4Cu},  // 76.5000030 -> 76
    {0xFF0A1428u, 0xFF151515u},  // 5 + 4 + 12 = 21
    {0x00010101u, 0x00010101u},  // 1.0000000149 -> 1
    {0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(MapScreen::GreyPixel(c.pixel), c.grey) << std::hex << c.pixel;
  // The map's copies of photos 2 to 5 are grey; the photos themselves untouched.
  Open({1, 1}, MapScreen::kPlainEntry);
  for (int n = 0; n < 4; ++n) {
    ASSERT_NE(map_->mGreyPhotos[n], nullptr);
    const std::uint32_t p = map_->mGreyPhotos[n]->GetBits()[1];
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
  }
  EXPECT_EQ(photos_[1]->GetBits()[0], 0x80FF0000u);
}

TEST_F(MapScreenTest, TheProgressStatesAsDrawn) {
  struct Row {
    const char* name;
    Progress progress;
    int stars;
    const char* sphere;
    int swirlColumn;  // 0 none
  };
  const Row rows[] = {
      {"level 1 of episode 1", {1, 1}, 0, "sphere1", 0},
      {"level 1 of episode 2, its gate ahead", {1, 2}, 7, "sphere1", 2},
      {"level 1 of episode 2, its gate done", {1, 2, false, 0, 1}, 7, "sphere2", 0},
      {"level 1 of episode 3, gate 2 pending", {1, 3}, 14, "sphere2", 3},
      {"episode 6 drawn as 5", {3, 6, false, 0, 4}, 30, "sphere5", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.progress, MapScreen::kPlainEntry);
    for (int u = 0; u < 5; ++u) Frame();  // the swirl's first particles move
    const std::vector<std::string> drawn = Drawn();
    EXPECT_EQ(Count(drawn, "star"), row.stars);
    EXPECT_EQ(Count(drawn, row.sphere), 1);
    EXPECT_EQ(PhotoDraws(), row.swirlColumn ? 4 : 5);
    EXPECT_EQ(map_->mWhirlShown[row.swirlColumn ? row.swirlColumn - 1 : 0], row.swirlColumn != 0);
    EXPECT_EQ(Count(drawn, "photomask"), row.swirlColumn ? 1 : 0);
    EXPECT_EQ(Count(drawn, "face") > 0, row.swirlColumn != 0);
    if (row.progress.episode == 6) {
      EXPECT_EQ(map_->mEpisode, 5);
      EXPECT_EQ(map_->mWhirlwind->mCentreX, 5.0);  // element 4 of fpoint array 621
    }
    Reopen();
  }
}

TEST_F(MapScreenTest, TheEndingsStarAndTheBottles) {
  Open({7, 5, true, 3}, MapScreen::kPlainEntry);
  std::vector<std::string> drawn = Drawn();
  EXPECT_EQ(Count(drawn, "star"), 34 + 1);  // stars 0 to 33, and the ending's 34
  EXPECT_EQ(Count(drawn, "bottle"), 1);
}

TEST_F(MapScreenTest, ABottleAfterItsMiniGameWaitsForTheCaptionThenFlies) {
  Open({4, 3, false, 3}, MapScreen::kAfterMiniGame);
  EXPECT_EQ(map_->mBottleFlightState, MapScreen::kFlightPending);
  EXPECT_EQ(map_->mStarCarrier->mImage, IMAGE_BOTLE);
  std::vector<std::string> drawn = Drawn();
  EXPECT_EQ(Count(drawn, "bottle"), 0);
  int updates = 0;
  while (map_->mBottleFlightState == MapScreen::kFlightPending && updates++ < 1000) Frame();
  EXPECT_EQ(map_->mBottleFlightState, MapScreen::kFlying);
  for (int u = 0; u < 300; ++u) Frame();
  EXPECT_EQ(map_->mFlightX, 500.0);  // element 2 of point array 84
  EXPECT_EQ(map_->mFlightY, 190.0);
  EXPECT_EQ(map_->mBottleFlightState, MapScreen::kFlightDone);
}

TEST_F(MapScreenTest, EnteredAfterALostLevelOrWithTheFlagClearNothingFlies) {
  GetLevelManager().goalResult = 0;
  Open({3, 2}, MapScreen::kAfterLevel);
  EXPECT_EQ(map_->mStarFlightState, MapScreen::kFlightDone);
  EXPECT_EQ(map_->mLetters[0].state, CaptionLetter::kHidden);  // no caption
  Reopen();
  Open({4, 3, true, 3}, MapScreen::kAfterMiniGame);  // the ending seen
  EXPECT_EQ(map_->mBottleFlightState, MapScreen::kFlightDone);
  EXPECT_EQ(map_->mTwinkleEffectId, -1);
}

TEST_F(MapScreenTest, InModeZeroTheLettersLeaveUnseenAndTheSignalComesOnce) {
  Open({3, 2}, MapScreen::kPlainEntry);
  ASSERT_EQ(map_->mLetters.size(), 2u);
  for (int u = 0; u < 100; ++u) map_->UpdateCaption(1.0f);
  EXPECT_EQ(map_->mLetters[0].state, CaptionLetter::kHidden);
  map_->UpdateCaption(1.0f);  // the clock has reached float 83 x 100: sent off, hidden ones too
  EXPECT_EQ(map_->mLetters[0].state, CaptionLetter::kLeaving);
  EXPECT_EQ(map_->mLetters[1].state, CaptionLetter::kLeaving);
  EXPECT_TRUE(map_->mCaptionArmed);
  map_->UpdateCaption(1.0f);  // and back to hidden at once, which gives the signal
  EXPECT_FALSE(map_->mCaptionArmed);
  EXPECT_FALSE(map_->mCaptionFinished);  // consumed: it only confirms that nothing flies
  EXPECT_EQ(map_->mStarFlightState, MapScreen::kFlightDone);
  EXPECT_EQ(map_->mBottleFlightState, MapScreen::kFlightDone);
  // They keep passing through state 2, unseen, and the signal never comes again.
  for (int u = 0; u < 50; ++u) {
    map_->UpdateCaption(1.0f);
    EXPECT_FALSE(map_->mCaptionFinished);
    for (const CaptionLetter& l : map_->mLetters) EXPECT_EQ(l.alpha, 0.0f);
  }
}

TEST_F(MapScreenTest, AClickAtShadeOneOrBelowIsIgnored) {
  GetLevelManager().goalResult = 1;
  Open({3, 2}, MapScreen::kAfterLevel);
  for (const float shade : {0.0f, 1.0f, 1.9f, 2.0f}) {
    for (CaptionLetter& l : map_->mLetters) {
      l.state = CaptionLetter::kShown;
      l.flash = 0;
    }
    map_->mShadeValue = shade;
    map_->MouseDown(900, 10, 1);
    const bool sent = shade >= 2.0f;
    EXPECT_EQ(map_->mLetters[0].state, sent ? CaptionLetter::kLeaving : CaptionLetter::kShown) << shade;
    EXPECT_EQ(map_->mLetters[1].flash, sent ? 1 : 0) << shade;
  }
}

TEST_F(MapScreenTest, AnEmptyCaptionFinishesAtOnceAndTheStarFlies) {
  Hook().SetString(88, L"");
  Hook().Apply();
  GetLevelManager().goalResult = 1;
  Open({3, 2}, MapScreen::kAfterLevel);
  EXPECT_TRUE(map_->mLetters.empty());
  Frame();
  EXPECT_EQ(map_->mStarFlightState, MapScreen::kFlying);
}

// The flame's glow is picked per update from the run's seed, never per
// frame drawn: the frame of an update looks the same in a recording and in
// its replay, however many frames each drew before it.
TEST_F(MapScreenTest, TheFlamesGlowIsPickedOncePerUpdateFromTheRunsSeed) {
  Hook().SetArray(97, std::vector<int>{150, 180, 210, 240, 255});
  Hook().Apply();
  app_->mRandSeed = 12345u;
  RecordingImage glow(16, 16);
  glow.mTag = "glow";
  IMAGE_MAP_FLAME_OVER = &glow;
  Open({3, 2}, MapScreen::kPlainEntry);
  crt::RandomGenerator expected(12345u);
  const std::uint32_t drawState = EffectDrawRandom().GetState();
  for (int u = 0; u < 20; ++u) {
    Frame();
    const int pick = map_->mFlickerPick;
    EXPECT_EQ(pick, expected.Next() % 5) << "update " << u;
    for (int f = 0; f < 3; ++f) EXPECT_EQ(Count(Drawn(), "glow"), 1);
    EXPECT_EQ(map_->mFlickerPick, pick);
  }
  EXPECT_EQ(EffectDrawRandom().GetState(), drawState);
  // An empty array has nothing to pick: no modulo by 0, no glow drawn.
  Reopen();
  Hook().SetArray(97, std::vector<int>{});
  Hook().Apply();
  Open({3, 2}, MapScreen::kPlainEntry);
  Frame();
  EXPECT_EQ(map_->mFlickerPick, 0);
  EXPECT_EQ(Count(Drawn(), "glow"), 0);
  IMAGE_MAP_FLAME_OVER = nullptr;
}

TEST_F(MapScreenTest, LettersAreReRenderedOnEveryFifthCallOfTheWholeRun) {
  Open({3, 2}, MapScreen::kPlainEntry);
  const auto* image = dynamic_cast<Vireo::MemoryImage*>(map_->mLetters[0].image);
  ASSERT_NE(image, nullptr);
  std::vector<int> reRendered;
  int changes = image->mChangeCount;
  for (int u = 0; u < 12; ++u) {
    map_->UpdateCaption(1.0f);
    if (image->mChangeCount != changes) reRendered.push_back(MapScreen::CaptionCalls());
    changes = image->mChangeCount;
  }
  for (int n : reRendered) EXPECT_EQ(n % 5, 0);
  EXPECT_GE(reRendered.size(), 2u);
  // A new map keeps the rhythm: the count is not reset.
  const int before = MapScreen::CaptionCalls();
  map_->Setup(3, 2, MapScreen::kPlainEntry);
  map_->UpdateCaption(1.0f);
  EXPECT_EQ(MapScreen::CaptionCalls(), before + 1);
}

// A run of the program is one application: a later application in the same
// process (a test's next run) starts the rhythm afresh, as a new program
// does, or its letters differ from a fresh process's replay of the same run.
TEST_F(MapScreenTest, ANewApplicationStartsTheReRenderRhythmAfresh) {
  Open({3, 2}, MapScreen::kPlainEntry);
  while (MapScreen::CaptionCalls() % 5 != 2) map_->UpdateCaption(1.0f);
  Reopen();
  photos_.clear();
  app_.reset();
  app_ = std::make_unique<MapApp>();
  BindPictures();
  EXPECT_EQ(MapScreen::CaptionCalls(), 0);
  Open({3, 2}, MapScreen::kPlainEntry);
  const auto* image = dynamic_cast<Vireo::MemoryImage*>(map_->mLetters[0].image);
  ASSERT_NE(image, nullptr);
  std::vector<int> reRendered;
  for (int call = 1; call <= 10; ++call) {
    const int changes = image->mChangeCount;
    map_->UpdateCaption(1.0f);
    if (image->mChangeCount != changes) reRendered.push_back(call);
  }
  EXPECT_EQ(reRendered, (std::vector<int>{5, 10}));
}

TEST_F(MapScreenTest, TheCodeTypedTwiceTogglesDeveloperModeAndASavesTheLastLevel) {
  Open({3, 2}, MapScreen::kPlainEntry);
  std::vector<int> sounds;
  GetAudioManager().playObserver = [&](int id, bool) { sounds.push_back(id); };
  const auto type = [&](const std::string& letters) {
    for (char c : letters) map_->KeyDown(c - 'a' + 'A');
  };
  type("elixir");
  EXPECT_TRUE(GetLevelManager().developerMode);
  type("eliq");  // a wrong letter empties what was typed
  EXPECT_TRUE(gMapScreenTypedCode.empty());
  type("elixir");
  EXPECT_FALSE(GetLevelManager().developerMode);
  type("elixir");
  ASSERT_TRUE(GetLevelManager().developerMode);
  MapScreen* old = map_;
  map_->KeyDown('A');
  EXPECT_EQ(GetProfileManager().GetCurrentProfile().level, 7);
  EXPECT_EQ(GetProfileManager().GetCurrentProfile().episode, 5);
  EXPECT_EQ(sounds, std::vector<int>{SOUND_UI_CANT_USE});  // rebuilt without the entry sound
  ASSERT_NE(app_->mMapScreen, nullptr);
  EXPECT_NE(app_->mMapScreen, old);
  EXPECT_EQ(app_->mMapScreen->mEntryMode, 0);
  map_ = app_->mMapScreen;
  GetAudioManager().playObserver = nullptr;
}

TEST_F(MapScreenTest, AClickOnTheBackScrollIsTheBackButtonUnlessClosing) {
  Vireo::MemoryImage scroll;
  scroll.Create(160, 60);
  std::fill(scroll.GetBits(), scroll.GetBits() + 160 * 60, 0xFF806040u);
  scroll.BitsChanged();
  IMAGE_MAP_BACK_BUTTON_SCROLL = &scroll;
  Open({3, 2}, MapScreen::kPlainEntry);
  std::vector<int> sounds;
  GetAudioManager().playObserver = [&](int id, bool) { sounds.push_back(id); };
  app_->mWidgetManager->MouseMove(80, 738);
  map_->Update();
  EXPECT_TRUE(map_->mBackScroll->mHovered);
  EXPECT_TRUE(map_->ExitButton(MapScreen::kExitBack)->mIsOver);
  app_->mWidgetManager->MouseDown(80, 738, 1);
  app_->mWidgetManager->MouseUp(80, 738, 1);
  EXPECT_TRUE(map_->mClosing);
  EXPECT_EQ(map_->mPendingAction, MapScreen::kExitBack);
  EXPECT_EQ(sounds, std::vector<int>{SOUND_UI_CLICK});
  // While closing, another press does nothing and plays nothing.
  app_->mWidgetManager->MouseDown(80, 738, 1);
  app_->mWidgetManager->MouseUp(80, 738, 1);
  EXPECT_EQ(sounds.size(), 1u);
  GetAudioManager().playObserver = nullptr;
  Reopen();
  IMAGE_MAP_BACK_BUTTON_SCROLL = nullptr;
}

TEST_F(MapScreenTest, ClosingMidFlightWithTheTrailAliveIsClean) {
  GetEffectManager().SetFactory(&CreateEffectFromRecipe);
  GetLevelManager().goalResult = 1;
  Open({3, 2}, MapScreen::kAfterLevel);
  int updates = 0;
  while (map_->mStarFlightState != MapScreen::kFlying && updates++ < 1000) Frame();
  for (int u = 0; u < 20; ++u) Frame();
  ASSERT_EQ(map_->mStarFlightState, MapScreen::kFlying);
  EXPECT_GT(GetEffectManager().GetCount(), 0);  // the trail
  Reopen();
  for (int u = 0; u < 5; ++u) GetEffectManager().UpdateF(1.0f);
}

}  // namespace
}  // namespace alembra::test
