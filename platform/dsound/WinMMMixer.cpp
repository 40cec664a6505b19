/*
 * Answers the multimedia mixer calls for a single volume control without consulting the system. A
 * caller opens the device, asks for the wave-output line, uses its line ID to find the volume
 * control, and then reads or writes that control's value. The answers are built from fixed IDs;
 * the only state that changes is the volume, which a write also passes to the audio mixer as its
 * master gain.
 */
#include "platform/dsound/WinMMMixer.h"

#include <atomic>
#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace {

// These two IDs link the calls: mixerGetLineInfoA and mixerGetLineControlsA hand them out, and the
// later calls accept no others.
constexpr DWORD kWaveOutLineId = 0x00010000;
constexpr DWORD kVolumeControlId = 1;

// The one device's volume value; the audio mixer's master gain follows it.
std::atomic<DWORD> gWaveOutVolume{65535};
// Only its address matters: it gives a non-null handle that no other object shares. The value is
// never read.
int gMixerToken;

HMIXER TheMixer() { return reinterpret_cast<HMIXER>(&gMixerToken); }

bool ValidMixer(HMIXEROBJ mixer) { return reinterpret_cast<void*>(mixer) == &gMixerToken; }

// The top four bits say how the object argument is to be read; the low four bits, masked with 0xF
// below, select the query.
constexpr DWORD kObjectTypeMask = 0xF0000000;

// The object argument names the mixer by handle or, with MIXER_OBJECTF_MIXER,
// by device id (only device 0 exists).
MMRESULT CheckObject(HMIXEROBJ mixer, DWORD flags) {
  switch (flags & kObjectTypeMask) {
    case MIXER_OBJECTF_HMIXER: return ValidMixer(mixer) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
    // This flag is zero, so a call that names no object type has its argument taken as a device
    // ID.
    case MIXER_OBJECTF_MIXER: return reinterpret_cast<UINT_PTR>(mixer) == 0 ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
    default: return MMSYSERR_INVALFLAG;
  }
}

// The control has one channel and no multiple items, so exactly one unsigned value is exchanged.
// Checking cbDetails and paDetails here lets the get and set calls use the pointer directly.
bool ValidDetails(const MIXERCONTROLDETAILS* d) {
  return d && d->cbStruct >= sizeof(MIXERCONTROLDETAILS) && d->dwControlID == kVolumeControlId && d->cChannels == 1 &&
         d->cMultipleItems == 0 && d->cbDetails == sizeof(MIXERCONTROLDETAILS_UNSIGNED) && d->paDetails != nullptr;
}

}  // namespace

// Every open returns the same handle and nothing is counted, so mixerClose only checks the handle.
// The callback, instance and flags are ignored.
MMRESULT mixerOpen(HMIXER* mixer, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  if (!mixer) return MMSYSERR_INVALPARAM;
  if (deviceId != 0) return MMSYSERR_BADDEVICEID;
  *mixer = TheMixer();
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
  return ValidMixer(reinterpret_cast<HMIXEROBJ>(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetDevCapsA(UINT_PTR deviceId, MIXERCAPSA* caps, UINT capsSize) {
  if (deviceId != 0) return MMSYSERR_BADDEVICEID;
  if (!caps || capsSize < sizeof(MIXERCAPSA)) return MMSYSERR_INVALPARAM;
  std::memset(caps, 0, sizeof *caps);
  std::strcpy(caps->szPname, "Wave mixer");
  caps->cDestinations = 1;
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags) {
  // MMSYSERR_NOERROR is 0, so any nonzero result is an error to pass on.
  if (const MMRESULT r = CheckObject(mixer, flags)) return r;
  if (!line || line->cbStruct < sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
  if ((flags & 0xF) != MIXER_GETLINEINFOF_COMPONENTTYPE) return MMSYSERR_INVALFLAG;
  if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) return MIXERR_INVALLINE;
  // The structure is both input and output. The caller's size is saved before the clearing and put
  // back after it, and the component type had to be checked before it was wiped.
  const DWORD size = line->cbStruct;
  std::memset(line, 0, sizeof *line);
  line->cbStruct = size;
  line->dwLineID = kWaveOutLineId;
  line->dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  line->cChannels = 1;
  line->cControls = 1;
  std::strcpy(line->szShortName, "Wave");
  std::strcpy(line->szName, "Wave");
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags) {
  if (const MMRESULT r = CheckObject(mixer, flags)) return r;
  if (!controls || controls->cbStruct < sizeof(MIXERLINECONTROLSA)) return MMSYSERR_INVALPARAM;
  if ((flags & 0xF) != MIXER_GETLINECONTROLSF_ONEBYTYPE) return MMSYSERR_INVALFLAG;
  if (controls->dwLineID != kWaveOutLineId) return MIXERR_INVALLINE;
  if (controls->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME) return MIXERR_INVALCONTROL;
  // cbmxctrl is the size of one array entry; exactly one entry is written.
  if (!controls->pamxctrl || controls->cbmxctrl < sizeof(MIXERCONTROLA)) return MMSYSERR_INVALPARAM;
  MIXERCONTROLA& c = *controls->pamxctrl;
  std::memset(&c, 0, sizeof c);
  c.cbStruct = sizeof c;
  c.dwControlID = kVolumeControlId;
  c.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  c.Bounds.dwMinimum = 0;
  c.Bounds.dwMaximum = 65535;
  // Counts the distinct values from 0 to 65535, both ends included.
  c.Metrics.cSteps = 65536;
  std::strcpy(c.szShortName, "Volume");
  std::strcpy(c.szName, "Volume");
  controls->cControls = 1;
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  if (const MMRESULT r = CheckObject(mixer, flags)) return r;
  if ((flags & 0xF) != MIXER_GETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  if (!ValidDetails(details)) return MMSYSERR_INVALPARAM;
  static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue = gWaveOutVolume.load();
  return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
  if (const MMRESULT r = CheckObject(mixer, flags)) return r;
  if ((flags & 0xF) != MIXER_SETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  if (!ValidDetails(details)) return MMSYSERR_INVALPARAM;
  DWORD value = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
  // Larger values are clamped rather than refused, which keeps the gain at 1.0 or below.
  if (value > 65535) value = 65535;
  gWaveOutVolume.store(value);
  // Maps the range linearly to 0.0 to 1.0, so 32768 gives about 0.5. The stored integer is what
  // mixerGetControlDetailsA returns, so reading back has no rounding error.
  Vireo::AudioMixer::Instance().SetMasterGain(static_cast<float>(value / 65535.0));
  return MMSYSERR_NOERROR;
}
