// The comics screen and the credits screen on an application that is not
// started: the sample's parameter file with overrides, a font whose letters
// are all 10 pixels wide, pictures of the sample's sizes, a sound manager
// that records the voices asked for, and the profiles saved in a folder of
// the test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/FormatString.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/board/Board.h"
#include "game/effects/EffectManager.h"
#include "game/objects/CBaseClass.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/bar/BarTestSupport.h"
#include "tests/game/services/FakeSoundManager.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

class ComicsApp : public GameApp {
 public:
  ComicsApp() {
    mOnlyAllowOneCopyToRun = false;
    mVoices = new FakeSoundManager();
    mVoices->mLoadId = 7;
    mSoundManager = mVoices;
    GetAudioManager().Init(this, nullptr);
  }
  ~ComicsApp() override { ProcessSafeDeleteList(); }
  void Popup(const std::string&) override {}
  // What the screen asks the demo to keep; with answers queued, the answers
  // a replay would give in their place.
  void DemoSyncBool(bool* flag) override {
    synced.push_back(*flag);
    if (!replayed.empty()) {
      *flag = replayed.front();
      replayed.pop_front();
    }
  }
  FakeSoundManager* mVoices;
  std::vector<bool> synced;
  std::deque<bool> replayed;
};

// The resource variables the screens draw, given pictures of the sample's
// sizes for the test and cleared afterwards.
struct Pictures {
  std::vector<std::pair<Vireo::Image**, std::unique_ptr<Vireo::MemoryImage>>> held;
  void Give(Vireo::Image** variable, int w, int h, std::uint32_t colour) {
    held.emplace_back(variable, PaintedImage(w, h, [=](int, int) { return colour; }));
    *variable = held.back().second.get();
  }
  ~Pictures() {
    for (auto& [variable, image] : held) *variable = nullptr;
  }
};

class ComicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = fs::current_path();
    folder_ = OutputFolder() / "comics";
    fs::create_directories(folder_ / "story");
    fs::current_path(folder_);
    std::ifstream meta(fs::path(VIREO_SAMPLE_DIR) / "properties" / "META", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(meta)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(GetParams().LoadFromBytes(bytes.data(), bytes.size()));
    app_ = std::make_unique<ComicsApp>();
    app_->mStoryFolder = "story/";
    FONT_TEXT = &font_;
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    GetAudioManager().playObserver = [this](int id, bool) { sounds_.push_back(id); };
    // One saved profile.
    ProfileManager& profiles = GetProfileManager();
    profiles.profiles.clear();
    PlayerProfile p;
    p.name = L"Reader";
    profiles.profiles.push_back(p);
    profiles.currentIndex = 0;
    profiles.app = app_.get();
    app_->mProfilesChecksum = GameApp::kNoProfilesChecksum;
    ASSERT_TRUE(profiles.SaveProfiles());
  }
  void TearDown() override {
    GetAudioManager().playObserver = nullptr;
    if (app_->mComicsScreen) app_->mComicsScreen->Close();
    if (app_->mBoard) app_->mBoard->Close();
    if (app_->mMainScreen) app_->mMainScreen->Close();
    app_->mComicsScreen = nullptr;
    app_->mBoard = nullptr;
    app_->mMainScreen = nullptr;
    app_->ProcessSafeDeleteList();
    app_.reset();
    GetEffectManager().RemoveAll();
    FONT_TEXT = nullptr;
    GetParams().GetTestHook().Reset();
    GetParams().Clear();
    GetProfileManager().profiles.clear();
    fs::current_path(start_);
  }
  static ParamTestHook& Hook() { return GetParams().GetTestHook(); }
  // The hook's overrides take effect at once.
  static void Apply() { GetParams().GetTestHook().Apply(); }
  // A comics screen on show with the story, as the application makes it.
  ComicsScreen* Show(int story) {
    app_->mComicsScreen = new ComicsScreen(app_.get());
    app_->mComicsScreen->SetStory(story);
    app_->mComicsScreen->Resize(0, 0, 1024, 768);
    app_->mWidgetManager->AddWidget(app_->mComicsScreen);
    return app_->mComicsScreen;
  }
  // Fractional updates of dt until the condition holds; their count, or -1.
  static int Until(ComicsScreen* c, float dt, const std::function<bool()>& done, int limit = 100000) {
    for (int i = 1; i <= limit; ++i) {
      c->UpdateF(dt);
      if (done()) return i;
    }
    return -1;
  }
  static void Voice(int n) { std::ofstream(Vireo::FormatString("story/qv_story_%d.ogg", n)) << "x"; }

  fs::path start_;
  fs::path folder_;
  std::unique_ptr<ComicsApp> app_;
  FixedWidthFont font_;
  std::vector<int> sounds_;
};

