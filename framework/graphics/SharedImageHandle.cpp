#include "framework/graphics/SharedImageHandle.h"

#include <utility>

#include "framework/graphics/Image.h"

namespace Vireo {

namespace {
std::atomic<SharedImageKeeper*> gSharedImageKeeper{nullptr};
}  // namespace

void SetSharedImageKeeper(SharedImageKeeper* keeper) { gSharedImageKeeper.store(keeper); }

SharedImageKeeper* GetSharedImageKeeper() { return gSharedImageKeeper.load(); }

SharedImageHandle::SharedImageHandle(SharedImage* record) { Attach(record); }

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mUnsharedImage(other.mUnsharedImage), mUnsharedOwner(other.mUnsharedOwner) {
  Attach(other.mSharedImage);
}

SharedImageHandle::SharedImageHandle(SharedImageHandle&& other) noexcept { Swap(other); }

SharedImageHandle::~SharedImageHandle() { Release(); }

// Acquire first, then drop the old contents: the other handle may be this one,
// or may hold the last reference to what this one holds.
// The other handle's record only: a private image is not taken over.
SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
  if (&other == this) return *this;
  SharedImageHandle attached(other.mSharedImage);
  Swap(attached);
  return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageHandle&& other) noexcept {
  SharedImageHandle taken(std::move(other));
  Swap(taken);
  return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImage* record) {
  SharedImageHandle attached(record);
  Swap(attached);
  return *this;
}

void SharedImageHandle::Release() {
  mUnsharedImage = nullptr;
  mUnsharedOwner.reset();
  if (SharedImage* record = std::exchange(mSharedImage, nullptr)) {
    if (record->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      if (SharedImageKeeper* keeper = GetSharedImageKeeper()) keeper->SharedImagesReleased();
    }
  }
}

void SharedImageHandle::SetUnsharedImage(Image* image, bool owns) {
  // Setting the image this handle already owns keeps it owned: other copies
  // may share it, so ownership cannot be given up without leaving them dangling.
  if (image && image == mUnsharedOwner.get()) return;
  mUnsharedOwner = (owns && image) ? std::shared_ptr<Image>(image) : nullptr;
  mUnsharedImage = image;
}

void SharedImageHandle::Attach(SharedImage* record) {
  mSharedImage = record;
  if (record) record->mRefCount.fetch_add(1, std::memory_order_relaxed);
}

void SharedImageHandle::Swap(SharedImageHandle& other) noexcept {
  std::swap(mSharedImage, other.mSharedImage);
  std::swap(mUnsharedImage, other.mUnsharedImage);
  mUnsharedOwner.swap(other.mUnsharedOwner);
}

}  // namespace Vireo
