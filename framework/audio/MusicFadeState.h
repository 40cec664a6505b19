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

// Both back ends keep their tracks in a map of id to a track with an mFade.
// One update: every track's fade steps; `stop(id, track)` runs when a fade
// out ends in a stop, then `send(id, track)` whenever the volume changed.
template <typename TrackMap, typename Stop, typename Send>
void StepMusicFades(TrackMap& tracks, Stop stop, Send send) {
  for (auto& [id, track] : tracks) {
    const MusicFadeResult result = StepMusicFade(track.mFade);
    if (result == MusicFadeResult::kNone) continue;
    if (result == MusicFadeResult::kStopAndSend) stop(id, track);
    send(id, track);
  }
}

// Every track fades out, silent ones too.
template <typename TrackMap>
void FadeOutAllTracks(TrackMap& tracks, bool stopWhenFaded, double speed) {
  for (auto& [id, track] : tracks) {
    track.mFade.mFadeStep = -speed;
    track.mFade.mStopWhenFaded = stopWhenFaded;
  }
}

}  // namespace Vireo