TEST_F(ComicsTest, TheStoryFadesInOverItsSecondsAndStory0MarksTheIntroSeen) {
  for (float seconds : {1.0f, 2.0f}) {
    SCOPED_TRACE(seconds);
    Hook().SetFloat(388, seconds);
    Apply();
    ComicsScreen* c = Show(0);
    EXPECT_EQ(c->mLayers.size(), 21u);
    EXPECT_EQ(c->mFade, 255.0f);
    const int n = Until(c, 1.0f, [&] { return c->mState == ComicsScreen::kRunning; });
    // 2.55 alpha a hundredth per second of fade: 100 hundredths per second.
    EXPECT_NEAR(n, 100 * seconds, 1);
    EXPECT_EQ(c->mFade, 0.0f);
    EXPECT_EQ(c->mStorySeconds, 0.0f);
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
  GetProfileManager().LoadProfiles(app_.get());
  EXPECT_TRUE(GetProfileManager().GetCurrentProfile().introSeen);
}

TEST_F(ComicsTest, CaptionsFadeStayForTheirWidthAndAClickWhileFadingOnlyRestartsTheTime) {
  Hook().SetArray(684, std::vector<std::wstring>{L"12345", L"1234567890"});
  Hook().SetFloat(387, 2.0f);
  Hook().SetPoint(106, Vireo::Point(50, 50));
  Apply();
  ComicsScreen* c = Show(1);
  ASSERT_EQ(c->CaptionCount(), 2);
  EXPECT_EQ(c->mDisplayTime, 2.0f * 50);  // 5 letters of 10 pixels
  c->mCaptionElapsed = 30;
  c->UpdateF(1.0f);  // alpha 50 of 255: still fading in
  ASSERT_GT(c->mCaptionAlpha, 0.0f);
  ASSERT_LT(c->mCaptionAlpha, 255.0f);
  c->MouseDown(10, 10, 1);
  EXPECT_EQ(c->mNextCaption, 0);
  EXPECT_EQ(c->mCaptionElapsed, 0.0f);
  EXPECT_EQ(c->mDisplayTime, 100.0f);
  // Shown in full, a click moves on; the caption fades out before the next.
  Until(c, 1.0f, [&] { return c->mCaptionAlpha == 255.0f; });
  c->MouseDown(10, 10, 1);
  EXPECT_EQ(c->mNextCaption, 1);
  EXPECT_EQ(c->mDisplayTime, 200.0f);
  c->UpdateF(1.0f);
  EXPECT_FALSE(c->mCaptionFadingIn);
  EXPECT_EQ(c->mCurrentCaption, 0);
  Until(c, 1.0f, [&] { return c->mCurrentCaption == 1; });
  EXPECT_TRUE(c->mCaptionFadingIn);
  // Left alone, the last caption stays for its time, then the story fades out.
  const int shown = Until(c, 1.0f, [&] { return c->mNextCaption == 2; });
  EXPECT_NEAR(shown, 200 + 255 / 50 + 1, 2);
}

TEST_F(ComicsTest, VoicesAreNumberedThroughTheStoriesAndComeOnlyFromTheStoryFolder) {
  Hook().SetArray(683, std::vector<std::wstring>{L"a", L"b", L"c"});
  Hook().SetArray(684, std::vector<std::wstring>{L"d", L"e"});
  Hook().SetArray(685, std::vector<std::wstring>{L"f"});
  Apply();
  for (int n : {1, 4, 6}) Voice(n);
  struct Row {
    int story;
    const char* folder;
    const char* loaded;  // "" for none
  };
  const Row rows[] = {
      {0, "story/", "story/qv_story_1"},
      {1, "story/", "story/qv_story_4"},  // after story 0's three
      {2, "story/", "story/qv_story_6"},  // after story 0's three and story 1's two
      {1, "/tmp/story/", ""},             // absolute: the folder's rule refuses it
      {1, "story/../story/", ""},
      {1, "C:story/", ""},
      {1, "nothere/", ""},  // no file: the caption keeps its display time
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.story) + " " + row.folder);
    app_->mStoryFolder = row.folder;
    app_->mVoices->mLoaded.clear();
    ComicsScreen* c = Show(row.story);
    c->mState = ComicsScreen::kRunning;
    c->PlayVoice();
    if (*row.loaded) {
      ASSERT_EQ(app_->mVoices->mLoaded.size(), 1u);
      EXPECT_EQ(app_->mVoices->mLoaded[0], row.loaded);
      EXPECT_TRUE(c->mVoiceStarted);
      ASSERT_NE(c->mVoice, nullptr);
      EXPECT_TRUE(app_->mVoices->Last()->mPlaying);
      EXPECT_FALSE(app_->mVoices->Last()->mLooping);
      EXPECT_FLOAT_EQ(app_->mVoices->Last()->mVolume, GetParams().GetFloat(386));
      EXPECT_EQ(app_->mVoices->mReleasedIds.back(), 7);  // the data goes, the instance plays on
    } else {
      EXPECT_TRUE(app_->mVoices->mLoaded.empty());
      EXPECT_FALSE(c->mVoiceStarted);
    }
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
}

