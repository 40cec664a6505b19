/*
 * Finds the wave-output volume control once, in the constructor, and keeps its description in
 * mDetails for Read and Write to reuse. Both pass the level through mValue, which mDetails points
 * at. If a step of the search fails, mFound stays false and both calls return false.
 */
#include "framework/audio/WaveOutVolume.h"

namespace Vireo {

WaveOutVolume::WaveOutVolume() {
  if (mixerOpen(&mMixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
    mMixer = nullptr;
    return;
  }
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  // MIXER_OBJECTF_HMIXER says that Object() is an open mixer handle, not a device number.
  if (mixerGetLineInfoA(Object(), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
    return;
  MIXERCONTROLA control{};
  control.cbStruct = sizeof control;
  MIXERLINECONTROLSA controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = line.dwLineID;
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  if (mixerGetLineControlsA(Object(), &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
      MMSYSERR_NOERROR)
    return;
  mDetails.cbStruct = sizeof mDetails;
  mDetails.dwControlID = control.dwControlID;
  // One channel treats the control as a whole, so a write sets its channels alike.
  mDetails.cChannels = 1;
  mDetails.cbDetails = sizeof mValue;
  mDetails.paDetails = &mValue;
  mFound = true;
}

WaveOutVolume::~WaveOutVolume() {
  // The mixer may be open even though no control was found, so this tests mMixer, not mFound.
  if (mMixer) mixerClose(mMixer);
}

bool WaveOutVolume::Read(DWORD& value) {
  if (!mFound || mixerGetControlDetailsA(Object(), &mDetails, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
                     MMSYSERR_NOERROR)
    return false;
  value = mValue.dwValue;
  return true;
}

bool WaveOutVolume::Write(DWORD value) {
  if (!mFound) return false;
  mValue.dwValue = value;
  return mixerSetControlDetails(Object(), &mDetails, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
         MMSYSERR_NOERROR;
}

}  // namespace Vireo
