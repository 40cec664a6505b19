#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/graphics/ImageAnimation.h"

namespace Vireo {
namespace {

TEST(ImageAnimationTest, PingPongMaps) {
  struct Case {
    int cels;
    std::vector<int> map;
    int frames;
  };
  const Case cases[] = {
      {1, {}, 1},
      {2, {0, 1}, 2},
      {4, {0, 1, 2, 3, 2, 1}, 6},
      {5, {0, 1, 2, 3, 4, 3, 2, 1}, 8},
  };
  for (const Case& c : cases) {
    ImageAnimation a;
    a.mType = ImageAnimation::AnimPingPong;
    a.mFrameMap = {9, 9, 9};  // a loader-given map is overwritten
    if (c.cels == 1) a.mFrameMap.clear();
    a.Compute(c.cels, 0, 0);
    EXPECT_EQ(a.mFrameMap, c.map) << c.cels;
    EXPECT_EQ(a.mFrameCount, c.frames) << c.cels;
    EXPECT_EQ(a.mTotalTime, c.frames) << c.cels;
  }
}

// Delays from a manifest can sum past an int: the pass is held at the
// largest time instead of wrapping.
TEST(ImageAnimationTest, HugeDelaysHoldTheTotalAtTheLargestTime) {
  struct Case {
    int frameDelay;
    std::vector<int> perFrame;
    int begin, end;
    int total;
  };
  const Case cases[] = {
      {2000000000, {}, 0, 0, INT_MAX},                     // frame delay x count
      {1, {}, 2000000000, 2000000000, INT_MAX},            // begin and end delays summed
      {1, {INT_MAX, INT_MAX, INT_MAX}, 0, 0, INT_MAX},     // per-frame delays summed
      {700000000, {}, 0, 0, 2100000000},                   // just below the limit: exact
  };
  for (const Case& c : cases) {
    ImageAnimation a;
    a.mType = ImageAnimation::AnimLoop;
    a.mFrameDelay = c.frameDelay;
    a.mPerFrameDelay = c.perFrame;
    a.Compute(3, c.begin, c.end);
    EXPECT_EQ(a.mTotalTime, c.total) << c.frameDelay << " " << c.begin;
  }
}

TEST(ImageAnimationTest, DelaysAndTotals) {
  ImageAnimation a;
  a.mFrameDelay = 2;
  a.Compute(3, 5, 0);
  EXPECT_EQ(a.mPerFrameDelay, (std::vector<int>{5, 2, 2}));
  EXPECT_EQ(a.mTotalTime, 9);

  ImageAnimation b;
  b.mFrameDelay = 0;
  b.Compute(4, 0, 0);
  EXPECT_EQ(b.mFrameDelay, 1);
  EXPECT_EQ(b.mTotalTime, 4);
  EXPECT_TRUE(b.mPerFrameDelay.empty());

  // With one frame the end delay is applied last and wins.
  ImageAnimation c;
  c.Compute(1, 3, 7);
  EXPECT_EQ(c.mPerFrameDelay, (std::vector<int>{7}));
  EXPECT_EQ(c.mTotalTime, 7);

  // A loader-given frame map sets the frame count; surplus delays are dropped.
  ImageAnimation d;
  d.mFrameMap = {2, 0};
  d.mPerFrameDelay = {4, 0, 6};
  d.Compute(3, 0, 0);
  EXPECT_EQ(d.mFrameCount, 2);
  EXPECT_EQ(d.mPerFrameDelay, (std::vector<int>{4, 1}));
  EXPECT_EQ(d.mTotalTime, 5);
  EXPECT_EQ(d.mFrameMap, (std::vector<int>{2, 0}));
}

TEST(ImageAnimationTest, SetPerFrameDelayGrows) {
  ImageAnimation a;
  a.SetPerFrameDelay(2, 8);
  EXPECT_EQ(a.mPerFrameDelay, (std::vector<int>{0, 0, 8}));
  a.SetPerFrameDelay(0, 3);
  EXPECT_EQ(a.mPerFrameDelay, (std::vector<int>{3, 0, 8}));
}

}  // namespace
}  // namespace Vireo