TEST_F(ComicsTest, AVoiceHoldsItsCaptionAndLosingTheFocusStopsItUntilTheNextClick) {
  Hook().SetArray(684, std::vector<std::wstring>{L"1", L"2"});
  Hook().SetFloat(388, 0.01f);  // running after one update
  Hook().SetFloat(387, 1.0f);   // 10 hundredths without a voice
  Apply();
  Voice(static_cast<int>(ComicsScreen::StringArray(683).size()) + 1);
  ComicsScreen* c = Show(1);
  Until(c, 1.0f, [&] { return c->mState == ComicsScreen::kRunning; });
  Until(c, 1.0f, [&] { return c->mVoice != nullptr; });
  ASSERT_NE(c->mVoice, nullptr);
  FakeInstance* voice = app_->mVoices->Last();
  for (int i = 0; i < 300; ++i) c->UpdateF(1.0f);
  EXPECT_EQ(c->mNextCaption, 0);  // far past its display time, held by the voice
  c->Pause();
  EXPECT_TRUE(c->mPaused);
  EXPECT_TRUE(voice->mReleased);
  EXPECT_EQ(c->mVoice, nullptr);
  EXPECT_TRUE(c->mSkipLink->mDisabled);
  c->UpdateF(1.0f);
  EXPECT_EQ(c->mNextCaption, 0);  // halted
  c->MouseDown(5, 5, 1);
  EXPECT_FALSE(c->mPaused);
  EXPECT_FALSE(c->mSkipLink->mDisabled);
  c->UpdateF(1.0f);
  EXPECT_EQ(c->mNextCaption, 1);  // the voice had started: the caption moves on at once
}

// Whether a voice plays comes from the sound device; a demo keeps the
// answers, and a replay follows them, not the device, so that its captions
// move on at the recorded updates.
TEST_F(ComicsTest, AReplayHoldsAVoicedCaptionAsLongAsTheRecordingSaysItsVoicePlayed) {
  Hook().SetArray(684, std::vector<std::wstring>{L"1", L"2"});
  Hook().SetFloat(388, 0.01f);  // running after one update
  Hook().SetFloat(387, 1.0f);   // 10 hundredths without a voice
  Apply();
  Voice(static_cast<int>(ComicsScreen::StringArray(683).size()) + 1);
  // Recording: the answers are the device's own (it plays until stopped).
  ComicsScreen* c = Show(1);
  Until(c, 1.0f, [&] { return c->mVoicePlaying; });
  for (int i = 0; i < 3; ++i) c->Update();
  EXPECT_EQ(app_->synced, (std::vector<bool>{true, true, true, true}));  // started, then playing at each update
  c->Close();
  app_->mComicsScreen = nullptr;
  app_->ProcessSafeDeleteList();
  // Replay on a device that cannot play: the recorded voice played for two
  // more updates, so the caption is held that long, then moves on.
  app_->mVoices->mBrokenInstances = true;
  app_->replayed = {true, true, true, false};
  c = Show(1);
  Until(c, 1.0f, [&] { return c->mVoicePlaying; });
  EXPECT_TRUE(c->mVoiceStarted);
  for (int i = 0; i < 2; ++i) {
    c->Update();
    for (int j = 0; j < 100; ++j) c->UpdateF(1.0f);
    EXPECT_EQ(c->mNextCaption, 0);  // far past its display time, held by the recorded voice
  }
  c->Update();
  EXPECT_FALSE(c->mVoicePlaying);
  c->UpdateF(1.0f);
  EXPECT_EQ(c->mNextCaption, 1);
  // Replay on a device that plays longer than the recording's did.
  c->Close();
  app_->mComicsScreen = nullptr;
  app_->ProcessSafeDeleteList();
  app_->mVoices->mBrokenInstances = false;
  app_->replayed = {true, false};
  c = Show(1);
  Until(c, 1.0f, [&] { return c->mVoicePlaying; });
  c->Update();
  EXPECT_TRUE(app_->mVoices->Last()->mReleased);  // stopped where the recording's ended
  c->UpdateF(1.0f);
  EXPECT_EQ(c->mNextCaption, 1);
}

