#pragma once
// What the resource manager needs of the application: the shared-image
// store, image loading, the display's 3-D state, the sound manager and the
// font kinds. The application implements it; tests use small fakes. Each
// font kind is built behind one call, so the manager does not depend on the
// font classes themselves.

#include <string>
#include <vector>

#include "framework/graphics/SharedImageHandle.h"

namespace Vireo {

class Font;
class Image;
class MemoryImage;

class ResourceHost {
 public:
  virtual ~ResourceHost() = default;

  // The image kept under the upper-cased path and variant, loaded on the
  // first request (a path beginning with "!" gives an empty image); created
  // tells whether this request made it. The handle holds no image when the
  // file cannot be loaded.
  virtual void GetSharedImage(SharedImageHandle& handle, const std::string& path, const std::string& variant,
                              bool* created) = 0;
  // Takes back an image the handle's request has just made (its alpha merge
  // failed): the handle lets go, and an image nobody else holds leaves the
  // store, so the next request loads the file and merges again.
  virtual void DiscardSharedImage(SharedImageHandle& handle, const std::string& /*path*/,
                                  const std::string& /*variant*/) {
    handle.Release();
  }
  // A new image of the file (alpha companions merged), owned by the caller;
  // null when it cannot be loaded.
  virtual MemoryImage* GetImage(const std::string& path, bool commitBits) = 0;
  virtual bool Is3DAccelerated() = 0;
  // Surface images: whether the image has its display surface yet, and
  // keeping an image on its surface (its pixels then live there only).
  virtual bool ImageHasSurface(Image* image) { return false; }
  virtual void KeepImageOnSurface(Image* image) {}

  // The sound manager.
  virtual int GetFreeSoundId() = 0;
  virtual bool LoadSoundInto(int id, const std::string& path) = 0;
  virtual bool SetSoundBaseVolume(int id, double volume) = 0;
  virtual bool SetSoundBasePan(int id, int pan) = 0;
  virtual void ReleaseSound(int id) = 0;

  // Fonts. The image-font calls return null when the font's data did not
  // load; AddFontTags adds each tag to a bitmap font and prepares its layers
  // (system fonts have no tags and ignore it).
  virtual Font* CreateSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                              bool shadow, bool simulatedBold) = 0;
  virtual Font* CreateImageFont(const std::string& descriptorPath) = 0;
  virtual Font* CreateImageFont(Image* fontImage, const std::string& widthFilePath) = 0;
  virtual void AddFontTags(Font* font, const std::vector<std::string>& tags) = 0;
  virtual Font* DuplicateFont(Font* font) = 0;
  virtual void DeleteFont(Font* font) = 0;
  // Windows 95, 98 and ME draw bold system fonts by drawing twice.
  virtual bool IsWin9x() { return false; }
};

}  // namespace Vireo
