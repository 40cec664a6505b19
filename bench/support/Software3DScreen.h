#pragma once
// The screen of an application on the software Direct3D device, for
// benchmarks of game frames drawn as the game draws them in 3D: a hidden
// window of SDL's video driver (the dummy one unless one is chosen), the
// application's display made on it in 3D, windowed, at the application's
// size. From then on the application owns the display: its images take
// textures on the device and Is3DAccelerated says yes. The application must
// not have been started; the screen must go before the application.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace Vireo {
class DDImage;
class VireoAppBase;
}  // namespace Vireo

namespace Vireo::Bench {

class Software3DScreen {
 public:
  Software3DScreen() = default;
  Software3DScreen(const Software3DScreen&) = delete;
  Software3DScreen& operator=(const Software3DScreen&) = delete;
  ~Software3DScreen();

  // False, with the reason in Error() (and on the error output), when the
  // display does not come up in 3D.
  bool Start(VireoAppBase* app);
  // The screen image: the device's render target (null before a good Start).
  DDImage* Screen() const;
  // Has the device finish what it was given, as the present does: the frame
  // is complete.
  void Flush() const;
  // The drawn screen as 0xAARRGGBB pixels (alpha opaque), a row of the
  // application's width each; empty when it cannot be read.
  std::vector<std::uint32_t> Pixels() const;
  const std::string& Error() const { return mError; }

 private:
  bool StartDisplay(VireoAppBase* app);

  VireoAppBase* mApp = nullptr;
  SDL_Window* mWindow = nullptr;
  std::string mError;
};

}  // namespace Vireo::Bench
