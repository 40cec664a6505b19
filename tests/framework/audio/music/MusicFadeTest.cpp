// The fade and cap rules shared by the music back ends, as a table run
// against a back end that records what it sends, and against the BASS back
// end through our library's recorded calls.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "framework/audio/BassMusicInterface.h"
#include "framework/audio/FMOD_INSTANCE.h"
#include "framework/audio/FModMusicInterface.h"
#include "framework/audio/MusicFadeState.h"
#include "framework/audio/MusicInterface.h"
#include "platform/bass/Bass.h"
#include "platform/fmod/FMod.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

// Volumes as the libraries receive them (0 to 100), "stop," before a stop.
class RecordingMusic : public Vireo::MusicInterface {
 public:
  bool LoadMusic(Vireo::MusicTrackId id, const std::string&) override {
    // emplace keeps an existing entry, so loading the same id twice does not reset its fade state.
    mTracks.emplace(id, Vireo::MusicFadeState{});
    return true;
  }
  void PlayMusic(Vireo::MusicTrackId id, int, bool) override {
    if (auto* t = Find(id)) {
      // Playing starts at the track's cap and cancels a running fade, so a case that plays and
      // then fades out starts from 1.0.
      t->mVolume = t->mVolumeCap;
      t->mFadeStep = 0.0;
      Send(*t);
    }
  }
  void StopMusic(Vireo::MusicTrackId id) override {
    // Sends nothing and leaves the fade step alone. The "stop," text comes from Update.
    if (auto* t = Find(id)) t->mVolume = 0.0;
  }
  void FadeIn(Vireo::MusicTrackId id, int, double speed, bool) override {
    if (auto* t = Find(id)) {
      // The volume is not reset, so a fade in goes on from the present level: from silence for a
      // fresh track, from the cap for one that was just played.
      t->mFadeStep = speed;
      Send(*t);
    }
  }
  void FadeOut(Vireo::MusicTrackId id, bool stopWhenFaded, double speed) override {
    if (auto* t = Find(id)) {
      // A fade out is a negative step. Nothing is sent here; the first lower volume goes out with
      // the next Update.
      t->mFadeStep = -speed;
      t->mStopWhenFaded = stopWhenFaded;
    }
  }
  void SetSongVolume(Vireo::MusicTrackId id, double volume) override {
    if (auto* t = Find(id)) {
      // The cap is not applied here, which is how the last table case gets to 1.5 with a cap of
      // 1.0.
      t->mVolume = volume;
      Send(*t);
    }
  }
  void SetSongMaxVolume(Vireo::MusicTrackId id, double cap) override {
    if (auto* t = Find(id)) {
      t->mVolumeCap = cap;
      // Only a volume at or above the new cap is pulled down to it. A lower one stays and may
      // still rise to the cap in a fade.
      if (t->mVolume >= cap) t->mVolume = cap;
      Send(*t);
    }
  }
  void Update() override {
    for (auto& [id, t] : mTracks) {
      const Vireo::MusicFadeResult r = Vireo::StepMusicFade(t);
      if (r == Vireo::MusicFadeResult::kNone) continue;
      // The stop is written before the volume, so the last update of a stopping fade reads
      // "stop,0".
      if (r == Vireo::MusicFadeResult::kStopAndSend) mSent += "stop,";
      Send(t);
    }
  }

  Vireo::MusicFadeState* Find(Vireo::MusicTrackId id) {
    auto it = mTracks.find(id);
    // Null for an id that was never loaded. The callers test for it and then do nothing.
    return it == mTracks.end() ? nullptr : &it->second;
  }
  std::string TakeSent() { return std::exchange(mSent, ""); }

 private:
  // The cast truncates, and values are joined without a separator, so the text is readable only if
  // a track sends once between two TakeSent calls.
  void Send(const Vireo::MusicFadeState& t) { mSent += std::to_string(static_cast<int>(t.mVolume * 100.0)); }

  std::map<Vireo::MusicTrackId, Vireo::MusicFadeState> mTracks;
  std::string mSent;
};

