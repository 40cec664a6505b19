#pragma once
// The on-screen statistics of the debug keys: the frame rate, the mouse
// position and the time left in a replayed demo, each rendered into a small
// image that the draw step places in the bottom-right corner of the screen.

#include <string>

namespace Vireo {

class DDImage;
class VireoAppBase;

void DrawFPS();
void DrawMouseCoords(int x, int y);
void DrawDemoTime();
// The overlay updates of the draw step (before it decides whether to
// draw) and their placement on the screen (after the widgets drew).
void UpdateStatisticsOverlays(VireoAppBase* app);
void PlaceStatisticsOverlays(VireoAppBase* app);
// The application object's destructor frees both images.
void DeleteStatisticsOverlays();
// The reset request of F3: the next refresh shows 0.
void RestartFrameRate();

// Frames per second rounded to nearest: frames x 1000 / elapsed + 0.5.
int FrameRateOf(int frames, double elapsedMs);
// The time still to run as hh:mm:ss.
std::wstring DemoTimeText(int updatesLeft, int frameTime);

// Read by tests: the statistics and demo images, and the frame rate shown.
DDImage* GetStatisticsImage();
DDImage* GetDemoTimeImage();
int GetShownFrameRate();

}  // namespace Vireo