TEST_F(ComicsTest, AVoiceThatCannotPlayLeavesTheCaptionOnItsDisplayTime) {
  Hook().SetArray(684, std::vector<std::wstring>{L"1234567890", L"2"});
  Hook().SetFloat(387, 10.0f);  // 1000 hundredths
  Hook().SetFloat(388, 0.01f);
  Apply();
  Voice(static_cast<int>(ComicsScreen::StringArray(683).size()) + 1);
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    // No instance at all, or one that does not play.
    app_->mVoices->mFreeSlots = broken ? FakeSoundManager::kSlots : 0;
    app_->mVoices->mBrokenInstances = broken;
    app_->mVoices->mLoaded.clear();
    ComicsScreen* c = Show(1);
    for (int i = 0; i < 500; ++i) c->UpdateF(1.0f);
    EXPECT_EQ(c->mNextCaption, 0);  // not passed at once as if a voice had ended
    EXPECT_FALSE(c->mVoiceStarted);
    EXPECT_EQ(c->mVoice, nullptr);
    EXPECT_EQ(app_->mVoices->mLoaded.size(), 1u);  // tried once, not on every update
    for (int i = 0; i < 600; ++i) c->UpdateF(1.0f);
    EXPECT_EQ(c->mNextCaption, 1);
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
}

