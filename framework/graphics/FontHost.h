#pragma once
// What the fonts need of the application: its main window (system fonts
// measure through the window's device context), loading and copying glyph
// images, the image set new glyph images join, and the popup that shows font
// descriptor errors. The application object implements it and sets itself as
// the default; tests use small fakes.

#include <string>

#include "platform/win32/WinTypes.h"

namespace Vireo {

class Image;
class ImageRegistry;
class MemoryImage;

class FontHost {
 public:
  virtual ~FontHost() = default;

  virtual HWND GetMainWindow() { return nullptr; }
  // A new image of the file, owned by the caller; null when it cannot be loaded.
  virtual MemoryImage* GetImage(const std::string& path, bool commitBits) { return nullptr; }
  // A new copy of an image the fonts built, owned by the caller.
  virtual Image* CopyImage(Image* image);
  virtual ImageRegistry* GetImageRegistry();
  // Shows a message to the user (the application's narrow popup).
  virtual void Popup(const std::string& text) {}

  // The application fonts use when none is given.
  static FontHost* GetDefault() { return sDefault; }
  static void SetDefault(FontHost* host) { sDefault = host; }

 private:
  static inline FontHost* sDefault = nullptr;
};

}  // namespace Vireo
