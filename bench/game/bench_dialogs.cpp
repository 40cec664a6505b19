// A fading options dialog: each step refreshes the faded copies its
// controls show (the button face, the slider thumb, the check box) and then
// draws the dialog and its controls, set against drawing the same pictures
// straight from their sources, colourised at the same alpha. The table's
// ratio is the reference's time over ours: at least 1 / 1.5.

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/Slider.h"
#include "game/app/GameApp.h"
#include "game/dialogs/DemoDialog.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace {

// The dialog's pictures at the sample's sizes.
struct DialogPicture {
  Vireo::Image** variable;
  int width, height;
};
const DialogPicture kPictures[] = {
    {&IMAGE_DIALOG_BOX, 520, 440},
    {&IMAGE_MAIN_BTN_NORMAL_SHORT, 150, 44},
    {&IMAGE_MAIN_BTN_OVER_SHORT, 150, 44},
    {&IMAGE_MAIN_BTN_DOWN_SHORT, 150, 44},
    {&IMAGE_SLIDER_TRACK, 240, 24},
    {&IMAGE_SLIDER_THUMB, 20, 24},
    {&IMAGE_CHECKBOX, 64, 32},
};
// The places of its controls in the parameters.
const std::pair<int, Vireo::Point> kPlaces[] = {
    {54, {150, 140}}, {56, {150, 205}}, {52, {150, 248}}, {51, {150, 292}}, {55, {195, 352}}};

struct Scene {
  GameApp app;
  std::vector<std::unique_ptr<Vireo::DDImage>> pictures;
  Vireo::DDImage screen;
  DemoDialog* dialog = nullptr;

  Scene() {
    app.mOnlyAllowOneCopyToRun = false;
    for (const DialogPicture& p : kPictures) Picture(*p.variable, p.width, p.height);
    ParamTestHook& hook = GetParams().GetTestHook();
    for (const auto& [id, place] : kPlaces) hook.SetPoint(id, place);
    hook.SetFloat(63, 15.0f);
    screen.Create(1024, 768);
    dialog = new DemoDialog(L"", L"");
    GameDialog::Open(dialog, IMAGE_DIALOG_BOX);
  }
  ~Scene() {
    app.KillDialog(dialog);
    app.ProcessSafeDeleteList();
    for (const DialogPicture& p : kPictures) *p.variable = nullptr;
    pictures.clear();
    GetParams().GetTestHook().Reset();
  }
  // A picture with soft edges, as the sample's are.
  void Picture(Vireo::Image*& variable, int w, int h) {
    auto image = std::make_unique<Vireo::DDImage>();
    image->Create(w, h);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        const std::uint32_t a = edge >= 3 ? 255 : 60 * (edge + 1);
        bits[y * w + x] = a << 24 | static_cast<std::uint32_t>((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | 0x40;
      }
    image->BitsChanged();
    variable = image.get();
    pictures.push_back(std::move(image));
  }
  void Draw(Vireo::Widget* w) {
    Vireo::Graphics g(&screen);
    g.Translate(w->mX, w->mY);
    w->Draw(&g);
  }
};

void FadingDialog(benchmark::State& state, Scene& s) {
  DemoDialog* d = s.dialog;
  int alpha = 0;
  for (auto _ : state) {
    alpha = (alpha + 15) % 255;
    d->mState = GameDialog::STATE_FADING_IN;
    d->mAlpha = alpha;
    d->UpdateF(1.0f);
    d->mAlpha = alpha;
    for (Vireo::Widget* w : std::initializer_list<Vireo::Widget*>{d, d->mMusicSlider, d->mSfxSlider, d->mCursorCheckbox,
                                                                  d->mWindowedCheckbox, d->mOkButton})
      s.Draw(w);
    benchmark::DoNotOptimize(s.screen.GetBits());
  }
}

void SourcesColourised(benchmark::State& state, Scene& s) {
  DemoDialog* d = s.dialog;
  int alpha = 0;
  for (auto _ : state) {
    alpha = (alpha + 15) % 255;
    Vireo::Graphics g(&s.screen);
    g.SetColorizeImages(true);
    g.SetColor(Vireo::Color(255, 255, 255, alpha));
    g.Translate(d->mX, d->mY);
    g.DrawImageBox(Vireo::Rect(80, 40, d->mWidth - 140, d->mHeight - 60), IMAGE_DIALOG_BOX);
    for (Vireo::Slider* sl : {d->mMusicSlider, d->mSfxSlider}) {
      g.DrawImage(IMAGE_SLIDER_TRACK, sl->mX - d->mX, sl->mY - d->mY);
      g.DrawImage(IMAGE_SLIDER_THUMB, sl->mX - d->mX + 100, sl->mY - d->mY);
    }
    for (Vireo::Checkbox* b : {d->mCursorCheckbox, d->mWindowedCheckbox})
      g.DrawImage(IMAGE_CHECKBOX, b->mX - d->mX, b->mY - d->mY, Vireo::Rect(0, 0, 32, 32));
    g.DrawImage(IMAGE_MAIN_BTN_NORMAL_SHORT, d->mOkButton->mX - d->mX, d->mOkButton->mY - d->mY);
    benchmark::DoNotOptimize(s.screen.GetBits());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The scene goes before the program's end: its dialog's fonts need the
  // font library, which goes with the program's statics.
  Scene scene;
  benchmark::RegisterBenchmark("FadingOptionsDialog/vireo", [&](benchmark::State& s) { FadingDialog(s, scene); });
  benchmark::RegisterBenchmark("FadingOptionsDialog/sources_colourised",
                               [&](benchmark::State& s) { SourcesColourised(s, scene); });
  Vireo::Bench::RatioReporter reporter;
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
