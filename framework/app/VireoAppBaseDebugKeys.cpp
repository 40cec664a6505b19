// The debug keys: statistics overlays, video statistics, the 3D switch, the
// profiler, single-stepping and slow motion, screenshots and the image dump,
// and the re-read of live constants.

#include <map>

#include "framework/app/ImageMemory.h"
#include "framework/app/ModValues.h"
#include "framework/app/StatisticsOverlays.h"
#include "framework/app/VireoAppBase.h"
#include "framework/audio/SoundManager.h"
#include "framework/base/FormatString.h"
#include "framework/base/SectionProfiler.h"
#include "framework/base/StringHelpers.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/PlaySound.h"
#include "platform/win32/VirtualKeys.h"

namespace Vireo {

namespace {

// Acts on the debug keys and builds the video memory report. DebugKeyDown reads the modifiers from
// the widget manager's key table, runs the key's action and returns true or false to its caller.
// F8 without Shift leads to ShowVideoStats, which asks the display for its memory, adds up the
// image set under the image lock and shows the text through MsgBox.
std::string Commas(std::int64_t value) { return ToString(CommaSeparate(static_cast<int>(value))); }

}  // namespace

bool VireoAppBase::DebugKeyDown(int key) {
  // Without a widget manager all three modifiers read as up: 'R' does nothing and the function
  // keys take their plain action.
  const bool* down = mWidgetManager != nullptr ? mWidgetManager->mKeyDown : nullptr;
  const bool shift = down != nullptr && down[VK_SHIFT];
  const bool ctrl = down != nullptr && down[VK_CONTROL];
  const bool alt = down != nullptr && down[VK_MENU];
  switch (key) {
    case 'R':
      if (!alt) return false;
      // A false result clears the held-key table, so Alt must be seen going down again before the
      // next re-read.
      if (ReparseModValues())
        PlaySoundA("c:\\windows\\media\\Windows XP Menu Command.wav", nullptr, SND_ASYNC);
      else if (mWidgetManager != nullptr)
        for (int i = 0; i < 255 && i < WidgetManager::kKeyCount; ++i) mWidgetManager->mKeyDown[i] = false;
      return false;
    case VK_F2:
      if (!SectionProfiler::IsProfiling()) {
        ResetTimingReference(false);
        SectionProfiler::StartProfiling(false);
      } else {
        // Profiling stops before the box opens, so the time the report stays on screen is not
        // measured.
        SectionProfiler::StopProfiling();
        MsgBox(SectionProfiler::GetReport(), std::string("Perf Results"), 0);
        ResetTimingReference(false);
      }
      return false;
    case VK_F3:
      if (shift) {
        mShowFPS = true;
        // Shift+F3 forces the overlay on and steps the mode 0, 1, 0; plain F3 changes only the
        // visibility and keeps the mode.
        if (++mShowFPSMode >= 2) mShowFPSMode = 0;
      } else {
        mShowFPS = !mShowFPS;
      }
      if (mWidgetManager != nullptr) mWidgetManager->MarkAllDirty();
      if (mShowFPS) RestartFrameRate();
      return false;
    case VK_F8:
      if (shift) {
        Set3DAcceleration(!Is3DAccelerated(), true);
        // The state is asked for again because Set3DAcceleration falls back to 2D when the 3D
        // display fails to start.
        MsgBox(FormatString("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), std::string("Mode Switch"), 0);
      } else {
        ShowVideoStats();
      }
      return true;
    case VK_F10:
      if (ctrl) {
        // 0.25 is exact in binary, so the comparison holds. A multiplier of 2.0 goes to 0.25 and
        // then to 1.0; the earlier value is not restored.
        mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
      } else if (shift) {
        mStepMode = StepMode::Off;
        ResetTimingReference(false);
      } else {
        mStepMode = StepMode::StepOnce;
      }
      return true;
    case VK_F11:
      if (shift)
        DumpImages();
      else
        TakeScreenshot();
      return true;
    default: return false;
  }
}

void VireoAppBase::ShowVideoStats() {
  // Both stay zero without a display interface, and the report then shows 0/0 KB.
  DWORD total = 0, free = 0;
  if (mDDInterface != nullptr && mDDInterface->mDD7 != nullptr) {
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    mDDInterface->mDD7->GetAvailableVidMem(&caps, &total, &free);
  }
  struct Figures {
    int count = 0;
    std::int64_t bytes = 0;
  };
  std::map<int, Figures> byFormat;
  std::int64_t textureBytes = 0;
  int images = 0;
  {
    // The loading thread adds images while this walks them.
    AutoCriticalSection lock(ImageLock());
    // Counts images without a texture too, so it can exceed the sum of the counts by format.
    images = static_cast<int>(mMemoryImageSet.size());
    for (MemoryImage* image : mMemoryImageSet) {
      const ImageMemory memory = ImageMemoryOf(image);
      if (!memory.hasTexture) continue;
      textureBytes += memory.texture;
      ++byFormat[memory.textureFormat].count;
      byFormat[memory.textureFormat].bytes += memory.texture;
    }
  }
  // The image lock is released by now, so the loading thread is not held up while the box is open.
  std::string text = FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", Is3DAccelerated() ? "On" : "Off",
                                  Is3DAccelerationRecommended() ? "Recommended"
                                  : Is3DAccelerationSupported() ? "Supported"
                                                                : "Unsupported");
  text += FormatString("Num Images: %d\r\n", images);
  text += FormatString("Num Sounds: %d\r\n", mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0);
  // With 64 MB in total and 16 MB free, the used part is 50331648 / 1024 = 49152 KB.
  text +=
      FormatString("Video Memory: %s/%s KB\r\n", Commas((total - free) / 1024).c_str(), Commas(total / 1024).c_str());
  text += FormatString("Texture Memory: %s KB\r\n", Commas(textureBytes / 1024).c_str());
  const std::pair<int, const char*> formats[] = {{1, "A8R8G8B8"}, {2, "A4R4G4B4"}, {4, "R5G6B5"}, {8, "Palette8"}};
  // Indexing the map adds a zero entry for a format that no image uses, which prints as 0 images
  // and 0 KB.
  for (auto [code, name] : formats)
    text += FormatString("%s: %d - %s KB\r\n", name, byFormat[code].count, Commas(byFormat[code].bytes / 1024).c_str());
  MsgBox(text, std::string("Video Stats"), 0);
}

}  // namespace Vireo
