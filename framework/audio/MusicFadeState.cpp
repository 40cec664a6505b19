/*
 * Moves a volume by one fade step per call and ends the fade once it passes the cap or zero.
 */
#include "framework/audio/MusicFadeState.h"

namespace Vireo {

MusicFadeResult StepMusicFade(MusicFadeState& state) {
  if (state.mFadeStep == 0.0) return MusicFadeResult::kNone;
  state.mVolume += state.mFadeStep;
  if (state.mVolume > state.mVolumeCap) {
    state.mVolume = state.mVolumeCap;
    state.mFadeStep = 0.0;
  } else if (state.mVolume < 0.0) {
    // From 0.05 with a step of -0.1 the sum is -0.05, raised here to 0.0.
    state.mVolume = 0.0;
    state.mFadeStep = 0.0;
    if (state.mStopWhenFaded) return MusicFadeResult::kStopAndSend;
  }
  return MusicFadeResult::kSend;
}

}  // namespace Vireo
