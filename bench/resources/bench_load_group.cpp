// How long the sample's "Game" group takes to load, and where the time goes.
// The group is loaded from a packed copy of the sample installation (the
// archive and the files the game reads from disk only) through the resource
// manager, resource by resource as the game's loading thread does, with the
// application's own image path (decode, alpha companions, palettising) and
// the sound manager over the offline mixer. Then each part is timed alone
// over the group's files: the manifest, the archive reads, the decoding, the
// lookups of missing alpha companions. Wall times, fastest of the runs.
//
//   bench_load_group [runs]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/DSoundManager.h"
#include "framework/audio/SoundFrame.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/XMLParser.h"
#include "platform/audio/AudioMixer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class Frame : public Vireo::SoundFrame {
 public:
  std::string GetAppDataFolder() override { return appData; }
  std::string appData;
};

// The application's image store in small: one image per upper-cased path,
// loaded with its alpha companions; fonts and surfaces are not needed here.
class Host : public Vireo::ResourceHost {
 public:
  explicit Host(Vireo::SoundManager* sounds) : mSounds(sounds) {}
  ~Host() override {
    for (auto& [name, record] : mStore) delete record.mImage;
  }
  void GetSharedImage(Vireo::SharedImageHandle& handle, const std::string& path, const std::string&,
                      bool* created) override {
    const Clock::time_point start = Clock::now();
    auto [it, isNew] = mStore.try_emplace(path);
    if (isNew) it->second.mImage = GetImage(path, false);
    if (created) *created = isNew;
    handle = &it->second;
    imageSeconds += Seconds(start);
  }
  Vireo::MemoryImage* GetImage(const std::string& path, bool) override {
    std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path, true));
    if (!loaded) return nullptr;
    auto* image = new Vireo::MemoryImage();
    image->SetBits(loaded->bits, loaded->width, loaded->height, false);
    return image;
  }
  bool Is3DAccelerated() override { return true; }
  int GetFreeSoundId() override { return mSounds->GetFreeSoundId(); }
  bool LoadSoundInto(int id, const std::string& path) override {
    const Clock::time_point start = Clock::now();
    const bool ok = mSounds->LoadSoundInto(static_cast<unsigned>(id), path);
    soundSeconds += Seconds(start);
    return ok;
  }
  bool SetSoundBaseVolume(int id, double volume) override { return mSounds->SetBaseVolume(id, volume); }
  bool SetSoundBasePan(int id, int pan) override { return mSounds->SetBasePan(id, pan); }
  void ReleaseSound(int id) override { mSounds->ReleaseSound(id); }
  Vireo::Font* CreateSysFont(const std::string&, int, bool, bool, bool, bool, bool) override { return nullptr; }
  Vireo::Font* CreateImageFont(const std::string&) override { return nullptr; }
  Vireo::Font* CreateImageFont(Vireo::Image*, const std::string&) override { return nullptr; }
  void AddFontTags(Vireo::Font*, const std::vector<std::string>&) override {}
  Vireo::Font* DuplicateFont(Vireo::Font*) override { return nullptr; }
  void DeleteFont(Vireo::Font*) override {}

  double imageSeconds = 0, soundSeconds = 0;

 private:
  Vireo::SoundManager* mSounds;
  std::map<std::string, Vireo::SharedImage> mStore;
};

// The manager with the group's file names in load order.
class Manager : public Vireo::ResourceManager {
 public:
  using ResourceManager::ResourceManager;
  std::vector<std::string> ImagePaths(const std::string& group) {
    std::vector<std::string> paths;
    for (BaseRes* res : mResGroupMap[group])
      if (res->mType == RESTYPE_IMAGE && !res->mFromProgram) paths.push_back(res->mPath);
    return paths;
  }
};

struct Split {
  double manifest = 1e9, group = 1e9, images = 1e9, sounds = 1e9;
  double archive = 1e9, decode = 1e9, companions = 1e9;
  int resources = 0;
};

// The installation kinds: packed (the archive and the files read from disk
// only), the sample folder as the build makes it (the archive beside the
// loose files, as a player starts it), and loose (no archive).
enum class Layout { Packed, Sample, Loose };

void CopyInstall(const fs::path& sample, const fs::path& folder, Layout layout) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& e : fs::recursive_directory_iterator(sample)) {
    if (!e.is_regular_file()) continue;
    const fs::path relative = fs::relative(e.path(), sample);
    if (relative == "alembra") continue;
    const bool pak = relative == "main.pak";
    const bool diskOnly = relative == "settings.ini" || (relative.parent_path() == "fonts" && relative.extension() == ".txt");
    if ((layout == Layout::Packed && !pak && !diskOnly) || (layout == Layout::Loose && pak)) continue;
    fs::create_directories((folder / relative).parent_path());
    fs::copy_file(e.path(), folder / relative);
  }
  // As an installation stands: its folders unchanged for a while.
  const auto installed = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(folder, installed);
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_directory()) fs::last_write_time(e.path(), installed);
}

