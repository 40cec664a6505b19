// Resource loading with alpha companions and alpha grids: the input gives a
// picture, its "_" companion, an alpha image and an alpha grid (TGA files),
// and a record's columns, rows and attributes; the manifest group loads or
// fails with a message, never reading outside an image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceHost.h"
#include "framework/resources/ResourceManager.h"

namespace {

Vireo::MemoryImage* ToMemoryImage(ImageLib::Image* img) {
  if (!img) return nullptr;
  auto* m = new Vireo::MemoryImage();
  m->SetBits(img->bits, img->width, img->height, false);
  delete img;
  return m;
}

// Images only: the shared store keeps each picture once, as the
// application's does.
class ImageHost : public Vireo::ResourceHost {
 public:
  ~ImageHost() override {
    for (auto& image : mImages) delete image->mImage;
  }
  void GetSharedImage(Vireo::SharedImageHandle& handle, const std::string& path, const std::string&,
                      bool* created) override {
    auto image = std::make_unique<Vireo::SharedImage>();
    image->mImage = ToMemoryImage(ImageLib::LoadImageFile(path, true));
    if (created) *created = true;
    if (!image->mImage) {
      handle.Release();
      return;
    }
    handle = image.get();
    mImages.push_back(std::move(image));
  }
  Vireo::MemoryImage* GetImage(const std::string& path, bool) override {
    return ToMemoryImage(ImageLib::LoadImageFile(path, true));
  }
  bool Is3DAccelerated() override { return false; }
  int GetFreeSoundId() override { return -1; }
  bool LoadSoundInto(int, const std::string&) override { return false; }
  bool SetSoundBaseVolume(int, double) override { return false; }
  bool SetSoundBasePan(int, int) override { return false; }
  void ReleaseSound(int) override {}
  Vireo::Font* CreateSysFont(const std::string&, int, bool, bool, bool, bool, bool) override { return nullptr; }
  Vireo::Font* CreateImageFont(const std::string&) override { return nullptr; }
  Vireo::Font* CreateImageFont(Vireo::Image*, const std::string&) override { return nullptr; }
  void AddFontTags(Vireo::Font*, const std::vector<std::string>&) override {}
  Vireo::Font* DuplicateFont(Vireo::Font*) override { return nullptr; }
  void DeleteFont(Vireo::Font*) override {}

 private:
  std::vector<std::unique_ptr<Vireo::SharedImage>> mImages;
};

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = "/tmp/vireo_fuzz_" + std::to_string(getpid()) + "_alpha";
  static const bool entered = (std::filesystem::create_directories(folder), chdir(folder.c_str()) == 0);
  if (!entered || size < 12) return 0;
  // Byte 0: which attributes; 1 and 2: columns and rows; 3 to 10: the sizes
  // of the four files (16 bits each); then the files back to back.
  const int choice = data[0];
  const int cols = data[1] % 9, rows = data[2] % 9;
  std::size_t at = 11;
  const char* names[] = {"i/pic.tga", "i/_pic.tga", "i/alpha.tga", "i/cel.tga"};
  std::filesystem::remove_all("i");
  std::filesystem::create_directories("i");
  for (int i = 0; i < 4; ++i) {
    const std::size_t length = std::min<std::size_t>(data[3 + 2 * i] | data[4 + 2 * i] << 8, size - at);
    if (length > 0) Write(names[i], data + at, length);
    at += length;
  }
  std::string record = "<Image id=\"A\" path=\"pic\"";
  if (choice & 1) record += " alphaimage=\"alpha\"";
  if (choice & 2) record += " alphagrid=\"cel\"";
  if (choice & 4) record += " cols=\"" + std::to_string(cols) + "\"";
  if (choice & 8) record += " rows=\"" + std::to_string(rows) + "\"";
  if (choice & 16) record += " nopal";
  record += "/>";
  const std::string manifest =
      "<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"i\"/>" + record + "</Resources></ResourceManifest>";
  Write("m.xml", reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size());
  ImageHost host;
  Vireo::ResourceManager manager(&host);
  if (manager.ParseResourcesFile("m.xml")) manager.LoadResources("G");
  return 0;
}
