// Two costs that must not grow with the data: drawing chained list columns
// of 2,000 lines (only the visible lines are measured and drawn), set against
// the same lists holding 10 lines; and pasting 100,000 characters into an
// unlimited edit field, set against pasting 10,000 (the scroll to the cursor
// must not walk the text step by step). The table's ratio is the reference's
// time over ours: at least 1 / 1.2 for the lists, 1 / 15 for the paste.

#include <benchmark/benchmark.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetAppServices.h"

namespace {

using namespace Vireo;

// Measures character by character, as real fonts do; draws one box a string.
class BoxFont : public Font {
 public:
  BoxFont() {
    mAscent = 10;
    mHeight = 14;
  }
  int StringWidth(const std::wstring& text) override {
    int w = 0;
    for (wchar_t c : text) w += c == L'i' ? 3 : 6;
    return w;
  }
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&) override {
    Graphics copy(*g);
    copy.SetColor(color);
    copy.FillRect(x, y - mAscent, StringWidth(text), mAscent);
  }
  Font* Duplicate() override { return new BoxFont(*this); }
};

class BenchApp : public WidgetAppServices {
 public:
  std::string mClipboard;
  BenchApp() { SetWidgetAppServices(this); }
  ~BenchApp() override { SetWidgetAppServices(nullptr); }
  void SetCursor(int) override {}
  Font* CreateSysFont(const std::string&, int, int, bool, bool, bool) override { return new BoxFont; }
  DialogListener* GetDialogListener() override { return nullptr; }
  bool PumpStep(bool*) override { return false; }
  void KillDialog(int) override {}
  bool Is3DAccelerated() override { return false; }
  std::string GetClipboard() override { return mClipboard; }
};

// Three chained columns with `lines` rows, 9 lines a page, scrolled to the middle.
void DrawChainedLists(benchmark::State& state, int lines) {
  BenchApp app;
  BoxFont font;
  std::vector<std::unique_ptr<ListWidget>> columns;
  for (int c = 0; c < 3; ++c) {
    columns.push_back(std::make_unique<ListWidget>(c, &font, nullptr));
    columns.back()->Resize(c * 100, 0, 100, 8 + 14 * 8);
    if (c > 0) {
      columns[c - 1]->mChildList = columns[c].get();
      columns[c]->mParentList = columns[c - 1].get();
    }
  }
  for (int i = 0; i < lines; ++i) {
    // Texts of one length whatever the row, so that both cases fill as many pixels.
    wchar_t name[16], score[16];
    std::swprintf(name, 16, L"Player %04d", i);
    std::swprintf(score, 16, L"%03d", i * 37 % 1000);
    const int row = columns[0]->AddLine(name, false);
    columns[1]->SetLine(row, score);
    columns[2]->SetLine(row, L"Episode " + std::to_wstring(i % 5));
  }
  columns[0]->ScrollPositionChanged(0, lines > 10 ? lines / 2 : 0);
  MemoryImage canvas;
  canvas.Create(300, 120);
  for (auto _ : state) {
    Graphics g(&canvas);
    for (auto& list : columns) {
      Graphics column(g);
      column.Translate(list->mX, 0);
      list->Draw(&column);
    }
    benchmark::ClobberMemory();
  }
}

void BM_ListDraw2000(benchmark::State& state) { DrawChainedLists(state, 2000); }
void BM_ListDraw10(benchmark::State& state) { DrawChainedLists(state, 10); }
BENCHMARK(BM_ListDraw2000)->Name("ChainedListDraw/vireo");
BENCHMARK(BM_ListDraw10)->Name("ChainedListDraw/ten_lines");

// One paste of `count` characters into an empty field 300 pixels wide.
void Paste(benchmark::State& state, int count) {
  BenchApp app;
  BoxFont font;
  struct : EditListener {
  } listener;
  EditWidget edit(1, &listener);
  edit.SetFont(&font);
  edit.Resize(0, 0, 300, 20);
  app.mClipboard.assign(count, 'a');
  // The first visible character the step-by-step scroll gives: the first
  // multiple of 10 that leaves the cursor less than 292 pixels to its right.
  int want = 0;
  while (6 * (count - want) >= 292) want += 10;
  for (auto _ : state) {
    edit.mText.clear();
    edit.mCursorPos = 0;
    edit.mAnchorPos = -1;
    edit.mFirstVisibleChar = 0;
    edit.KeyChar(22);
    benchmark::DoNotOptimize(edit.mText.data());
  }
  if (static_cast<int>(edit.mText.size()) != count || edit.mCursorPos != count || edit.mFirstVisibleChar != want)
    state.SkipWithError("the paste did not give the step-by-step results");
}

void BM_Paste100k(benchmark::State& state) { Paste(state, 100000); }
void BM_Paste10k(benchmark::State& state) { Paste(state, 10000); }
BENCHMARK(BM_Paste100k)->Name("Paste/vireo");
BENCHMARK(BM_Paste10k)->Name("Paste/ten_thousand");

}  // namespace

int main(int argc, char** argv) {
  Vireo::Bench::RatioReporter reporter;
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
