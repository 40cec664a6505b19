/*
 * Draws small text overlays for frame rate, mouse position and remaining demo time, and places
 * them at the screen's lower right. UpdateStatisticsOverlays refreshes the text in off-screen
 * images and PlaceStatisticsOverlays copies those to the screen image, so an update has to come
 * first for anything to show. Frame rate and mouse position share one image, as the mode shows one
 * at a time. Images and fonts are made on first use and live until DeleteStatisticsOverlays.
 */
#include "framework/app/StatisticsOverlays.h"

#include <memory>

#include "framework/app/VireoAppBase.h"
#include "framework/base/FormatString.h"
#include "framework/base/PrecisionTimer.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SysFont.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/Time.h"

namespace Vireo {

namespace {

int gFrameCounter = 0;
int gFrameRate = 0;
// Makes the next DrawFPS repaint at once with a rate of 0, without waiting for a full second.
bool gResetRequested = false;
DDImage* gStatisticsImage = nullptr;
DDImage* gDemoImage = nullptr;
DWORD gDemoRefreshTick = 0;
// Each overlay's font, made on its first call with the application and freed
// with the overlay images when the application goes (a font must not
// outlive the application it was made with).
std::unique_ptr<SysFont> gFpsFont, gMouseFont, gDemoFont;

SysFont* OverlayFont(std::unique_ptr<SysFont>& font) {
  if (!font) font = std::make_unique<SysFont>(gAppBase, "Tahoma", 8, 0, false, false, false);
  return font.get();
}

// The overlay's image, made when missing; null without a display.
DDImage* OverlayImage(DDImage*& image, Font* font) {
  // Without a display the pointer stays null, Render then does nothing, and the next call tries
  // again.
  if (image != nullptr || gAppBase == nullptr || gAppBase->mDDInterface == nullptr) return image;
  image = new DDImage(gAppBase->mDDInterface);
  image->Create(50, font->GetHeight() + 4);
  image->SetImageMode(false, false);
  image->SetNativeBltFlag(true);
  image->mPurgeRequested = false;
  image->mWantDDSurface = true;
  image->PurgeBits();
  return image;
}

void Render(DDImage* image, Font* font, const std::wstring& text) {
  if (image == nullptr) return;
  Graphics g(image);
  g.SetFont(font);
  g.SetColor(Color(0));
  g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
  g.SetColor(Color(0xFFFFFF));
  g.DrawString(text, 2, font->GetAscent());
  ++image->mChangeCount;
}

}  // namespace

// Rounds to the nearest whole rate: 30 frames in 1001 ms give 29.97, plus 0.5 and cut, 30. The
// time must not be zero; DrawFPS passes at least 1000 ms.
int FrameRateOf(int frames, double elapsedMs) { return static_cast<int>(frames * 1000.0 / elapsedMs + 0.5); }

// 372500 updates of 10 ms are 3725 seconds, shown as 01:02:05; a part of a second is dropped.
std::wstring DemoTimeText(int updatesLeft, int frameTime) {
  const int seconds = updatesLeft * frameTime / 1000;
  return FormatWString(L"%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void RestartFrameRate() {
  gFrameRateTimer.Start();
  gFrameCounter = 0;
  gFrameRate = 0;
  gResetRequested = true;
}

// Each call counts as one frame, so it must run once per frame drawn. The text is repainted only
// when a second has passed or a restart was requested.
void DrawFPS() {
  std::unique_ptr<SysFont>& font = gFpsFont;
  ++gFrameCounter;
  DDImage* image = OverlayImage(gStatisticsImage, OverlayFont(font));
  const double elapsed = gFrameRateTimer.GetDuration();
  if (elapsed < 1000.0 && !gResetRequested) return;
  gFrameRateTimer.Stop();
  // After a restart the time measured may be close to zero, so no rate is worked out from it.
  if (gResetRequested) {
    gResetRequested = false;
    gFrameRate = 0;
  } else {
    gFrameRate = FrameRateOf(gFrameCounter, elapsed);
  }
  gFrameRateTimer.Start();
  gFrameCounter = 0;
  Render(image, font.get(), FormatWString(L"FPS: %d", gFrameRate));
}

void DrawMouseCoords(int x, int y) {
  std::unique_ptr<SysFont>& font = gMouseFont;
  DDImage* image = OverlayImage(gStatisticsImage, OverlayFont(font));
  Render(image, font.get(), FormatWString(L"%d,%d", x, y));
}

void DrawDemoTime() {
  std::unique_ptr<SysFont>& font = gDemoFont;
  DDImage* image = OverlayImage(gDemoImage, OverlayFont(font));
  const DWORD now = ::GetTickCount();
  // The wait shrinks as playback speeds up: a multiplier of 4 refreshes the text every 250 ms,
  // about once per second of demo time.
  if (static_cast<double>(now - gDemoRefreshTick) < 1000.0 / gAppBase->mUpdateMultiplier) return;
  gDemoRefreshTick = now;
  const int left = gAppBase->mDemo.GetTotalUpdates() - gAppBase->mUpdateCount;
  Render(image, font.get(), DemoTimeText(left, gAppBase->mFrameTime));
}

void UpdateStatisticsOverlays(VireoAppBase* app) {
  if (!app->mShowFPS) return;
  if (app->mShowFPSMode == 0)
    DrawFPS();
  else if (app->mShowFPSMode == 1 && app->mWidgetManager != nullptr)
    DrawMouseCoords(app->mWidgetManager->mLastMouseX, app->mWidgetManager->mLastMouseY);
  if (app->mPlayingDemoBuffer) DrawDemoTime();
}

void PlaceStatisticsOverlays(VireoAppBase* app) {
  // The demo time also needs the statistics image, because it is stacked on top of that image's
  // height.
  if (!app->mShowFPS || app->mDDInterface == nullptr || gStatisticsImage == nullptr) return;
  Graphics g(app->mDDInterface->GetScreenImage());
  const int statsHeight = gStatisticsImage->GetHeight();
  // Both keep 10 pixels from the right edge. At a height of 600 with images 17 high, this one
  // starts at 573 and the demo time at 551, leaving 5 pixels between them.
  g.DrawImage(gStatisticsImage, app->mWidth - gStatisticsImage->GetWidth() - 10, app->mHeight - statsHeight - 10);
  if (app->mPlayingDemoBuffer && gDemoImage != nullptr)
    g.DrawImage(gDemoImage, app->mWidth - gDemoImage->GetWidth() - 10,
                app->mHeight - statsHeight - gDemoImage->GetHeight() - 15);
}

// Must run while the application still exists, because the fonts were made with it. The pointers
// are cleared, so a later draw makes new images and fonts.
void DeleteStatisticsOverlays() {
  delete gStatisticsImage;
  gStatisticsImage = nullptr;
  delete gDemoImage;
  gDemoImage = nullptr;
  gFpsFont.reset();
  gMouseFont.reset();
  gDemoFont.reset();
}

// Null until an overlay has been drawn with a display present, and again after
// DeleteStatisticsOverlays, which remains the owner's way to free it.
DDImage* GetStatisticsImage() { return gStatisticsImage; }
DDImage* GetDemoTimeImage() { return gDemoImage; }
int GetShownFrameRate() { return gFrameRate; }

}  // namespace Vireo
