// samplebuilder <sources> <oggencode> <out>: builds the sample installation
// folder <out> from the readable sources in <sources> and the game's resource
// table: settings.ini, properties/resources.xml, the placeholder pictures,
// the bitmap fonts, the sounds, the music (encoded by oggencode), the META
// parameter file, Sounds/Vol.cfg and main.pak. Everything is made from fixed
// inputs (fixed seeds and serials, no time stamps, fixed archive file times),
// so two builds give the same bytes.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/services/MusicTrackFiles.h"
#include "tools/metawriter/MetaSource.h"
#include "tools/pakwriter/PakWriter.h"
#include "tools/samplebuilder/PictureNames.h"
#include "tools/samplebuilder/Placeholders.h"
#include "tools/samplebuilder/SampleFolder.h"
#include "tools/samplebuilder/SynthSounds.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 1 January 2009, 00:00 UTC, in 100-nanosecond units since 1601: the time of
// every archive entry.
constexpr std::uint64_t kArchiveFileTime = 128752416000000000ull;

// The numbers of the story voices made, counted through the three stories'
// captions from 1 (the sample's stories have 4, 3 and 3 captions).
constexpr int kStoryVoices[] = {1, 5, 8};

int Fail(const std::string& message) {
  std::fprintf(stderr, "samplebuilder: %s\n", message.c_str());
  return 1;
}

bool ReadText(const std::string& path, std::string* text) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, &bytes)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

// The parameter file's name as settings.ini gives it ("Met"), with "/".
std::string ParamFileName(const std::string& settings) {
  std::size_t at = 0;
  while (at < settings.size()) {
    std::size_t end = settings.find('\n', at);
    if (end == std::string::npos) end = settings.size();
    std::string line = settings.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Met=", 0) != 0) continue;
    std::string name = line.substr(4);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
  }
  return "";
}

bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The files the framework reads from disk itself stay out of the archive:
// settings.ini (the profile-string calls), the font descriptors and the
// menu's web shortcut (the shell reads it).
bool ReadFromDiskOnly(const std::string& name) {
  return name == "settings.ini" || name == "website.url" ||
         (name.rfind("fonts/", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: samplebuilder <sources> <oggencode> <out>\n");
    return 2;
  }
  const std::string sources = argv[1], encoder = argv[2], out = argv[3];
  SampleFolder folder(out);
  GlyphRenderer text;
  if (!text.Ok()) return Fail(text.Error());

  std::string settings, meta, volumes, nameList;
  if (!ReadText(sources + "/settings.ini", &settings)) return Fail("cannot read " + sources + "/settings.ini");
  if (!ReadText(sources + "/meta.txt", &meta)) return Fail("cannot read " + sources + "/meta.txt");
  if (!ReadText(sources + "/Vol.cfg", &volumes)) return Fail("cannot read " + sources + "/Vol.cfg");
  if (!ReadText(sources + "/names.txt", &nameList)) return Fail("cannot read " + sources + "/names.txt");
  const std::string metaName = ParamFileName(settings);
  if (metaName.empty()) return Fail("settings.ini names no parameter file (\"Met\")");
  MetaSource::Table table;
  std::string error;
  if (!MetaSource::Parse(meta, &table, &error)) return Fail("meta.txt " + error);
  std::map<std::string, std::u32string> pictureNames;
  if (!PictureNames(table, nameList, &pictureNames, &error)) return Fail(error);

  folder.Write("settings.ini", settings);
  folder.Write("properties/resources.xml", MakeManifest());
  folder.Write(metaName, MetaSource::Write(table));
  folder.Write("Sounds/Vol.cfg", volumes);
  int soundNumber = 0;
  for (const SampleResource& r : SampleResources()) {
    const std::string kind = r.kind;
    if (kind == "IMAGE") {
      const auto name = pictureNames.find(r.name);
      folder.Write(std::string(r.file) + ".png",
                   MakePlaceholder(text, r, name == pictureNames.end() ? std::u32string() : name->second));
    } else if (kind == "FONT") {
      // The glyph picture beside its descriptor, under the same base name.
      const fs::path descriptor = r.file;
      const std::string picture = descriptor.stem().string() + ".png";
      const BitmapFont font = MakeBitmapFont(text, r, picture);
      folder.Write(descriptor.string(), font.descriptor);
      folder.Write((descriptor.parent_path() / picture).string(), font.picture);
    } else {
      folder.Write(std::string(r.file) + ".wav", MakeEffectWav(soundNumber++));
    }
  }
  // The splash still the splash screen finds by file name.
  folder.Write("fsdata/splash1.png", MakeStill(text, "SPLASH_1", 1024, 768));
  // The menu's logo button (its normal and its lit picture) and the shortcut
  // it opens.
  folder.Write("fsdata/logo_na.png", MakeStill(text, "LOGO", 120, 48));
  folder.Write("fsdata/logo_a.png", MakeStill(text, "LOGO LIT", 120, 48));
  folder.Write("website.url", std::string("[InternetShortcut]\r\nURL=https://alembra.example/\r\n"));
  if (!folder.Error().empty()) return Fail(folder.Error());

  // The music, encoded by its own program from tunes written beside the folder.
  const std::string staging = out + ".staging";
  std::error_code ec;
  fs::remove_all(staging, ec);
  fs::create_directories(staging, ec);
  for (int track = 0; track < kNumMusicTracks; ++track) {
    const std::string wav = staging + "/track" + std::to_string(track) + ".wav";
    if (!SampleFolder::WriteFile(wav, MakeMusicWav(track))) return Fail("cannot write " + wav);
    const std::string ogg = folder.PathOf(MusicTrackFiles[track]);
    fs::create_directories(fs::path(ogg).parent_path(), ec);
    if (!Run({encoder, wav, ogg, std::to_string(0x414C0000 + track)}))
      return Fail(std::string("cannot encode ") + MusicTrackFiles[track]);
  }
  // The story voices of some captions (the comics screen plays a caption's
  // voice when its file exists): the first caption of each story.
  for (int voice : kStoryVoices) {
    const std::string wav = staging + "/voice" + std::to_string(voice) + ".wav";
    if (!SampleFolder::WriteFile(wav, MakeVoiceWav(voice))) return Fail("cannot write " + wav);
    const std::string name = "story/qv_story_" + std::to_string(voice) + ".ogg";
    const std::string ogg = folder.PathOf(name);
    fs::create_directories(fs::path(ogg).parent_path(), ec);
    if (!Run({encoder, wav, ogg, std::to_string(0x414C0100 + voice)})) return Fail("cannot encode " + name);
  }
  fs::remove_all(staging, ec);

  // The archive: every file the archive layer may serve, in name order.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder.PathOf(""))) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder.PathOf("")).generic_string();
    if (!ReadFromDiskOnly(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  PakWriter pak;
  for (const std::string& name : names) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(folder.PathOf(name), &bytes)) return Fail("cannot read back " + name);
    if (!pak.Add(name, std::move(bytes), kArchiveFileTime)) return Fail("name too long for the archive: " + name);
  }
  folder.Write("main.pak", pak.Build());
  if (!folder.Commit()) return Fail(folder.Error());
  std::printf("samplebuilder: %s (%zu archive entries)\n", out.c_str(), names.size());
  return 0;
}
