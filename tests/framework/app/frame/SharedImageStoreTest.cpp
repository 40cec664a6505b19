// The application's store of shared images: a picture taken back after a
// failed load leaves the store, one that others still hold stays.

#include <gtest/gtest.h>

#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

TEST(SharedImageStore, ADiscardedImageIsMadeAgainByTheNextRequest) {
  TestApp app;
  bool created = false;
  SharedImageHandle first;
  app.GetSharedImage(first, "!pic", "", &created);
  ASSERT_TRUE(created);
  app.DiscardSharedImage(first, "!PIC", "");
  EXPECT_EQ(first.GetImage(), nullptr);
  SharedImageHandle again;
  app.GetSharedImage(again, "!pic", "", &created);
  EXPECT_TRUE(created);

  // Another holder keeps the image in the store.
  SharedImageHandle other = again;
  app.DiscardSharedImage(again, "!pic", "");
  SharedImageHandle third;
  app.GetSharedImage(third, "!pic", "", &created);
  EXPECT_FALSE(created);
  EXPECT_EQ(third.GetImage(), other.GetImage());
}

}  // namespace
}  // namespace Vireo::test
