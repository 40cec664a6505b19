// Reading "Sounds\Vol.cfg": words separated by white space, numbered from 0
// along an entry; a word that begins with '#' ends the entry and the rest of
// its line is a comment. The numbers are outside input: each is held to the
// range its field has (a value that is not finite keeps the new entry's
// default), since they reach a float-to-int conversion and the sound layer.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "framework/base/Buffer.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/ResourceId.h"

namespace {

constexpr const char* kVolumeConfigPath = "Sounds\\Vol.cfg";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// atof under the "C" locale (numbers in text files use "."): the longest
// valid prefix, 0.0 when there is none.
double ParseNumber(const std::string& word) { return std::strtod(word.c_str(), nullptr); }

float Held(double value, float fallback, double low, double high) {
  if (!std::isfinite(value)) return fallback;
  if (value < low) value = low;
  if (value > high) value = high;
  return static_cast<float>(value);
}

void SetField(SoundEntry& entry, int word, const std::string& text) {
  const SoundEntry fresh;
  switch (word) {
    case 0: entry.name = text; break;
    case 1: entry.tag = text; break;
    case 2: entry.volume = Held(ParseNumber(text), fresh.volume, 0.0, 1.0); break;
    case 4: entry.pan = Held(ParseNumber(text), fresh.pan, -1.0, 1.0); break;
    case 6:
      entry.musicCapSeconds = Held(ParseNumber(text), fresh.musicCapSeconds, 0.0, std::numeric_limits<float>::max());
      break;
    case 8: entry.musicCapVolume = Held(ParseNumber(text), fresh.musicCapVolume, 0.0, 1.0); break;
    default: break;  // separators and labels of the author's choosing
  }
}

}  // namespace

bool AudioManager::LoadVolumeConfig() {
  musicVolume = 1.0f;
  if (app == nullptr || !app->FileExists(kVolumeConfigPath)) return false;
  Vireo::Buffer buffer;
  if (!app->ReadBufferFromFile(kVolumeConfigPath, &buffer, false)) {
    app->Popup(std::string("Could not read contents of ") + kVolumeConfigPath);
    return false;
  }
  ParseVolumeConfig(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<std::size_t>(buffer.GetDataLen()));
  return true;
}

void AudioManager::ParseVolumeConfig(const char* text, std::size_t size) {
  if (text == nullptr) size = 0;
  SoundEntry entry;
  int counter = 0;
  std::size_t pos = 0;
  for (;;) {
    while (pos < size && IsSpace(text[pos])) ++pos;
    if (pos == size) break;  // an entry whose comment never came is dropped
    const std::size_t start = pos;
    if (text[pos] == '#') {
      while (pos < size && text[pos] != '\n') ++pos;
      if (pos < size) ++pos;
      if (counter > 0) {
        // A name that is no sound of the resource table names nothing to
        // play: the line is skipped.
        const int id = GetIdByStringId(entry.name.c_str());
        const ResourceInfo* info = GetResourceInfo(id);
        if (info != nullptr && info->kind == ResourceKind::Sound) {
          entry.soundId = static_cast<int>(reinterpret_cast<std::intptr_t>(GetResourceById(id)));
          entry.instance = nullptr;
          entry.isCopy = false;
          entries.push_back(entry);
        }
      }
      entry = SoundEntry();
      counter = 0;
      continue;
    }
    while (pos < size && !IsSpace(text[pos])) ++pos;
    SetField(entry, counter, std::string(text + start, pos - start));
    // Words past the ninth are ignored; the counter stops short of overflow.
    if (counter < 9) ++counter;
  }
}