TEST_F(ComicsTest, StoriesWithoutCaptionsEndOnTheFirstUpdateWithoutMeasuringAnything) {
  Hook().SetArray(683, std::vector<std::wstring>{});
  Hook().SetArrayDescriptor(685, ParamArrayDesc{PARAM_STRING, 1 << 30, 5});  // a range outside the table
  Apply();
  for (int story : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(story);
    if (story == 1) {
      Hook().SetArray(684, std::vector<std::wstring>{});
      Apply();
    }
    ComicsScreen* c = Show(story);
    EXPECT_EQ(c->CaptionCount(), 0);
    EXPECT_EQ(c->mDisplayTime, 0.0f);
    c->UpdateF(1.0f);
    if (story == 2) {
      EXPECT_TRUE(c->mCreditsRolling);
      c->Close();
    } else if (story == 0) {
      EXPECT_EQ(c->mStory, 1);  // on into story 1 at once
      c->Close();
    } else {
      // Over: the application has taken the screen off and started the level.
      EXPECT_EQ(app_->mComicsScreen, nullptr);
      ASSERT_NE(app_->mBoard, nullptr);
      app_->mBoard->Close();
      app_->mBoard = nullptr;
    }
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
}

TEST_F(ComicsTest, SkippingStory0LeadsToTheFirstLevelWithoutStory1) {
  ComicsScreen* c = Show(0);
  c->ButtonDepress(ComicsScreen::kSkipLinkId);
  EXPECT_EQ(c->mState, ComicsScreen::kFadingOut);
  EXPECT_FALSE(c->mSkipLink->mVisible);
  EXPECT_EQ(sounds_, std::vector<int>{SOUND_UI_CLICK});
  Until(c, 1.0f, [&] { return app_->mComicsScreen != c; });
  ASSERT_NE(app_->mBoard, nullptr);
  EXPECT_EQ(app_->mBoard->mMode, 0);
  EXPECT_EQ(app_->mBoard->mStartedA, 1);
  EXPECT_EQ(app_->mBoard->mStartedB, 1);
}

TEST_F(ComicsTest, Story0RunsOnIntoStory1WhenNotSkipped) {
  Hook().SetArray(683, std::vector<std::wstring>{L"a"});
  Hook().SetArray(953, std::vector<float>{0, 0, 0});
  Apply();
  ComicsScreen* c = Show(0);
  ASSERT_GE(Until(c, 1.0f, [&] { return c->mStory == 1; }), 0);
  EXPECT_EQ(app_->mComicsScreen, c);
  EXPECT_EQ(c->mState, ComicsScreen::kFadingIn);
  EXPECT_EQ(c->mLayers.size(), 2u);
  EXPECT_EQ(c->CaptionCount(), static_cast<int>(ComicsScreen::StringArray(684).size()));
}

TEST_F(ComicsTest, TheEndingRollsTheCreditsOnTheFirstClickAndEndsOnTheSecond) {
  Hook().SetArray(685, std::vector<std::wstring>{L"the end"});
  Apply();
  ComicsScreen* c = Show(2);
  EXPECT_EQ(c->mCreditsOffset, static_cast<float>(ComicsScreen::LetterboxBottom()));
  EXPECT_EQ(c->mCreditsPeriod, 2 * 768 + 60 * static_cast<float>(ComicsScreen::StringArray(695).size()));
  EXPECT_GE(GetEffectManager().GetCount(), 1);  // the puff trail
  Until(c, 1.0f, [&] { return c->mCaptionAlpha == 255.0f; });
  c->MouseDown(1, 1, 1);  // past the last caption
  EXPECT_FALSE(c->mCreditsRolling);
  c->MouseDown(1, 1, 1);
  EXPECT_TRUE(c->mCreditsRolling);
  const float offset = c->mCreditsOffset;
  c->UpdateF(2.0f);
  EXPECT_FLOAT_EQ(c->mCreditsOffset, offset + GetParams().GetFloat(62) * 2.0f);
  c->MouseDown(1, 1, 1);
  EXPECT_EQ(c->mState, ComicsScreen::kFadingOut);
  Until(c, 1.0f, [&] { return app_->mComicsScreen != c; });
  ASSERT_NE(app_->mMainScreen, nullptr);
  GetProfileManager().LoadProfiles(app_.get());
  EXPECT_TRUE(GetProfileManager().GetCurrentProfile().gameFinished);
  EXPECT_TRUE(GetProfileManager().GetCurrentProfile().finishedNotice);
}

TEST_F(ComicsTest, ThePagesMoveAsTheirParametersSay) {
  Pictures pictures;
  pictures.Give(&IMAGE_COMICS_BG_01, 1024, 564, 0xFF203060u);
  pictures.Give(&IMAGE_COMICS_BG_02, 1200, 768, 0xFF604020u);
  pictures.Give(&IMAGE_COMICS_BG_03, 1024, 900, 0xFF304020u);
  Hook().SetFloat(377, 0.5f);
  Hook().SetFloat(366, -40.0f);  // fast enough to wrap many times
  Apply();
  // Story 0: the sky's two copies always cover the screen.
  ComicsScreen* c = Show(0);
  for (int i = 0; i < 2000; ++i) {
    c->UpdateF(1.0f);
    // The second copy's right edge (x + 2 W) never comes short of the screen's.
    ASSERT_GE(c->mLayers[0].x, -1024.0f);
    ASSERT_LE(c->mLayers[0].x, 0.0f);
    ASSERT_GE(c->mCrossfade, 0);
    ASSERT_LE(c->mCrossfade, 255);
  }
  c->Close();
  app_->mComicsScreen = nullptr;
  // Story 1 does not move before float 377 seconds.
  c = Show(1);
  EXPECT_EQ(c->mLayers[0].x, 1024.0f - 1200.0f);
  const float girlX = c->mLayers[1].x;
  Until(c, 1.0f, [&] { return c->mStoryTime >= 50.0f; });
  EXPECT_EQ(c->mLayers[0].x, 1024.0f - 1200.0f);
  EXPECT_EQ(c->mLayers[1].x, girlX);
  Until(
      c, 1.0f, [&] { return c->mLayers[0].moving == 0; }, 5000);
  EXPECT_EQ(c->mLayers[0].x, 0.0f);
  EXPECT_GT(c->mLayers[1].x, girlX);
  c->Close();
  app_->mComicsScreen = nullptr;
  // Story 2: the town never slides below the top band.
  c = Show(2);
  const float top = static_cast<float>(ComicsScreen::LetterboxTop());
  EXPECT_EQ(c->mLayers[0].y, 768.0f - ComicsScreen::LetterboxBottom() - 900.0f);
  for (int i = 0; i < 3000; ++i) {
    c->UpdateF(1.0f);
    ASSERT_LE(c->mLayers[0].y, top);
  }
  EXPECT_EQ(c->mLayers[0].moving, 0);
  EXPECT_EQ(c->mLayers[0].y, top);
  app_->ProcessSafeDeleteList();
}

// Pixel (x, y) of an image.
std::uint32_t At(Vireo::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }
// Whether two opaque colours match within the blender's rounding.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {24, 16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
  return true;
}

