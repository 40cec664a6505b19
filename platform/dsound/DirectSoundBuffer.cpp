/*
 * Implements sound buffers that hold PCM in memory and mix themselves into a float stereo stream.
 * Create validates a description and allocates the samples, and Duplicate makes another buffer
 * over those samples with its own cursor and gains. The setters turn volume, pan and frequency
 * into two gains and a fixed-point step, so that MixInto can run without logarithms or divisions
 * for each sample. Play and Stop add the buffer to the mixer's voices and take it out. Play state
 * is shared with the audio thread, so the methods here take the mixer's mutex before touching it.
 * A primary buffer has no samples and is never a voice, which is why many methods test IsPrimary
 * first.
 */
#include "platform/dsound/DirectSoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/dsound/DirectSoundDevice.h"

namespace Vireo {

namespace {

// One whole frame in the 32.32 cursor: the high 32 bits count frames and the low 32 bits hold the
// fraction.
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
// Scales the low 32 bits of a cursor to an interpolation weight; 0x80000000 becomes 0.5.
constexpr float kFraction = 1.0f / 4294967296.0f;

// The derived fields must agree with the basic ones, because the frame count and cursor rely on
// nBlockAlign. For 16-bit stereo at 22,050 Hz, nBlockAlign must be 4 and nAvgBytesPerSec 88,200.
bool ValidPcmFormat(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
         f.nAvgBytesPerSec == f.nBlockAlign * f.nSamplesPerSec;
}

// Hundredths of a decibel to an amplitude factor; the floor is silence.
float Attenuation(LONG hundredthsDb) {
  // The formula would still give 0.00001 at -10000, so the floor is cut to exact zero.
  if (hundredthsDb <= DSBVOLUME_MIN) return 0.0f;
  // Dividing by 2000 combines 100 units per decibel with 20 decibels per factor of ten: -2000
  // gives 0.1 and 0 gives 1.0.
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// Brings both sample widths to the 16-bit range, so that the mixing code needs no scale of its own
// for each format.
template <int Bits>
float SampleAt(const std::uint8_t* p) {
  if constexpr (Bits == 8) {
    // 8-bit PCM is unsigned with its middle at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    return static_cast<float>((static_cast<int>(*p) - 128) * 256);
  } else {
    std::int16_t v;
    // Copied rather than read through a cast pointer, which would break the alignment and aliasing
    // rules.
    std::memcpy(&v, p, sizeof v);
    return static_cast<float>(v);
  }
}

}  // namespace

// At least one byte is requested, so a null result can only mean that the allocation failed and
// not that the size was zero.
DirectSoundBuffer::Samples::Samples(DWORD n)
    : bytes(static_cast<std::uint8_t*>(std::calloc(std::max<DWORD>(n, 1), 1))), size(n) {
  if (!bytes) throw std::bad_alloc();
}

DirectSoundBuffer::Samples::~Samples() { std::free(bytes); }

// Writes out only on success. The caller receives the buffer with one reference, which mRefs
// starts with.
HRESULT DirectSoundBuffer::Create(DirectSoundDevice* device, const DSBUFFERDESC& desc, DirectSoundBuffer** out) {
  // Accepts the 32-bit size of 20 as well as the native one, which is larger where pointers take 8
  // bytes. Only the number differs; the fields are read through the native layout either way.
  if (desc.dwSize != DSBUFFERDESC_SIZE32 && desc.dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
    // A primary buffer is described by its flags alone, so a size or format is refused. Its format
    // starts as the one below and changes through SetFormat.
    if (desc.dwBufferBytes != 0 || desc.lpwfxFormat != nullptr ||
        (desc.dwFlags & (DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE)))
      return DSERR_INVALIDPARAM;
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    // This reference belongs to the new buffer and is given back in its destructor. It keeps
    // mDevice valid for the level check in SetFormat.
    device->AddRef();
    *out = new DirectSoundBuffer(device, desc.dwFlags, f, nullptr);
    return DS_OK;
  }
  if (!desc.lpwfxFormat) return DSERR_INVALIDPARAM;
  if (!ValidPcmFormat(*desc.lpwfxFormat)) return DSERR_BADFORMAT;
  if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  // Tested after validation, so a bad description still reports its own error while a fault is
  // set.
  if (HRESULT fault = GetDirectSoundFaults().createBuffer; fault != 0) return fault;
  std::shared_ptr<Samples> samples;
  try {
    samples = std::make_shared<Samples>(desc.dwBufferBytes);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  *out = new DirectSoundBuffer(nullptr, desc.dwFlags, *desc.lpwfxFormat, std::move(samples));
  return DS_OK;
}

// Takes over the device reference that Create added; it doesn't add one itself.
DirectSoundBuffer::DirectSoundBuffer(DirectSoundDevice* device, DWORD flags, const WAVEFORMATEX& format,
                                     std::shared_ptr<Samples> samples)
    : mDevice(device), mFlags(flags), mFormat(format), mSamples(std::move(samples)) {
  ++sLive;
  mFormat.cbSize = 0;
  // Bytes after the last whole frame are not played: 10 bytes of 4-byte frames give 2 frames. A
  // primary buffer keeps 0.
  if (mSamples) mFrames = mSamples->size / mFormat.nBlockAlign;
  mFrequency = mFormat.nSamplesPerSec;
  // Needs mFrequency, so it comes after that assignment.
  SetStep();
}

DirectSoundBuffer::~DirectSoundBuffer() {
  --sLive;
  if (mDevice) mDevice->Release();
}

// The samples are shared, so data written through either buffer is heard in both. Volume, pan and
// frequency are copied once and are independent afterwards; the play flags and cursor start fresh.
HRESULT DirectSoundBuffer::Duplicate(DirectSoundBuffer** out) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  auto* copy = new DirectSoundBuffer(nullptr, mFlags, mFormat, mSamples);
  {
    // Guards the reads from this buffer, whose settings another thread may be changing. The gains
    // and step are then rebuilt from the copied values.
    std::lock_guard lock(AudioMixer::Instance().Mutex());
    copy->mVolume = mVolume;
    copy->mPan = mPan;
    copy->mFrequency = mFrequency;
    copy->SetStep();
    copy->UpdateGains();
  }
  *out = copy;
  return DS_OK;
}

HRESULT DirectSoundBuffer::QueryInterface(REFIID iid, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DirectSoundBuffer::AddRef() { return ++mRefs; }

// The last release takes the voice out under the mixer lock before deleting, so the audio thread
// can't be left with a dangling pointer. The lock ends before the delete, because a primary
// buffer's destructor may release the last device reference and close the audio device.
ULONG DirectSoundBuffer::Release() {
  const ULONG left = --mRefs;
  if (left == 0) {
    {
      // The audio thread may be mixing this buffer right now.
      std::lock_guard lock(AudioMixer::Instance().Mutex());
      AudioMixer::Instance().RemoveVoice(this);
    }
    delete this;
  }
  return left;
}

// With a null format this is a size query and needs sizeWritten; otherwise sizeWritten is
// optional.
HRESULT DirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten) {
  if (!format) {
    if (!sizeWritten) return DSERR_INVALIDPARAM;
    *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  if (sizeAllocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
  *format = mFormat;
  if (sizeWritten) *sizeWritten = sizeof(WAVEFORMATEX);
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  // The two flags are read under one lock so that they belong together. Looping is reported only
  // while playing, although mLooping keeps its value after Stop.
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  *status = (mPlaying ? DSBSTATUS_PLAYING : 0) | (mPlaying && mLooping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetFrequency(DWORD* frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!(mFlags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  *frequency = mFrequency;
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  if (!(mFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  *volume = mVolume;
  return DS_OK;
}

HRESULT DirectSoundBuffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  if (!(mFlags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  *pan = mPan;
  return DS_OK;
}

// Returns pointers straight into the shared samples, with no staging copy. A range that runs past
// the end wraps into a second part: in a 100-byte buffer, offset 80 with 50 bytes gives 20 bytes
// at 80 and 30 bytes at 0.
HRESULT DirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, DWORD* bytes1, LPVOID* ptr2, DWORD* bytes2,
                                DWORD flags) {
  if (IsPrimary()) return DSERR_PRIOLEVELNEEDED;
  if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
  const DWORD size = mSamples->size;
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size;
  }
  if (flags & DSBLOCK_FROMWRITECURSOR) offset = 0;
  // With offset below size, the subtraction that follows can't wrap around; with bytes no larger
  // than size, the second part can't run into the first.
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  const DWORD first = std::min(bytes, size - offset);
  *ptr1 = mSamples->bytes + offset;
  *bytes1 = first;
  if (first < bytes) {
    if (!ptr2 || !bytes2) return DSERR_INVALIDPARAM;
    *ptr2 = mSamples->bytes;
    *bytes2 = bytes - first;
  } else {
    if (ptr2) *ptr2 = nullptr;
    if (bytes2) *bytes2 = 0;
  }
  return DS_OK;
}

// Has nothing to copy back, since writes went directly to the samples. It only checks that both
// ranges lie within them.
HRESULT DirectSoundBuffer::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  auto inside = [this](LPVOID p, DWORD n) {
    // A null part is valid only with zero bytes, which is how Lock reports an unused second part.
    if (!p) return n == 0;
    auto* b = static_cast<std::uint8_t*>(p);
    // Testing n against size first keeps size - n from wrapping around, and comparing offsets
    // avoids forming a pointer past the allocation.
    return b >= mSamples->bytes && n <= mSamples->size && static_cast<DWORD>(b - mSamples->bytes) <= mSamples->size - n;
  };
  if (!inside(ptr1, bytes1) || !inside(ptr2, bytes2)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

HRESULT DirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  if (reserved != 0) return DSERR_INVALIDPARAM;
  if (IsPrimary()) return DS_OK;  // the primary buffer always runs here
  AudioMixer& mixer = AudioMixer::Instance();
  std::lock_guard lock(mixer.Mutex());
  // Updated even when the buffer is already playing, so a second Play can switch looping on or off
  // without moving the cursor.
  mLooping = (flags & DSBPLAY_LOOPING) != 0;
  // A playing buffer is already a voice; adding it again would enter it twice.
  if (!mPlaying) {
    mPlaying = true;
    mixer.AddVoice(this);
  }
  return DS_OK;
}

// Leaves mPosition alone, so a later Play resumes where this stopped. A caller that wants the
// start must also call SetCurrentPosition(0).
HRESULT DirectSoundBuffer::Stop() {
  if (IsPrimary()) return DS_OK;
  AudioMixer& mixer = AudioMixer::Instance();
  std::lock_guard lock(mixer.Mutex());
  if (mPlaying) {
    mPlaying = false;
    mixer.RemoveVoice(this);
  }
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(DWORD position) {
  if (IsPrimary()) return DSERR_INVALIDCALL;
  if (position >= mSamples->size) return DSERR_INVALIDPARAM;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  // Rounds down to a whole frame and clears the fraction: byte 10 with 4-byte frames becomes frame
  // 2.
  mPosition = static_cast<std::uint64_t>(position / mFormat.nBlockAlign) << 32;
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (!IsPrimary()) return DSERR_INVALIDCALL;
  if (!format) return DSERR_INVALIDPARAM;
  // Only primary buffers get this far, and they hold a device, so mDevice isn't null here.
  if (mDevice->Level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  if (!ValidPcmFormat(*format)) return DSERR_BADFORMAT;
  // The device always mixes at 44,100 Hz 16-bit stereo; the format is kept
  // for GetFormat.
  mFormat = *format;
  mFormat.cbSize = 0;
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetVolume(LONG volume) {
  if (!(mFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  mVolume = volume;
  UpdateGains();
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetPan(LONG pan) {
  if (!(mFlags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  mPan = pan;
  UpdateGains();
  return DS_OK;
}

HRESULT DirectSoundBuffer::SetFrequency(DWORD frequency) {
  if (!(mFlags & DSBCAPS_CTRLFREQUENCY) || IsPrimary()) return DSERR_CONTROLUNAVAIL;
  // Must come before the range check, which would refuse 0.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = mFormat.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(AudioMixer::Instance().Mutex());
  mFrequency = frequency;
  SetStep();
  return DS_OK;
}

// Pan only ever lowers the far side: +1000 leaves the right at full volume and scales the left by
// about 0.316. Call it with the mixer lock held once the buffer is in use.
void DirectSoundBuffer::UpdateGains() {
  const float volume = Attenuation(mVolume);
  mGainLeft = volume * (mPan > 0 ? Attenuation(-mPan) : 1.0f);
  mGainRight = volume * (mPan < 0 ? Attenuation(mPan) : 1.0f);
}

// 22,050 Hz against a 44,100 Hz device gives 0x80000000, half a frame per output frame. The shift
// is done in 64 bits, where the highest frequency, 100,000, fits easily.
void DirectSoundBuffer::SetStep() { mStep = (static_cast<std::uint64_t>(mFrequency) << 32) / AudioMixer::kRate; }

// Adds up to the given number of stereo frames to mix and returns false once the buffer has
// nothing more to play. The caller must hold the mixer lock. The format is chosen here, once per
// call, so that the inner loops carry no format tests.
bool DirectSoundBuffer::MixInto(float* mix, int frames) {
  if (!mPlaying) return false;
  // Mix needs at least one frame: it takes a remainder by the length and subtracts 1 from the
  // frame count.
  if (mFrames == 0) {
    mPlaying = false;
    return false;
  }
  const bool stereo = mFormat.nChannels == 2;
  if (mFormat.wBitsPerSample == 8) return stereo ? Mix<8, 2>(mix, frames) : Mix<8, 1>(mix, frames);
  return stereo ? Mix<16, 2>(mix, frames) : Mix<16, 1>(mix, frames);
}

// One walk for the four input formats: a 32.32 cursor stepped by
// frequency / 44,100, linear interpolation between neighbouring frames.
template <int Bits, int Channels>
bool DirectSoundBuffer::Mix(float* mix, int frames) {
  constexpr int kFrameBytes = Bits / 8 * Channels;
  // For mono the offset is 0, so both outputs read the same sample.
  constexpr int kRight = Channels == 2 ? Bits / 8 : 0;
  const std::uint8_t* data = mSamples->bytes;
  const std::uint64_t end = static_cast<std::uint64_t>(mFrames) << 32;
  const float gl = mGainLeft;
  const float gr = mGainRight;
  std::uint64_t pos = mPosition;
  int i = 0;
  while (i < frames) {
    if (pos >= end) {
      if (!mLooping) {
        // Clearing the flag lets a later Play add the voice again, and the zeroed cursor makes it
        // start from the beginning.
        mPlaying = false;
        mPosition = 0;
        return false;
      }
      // A remainder rather than a reset keeps the overshoot, so the loop stays in time; it also
      // copes with a step longer than the whole buffer.
      pos %= end;
    }
    const DWORD index = static_cast<DWORD>(pos >> 32);
    // The fraction must be zero too: after a frequency change the cursor may stand between two
    // frames even at an equal rate.
    if (mStep == kOne && (pos & 0xFFFFFFFFu) == 0) {
      // Same rate as the device: a straight run, no interpolation.
      const int run = static_cast<int>(std::min<std::uint64_t>(frames - i, mFrames - index));
      const std::uint8_t* p = data + static_cast<std::size_t>(index) * kFrameBytes;
      for (int k = 0; k < run; ++k, p += kFrameBytes) {
        mix[2 * (i + k)] += SampleAt<Bits>(p) * gl;
        mix[2 * (i + k) + 1] += SampleAt<Bits>(p + kRight) * gr;
      }
      i += run;
      pos += static_cast<std::uint64_t>(run) << 32;
      continue;
    }
    const std::uint64_t lastPair = static_cast<std::uint64_t>(mFrames - 1) << 32;
    if (pos < lastPair) {
      // Every frame reached before the last one has its right neighbour: a
      // run without end checks.
      const std::uint64_t steps = (lastPair - pos + mStep - 1) / mStep;
      const int run = static_cast<int>(std::min<std::uint64_t>(frames - i, steps));
      for (int k = 0; k < run; ++k, ++i, pos += mStep) {
        const std::uint8_t* a = data + static_cast<std::size_t>(pos >> 32) * kFrameBytes;
        const float t = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
        const float l0 = SampleAt<Bits>(a), l1 = SampleAt<Bits>(a + kFrameBytes);
        const float r0 = SampleAt<Bits>(a + kRight), r1 = SampleAt<Bits>(a + kFrameBytes + kRight);
        mix[2 * i] += (l0 + (l1 - l0) * t) * gl;
        mix[2 * i + 1] += (r0 + (r1 - r0) * t) * gr;
      }
      continue;
    }
    // The last frame leans on the first when looping, else on itself.
    const DWORD next = mLooping ? 0 : index;
    const float t = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
    const std::uint8_t* a = data + static_cast<std::size_t>(index) * kFrameBytes;
    const std::uint8_t* b = data + static_cast<std::size_t>(next) * kFrameBytes;
    const float l0 = SampleAt<Bits>(a), l1 = SampleAt<Bits>(b);
    const float r0 = SampleAt<Bits>(a + kRight), r1 = SampleAt<Bits>(b + kRight);
    mix[2 * i] += (l0 + (l1 - l0) * t) * gl;
    mix[2 * i + 1] += (r0 + (r1 - r0) * t) * gr;
    pos += mStep;
    ++i;
  }
  // May be at or past the end; the next call then wraps or stops. A buffer that ends exactly with
  // this block therefore still counts as playing until then.
  mPosition = pos;
  return true;
}

}  // namespace Vireo