struct FadeCase {
  const char* what;
  // Puts the track in its starting state before the first update. What it sends is not compared.
  std::function<void(Vireo::MusicInterface&)> start;
  int updates;
  const char* sent;  // per update, "-" when nothing was sent; "" = not compared
  int endsOn;        // the update whose clamp ends the fade, 0 for none
  double finalVolume;
  bool capSetter = false;  // uses SetSongMaxVolume, which FMOD leaves out
};

// A fade ends only when a step passes its limit, not when it lands on it. Fading out at 0.25 from
// 1.0 gives 75, 50, 25 and 0 in four updates; the fifth would go below 0, so it is clamped, ends
// the fade and sends once more. The sixth has nothing to do and gives "-". With a cap of 0.5 and a
// step of 0.2, the third update would reach 0.6 and is clamped to 50.
const FadeCase kFadeCases[] = {
    {"fade out at 0.25, stop when faded",
     [](Vireo::MusicInterface& m) { m.PlayMusic(0, 0, false), m.FadeOut(0, true, 0.25); }, 6, "75 50 25 0 stop,0 -", 5,
     0.0},
    {"fade out at 0.25, keep playing",
     [](Vireo::MusicInterface& m) { m.PlayMusic(0, 0, false), m.FadeOut(0, false, 0.25); }, 6, "75 50 25 0 0 -", 5,
     0.0},
    {"fade in at 0.03 from silence", [](Vireo::MusicInterface& m) { m.FadeIn(0, 0, 0.03, false); }, 36, "", 34, 1.0},
    {"fade in on a track at its cap",
     [](Vireo::MusicInterface& m) { m.PlayMusic(0, 0, false), m.FadeIn(0, 0, 0.25, false); }, 2, "100 -", 1, 1.0},
    {"landing exactly on the cap goes on", [](Vireo::MusicInterface& m) { m.FadeIn(0, 0, 0.5, false); }, 4,
     "50 100 100 -", 3, 1.0},
    {"a lowered cap ends the fade in",
     [](Vireo::MusicInterface& m) { m.SetSongMaxVolume(0, 0.5), m.FadeIn(0, 0, 0.2, false); }, 4, "20 40 50 -", 3, 0.5,
     true},
    {"a volume set above the cap stays", [](Vireo::MusicInterface& m) { m.SetSongVolume(0, 1.5); }, 2, "- -", 0, 1.5},
};

// Runs the updates, one token per update.
std::string RunUpdates(Vireo::MusicInterface& music, int updates, const std::function<std::string()>& take, int* endsOn,
                       const std::function<bool()>& fading) {
  std::string tokens;
  for (int u = 1; u <= updates; ++u) {
    // The state is read before and after the update, so endsOn gets the number of the update that
    // cleared the step. It keeps the caller's 0 if no fade ends.
    const bool wasFading = fading();
    music.Update();
    const std::string sent = take();
    tokens += (u > 1 ? " " : "") + (sent.empty() ? std::string("-") : sent);
    if (wasFading && !fading()) *endsOn = u;
  }
  return tokens;
}

TEST(MusicFadeTest, RulesTable) {
  for (const FadeCase& c : kFadeCases) {
    RecordingMusic music;
    music.LoadMusic(0, "track");
    c.start(music);
    // Discards what the start function sent, so the first token belongs to the first update.
    music.TakeSent();
    int endsOn = 0;
    const std::string sent = RunUpdates(
        music, c.updates, [&] { return music.TakeSent(); }, &endsOn, [&] { return music.Find(0)->mFadeStep != 0.0; });
    // The fade of 36 updates has no text to compare. Its end and final volume are still checked
    // below.
    if (*c.sent) {
      EXPECT_EQ(sent, c.sent) << c.what;
    }
    EXPECT_EQ(endsOn, c.endsOn) << c.what;
    EXPECT_DOUBLE_EQ(music.Find(0)->mVolume, c.finalVolume) << c.what;
  }
}

