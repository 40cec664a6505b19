#pragma once
// What the benchmarks of a game frame on the software Direct3D device share:
// the application at the game's size with its display on the device, the
// pictures the frame draws, the sample's parameters, and each frame of the
// scene captured once as draw calls that SDL2's software renderer replays.
// A benchmark program derives its scene from GameFrameScene, sets up the
// game's state, captures its frames and steps, and hands the scene to
// RunScene, which times each frame against its replay, interleaved in one
// run:
//
//   struct Scene : Vireo::Bench::GameFrameScene {
//     Scene() {
//       if (!Started()) return;
//       ...  // the pictures, the parameters, the screen at its moment
//       Capture("MapFrame3D", [this](Vireo::Image* target) { Frame(target); });
//       AddSteps("MapFrameUpdates/only", [this] { Step(); });
//     }
//   };
//   int main(int argc, char** argv) {
//     Scene scene;
//     return Vireo::Bench::RunScene(argc, argv, scene);
//   }

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "bench/support/DrawCallReplay.h"
#include "bench/support/Software3DScreen.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/GameApp.h"

namespace Vireo::Bench {

// The sample installation (built) and its readable sources.
inline const std::filesystem::path kSampleDir = VIREO_SAMPLE_DIR;
inline const std::filesystem::path kSampleSources = VIREO_SAMPLE_SOURCES;

// A frame of ours and its draw calls, replayed by SDL.
struct CapturedFrame {
  std::string name;                  // the cases "<name>/vireo" and "<name>/sdl_replay"
  std::function<void(Image*)> draw;  // one frame onto the target, finished as the present finishes it
  std::function<void()> rewind;      // back to the captured moment (none: every frame is it)
  std::unique_ptr<DrawCallRecorder> recorder;
  std::unique_ptr<DrawCallReplay> replay;
  bool ready = false;
  bool moved = false;  // steps were timed since the frame was last timed
};

// Update steps timed alone, to set against the frames.
struct StepCase {
  std::string name;            // the whole case name
  std::function<void()> step;  // one step
  int restartEvery = 0;        // steps after which restart runs, untimed (0: never)
  std::function<void()> restart;
};

class GameFrameScene {
 public:
  static constexpr int kWidth = 1024, kHeight = 768;

  // The application at 1024 x 768, another copy allowed, its display on the
  // device; Started() says whether the display came up (the device says why).
  GameFrameScene();
  virtual ~GameFrameScene();
  GameFrameScene(const GameFrameScene&) = delete;
  GameFrameScene& operator=(const GameFrameScene&) = delete;

  bool Started() const { return screen != nullptr; }

  // The sample's parameters (sources/meta.txt, written as the game reads
  // it) loaded into the game's; false, with the reason on the error output,
  // when they cannot be read, parsed or loaded.
  static bool LoadSampleParams();
  // The sample's built parameter file (properties/META) loaded as it is.
  static bool LoadSampleMeta();

  // The picture kept for the scene's life, in the variable when given.
  MemoryImage* Keep(std::unique_ptr<MemoryImage> picture, Image** variable = nullptr);
  // A picture made for the benchmark at the sample's size, with rows x cols
  // cels: a gradient (red (x * 3), green (y * 5), the blue given), each cel
  // opaque, an ellipse on a transparent ground as the sample's shaped
  // placeholders are, or an arch (a half disc on a rectangle, as the gate's
  // doors), its ground the gradient under no alpha or transparent black (a
  // filter reaching into the ground mixes its colour in); kept, and in the
  // variable when given.
  enum class Shape { Opaque, Ellipse, Arch };
  struct PictureSpec {
    int width, height;
    Shape shape = Shape::Opaque;
    int rows = 1, cols = 1;
    std::uint32_t blue = 0x90;
    bool blackGround = false;
  };
  MemoryImage* Picture(const PictureSpec& spec, Image** variable = nullptr);
  // The sample's picture of every image resource whose name wanted accepts,
  // in the resource's variable: "images/" and its name without "IMAGE_", in
  // small letters, palettised as the game loads it unless said otherwise,
  // in the cel grid cels gives (one cel when it is empty).
  struct CelGrid {
    int rows = 1, cols = 1;
  };
  void LoadSamplePictures(const std::function<bool(const std::string& name)>& wanted, bool palettise = true,
                          const std::function<CelGrid(const std::string& name)>& cels = {});

  // draw(g) with a 3D graphics on the target, then the device made to
  // finish it, as the present does.
  template <class DrawFn>
  void Draw3D(Image* target, DrawFn&& draw) {
    {
      Graphics g(target);
      g.mIs3D = true;
      draw(&g);
    }
    device.Flush();
  }

  // The frame drawn once through a recorder onto the screen and its replay
  // made; the screen holds the captured frame then, and the likeness of the
  // replay's picture to it is printed. rewind, when given, brings the scene
  // back to the captured moment before the frame is timed after steps
  // moved it.
  void Capture(std::string name, std::function<void(Image*)> draw, std::function<void()> rewind = {});
  void AddSteps(std::string name, std::function<void()> step, int restartEvery = 0, std::function<void()> restart = {});

  // Every picture kept, in the order kept.
  const std::vector<std::unique_ptr<MemoryImage>>& Pictures() const { return mPictures; }

  GameApp app;  // owns the display: its pictures take textures on the device
  Software3DScreen device;
  Image* screen = nullptr;
  std::vector<CapturedFrame> frames;
  std::vector<StepCase> steps;

 private:
  std::vector<std::unique_ptr<MemoryImage>> mPictures;
};

// "692 frames/s": the figure of a frame in the ratio table.
std::string FramesPerSecond(const std::string& caseName, const Measure& ours);

// Registers the scene's frames (ours against the replay) and steps, and runs
// them with any registered before, fastest of five, interleaved; the table
// gives our frames per second (other cases' times).
// VIREO_REPLAY_PNG=<prefix> first writes each frame, ours and the replay's,
// as "<prefix><name>-ours.png" and "<prefix><name>-sdl.png" for a reader to
// compare.
int RunScene(int argc, char** argv, GameFrameScene& scene);

}  // namespace Vireo::Bench
