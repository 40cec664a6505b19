// The widget tree's per-frame costs: one update walk, one hit test with hover
// tracking, and one drawing pass with a few dirty widgets, over screens of
// many widgets. The reference is a plain loop calling one virtual function per
// widget, the least any walk over the same widgets can cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace {

using namespace Vireo;

struct Counter : Widget {
  int n = 0;
  void Update() override {
    Widget::Update();
    ++n;
  }
};

// 10 screens of 10 panels of 10 controls, laid out on a 1000 x 1000 grid.
struct Tree {
  WidgetManager manager{nullptr};
  std::vector<std::unique_ptr<Counter>> widgets;
  Tree() {
    manager.Resize(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000));
    for (int s = 0; s < 10; ++s) {
      Counter* screen = Make(0, s * 100, 1000, 100);
      manager.AddWidget(screen);
      for (int p = 0; p < 10; ++p) {
        Counter* panel = Make(p * 100, 0, 100, 100);
        screen->AddWidget(panel);
        for (int c = 0; c < 10; ++c) panel->AddWidget(Make(c * 10, 0, 10, 100));
      }
    }
  }
  ~Tree() { manager.RemoveAllWidgets(false, true); }
  Counter* Make(int x, int y, int w, int h) {
    widgets.push_back(std::make_unique<Counter>());
    widgets.back()->Resize(x, y, w, h);
    return widgets.back().get();
  }
};

void BM_UpdateWalk(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) benchmark::DoNotOptimize(tree.manager.UpdateFrame());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.widgets.size()));
}
BENCHMARK(BM_UpdateWalk);

void BM_VirtualLoopReference(benchmark::State& state) {
  Tree tree;
  std::vector<Widget*> flat;
  for (auto& w : tree.widgets) flat.push_back(w.get());
  for (auto _ : state) {
    for (Widget* w : flat) w->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flat.size()));
}
BENCHMARK(BM_VirtualLoopReference);

void BM_MouseMove(benchmark::State& state) {
  Tree tree;
  int i = 0;
  for (auto _ : state) {
    i = (i + 37) % 1000;
    tree.manager.MouseMove(i, (i * 7) % 1000);
  }
}
BENCHMARK(BM_MouseMove);

void BM_DrawScreenTwoDirty(benchmark::State& state) {
  Tree tree;
  MemoryImage screen;
  screen.Create(1000, 1000);
  tree.manager.mScreenImage = &screen;
  tree.manager.DrawScreen();
  for (auto _ : state) {
    tree.widgets[5]->MarkDirty();
    tree.widgets[500]->MarkDirty();
    benchmark::DoNotOptimize(tree.manager.DrawScreen());
  }
}
BENCHMARK(BM_DrawScreenTwoDirty);

}  // namespace
