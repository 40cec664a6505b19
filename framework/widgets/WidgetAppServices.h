#pragma once
// Everything the widget toolkit asks of the application frame. The frame's
// application object implements it and registers itself as the current
// application (dialogs made before they enter a manager find it there);
// tests use a small fake.

#include <string>

#include "platform/ddraw/DDraw.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class DialogListener;
class Font;
class Image;
class MemoryImage;
class WidgetContainer;

class WidgetAppServices {
 public:
  virtual ~WidgetAppServices() = default;

  // Cursor numbers: 0 arrow, 1 hand, 2 dragging, 3 text.
  virtual void SetCursor(int cursorNum) = 0;
  // A new system font owned by the caller (face, point size, character set,
  // bold, italic, underline).
  virtual Font* CreateSysFont(const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                              bool underline) = 0;
  // The listener that dialogs report their buttons to; may be null.
  virtual DialogListener* GetDialogListener() = 0;
  // One step of the message pump with its updates and drawing; false once the
  // application is shutting down.
  virtual bool PumpStep(bool* updated) = 0;
  // Removes the dialog of that id from the manager and queues it for deletion.
  virtual void KillDialog(int id) = 0;
  virtual bool Is3DAccelerated() = 0;
  // The screen lock around the drawing pass, for screens that are display
  // surfaces; false when the image is not one or cannot be locked.
  virtual bool LockScreenImage(Image* screen) { return false; }
  virtual void UnlockScreenImage(Image* screen) {}

  // The application's clipboard as narrow text; while a demo runs the frame
  // records what was read and replays it, and copies are dropped.
  virtual void CopyToClipboard(const std::string& text) {}
  virtual std::string GetClipboard() { return std::string(); }
  // Edit fields accept typed characters above 127.
  virtual bool AllowWideChars() { return true; }
  // The system is a Tablet PC: edit fields drive the system caret.
  virtual bool IsTabletPC() { return false; }
  virtual HWND GetMainWindow() { return nullptr; }
  // The application's width and height.
  virtual int GetAppWidth() { return 0; }
  virtual int GetAppHeight() { return 0; }
  // The main window is active and not minimised.
  virtual bool HasFocus() { return true; }
  // A platform cursor shown instead of the numbered one; null: none.
  virtual void SetOverrideCursor(HCURSOR cursor) {}
  // A new image of the display's kind, with a DirectDraw surface behind
  // it, owned by the caller; null without a display.
  virtual MemoryImage* CreateSurfaceImage(int width, int height) { return nullptr; }
  // The surface of such an image, made when it has none yet; null when it
  // cannot be made.
  virtual IDirectDrawSurface* GetImageSurface(MemoryImage* image) { return nullptr; }
  // The surface was drawn into directly: the image's other copies are
  // dropped, so that they are read back from it.
  virtual void ImageSurfaceChanged(MemoryImage* image) {}
};

// The application object, or null while none exists.
WidgetAppServices* GetWidgetAppServices();
void SetWidgetAppServices(WidgetAppServices* app);
// The application of the widget's manager, else the current one.
WidgetAppServices* GetWidgetAppServices(WidgetContainer* widget);

}  // namespace Vireo
