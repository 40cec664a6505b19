// Counted handles: record counts, the keeper's clean-up signal, private
// images shared soundly between copies, and counts kept exact across threads.

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/SharedImageHandle.h"

namespace Vireo {
namespace {

struct FakeKeeper : SharedImageKeeper {
  std::atomic<int> mReleased{0};
  void SharedImagesReleased() override { ++mReleased; }
};

struct CountedImage : Image {
  explicit CountedImage(int* deleted) : mDeleted(deleted) {}
  ~CountedImage() override { ++*mDeleted; }
  int* mDeleted;
};

struct SharedImageHandleTest : ::testing::Test {
  FakeKeeper keeper;
  Image image;
  SharedImage record;
  SharedImageHandleTest() {
    record.mImage = &image;
    SetSharedImageKeeper(&keeper);
  }
  ~SharedImageHandleTest() override { SetSharedImageKeeper(nullptr); }
};

TEST_F(SharedImageHandleTest, EmptyHandle) {
  SharedImageHandle empty;
  EXPECT_EQ(static_cast<Image*>(empty), nullptr);
  empty.Release();
  SharedImageHandle fromNull(nullptr);
  EXPECT_EQ(fromNull.GetImage(), nullptr);
  EXPECT_EQ(keeper.mReleased, 0);
}

TEST_F(SharedImageHandleTest, LastReferenceAsksForCleanUp) {
  SharedImageHandle a(&record);
  SharedImageHandle b(a);
  EXPECT_EQ(record.mRefCount, 2);
  EXPECT_EQ(b.GetImage(), &image);
  a.Release();
  EXPECT_EQ(record.mRefCount, 1);
  EXPECT_EQ(keeper.mReleased, 0);
  EXPECT_EQ(a.GetImage(), nullptr);
  b.Release();
  EXPECT_EQ(record.mRefCount, 0);
  EXPECT_EQ(keeper.mReleased, 1);
  EXPECT_EQ(record.mImage, &image);  // stays until the keeper's clean-up pass
  b.Release();                       // a second release changes nothing
  EXPECT_EQ(keeper.mReleased, 1);
}

TEST_F(SharedImageHandleTest, AssignmentAcquiresBeforeReleasing) {
  SharedImageHandle a(&record);
  const SharedImageHandle& alias = a;
  a = alias;  // self-assignment keeps the reference
  EXPECT_EQ(record.mRefCount, 1);
  EXPECT_EQ(a.GetImage(), &image);
  a = a.GetSharedRecord();  // the same record again
  EXPECT_EQ(record.mRefCount, 1);
  EXPECT_EQ(keeper.mReleased, 0);

  Image other;
  SharedImage second;
  second.mImage = &other;
  SharedImageHandle b(&second);
  a = b;
  EXPECT_EQ(record.mRefCount, 0);
  EXPECT_EQ(second.mRefCount, 2);
  EXPECT_EQ(keeper.mReleased, 1);
  a = static_cast<SharedImage*>(nullptr);
  EXPECT_EQ(a.GetImage(), nullptr);
  EXPECT_EQ(second.mRefCount, 1);

  SharedImageHandle moved(std::move(b));
  EXPECT_EQ(b.GetImage(), nullptr);  // NOLINT: moved-from handles are empty
  EXPECT_EQ(second.mRefCount, 1);
  a = std::move(moved);
  EXPECT_EQ(a.GetImage(), &other);
  EXPECT_EQ(second.mRefCount, 1);
}

TEST_F(SharedImageHandleTest, OwnedPrivateImageOutlivesTheOwnerWhileCopiesExist) {
  int deleted = 0;
  auto* own = new CountedImage(&deleted);
  std::optional<SharedImageHandle> owner(std::in_place, &record);
  owner->SetUnsharedImage(own, true);
  EXPECT_EQ(owner->GetImage(), own);  // the private image wins over the record
  EXPECT_EQ(owner->GetSharedImage(), &image);

  SharedImageHandle copy(*owner);
  SharedImageHandle assigned;
  assigned = *owner;  // the record only: the private image is not taken over
  EXPECT_EQ(copy.GetImage(), own);
  EXPECT_EQ(assigned.GetImage(), &image);
  EXPECT_EQ(assigned.GetUnsharedImage(), nullptr);
  owner.reset();
  EXPECT_EQ(deleted, 0);  // the copy still draws through it
  const SharedImageHandle& alias = copy;
  copy = alias;  // self-assignment keeps it
  EXPECT_EQ(copy.GetImage(), own);
  copy = assigned;  // assignment drops this handle's private image
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(copy.GetImage(), &image);
}

TEST_F(SharedImageHandleTest, UnownedPrivateImageIsNeverDeleted) {
  int deleted = 0;
  CountedImage own(&deleted);
  {
    SharedImageHandle h;
    h.SetUnsharedImage(&own, false);
    EXPECT_FALSE(h.OwnsUnshared());
    EXPECT_EQ(h.GetImage(), &own);
  }
  EXPECT_EQ(deleted, 0);

  auto* owned = new CountedImage(&deleted);
  SharedImageHandle h;
  h.SetUnsharedImage(owned, true);
  h.SetUnsharedImage(owned, true);  // setting it again keeps it alive
  EXPECT_EQ(deleted, 0);
  h.SetUnsharedImage(nullptr, false);
  EXPECT_EQ(deleted, 1);
}

// The loading thread copies and drops handles while the main thread does the
// same: no update may be lost, and the keeper hears of the last reference once.
TEST_F(SharedImageHandleTest, CountsStayExactAcrossThreads) {
  constexpr int kThreads = 4, kRounds = 50000;
  {
    SharedImageHandle base(&record);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&base] {
        for (int i = 0; i < kRounds; ++i) {
          SharedImageHandle copy(base);
          SharedImageHandle other;
          other = copy;
        }
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(record.mRefCount, 1);
    EXPECT_EQ(keeper.mReleased, 0);
  }
  EXPECT_EQ(record.mRefCount, 0);
  EXPECT_EQ(keeper.mReleased, 1);
}

}  // namespace
}  // namespace Vireo