TEST_F(ComicsTest, UnboundPicturesCountAsNothingAndAPageOfOtherLayersDrawsNothing) {
  Vireo::MemoryImage frame;
  frame.Create(1024, 768);
  for (int story : {0, 1, 2}) {
    SCOPED_TRACE(story);
    ComicsScreen* c = Show(story);
    for (int i = 0; i < 200; ++i) c->UpdateF(1.0f);
    c->mFade = 0;
    c->mCreditsRolling = true;
    std::unique_ptr<Vireo::Graphics> g(frame.GetGraphics());
    frame.Clear();
    c->Draw(g.get());
    // No pictures: the page and the bands are black (nothing of the
    // earlier frame shows through).
    EXPECT_EQ(At(frame, 512, 300), 0xFF000000u);
    EXPECT_EQ(At(frame, 5, 5), 0xFF000000u);
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
  // Story 0 with its pictures, but a layer list of another length.
  Pictures pictures;
  pictures.Give(&IMAGE_COMICS_BG_01, 1024, 564, 0xFF203060u);
  ComicsScreen* c = Show(0);
  c->mFade = 0;
  std::unique_ptr<Vireo::Graphics> g(frame.GetGraphics());
  frame.Clear();
  c->Draw(g.get());
  EXPECT_TRUE(Near(At(frame, 512, 300), 0xFF203060u));
  c->mLayers.pop_back();
  frame.Clear();
  c->Draw(g.get());
  EXPECT_EQ(At(frame, 512, 300), 0xFF000000u);
}

// The screen is not cleared between frames: where story 0's sky has moved
// off the page's edge (its offsets bob it up and down), or a picture is
// smaller than the page, the page is painted black, so that no earlier frame
// shows there and a frame depends only on the story's state.
TEST_F(ComicsTest, ThePageLeftUncoveredByItsBackgroundIsBlackWhateverEarlierFramesLeft) {
  Pictures pictures;
  pictures.Give(&IMAGE_COMICS_BG_01, 1024, 564, 0xFF203060u);
  pictures.Give(&IMAGE_COMICS_BG_02, 600, 400, 0xFF605030u);
  Vireo::MemoryImage frame;
  frame.Create(1024, 768);
  const int top = ComicsScreen::LetterboxTop(), bottom = 768 - ComicsScreen::LetterboxBottom();
  ASSERT_LT(top + 20, bottom);
  struct Row {
    int story;
    float offset;  // story 0: the background offset
    int blackX, blackY, pictureX, pictureY;
  };
  const float skyTop = static_cast<float>(top);
  for (const Row& row : {Row{0, 10.5f, 512, top + 5, 512, top + 12}, Row{0, -10.5f, 512, bottom - 5, 512, bottom - 12},
                         Row{1, 0.0f, 100, 300, 900, 300}}) {
    SCOPED_TRACE(row.story);
    ComicsScreen* c = Show(row.story);
    c->mFade = 0;
    if (row.story == 0) {
      c->mLayers[0].x = -0.25f;
      c->mLayers[0].y = skyTop;
      c->mBackgroundOffset = row.offset;
    }
    std::unique_ptr<Vireo::Graphics> g(frame.GetGraphics());
    // An earlier frame left white everywhere.
    g->SetColor(Vireo::Color(255, 255, 255, 255));
    g->FillRect(0, 0, 1024, 768);
    c->Draw(g.get());
    EXPECT_EQ(At(frame, row.blackX, row.blackY), 0xFF000000u);
    EXPECT_NE(At(frame, row.pictureX, row.pictureY), 0xFF000000u);
    EXPECT_NE(At(frame, row.pictureX, row.pictureY), 0xFFFFFFFFu);
    // No white pixel is left on the page at all (the caption is written in
    // the lower band).
    int white = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 1024; ++x) white += At(frame, x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(white, 0);
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
}

// A sky pushed past the int range on either side (a damaged speed or place)
// covers no pixel of the page: all of it is painted black.
TEST_F(ComicsTest, ASkyFarPastTheIntRangeLeavesTheWholePageBlack) {
  Pictures pictures;
  pictures.Give(&IMAGE_COMICS_BG_01, 1024, 564, 0xFF203060u);
  Vireo::MemoryImage frame;
  frame.Create(1024, 768);
  const int top = ComicsScreen::LetterboxTop(), bottom = 768 - ComicsScreen::LetterboxBottom();
  for (const float x : {3e9f, -3e9f}) {
    SCOPED_TRACE(x);
    ComicsScreen* c = Show(0);
    c->mFade = 0;
    c->mLayers[0].x = x;
    c->mLayers[0].y = static_cast<float>(top);
    std::unique_ptr<Vireo::Graphics> g(frame.GetGraphics());
    g->SetColor(Vireo::Color(255, 255, 255, 255));
    g->FillRect(0, 0, 1024, 768);
    c->Draw(g.get());
    EXPECT_EQ(At(frame, 512, (top + bottom) / 2), 0xFF000000u);
    EXPECT_EQ(At(frame, 0, top), 0xFF000000u);
    EXPECT_EQ(At(frame, 1023, bottom - 1), 0xFF000000u);
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
}

// Left alone, the roll ends once its last line has risen through: at the
// same update whether or not frames are drawn in between (a replay draws
// other frames than its recording).
TEST_F(ComicsTest, TheCreditsRollEndsByItselfAtTheSameUpdateWithOrWithoutFrames) {
  Hook().SetArray(685, std::vector<std::wstring>{L"the end"});
  Hook().SetArray(695, std::vector<std::wstring>{L"Made by", L"  someone", L"", L"Thanks"});
  Hook().SetFloat(62, 40.0f);  // a fast roll
  Apply();
  Vireo::MemoryImage frame;
  frame.Create(1024, 768);
  std::unique_ptr<Vireo::Graphics> g(frame.GetGraphics());
  std::vector<int> endedAt;
  for (int drawEvery : {0, 1, 7}) {
    SCOPED_TRACE(drawEvery);
    ComicsScreen* c = Show(2);
    Until(c, 1.0f, [&] { return c->mCaptionAlpha == 255.0f; });
    c->MouseDown(1, 1, 1);  // past the last caption
    c->MouseDown(1, 1, 1);  // the roll
    ASSERT_TRUE(c->mCreditsRolling);
    int updates = 0;
    while (c->mState != ComicsScreen::kFadingOut && updates < 100000) {
      c->UpdateF(1.0f);
      ++updates;
      if (drawEvery > 0 && updates % drawEvery == 0) c->Draw(g.get());
    }
    EXPECT_EQ(c->mState, ComicsScreen::kFadingOut);
    endedAt.push_back(updates);
    c->Close();
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
  EXPECT_EQ(endedAt[0], endedAt[1]);
  EXPECT_EQ(endedAt[0], endedAt[2]);
}

// The credits screen's tests share the fixture: the sample's parameters,
// the profiles and the application.
class CreditsTest : public ComicsTest {
 protected:
  CreditsScreen* ShowCredits() {
    app_->mCreditsScreen = new CreditsScreen(app_.get(), true);
    app_->mCreditsScreen->Resize(0, 0, 1024, 768);
    app_->mWidgetManager->AddWidget(app_->mCreditsScreen);
    return app_->mCreditsScreen;
  }
};

TEST_F(CreditsTest, TheButtonFadesInAndOutAndTheMenuComesBackWithoutItsFadeIn) {
  Hook().SetFloat(63, 20.0f);
  Hook().SetFloat(64, 20.0f);
  Apply();
  Pictures pictures;
  pictures.Give(&IMAGE_MAIN_BTN_NORMAL, 200, 50, 0xFFC08040u);
  CreditsScreen* s = ShowCredits();
  ASSERT_NE(s->mBackButton, nullptr);
  EXPECT_EQ(s->mBackButton->mX, (1024 - 200) / 2);
  EXPECT_EQ(s->mBackButton->mY, 768 - 100);
  // Two fractional updates of half a hundredth add nothing to the scroll.
  s->UpdateF(0.5f);
  s->UpdateF(0.5f);
  EXPECT_EQ(s->mScrollCounter, 0);
  EXPECT_EQ(s->mAlpha, 20);  // the steps of 0.5 x 20 each
  s->UpdateF(1.0f);
  EXPECT_EQ(s->mScrollCounter, 1);
  int n = 0;
  while (s->mState == CreditsScreen::kFadingIn && n < 1000) s->UpdateF(1.0f), ++n;
  EXPECT_EQ(s->mAlpha, 254);
  s->UpdateF(1.0f);
  EXPECT_EQ(s->mAlpha, 255);
  EXPECT_FALSE(s->mBackButton->mDisabled);
  // The faded picture the button shows is the normal one at the alpha.
  EXPECT_EQ(static_cast<Vireo::MemoryImage*>(s->mBackButton->mUpImage)->GetBits()[0] >> 24, 255u);
  s->ButtonDepress(CreditsScreen::kBackButtonId);
  EXPECT_TRUE(s->mBackButton->mDisabled);
  EXPECT_FALSE(s->mBackButton->mMouseVisible);
  EXPECT_EQ(sounds_, std::vector<int>{SOUND_UI_CLICK});
  n = 0;
  while (!s->mDone && n < 1000) s->UpdateF(1.0f), ++n;
  EXPECT_EQ(s->mAlpha, 0);
  EXPECT_EQ(s->mState, CreditsScreen::kFinishing);
  const int effects = GetEffectManager().NextId();
  s->Update();
  EXPECT_EQ(app_->mCreditsScreen, nullptr);
  ASSERT_NE(app_->mMainScreen, nullptr);
  EXPECT_FALSE(app_->mMainScreen->mFadeIn);
  EXPECT_EQ(GetEffectManager().NextId(), effects);  // no new stars
}

TEST_F(CreditsTest, TheLogoGlowFlaresInBurstsOfSeededLength) {
  Hook().SetArray(91, std::vector<float>{0.5f, 0.3f, 0.7f, 0.2f, 0, 1, 2, 3});
  Hook().SetArray(92, std::vector<int>{2, 4});
  Hook().SetArray(93, std::vector<float>{50, 60});
  Apply();
  crt::srand(1);
  GameRandomState() = 1;
  CreditsScreen* s = ShowCredits();
  EXPECT_GE(s->mNextBurst, 50.0f);
  EXPECT_LT(s->mNextBurst, 60.0f);
  EXPECT_GE(s->mBurstLength, 2);
  EXPECT_LT(s->mBurstLength, 4);
  const float first = s->mNextBurst;
  int dips = 0;
  bool lit = false;
  for (int i = 0; i < 2000 && s->mNextBurst == first; ++i) {
    const float previous = s->mGlow;
    s->UpdateF(1.0f);
    if (s->mGlowTime < first) {
      EXPECT_EQ(s->mGlow, 0.0f);
    }
    if (s->mGlow > 0.0f) lit = true;
    if (previous > 0.0f && s->mGlow == 0.0f) ++dips;
    ASSERT_GE(s->mGlow, 0.0f);
    ASSERT_LE(s->mGlow, 255.0f);
  }
  EXPECT_TRUE(lit);
  EXPECT_GT(s->mNextBurst, first);  // the burst ended and the next was drawn
  EXPECT_GE(dips, 1);
}

TEST_F(CreditsTest, WithoutCreditsLinesThePageKeepsItsBackground) {
  Pictures pictures;
  pictures.Give(&IMAGE_MAIN_BG, 1024, 768, 0xFF102030u);
  Vireo::MemoryImage frame;
  frame.Create(1024, 768);
  for (bool lines : {true, false}) {
    SCOPED_TRACE(lines);
    if (!lines) {
      Hook().SetArray(695, std::vector<std::wstring>{});
      Apply();
    }
    CreditsScreen* s = ShowCredits();
    s->mScrollCounter = 400;  // the first lines on the screen
    font_.drawn.clear();
    std::unique_ptr<Vireo::Graphics> g(frame.GetGraphics());
    s->Draw(g.get());
    EXPECT_TRUE(Near(At(frame, 900, 500), 0xFF102030u));
    EXPECT_EQ(font_.drawn.empty(), !lines);
    s->Close();
    app_->mCreditsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
}

}  // namespace
}  // namespace alembra::test
