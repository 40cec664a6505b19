#include "tools/samplebuilder/SynthSounds.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kRate = 22050;

// A quarter-wave sine table in 16 bits, made from a fixed integer recurrence
// (no library sine, whose last bits may differ between machines).
const std::array<std::int32_t, 1024>& SineTable() {
  static const auto table = [] {
    std::array<std::int32_t, 1024> t{};
    // Full wave of 4096 steps: y'' = -k y by the midpoint rule in fixed point.
    std::int64_t c = 1LL << 30, s = 0;
    const std::int64_t step = 411775;  // 2 pi / 4096 in 2^28 units
    for (int i = 0; i < 1024; ++i) {
      t[i] = static_cast<std::int32_t>(s >> 15);
      s += (c * step) >> 28;
      c -= (s * step) >> 28;
    }
    return t;
  }();
  return table;
}

// Sine of a phase in 1/4096 turns, amplitude 32767.
std::int32_t Sine(std::uint32_t phase) {
  const auto& t = SineTable();
  phase &= 4095;
  const std::uint32_t q = phase >> 10, i = phase & 1023;
  switch (q) {
    case 0: return t[i];
    case 1: return t[1023 - i];
    case 2: return -t[i];
    default: return -t[1023 - i];
  }
}

void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}

std::vector<std::uint8_t> Wav(const std::vector<std::int16_t>& samples, int channels) {
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  Put32(out, 36 + data);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(static_cast<std::uint8_t>(c));
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, kRate);
  Put32(out, kRate * 2 * channels);
  Put16(out, 2 * channels);
  Put16(out, 16);
  for (char c : {'d', 'a', 't', 'a'}) out.push_back(static_cast<std::uint8_t>(c));
  Put32(out, data);
  for (std::int16_t s : samples) Put16(out, s);
  return out;
}

// The phase step of a frequency in 1/4096 turns per sample, 16 fraction bits.
std::uint32_t PhaseStep(int hertz) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hertz) << 28) / kRate);
}

}  // namespace

std::vector<std::uint8_t> MakeEffectWav(int number) {
  // 0.1 to 0.4 seconds, falling from a pitch of its own by a third.
  const int length = kRate / 10 + (number * 997 % 7) * kRate / 20;
  const int start = 330 + number * 53 % 900;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
  std::uint32_t phase = 0;
  for (int i = 0; i < length; ++i) {
    const int hertz = start - start * i / (3 * length);
    phase += PhaseStep(hertz);
    const int envelope = 256 * (length - i) / length;  // linear decay
    samples[i] = static_cast<std::int16_t>(Sine(phase >> 16) * envelope / 256 / 2);
  }
  return Wav(samples, 1);
}

std::vector<std::uint8_t> MakeMusicWav(int track) {
  // Sixteen notes of a pentatonic scale, chosen by the C runtime's generator
  // formula seeded with the track, a quarter of a second each, in stereo
  // (the right channel an octave below).
  static const int kScale[] = {262, 294, 330, 392, 440, 523, 587, 659};
  std::uint32_t state = 1000u + static_cast<std::uint32_t>(track);
  const int noteLength = kRate / 4, notes = 16;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(noteLength) * notes * 2);
  std::uint32_t left = 0, right = 0;
  for (int n = 0; n < notes; ++n) {
    state = state * 214013u + 2531011u;
    const int hertz = kScale[(state >> 16) & 7];
    for (int i = 0; i < noteLength; ++i) {
      left += PhaseStep(hertz);
      right += PhaseStep(hertz / 2);
      const int envelope = 256 - 192 * i / noteLength;
      const std::size_t at = (static_cast<std::size_t>(n) * noteLength + i) * 2;
      samples[at] = static_cast<std::int16_t>(Sine(left >> 16) * envelope / 256 / 3);
      samples[at + 1] = static_cast<std::int16_t>(Sine(right >> 16) * envelope / 256 / 3);
    }
  }
  return Wav(samples, 2);
}

std::vector<std::uint8_t> MakeVoiceWav(int number) {
  // A murmur standing in for a spoken line: 1.5 seconds of syllables, a
  // fifth of a second each, pitched up and down around a voice of its own,
  // each fading in and out, in mono.
  const int syllable = kRate / 5, syllables = 7 + number % 3;
  const int base = 180 + number * 37 % 120;
  std::uint32_t state = 2000u + static_cast<std::uint32_t>(number);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(syllable) * syllables);
  std::uint32_t phase = 0;
  for (int n = 0; n < syllables; ++n) {
    state = state * 214013u + 2531011u;
    const int hertz = base + static_cast<int>((state >> 16) % 80);
    for (int i = 0; i < syllable; ++i) {
      phase += PhaseStep(hertz);
      const int envelope = 256 * (i < syllable / 2 ? i : syllable - i) / (syllable / 2);
      samples[static_cast<std::size_t>(n) * syllable + i] =
          static_cast<std::int16_t>(Sine(phase >> 16) * envelope / 256 / 3);
    }
  }
  return Wav(samples, 1);
}