// The same table through the BASS back end: its channel volumes and stops.
TEST(MusicFadeTest, BassBackEndFollowsTheTable) {
  Vireo::AudioMixer::Instance().SetOffline(true);
  musictest::ScratchFolder folder;
  for (const FadeCase& c : kFadeCases) {
    if (!*c.sent) continue;
    Vireo::BassMusicInterface music(nullptr);
    ASSERT_TRUE(music.LoadMusic(0, "music/Menu.ogg"));
    c.start(music);
    // Recording starts after the start function, which leaves its calls out just as TakeSent does
    // in the table test above.
    bass::RecordCalls(true);
    auto take = [] {
      std::string out;
      for (const std::string& call : bass::TakeCalls()) {
        if (call.rfind("BASS_ChannelStop", 0) == 0) out += "stop,";
        // The volume is the text between this prefix and the next comma. The handle is part of the
        // prefix, so each case's channel has to be #1 or no volume is found.
        const std::string prefix = "BASS_ChannelSetAttributes(#1,-1,";
        if (call.rfind(prefix, 0) == 0)
          out += call.substr(prefix.size(), call.find(',', prefix.size()) - prefix.size());
      }
      return out;
    };
    int endsOn = 0;
    // The fade state is not read from the back end, so endsOn stays 0 and is not checked. The
    // token text alone shows where the fade ends.
    EXPECT_EQ(RunUpdates(music, c.updates, take, &endsOn, [] { return false; }), c.sent) << c.what;
    bass::RecordCalls(false);
  }
}

// And through the FMOD back end: a sample track's channel volume and stops.
TEST(MusicFadeTest, FModBackEndFollowsTheTable) {
  Vireo::AudioMixer::Instance().SetOffline(true);
  musictest::ScratchFolder folder;
  for (const FadeCase& c : kFadeCases) {
    // The FMOD back end inherits a SetSongMaxVolume that does nothing, so the lowered cap case
    // cannot hold here.
    if (!*c.sent || c.capSetter) continue;
    Vireo::FModMusicInterface music(nullptr);
    Vireo::gFModDLL->FSOUND_Init(44100, 64, 2);
    ASSERT_TRUE(music.LoadSample(0, "music/Menu", false));
    c.start(music);
    fmodlib::RecordCalls(true);
    auto take = [] {
      std::string out;
      for (const std::string& call : fmodlib::TakeCalls()) {
        if (call == "FSOUND_StopSound(0)") out += "stop,";
        const std::string prefix = "FSOUND_SetVolume(0,";
        // The volume is the last argument, so the closing bracket is cut off too:
        // "FSOUND_SetVolume(0,75)" gives "75".
        if (call.rfind(prefix, 0) == 0) out += call.substr(prefix.size(), call.size() - prefix.size() - 1);
      }
      return out;
    };
    int endsOn = 0;
    EXPECT_EQ(RunUpdates(music, c.updates, take, &endsOn, [] { return false; }), c.sent) << c.what;
    fmodlib::RecordCalls(false);
    // Each case opens the output itself, so it is closed again before the next one, while music
    // still exists.
    Vireo::gFModDLL->FSOUND_Close();
  }
}

TEST(MusicFadeTest, FadeInAtGameSpeedTakes34Updates) {
  Vireo::MusicFadeState state;
  // Only the step is set; the default state is silent with a cap of 1.0. After 33 steps the volume
  // is about 0.99, and the 34th would give 1.02, so it is clamped to exactly 1.0 and the step
  // becomes 0, which ends the loop.
  state.mFadeStep = 0.03;
  int updates = 0;
  while (state.mFadeStep != 0.0) {
    Vireo::StepMusicFade(state);
    ++updates;
  }
  EXPECT_EQ(updates, 34);
  EXPECT_EQ(state.mVolume, 1.0);
}

TEST(MusicFadeTest, NullBackEndIgnoresEverything) {
  // The base class can be used on its own as the back end that plays nothing. Its calls must
  // accept an id that was never loaded, and derived back ends fall back on them for what they do
  // not override.
  Vireo::MusicInterface music;
  EXPECT_FALSE(music.LoadMusic(0, "music/Menu.ogg"));
  music.PlayMusic(0, 0, false);
  music.FadeIn(0, 0, 0.03, false);
  music.SetVolume(0.85);
  music.Update();
  EXPECT_FALSE(music.IsPlaying(0));
}

}  // namespace
