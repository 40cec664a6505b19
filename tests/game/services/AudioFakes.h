#pragma once
// The sound manager of the game's tests, and a music interface that
// records every call as a line of text.

#include <string>
#include <vector>

#include "framework/audio/MusicInterface.h"
#include "framework/base/FormatString.h"
#include "tests/game/services/FakeSoundManager.h"

namespace alembra::test {

class RecordingMusic : public Vireo::MusicInterface {
 public:
  void FadeIn(Vireo::MusicTrackId id, int offset, double speed, bool noLoop) override {
    mCalls.push_back(Vireo::FormatString("FadeIn %d %d %g %d", id, offset, speed, noLoop ? 1 : 0));
  }
  void FadeOutAll(bool stop, double speed) override {
    mCalls.push_back(Vireo::FormatString("FadeOutAll %d %g", stop ? 1 : 0, speed));
  }
  void SetSongVolume(Vireo::MusicTrackId id, double volume) override {
    mTracks.push_back(id);
    mVolumes.push_back(volume);
  }
  std::vector<std::string> mCalls;
  std::vector<int> mTracks;
  std::vector<double> mVolumes;  // every volume sent, in order
};

}  // namespace alembra::test
