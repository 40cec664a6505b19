#pragma once
// What a software image needs of the application it belongs to: the set of
// live images (so a display change reaches all of them), the display's pixel
// format and its textures. The application object implements it; an image
// made without one simply registers nowhere.

namespace Vireo {

class MemoryImage;
struct NativeDisplay;

class ImageRegistry {
 public:
  virtual ~ImageRegistry() = default;

  virtual void AddMemoryImage(MemoryImage* image) = 0;
  // Also drops the image's texture data.
  virtual void RemoveMemoryImage(MemoryImage* image) = 0;
  virtual void RemoveImageTextureData(MemoryImage* image) = 0;
  virtual bool Is3DAccelerated() = 0;
  // The display's pixel format, or null before there is a display.
  virtual NativeDisplay* GetNativeDisplay() = 0;
  // Reads the image's pixels back from its textures into its pixel array;
  // false when they are missing or out of date.
  virtual bool RecoverBits(MemoryImage* image) = 0;

  // The registry new images join when none is given (the application sets
  // itself here when it starts).
  static ImageRegistry* GetDefault() { return sDefault; }
  static void SetDefault(ImageRegistry* registry) { sDefault = registry; }

 private:
  static inline ImageRegistry* sDefault = nullptr;
};

}  // namespace Vireo
