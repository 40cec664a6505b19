/*
 * Drives sliders and scroll bars with values, mouse input and frame updates, then compares the
 * notices, state and drawing that result. Listener logs turn each notice into text, so one string
 * or list comparison covers content, order and count together. Drawing is checked either as
 * recorded image blits or as single canvas pixels. The simpler cases call the widgets directly,
 * while those about presses, cursors and held buttons go through a widget manager. Logs are
 * cleared after setup because setting values can itself send notices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/Slider.h"
#include "tests/framework/graphics/RecordingImage.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

class SliderLog : public SliderListener {
 public:
  Log mEvents;
  void SliderValueChanged(int id, double value) override {
    char text[64];
    std::snprintf(text, sizeof(text), "%d %.6g", id, value);
    mEvents.push_back(text);
  }
};

class ScrollLog : public ScrollListener {
 public:
  Log mEvents;
  // Written directly before the id. HeldBar::Take cuts a fixed two characters off each entry, so
  // it relies on this staying empty there.
  std::string mPrefix;
  void ScrollPositionChanged(int id, double position) override {
    char text[64];
    std::snprintf(text, sizeof(text), "%s%d %.6g", mPrefix.c_str(), id, position);
    mEvents.push_back(text);
  }
};

std::string Join(const Log& log) {
  std::string out;
  for (const std::string& s : log) out += (out.empty() ? "" : " | ") + s;
  return out;
}

// Six significant digits, the same format the logs use, so a computed value and a logged one
// compare equal as text despite tiny rounding differences.
std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.6g", v);
  return text;
}

// The image blits of a drawing, without the colour and mode.
std::string Blits(RecordingImage& dest) {
  std::string out;
  for (const std::string& call : dest.mCalls) {
    if (call.rfind("Blt ", 0) != 0) continue;
    // Keeps the text from after "Blt " up to and including the bracket. With ']' at index 25 the
    // count is 22, which covers characters 4 to 25.
    const std::string shown = call.substr(4, call.find(']') - 3);
    out += (out.empty() ? "" : " ") + shown;
  }
  // Emptied so that a later call on the same image reports just the drawing done since.
  dest.mCalls.clear();
  return out;
}

// A vertical bar 20 wide and 240 high over 100 lines with a page of 10.
struct Bar {
  ScrollLog log;
  ScrollbarWidget bar{4, &log};
  // With the defaults the two 20-pixel arrows leave a track of 200 and the thumb is 200 x 10 / 100
  // = 20 long. The remaining 180 pixels serve the values 0 to 90, so one unit of value is 2
  // pixels. Most expected numbers below follow from this.
  explicit Bar(double max = 100, double page = 10) {
    bar.ResizeScrollbar(0, 0, 20, 240);
    bar.SetMaxValue(max);
    bar.SetPageSize(page);
    log.mEvents.clear();
  }
};

// The worked numbers of the slider and the scroll bar, one row each.
TEST(SliderScrollbarTest, WorkedNumbers) {
  struct Row {
    const char* what;
    std::function<std::string()> got;
    std::string want;
  };
  TestApp app;
  RecordingImage thumb(20, 10), track(30, 10);
  thumb.mTag = "thumb";
  track.mTag = "track";
  // The thumb is 20 wide, so it travels 180 pixels and stands at 90 for 0.5. The log is held by
  // pointer and must outlive the slider; the callers declare it first for that reason.
  auto slider200 = [&](SliderLog* log) {
    auto s = std::make_unique<Slider>(nullptr, &thumb, 3, log);
    s->Resize(0, 0, 200, 20);
    s->SetValue(0.5);
    return s;
  };
  const Row rows[] = {
      {"thumb at 90",
       [&] {
         SliderLog log;
         auto s = slider200(&log);
         RecordingImage dest(300, 40);
         Graphics g(&dest);
         s->Draw(&g);
         return Blits(dest);
       },
       "thumb 90,5 [0,0,20,10]"},
      {"press at 95 grabs with offset 5, drag to 150",
       [&] {
         // The thumb starts at 90, so a press at 95 grabs it 5 pixels in. The drag subtracts that
         // offset before dividing by the travel, which keeps the thumb from jumping to the
         // pointer.
         SliderLog log;
         auto s = slider200(&log);
         s->MouseDown(95, 10, 1);
         s->MouseDrag(150, 10);
         return Num(s->mGrabOffsetX) + " " + Num(s->mValue) + " " + Join(log.mEvents);
       },
       "5 " + Num((150.0 - 5) / 180) + " 3 " + Num((150.0 - 5) / 180)},
      {"track 30 x 10 on 105: caps at 0 and 95, 9 tiles, the last cut",
       [&] {
         // The image is cut into thirds of 10. Between the caps lie 85 pixels: eight whole tiles
         // and one of 5.
         Slider s(&track, nullptr, 1, nullptr);
         s.Resize(0, 0, 105, 10);
         RecordingImage dest(300, 40);
         Graphics g(&dest);
         s.Draw(&g);
         return Blits(dest);
       },
       "track 0,0 [0,0,10,10] track 10,0 [10,0,10,10] track 20,0 [10,0,10,10] track 30,0 [10,0,10,10] "
       "track 40,0 [10,0,10,10] track 50,0 [10,0,10,10] track 60,0 [10,0,10,10] track 70,0 [10,0,10,10] "
       "track 80,0 [10,0,10,10] track 90,0 [10,0,5,10] track 95,0 [20,0,10,10]"},
      {"bar 240 high: track 200, thumb 20 at 110 for value 45",
       [] {
         Bar b;
         b.bar.SetValue(45);
         return Num(b.bar.GetTrackSize()) + " " + Num(b.bar.GetThumbSize()) + " " + Num(b.bar.GetThumbPosition());
       },
       "200 20 110"},
      {"maximum 1000, page 10: the thumb's minimum 8",
       [] {
         // In proportion the thumb would be 200 x 10 / 1000 = 2 pixels long, so the lower limit
         // decides.
         Bar b(1000, 10);
         return Num(b.bar.GetThumbSize());
       },
       "8"},
      {"grab at 115, drag 30 down: value 60",
       [] {
         // The thumb covers 110 to 130 here, so 115 grabs it. 30 pixels at 2 per unit add 15 to
         // 45.
         Bar b;
         b.bar.SetValue(45);
         b.bar.MouseDown(10, 115, 0, 1);
         b.bar.MouseDrag(10, 145);
         return Num(b.bar.mValue);
       },
       "60"},
      {"AtBottom at 89.5, 90, 88.9",
       [] {
         // The last reachable value is 90. Being half a unit short still counts as the bottom, 1.1
         // short does not.
         Bar b;
         std::string out;
         for (double v : {89.5, 90.0, 88.9}) {
           b.bar.SetValue(v);
           out += b.bar.AtBottom() ? "T" : "F";
         }
         return out;
       },
       "TTF"},
      {"SetValue (-5) is heard twice, SetValue (3) once each time",
       [] {
         // Both notices for -5 carry the limited value 0. Repeating 3 is reported again, so a
         // listener can't take a notice as proof of a change.
         Bar b;
         b.bar.SetValue(30);
         b.log.mEvents.clear();
         b.bar.SetValue(-5);
         b.bar.SetValue(3);
         b.bar.SetValue(3);
         return Join(b.log.mEvents);
       },
       "4 0 | 4 0 | 4 3 | 4 3"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got(), row.want) << row.what;
}

TEST(SliderScrollbarTest, SliderPressReleaseAndLimits) {
  TestApp app;
  ManagerFixture f;
  RecordingImage thumb(20, 10);
  SliderLog log;
  Slider s(nullptr, &thumb, 3, &log);
  s.Resize(100, 100, 200, 20);
  s.SetValue(0.5);
  f.manager.AddWidget(&s);
  // A press beside the thumb jumps to x / w; the listener hears only at the release.
  f.Press(100 + 50, 110);
  // The jump divides by the full width, 50 / 200, not by the travel of 180. The thumb then covers
  // 45 to 65, which is why the next press at 50 lands on it.
  EXPECT_EQ(s.mValue, 0.25);
  EXPECT_TRUE(log.mEvents.empty());
  f.Release(100 + 50, 110);
  EXPECT_EQ(Join(log.mEvents), "3 0.25");
  // Press and release on the thumb: once, unchanged.
  log.mEvents.clear();
  f.Press(100 + 50, 110);
  f.Release(100 + 50, 110);
  EXPECT_EQ(Join(log.mEvents), "3 0.25");
  // Dragging past the end holds 1 and says so once.
  log.mEvents.clear();
  f.app.mCursors.clear();
  f.Press(100 + 50, 110);
  for (int x : {400, 500, 600}) f.manager.MouseMove(x, 110);
  EXPECT_EQ(Join(log.mEvents), "3 1");
  EXPECT_EQ(f.app.mCursors.front(), 2);
  EXPECT_EQ(f.app.mCursors.back(), 2);  // left while dragging: still dragging
  f.Release(600, 110);
  EXPECT_EQ(f.app.mCursors.back(), 0);
  // Out-of-range and not-a-number values, without a notice.
  log.mEvents.clear();
  // NaN fails ordered comparisons, so limiting to a range need not catch it; the expected result
  // is 0, while infinity ends at the upper limit.
  const std::pair<double, double> values[] = {
      {1.5, 1}, {-0.2, 0}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 1}};
  for (auto [in, out] : values) {
    s.SetValue(in);
    EXPECT_EQ(s.mValue, out) << in;
  }
  EXPECT_TRUE(log.mEvents.empty());
  // The slider is declared after the fixture and destroyed before it, so it has to leave the
  // manager first.
  f.manager.RemoveWidget(&s);
}

// Thumb and slider are both 200 long, so the travel is 0 and a drag has no distance to divide by.
// The grab itself still works, as the assertion on mDragging shows.
TEST(SliderScrollbarTest, ThumbAsLongAsTheSliderKeepsTheValueOnDrag) {
  TestApp app;
  RecordingImage thumb(200, 10);
  SliderLog log;
  Slider s(nullptr, &thumb, 3, &log);
  s.Resize(0, 0, 200, 20);
  s.MouseDown(10, 10, 1);
  ASSERT_TRUE(s.mDragging);
  s.MouseDrag(150, 10);
  EXPECT_EQ(s.mValue, 0.0);
  EXPECT_TRUE(log.mEvents.empty());
}

TEST(SliderScrollbarTest, VerticalSliderStandsAtTheLeftWithItsThumbCentred) {
  TestApp app;
  RecordingImage thumb(10, 20), track(10, 30);
  thumb.mTag = "thumb";
  track.mTag = "track";
  Slider s(&track, &thumb, 1, nullptr);
  s.mHorizontal = false;
  s.Resize(0, 0, 30, 45);
  s.SetValue(1);
  RecordingImage dest(100, 100);
  Graphics g(&dest);
  s.Draw(&g);
  // The track's caps stand at 0 and 35 with 25 pixels between them, tiled as 10, 10 and 5. The
  // thumb is centred at x (30 - 10) / 2 = 10, and at value 1 its top is 45 - 20 = 25.
  EXPECT_EQ(Blits(dest),
            "track 0,0 [0,0,10,10] track 0,10 [0,10,10,10] track 0,20 [0,10,10,10] track 0,30 [0,10,10,5] "
            "track 0,35 [0,20,10,10] thumb 10,25 [0,0,10,20]");
}

TEST(SliderScrollbarTest, NewBarAndUnscrollableRanges) {
  TestApp app;
  ScrollLog log;
  ScrollbarWidget bar(1, &log);
  bar.ResizeScrollbar(0, 0, 20, 240);
  EXPECT_TRUE(bar.mDisabled && bar.mUpButton->mDisabled && bar.mDownButton->mDisabled);
  // Both lengths 0, and a range equal to the page: no thumb, at the track's start.
  EXPECT_EQ(bar.GetThumbSize(), 0);
  EXPECT_EQ(bar.GetThumbPosition(), 20);
  bar.SetMaxValue(10);
  bar.SetPageSize(10);
  EXPECT_EQ(bar.GetThumbPosition(), 20);
  EXPECT_TRUE(bar.mDisabled);
  bar.SetHideWhenUnscrollable(true);
  // A page of 20 over a range of 10 leaves nothing to scroll, and the arrows are hidden and shown
  // together with the bar.
  bar.SetPageSize(20);
  EXPECT_FALSE(bar.mVisible || bar.mUpButton->mVisible || bar.mDownButton->mVisible);
  bar.SetMaxValue(100);
  EXPECT_TRUE(bar.mVisible && bar.mUpButton->mVisible && bar.mDownButton->mVisible);
  EXPECT_FALSE(bar.mDisabled);
  // A mouse-down on a disabled bar pages nothing but keeps the point.
  bar.SetMaxValue(5);
  log.mEvents.clear();
  bar.MouseDown(10, 200, 0, 1);
  EXPECT_TRUE(log.mEvents.empty());
  EXPECT_EQ(bar.mPageMode, 0);
  EXPECT_EQ(bar.mLastMouseY, 200);
  // A track not longer than the thumb: drags are ignored.
  ScrollbarWidget tiny(2, &log);
  // The arrows take 40 of the 46 pixels, leaving a track of 6, less than the thumb's minimum of 8.
  // The grab is set by hand so that the drag gets as far as the length check.
  tiny.ResizeScrollbar(0, 0, 20, 46);
  tiny.SetMaxValue(100);
  tiny.SetPageSize(10);
  tiny.mThumbGrabbed = true;
  log.mEvents.clear();
  tiny.MouseDrag(10, 40);
  EXPECT_TRUE(log.mEvents.empty());
  // Not a number counts as 0.
  Bar b;
  b.bar.SetValue(50);
  b.bar.SetValue(std::nan(""));
  EXPECT_EQ(b.bar.mValue, 0);
  EXPECT_EQ(b.bar.GetThumbPosition(), 20);
  b.bar.GoToBottom();
  EXPECT_EQ(b.bar.mValue, 90);
}

// Updates counted from the press; the listener's log carries the update.
struct HeldBar : ManagerFixture {
  Bar b;
  Log seen;
  // Runs on across presses and is not reset, so later expectations count from the start of the
  // test.
  int update = 0;
  HeldBar() {
    manager.AddWidget(&b.bar);
    b.bar.SetValue(0);
    b.log.mEvents.clear();
  }
  ~HeldBar() { manager.RemoveWidget(&b.bar); }
  void Run(int updates) {
    for (int i = 0; i < updates; ++i) {
      ++update;
      manager.UpdateFrame();
      Take();
    }
  }
  void Take() {
    // Drops the one-digit id and its space: "4 10" at update 25 becomes "u25 10".
    for (const std::string& e : b.log.mEvents) seen.push_back(Fmt("u%d ", update) + e.substr(2));
    b.log.mEvents.clear();
  }
};

TEST(SliderScrollbarTest, HeldTrackPagesAtPressAt25ThenEvery5UntilTheMouse) {
  HeldBar h;
  h.Press(10, 120);
  h.Take();
  // 60 updates go well past the last expected page at 40, so paging that failed to stop would show
  // up as extra entries.
  h.Run(60);
  // The thumb stands at 2 x value + 20; paging stops once it reaches y 120.
  EXPECT_EQ(h.seen, (Log{"u0 10", "u25 20", "u30 30", "u35 40", "u40 50"}));
  // At value 40 the thumb covers 100 to 120 and is still short of the pointer; at 50 it starts at
  // 120. The mode falls back to 0 with the button still down.
  EXPECT_EQ(h.b.bar.mPageMode, 0);
  h.Release(10, 120);
}

TEST(SliderScrollbarTest, HeldArrowStepsAtPressAt25ThenEveryUpdate) {
  HeldBar h;
  h.Press(10, 230);  // the down arrow
  h.Take();
  h.Run(28);
  EXPECT_EQ(h.seen, (Log{"u0 1", "u25 2", "u26 3", "u27 4", "u28 5"}));
  h.Release(10, 230);
  h.Run(5);
  EXPECT_EQ(h.b.bar.mValue, 5);
  // The up arrow steps back.
  h.seen.clear();
  h.Press(10, 5);
  h.Take();
  // 28 updates while held and 5 after the release make 33; the press steps at once, before any
  // further update.
  EXPECT_EQ(h.seen, (Log{"u33 4"}));
  h.Release(10, 5);
}

TEST(SliderScrollbarTest, BarAndArrowsDrawInTheirColours) {
  TestApp app;
  Bar b;
  b.bar.SetValue(45);
  MemoryImage canvas;
  MakeCanvas(canvas, 20, 240);
  Graphics g(&canvas);
  b.bar.Draw(&g);
  EXPECT_EQ(Pixel(canvas, 10, 60), 0xFFF9EB00u);   // track
  EXPECT_EQ(Pixel(canvas, 10, 120), 0xFFFFF446u);  // thumb face
  EXPECT_EQ(Pixel(canvas, 1, 111), 0xFFFFFFFFu);   // thumb's light edge
  EXPECT_EQ(Pixel(canvas, 19, 120), 0xFF010101u);  // thumb's dark edge
  // Set directly instead of through a press; with mode 2 the part of the track below the thumb,
  // which ends at 130, is drawn as held.
  b.bar.mPageMode = 2;
  b.bar.Draw(&g);
  EXPECT_EQ(Pixel(canvas, 10, 180), 0xFF2E3300u);  // the held part of the track
  // The down arrow: four rows narrowing downward from (h - 4) / 2 = 8.
  MemoryImage arrow;
  MakeCanvas(arrow, 20, 20);
  Graphics ga(&arrow);
  b.bar.mDownButton->Draw(&ga);
  // The tip in row 11 has x 9 but not 8, and the top row 8 reaches from 6 to 12 but not 13, which
  // pins the arrow's slope and position.
  EXPECT_EQ(Pixel(arrow, 9, 11), 0xFF010101u);
  EXPECT_EQ(Pixel(arrow, 6, 8), 0xFF010101u);
  EXPECT_EQ(Pixel(arrow, 12, 8), 0xFF010101u);
  EXPECT_EQ(Pixel(arrow, 13, 8), 0xFFFFF446u);
  EXPECT_EQ(Pixel(arrow, 8, 11), 0xFFFFF446u);
}

}  // namespace
}  // namespace Vireo::test
