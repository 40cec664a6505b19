#pragma once
// Counted handles to the images that the application shares by name.
//
// The application keeps one SharedImage record per name; every holder keeps a
// SharedImageHandle to it. Dropping the last reference does not delete the
// image: it tells the record's keeper, which frees unreferenced records in its
// own clean-up pass. A handle can instead carry a private image; when the
// handle owns it, the image lives until the last handle carrying it is gone.
//
// Counts are atomic because the loading thread copies and drops handles while
// the main thread draws through them.

#include <atomic>
#include <memory>

namespace Vireo {

class Image;

// One entry of the application's shared-image map. The map owns the image.
struct SharedImage {
  Image* mImage = nullptr;
  std::atomic<int> mRefCount{0};
};

// What a handle needs of whoever keeps the shared records: to hear that some
// record's count dropped to 0, so that a clean-up pass is due.
class SharedImageKeeper {
 public:
  virtual ~SharedImageKeeper() = default;
  virtual void SharedImagesReleased() = 0;
};

// The application installs itself here while it exists; null means no keeper.
void SetSharedImageKeeper(SharedImageKeeper* keeper);
SharedImageKeeper* GetSharedImageKeeper();

class SharedImageHandle {
 public:
  SharedImageHandle() = default;
  SharedImageHandle(SharedImage* record);  // NOLINT: records convert to handles
  SharedImageHandle(const SharedImageHandle& other);
  SharedImageHandle(SharedImageHandle&& other) noexcept;
  ~SharedImageHandle();

  // Assignment gives the other handle's record, without its private image
  // (this handle's own is dropped); assigning a handle to itself changes nothing.
  SharedImageHandle& operator=(const SharedImageHandle& other);
  SharedImageHandle& operator=(SharedImageHandle&& other) noexcept;
  SharedImageHandle& operator=(SharedImage* record);

  // Drops the record reference and the private image (deleting the image when
  // this was the last handle owning it).
  void Release();

  // A private image used instead of the shared one. With owns, the handle and
  // every copy of it share the image, which is deleted with the last of them.
  void SetUnsharedImage(Image* image, bool owns);

  Image* GetImage() const { return mUnsharedImage ? mUnsharedImage : GetSharedImage(); }
  operator Image*() const { return GetImage(); }
  Image* GetSharedImage() const { return mSharedImage ? mSharedImage->mImage : nullptr; }
  SharedImage* GetSharedRecord() const { return mSharedImage; }
  Image* GetUnsharedImage() const { return mUnsharedImage; }
  bool OwnsUnshared() const { return mUnsharedOwner != nullptr; }

 private:
  void Attach(SharedImage* record);
  void Swap(SharedImageHandle& other) noexcept;

  SharedImage* mSharedImage = nullptr;
  Image* mUnsharedImage = nullptr;
  // Set only while an owned private image is carried; copies share it.
  std::shared_ptr<Image> mUnsharedOwner;
};

}  // namespace Vireo
