// The widget tree's per-frame costs over screens of 100, 1,000 and 10,000
// widgets: one update walk, one hit test with hover tracking, a drawing pass
// in which every widget fills its rectangle, and one with two dirty widgets.
// The references are the least any walk over the same widgets can cost: a
// plain loop calling one virtual function per widget (Update, or Draw with
// the widget's own translation), and a plain loop testing every widget's
// screen rectangle, topmost first. At the end a table gives each reference's
// time over ours (above 1: ours is faster), and how the hit test grows from
// 1,000 to 10,000 widgets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace {

using namespace Vireo;

struct Counter : Widget {
  int n = 0;
  Color colour{40, 80, 120};
  void Update() override {
    Widget::Update();
    ++n;
  }
  void Draw(Graphics* g) override {
    g->SetColor(colour);
    g->FillRect(0, 0, mWidth, mHeight);
  }
};

// 10 screens of 10 panels on a 1000 x 1000 grid, each panel holding a grid
// of count / 100 - 1 controls: about `count` widgets in all.
struct Tree {
  WidgetManager manager{nullptr};
  std::vector<std::unique_ptr<Counter>> widgets;
  // Every widget with its screen position, in drawing order.
  struct Placed {
    Widget* widget;
    int x, y;
  };
  std::vector<Placed> placed;

  explicit Tree(int count) {
    manager.Resize(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000));
    const int controls = count / 100 - 1;
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(controls))));
    const int cell = 100 / columns;
    for (int s = 0; s < 10; ++s) {
      Counter* screen = Make(0, s * 100, 1000, 100, 0, 0);
      manager.AddWidget(screen);
      for (int p = 0; p < 10; ++p) {
        Counter* panel = Make(p * 100, 0, 100, 100, 0, s * 100);
        screen->AddWidget(panel);
        for (int c = 0; c < controls; ++c)
          panel->AddWidget(Make(c % columns * cell, c / columns * cell, cell, cell, p * 100, s * 100));
      }
    }
  }
  ~Tree() { manager.RemoveAllWidgets(false, true); }
  Counter* Make(int x, int y, int w, int h, int parentX, int parentY) {
    widgets.push_back(std::make_unique<Counter>());
    widgets.back()->Resize(x, y, w, h);
    placed.push_back({widgets.back().get(), parentX + x, parentY + y});
    return widgets.back().get();
  }
  std::int64_t Size() const { return static_cast<std::int64_t>(widgets.size()); }
};

// Mouse positions spread over the screen.
struct Walk {
  int i = 0;
  void Next(int* x, int* y) {
    i = (i + 37) % 1000;
    *x = i;
    *y = (i * 7) % 1000;
  }
};

void UpdateWalk(benchmark::State& state, int count) {
  Tree tree(count);
  for (auto _ : state) benchmark::DoNotOptimize(tree.manager.UpdateFrame());
  state.SetItemsProcessed(state.iterations() * tree.Size());
}

void UpdateLoop(benchmark::State& state, int count) {
  Tree tree(count);
  for (auto _ : state) {
    for (const auto& p : tree.placed) p.widget->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tree.Size());
}

void MouseMove(benchmark::State& state, int count) {
  Tree tree(count);
  Walk walk;
  for (auto _ : state) {
    int x, y;
    walk.Next(&x, &y);
    tree.manager.MouseMove(x, y);
  }
  state.SetItemsProcessed(state.iterations() * tree.Size());
}

void HitLoop(benchmark::State& state, int count) {
  Tree tree(count);
  Walk walk;
  for (auto _ : state) {
    int x, y;
    walk.Next(&x, &y);
    Widget* hit = nullptr;
    for (auto it = tree.placed.rbegin(); it != tree.placed.rend(); ++it) {
      const Widget* w = it->widget;
      if (x >= it->x && x < it->x + w->mWidth && y >= it->y && y < it->y + w->mHeight) {
        hit = it->widget;
        break;
      }
    }
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations() * tree.Size());
}

struct Canvas {
  MemoryImage image{nullptr};
  Canvas() { image.Create(1000, 1000); }
};

void DrawAll(benchmark::State& state, int count) {
  Tree tree(count);
  Canvas canvas;
  tree.manager.mScreenImage = &canvas.image;
  for (auto _ : state) {
    tree.manager.MarkAllDirty();
    benchmark::DoNotOptimize(tree.manager.DrawScreen());
  }
  state.SetItemsProcessed(state.iterations() * tree.Size());
}

void DrawLoop(benchmark::State& state, int count) {
  Tree tree(count);
  Canvas canvas;
  Graphics screen(&canvas.image);
  for (auto _ : state) {
    for (const auto& p : tree.placed) {
      Graphics g(screen);
      g.Translate(p.x, p.y);
      p.widget->Draw(&g);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tree.Size());
}

void DrawTwoDirty(benchmark::State& state, int count) {
  Tree tree(count);
  Canvas canvas;
  tree.manager.mScreenImage = &canvas.image;
  tree.manager.DrawScreen();
  for (auto _ : state) {
    tree.widgets[5]->MarkDirty();
    tree.widgets[tree.widgets.size() / 2]->MarkDirty();
    benchmark::DoNotOptimize(tree.manager.DrawScreen());
  }
}

void RegisterAll() {
  using Body = void (*)(benchmark::State&, int);
  struct Case {
    const char* name;
    Body ours;
    const char* reference;
    Body theirs;
  };
  const Case cases[] = {
      {"UpdateWalk", UpdateWalk, "virtualLoop", UpdateLoop},
      {"MouseMove", MouseMove, "rectLoop", HitLoop},
      {"DrawAll", DrawAll, "virtualLoop", DrawLoop},
      {"DrawTwoDirty", DrawTwoDirty, nullptr, nullptr},
  };
  for (const Case& c : cases)
    for (int count : {100, 1000, 10000}) {
      const std::string base = std::string(c.name) + "/" + std::to_string(count) + "/";
      benchmark::RegisterBenchmark((base + Bench::RatioReporter::kOurs).c_str(),
                                   [=](benchmark::State& st) { c.ours(st, count); });
      if (c.theirs)
        benchmark::RegisterBenchmark((base + c.reference).c_str(), [=](benchmark::State& st) { c.theirs(st, count); });
    }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  Bench::RatioReporter reporter;
  const int result = Bench::RunBenchmarks(argc, argv, reporter);
  const Bench::Measure* small = reporter.Find("MouseMove/1000/vireo");
  const Bench::Measure* large = reporter.Find("MouseMove/10000/vireo");
  if (small && large)
    std::printf("Mouse move with hit testing, 10,000 widgets over 1,000: %.2fx the time\n",
                large->seconds / small->seconds);
  return result;
}