void LoadOnce(Split* best, Frame* frame) {
  // Any window: the offline mixer plays nothing.
  Vireo::DSoundManager sounds(reinterpret_cast<HWND>(0x20), false, frame);
  Host host(&sounds);
  Manager manager(&host);
  Clock::time_point start = Clock::now();
  if (!manager.ParseResourcesFile("properties/resources.xml")) {
    std::fprintf(stderr, "manifest: %s\n", manager.GetErrorText().c_str());
    std::exit(1);
  }
  best->manifest = std::min(best->manifest, Seconds(start));

  start = Clock::now();
  manager.StartLoadResources("Game");
  int loaded = 0;
  while (manager.LoadNextResource()) ++loaded;
  const double group = Seconds(start);
  if (manager.HadError()) {
    std::fprintf(stderr, "load: %s\n", manager.GetErrorText().c_str());
    std::exit(1);
  }
  best->group = std::min(best->group, group);
  best->images = std::min(best->images, host.imageSeconds);
  best->sounds = std::min(best->sounds, host.soundSeconds);
  best->resources = loaded;

  // The parts alone over the group's pictures.
  const std::vector<std::string> paths = manager.ImagePaths("Game");
  start = Clock::now();
  std::vector<std::uint8_t> bytes;
  for (const std::string& path : paths)
    if (PakFileHandle* f = PakFOpen((path + ".png").c_str(), "rb")) {
      PakFSeek(f, 0, SEEK_END);
      bytes.resize(static_cast<std::size_t>(std::max(0, PakFTell(f))));
      PakFSeek(f, 0, SEEK_SET);
      PakFRead(bytes.data(), 1, bytes.size(), f);
      PakFClose(f);
    }
  best->archive = std::min(best->archive, Seconds(start));
  start = Clock::now();
  for (const std::string& path : paths) delete ImageLib::ReadPNGImage(path + ".png");
  best->decode = std::min(best->decode, Seconds(start));
  start = Clock::now();
  for (const std::string& path : paths) {
    const std::size_t sep = path.find_last_of("\\/");
    const std::size_t at = sep == std::string::npos ? 0 : sep + 1;
    delete ImageLib::LoadImageFile(path.substr(0, at) + "_" + path.substr(at), false);
    delete ImageLib::LoadImageFile(path + "_", false);
  }
  best->companions = std::min(best->companions, Seconds(start));
  manager.DeleteResources("Game");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 2;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') runs = std::max(1, std::atoi(argv[i]));
  Vireo::AudioMixer::Instance().SetOffline(true);
  const struct {
    Layout layout;
    const char* name;
  } layouts[] = {{Layout::Packed, "packed sample (archive, disk-only files)"},
                 {Layout::Sample, "sample folder (archive beside loose files)"},
                 {Layout::Loose, "loose sample (no archive)"}};
  for (const auto& l : layouts) {
    const fs::path folder = fs::temp_directory_path() / ("vireo_load_group_" + std::to_string(::getpid()));
    CopyInstall(VIREO_SAMPLE_DIR, folder, l.layout);
    fs::current_path(folder);
    GetPakInstance()->RemovePakFiles();
    if (l.layout != Layout::Loose && !GetPakInstance()->AddPakFile("main.pak")) {
      std::fprintf(stderr, "no archive in %s\n", folder.c_str());
      return 1;
    }
    Frame frame;
    // The data folder lies elsewhere, as the player's does: the installation
    // stays unchanged.
    const fs::path data = folder.string() + "_data";
    fs::create_directories(data);
    frame.appData = data.string() + "/";
    Split best;
    for (int run = 0; run < runs; ++run) LoadOnce(&best, &frame);
    GetPakInstance()->RemovePakFiles();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    fs::remove_all(data);

    std::printf("\"Game\" group, %s: %d resources, fastest of %d runs (goal for the packed one: at most 1.5 s)\n",
                l.name, best.resources, runs);
    const struct {
      const char* what;
      double seconds;
    } rows[] = {
        {"manifest (properties/resources.xml)", best.manifest},
        {"group, resource by resource", best.group},
        {"  of it: pictures (files, decoding, alpha)", best.images},
        {"  of it: sounds", best.sounds},
        {"  of it: the rest (palettes, grids, charges)", best.group - best.images - best.sounds},
        {"alone: archive reads of the pictures", best.archive},
        {"alone: PNG decoding of the pictures", best.decode},
        {"alone: missing alpha companion lookups", best.companions},
    };
    for (const auto& r : rows) std::printf("  %-46s %8.3f s\n", r.what, r.seconds);
  }
  return 0;
}
