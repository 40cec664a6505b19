#pragma once
// The fade state every music track carries, and the one fade step that both
// music back ends run for each track on every update. The comparisons are
// strict: a fade that lands exactly on the cap or on 0.0 goes on and is
// clamped on the next update.

namespace Vireo {

struct MusicFadeState {
  double mVolume = 0.0;     // 0.0 to the cap, 1.0 = full
  double mFadeStep = 0.0;   // added on every update; 0.0 = no fade running
  double mVolumeCap = 1.0;  // where a fade in ends; PlayMusic starts here
  bool mStopWhenFaded = false;
};

enum class MusicFadeResult {
  kNone,         // no fade running: nothing goes to the library
  kSend,         // send the new volume
  kStopAndSend,  // the fade out ended with stop-when-faded: stop, then send
};

MusicFadeResult StepMusicFade(MusicFadeState& state);

}  // namespace Vireo
