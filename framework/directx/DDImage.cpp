/*
 * Keeps an image as 32-bit memory pixels, as a DirectDraw surface, or both, and converts between
 * them on demand. GetSurface builds the surface through GenerateDDSurface and FillSurface, which
 * turn transparency into a colour key; GetBits reads it back and makes keyed pixels transparent
 * again. Whoever drops one form must make sure the other holds the pixels: DeleteSurface reads
 * back first if needed, while BitsChanged doesn't, because memory is then the newer copy. Surface
 * access goes through the counted LockSurface and UnlockSurface.
 */
#include "framework/directx/DDImage.h"

#include <cstring>
#include <vector>

#include "framework/directx/DDInterface.h"
#include "framework/directx/DisplayHost.h"
#include "framework/graphics/ImageRegistry.h"

namespace Vireo {

namespace {

// Falls back in steps: the display's own host, then the default host, then the default registry.
ImageRegistry* RegistryOf(DDInterface* display) {
  if (display != nullptr && display->mApp != nullptr) return display->mApp->GetImageRegistry();
  DisplayHost* host = DisplayHost::GetDefault();
  return host != nullptr ? host->GetImageRegistry() : ImageRegistry::GetDefault();
}

DDInterface* DefaultDisplay() {
  DisplayHost* host = DisplayHost::GetDefault();
  return host != nullptr ? host->GetDDInterface() : nullptr;
}

// Memory pixel to surface pixel: the top bits of each 8-bit channel, placed by
// the display's widths and shifts and cut by the surface's masks.
struct ToSurface {
  int rw, gw, bw, rs, gs, bs;
  std::uint32_t rm, gm, bm;
  std::uint32_t operator()(std::uint32_t p) const {
    // With 5-6-5 channels, 0xFFFF8000 gives red 0xF800 and green 0x0400, together 0xFC00. The
    // shifts leave bits of the higher channels in place, which the masks remove.
    return (((p >> (24 - rw)) << rs) & rm) | (((p >> (16 - gw)) << gs) & gm) | (((p >> (8 - bw)) << bs) & bm);
  }
};

// Surface pixel to opaque memory pixel; the low bits of each channel stay 0.
struct FromSurface {
  int rw, gw, bw, rs, gs, bs;
  std::uint32_t operator()(std::uint32_t s) const {
    // The way back loses the low bits: 0xFC00 becomes 0xFFF88000, so a red of 0xFF returns as
    // 0xF8.
    return 0xFF000000u | ((((s >> rs) << (8 - rw)) & 0xFF) << 16) | ((((s >> gs) << (8 - gw)) & 0xFF) << 8) |
           (((s >> bs) << (8 - bw)) & 0xFF);
  }
};

// Keeps the shift counts in both converters within 0 to 31; a width above 8 would make 8 - bw
// negative.
bool ValidChannels(const DDInterface* d) {
  auto ok = [](int w, int s) { return w >= 1 && w <= 8 && s >= 0 && s < 32; };
  return ok(d->mRedBits, d->mRedShift) && ok(d->mGreenBits, d->mGreenShift) && ok(d->mBlueBits, d->mBlueShift);
}

// The smallest value below limit that no visible pixel maps to, or -1.
template <class Map>
long long FreeKey(const std::uint32_t* bits, std::size_t n, std::uint32_t limit, Map map) {
  // One bit per possible value: 8 KB for 16-bit keys, 2 MB for 24-bit ones. The word is v / 64 and
  // the bit v % 64, so map must return values below limit.
  std::vector<std::uint64_t> used((limit + 63) / 64, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if ((bits[i] >> 24) == 0) continue;
    std::uint32_t v = map(bits[i]);
    used[v >> 6] |= std::uint64_t{1} << (v & 63);
  }
  for (std::uint32_t v = 0; v < limit; ++v)
    if (!(used[v >> 6] & (std::uint64_t{1} << (v & 63)))) return v;
  return -1;
}

}  // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(RegistryOf(display)), mDDInterface(display) {}

DDImage::DDImage() : DDImage(DefaultDisplay()) {}

// The surface pointer is not taken over: the destructor releases it, and no reference is added
// here.
DDImage::DDImage(const DDImage& other)
    : MemoryImage(other), mDDInterface(other.mDDInterface), mVideoMemory(other.mVideoMemory) {}

DDImage::~DDImage() {
  if (mSurface != nullptr) mSurface->Release();
}

// A null image or one of another class makes the cast null, and the answer false.
bool DDImage::Check3D(Image* image) {
  auto* dd = dynamic_cast<DDImage*>(image);
  return dd != nullptr && dd->IsD3DTarget();
}

// Without a Direct3D back end nothing is drawn through it, so no image is
// its target.
bool DDImage::IsD3DTarget() const {
  return mDDInterface != nullptr && mDDInterface->mIs3D && mDDInterface->mD3DInterface != nullptr &&
         mSurface != nullptr && mSurface == mDDInterface->mDrawSurface;
}

bool DDImage::IsSurfaceDrawable() const {
  return !mHasTrans && !mHasAlpha && (mDDInterface == nullptr || !mDDInterface->mIs3D);
}

bool DDImage::IsCursorAreaImage() const {
  return mDDInterface != nullptr &&
         (this == mDDInterface->mOldCursorAreaImage || this == mDDInterface->mNewCursorAreaImage);
}

IDirectDrawSurface* DDImage::GetSurface() {
  if (mSurface == nullptr) GenerateDDSurface();
  return mSurface;
}

// Returns true if a filled surface could be made or one exists already. Otherwise the image goes
// on living in memory, so callers must cope with false, and with null from GetSurface.
bool DDImage::GenerateDDSurface() {
  if (mSurface != nullptr) return true;
  CommitBits();
  // A colour key can only hide a pixel or show it, so images with graded alpha get no surface.
  if (mHasAlpha) return false;
  // mNoColorKeyLeft remembers a failed key search, which would otherwise be repeated on each
  // request until BitsChanged clears it.
  if (mDDInterface == nullptr || mWidth <= 0 || mHeight <= 0 || mNoColorKeyLeft) return false;
  // Lets ReInit and PurgeBits know that this image has been wanted as a surface.
  mWantDDSurface = true;
  // FillSurface reads only mBits, so a palette image has to be expanded first.
  if (mPalette) GetBits();

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(mWidth);
  desc.dwHeight = static_cast<DWORD>(mHeight);
  desc.ddsCaps.dwCaps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

  AutoCriticalSection lock(mDDInterface->mCritSect);
  if (FAILED(mDDInterface->CreateSurface(&desc, &mSurface))) {
    mSurface = nullptr;
    return false;
  }
  // LockSurface calls GetSurface in turn, which returns at once because mSurface is already set.
  if (!LockSurface()) return false;
  bool filled = FillSurface();
  UnlockSurface();
  if (!filled) {
    // No key can mark the transparent pixels (or the format is unknown): the
    // image stays in memory, where its alpha is kept.
    mSurface->Release();
    mSurface = nullptr;
    return false;
  }
  return true;
}

// Needs the surface locked, as it works from mLockedSurfaceDesc. False means an unusable format or
// no free key, and the caller then drops the surface.
bool DDImage::FillSurface() {
  const DDSURFACEDESC& d = mLockedSurfaceDesc;
  const DWORD bitCount = d.ddpfPixelFormat.dwRGBBitCount;
  if ((bitCount != 16 && bitCount != 32) || d.lpSurface == nullptr || !ValidChannels(mDDInterface)) return false;
  const DDInterface& dd = *mDDInterface;
  const ToSurface convert{dd.mRedBits,
                          dd.mGreenBits,
                          dd.mBlueBits,
                          dd.mRedShift,
                          dd.mGreenShift,
                          dd.mBlueShift,
                          d.ddpfPixelFormat.dwRBitMask,
                          d.ddpfPixelFormat.dwGBitMask,
                          d.ddpfPixelFormat.dwBBitMask};
  const std::uint32_t* bits = mBits.get();
  const std::size_t n = PixelCount();
  BYTE* base = static_cast<BYTE*>(d.lpSurface);
  if (bits == nullptr) {
    // Nothing to copy; a 16-bit surface still marks its (unwritten) pixels
    // with the key 0 when the image has transparent pixels.
    if (mHasTrans && bitCount == 16) {
      DDCOLORKEY ck{0, 0};
      mSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
    }
    return true;
  }

  // The key candidate: the first pixel that is not opaque.
  std::size_t firstClear = n;
  for (std::size_t i = 0; i < n; ++i)
    if ((bits[i] >> 24) < 255) {
      firstClear = i;
      break;
    }
  const bool keyed = mHasTrans;
  std::uint32_t key = 0;
  if (keyed) {
    if (bitCount == 16) {
      // Distinct colours can share a 16-bit value. With 5-6-5 channels a clear black pixel gives
      // key 0, and opaque 0xFF000007 also converts to 0 and would vanish; the key then moves to
      // the lowest unused value.
      key = firstClear < n ? convert(bits[firstClear]) & 0xFFFF : 0;
      bool collides = false;
      for (std::size_t i = 0; i < n && !collides; ++i)
        collides = (bits[i] >> 24) == 255 && (convert(bits[i]) & 0xFFFF) == key;
      if (collides) {
        long long free = FreeKey(bits, n, 1u << 16, [&](std::uint32_t p) { return convert(p) & 0xFFFF; });
        if (free < 0) {
          mNoColorKeyLeft = true;  // until the pixels change
          return false;
        }
        key = static_cast<std::uint32_t>(free);
      }
    } else {
      key = firstClear < n ? bits[firstClear] : 0;
      bool collides = false;
      // Alpha is left out of the comparison: a clear 0x00FF00FF and an opaque 0xFFFF00FF collide.
      for (std::size_t i = 0; i < n && !collides; ++i)
        collides = (bits[i] >> 24) == 255 && (bits[i] & 0xFFFFFF) == (key & 0xFFFFFF);
      if (collides) {
        long long free = FreeKey(bits, n, 1u << 24, [](std::uint32_t p) { return p & 0xFFFFFF; });
        if (free < 0) {
          mNoColorKeyLeft = true;
          return false;
        }
        key = static_cast<std::uint32_t>(free);
      }
    }
  }
  for (int y = 0; y < mHeight; ++y) {
    const std::uint32_t* src = bits + static_cast<std::size_t>(y) * mWidth;
    // Surface rows are lPitch bytes apart and may be padded, while memory rows follow each other
    // directly.
    BYTE* row = base + static_cast<std::size_t>(y) * d.lPitch;
    if (bitCount == 16) {
      auto* out = reinterpret_cast<WORD*>(row);
      for (int x = 0; x < mWidth; ++x)
        out[x] = static_cast<WORD>(keyed && (src[x] >> 24) < 255 ? key : convert(src[x]));
    } else {
      auto* out = reinterpret_cast<DWORD*>(row);
      for (int x = 0; x < mWidth; ++x) out[x] = keyed && (src[x] >> 24) < 255 ? key : convert(src[x]);
    }
  }
  if (keyed) {
    // Equal ends make the key a single value, not a range of colours.
    DDCOLORKEY ck{key, key};
    mSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
  }
  return true;
}

// Locks nest: only the first takes the real lock, and the count rises only on success, so a failed
// call must not be paired with an unlock. GetSurface may lock and unlock while filling a new
// surface, which brings the count back to 0 before the Lock below.
bool DDImage::LockSurface() {
  if (IsD3DTarget()) return false;
  if (mLockCount == 0) {
    if (GetSurface() == nullptr) return false;
    std::memset(&mLockedSurfaceDesc, 0, sizeof(mLockedSurfaceDesc));
    mLockedSurfaceDesc.dwSize = sizeof(mLockedSurfaceDesc);
    HRESULT hr = mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
    // A lost surface keeps its memory here; restoring it gives the pixels back.
    if (hr == DDERR_SURFACELOST && SUCCEEDED(mSurface->Restore()))
      hr = mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
    if (FAILED(hr)) return false;
  }
  ++mLockCount;
  return true;
}

bool DDImage::UnlockSurface() {
  if (IsD3DTarget()) return false;
  if (mLockCount <= 0) return false;  // an unmatched unlock leaves the count alone
  if (--mLockCount == 0) mSurface->Unlock(nullptr);
  return true;
}

// Adopts a surface made elsewhere and takes its size. mSurfaceSet then keeps PurgeBits,
// DeleteNativeData and DeleteExtraBuffers from dropping it.
void DDImage::SetSurface(IDirectDrawSurface* surface) {
  mSurfaceSet = true;
  // Added before the old reference is released, so that setting the same surface again can't
  // destroy it.
  surface->AddRef();
  if (mSurface != nullptr) mSurface->Release();
  mSurface = surface;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  if (SUCCEEDED(surface->GetSurfaceDesc(&desc))) {
    mWidth = static_cast<int>(desc.dwWidth);
    mHeight = static_cast<int>(desc.dwHeight);
  }
  mNoLock = false;
}

// Requires a held lock and a rectangle inside the image, as nothing is clipped. bits is the start
// of the whole image, not of the rectangle.
void DDImage::ReadSurface(const Rect& rect, std::uint32_t* bits) {
  const DDSURFACEDESC& d = mLockedSurfaceDesc;
  const DDInterface& dd = *mDDInterface;
  const FromSurface convert{dd.mRedBits, dd.mGreenBits, dd.mBlueBits, dd.mRedShift, dd.mGreenShift, dd.mBlueShift};
  const DWORD bitCount = d.ddpfPixelFormat.dwRGBBitCount;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const BYTE* row = static_cast<const BYTE*>(d.lpSurface) + static_cast<std::size_t>(y) * d.lPitch;
    std::uint32_t* out = bits + static_cast<std::size_t>(y) * mWidth;
    if (bitCount == 16) {
      const WORD* in = reinterpret_cast<const WORD*>(row);
      for (int x = rect.x; x < rect.x + rect.width; ++x) out[x] = convert(in[x]);
    } else if (bitCount == 32) {
      const DWORD* in = reinterpret_cast<const DWORD*>(row);
      for (int x = rect.x; x < rect.x + rect.width; ++x) out[x] = convert(in[x]);
    }
  }
}

// Returns the memory pixels, reading them from the surface when that is the only place they are.
// Null is a normal outcome, for example when mNoLock is set, the lock fails or the format is
// unknown.
std::uint32_t* DDImage::GetBits() {
  if (mBits) return mBits.get();
  if (mSurface == nullptr) return MemoryImage::GetBits();
  if (mNoLock) return nullptr;
  if (!LockSurface()) return nullptr;
  const DWORD bitCount = mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount;
  if ((bitCount != 16 && bitCount != 32) || !ValidChannels(mDDInterface)) {
    UnlockSurface();
    return nullptr;
  }
  const std::size_t n = PixelCount();
  // The extra element holds kEndMarker just past the last pixel.
  mBits = std::make_unique<std::uint32_t[]>(n + 1);
  mBits[n] = kEndMarker;
  ReadSurface(Rect(0, 0, mWidth, mHeight), mBits.get());
  // Keyed pixels come back transparent: read back opaque, they would turn
  // into solid key-coloured boxes once the surface is dropped and made again
  // (every display change does that).
  DDCOLORKEY key{};
  if (mHasTrans && SUCCEEDED(mSurface->GetColorKey(DDCKEY_SRCBLT, &key))) {
    const DDInterface& dd = *mDDInterface;
    const FromSurface convert{dd.mRedBits, dd.mGreenBits, dd.mBlueBits, dd.mRedShift, dd.mGreenShift, dd.mBlueShift};
    // The key goes through the same conversion as the pixels, so both lose the same low bits. With
    // 5-6-5 channels, key 0xF81F becomes 0xFFF800F8, and matching pixels are stored as 0x00F800F8.
    const std::uint32_t keyed = convert(key.dwColorSpaceLowValue);
    std::uint32_t* bits = mBits.get();
    for (std::size_t i = 0; i < n; ++i)
      if (bits[i] == keyed) bits[i] = keyed & 0x00FFFFFFu;
  }
  UnlockSurface();
  return mBits.get();
}

// Reads the pixels back first unless bits, a palette or texture data exist already. However high
// the count, only one real lock is held, so one Unlock is enough.
void DDImage::DeleteSurface() {
  if (mSurface == nullptr) return;
  if (!mBits && !mPalette && mTextureData == nullptr) GetBits();
  if (mLockCount > 0) mSurface->Unlock(nullptr);
  mLockCount = 0;
  mSurface->Release();
  mSurface = nullptr;
}

// Does nothing without a surface, since the image's pixels would otherwise be lost.
void DDImage::DeleteNonSurfaceData() {
  if (mSurface == nullptr) return;
  mBits.reset();
  mNativeAlphaData.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
  mPalette.reset();
  mPaletteIndices.reset();
}

void DDImage::CommitBits() {
  if (mSurface == nullptr) MemoryImage::CommitBits();
}

void DDImage::BitsChanged() {
  MemoryImage::BitsChanged();
  // New pixels may leave a key free, so the search is allowed again.
  mNoColorKeyLeft = false;
  if (mSurface == nullptr) return;
  // The memory pixels are the newer copy: the surface goes without a read-back.
  if (mLockCount > 0) mSurface->Unlock(nullptr);
  mLockCount = 0;
  mSurface->Release();
  mSurface = nullptr;
}

// An invalid size leaves the image untouched. BitsChanged drops a surface of the old size without
// reading it back into the new dimensions.
bool DDImage::Create(int width, int height) {
  if (!IsValidSize(width, height)) return false;
  FreeBits();
  mWidth = width;
  mHeight = height;
  BitsChanged();
  return true;
}

// Keeps one form of the image where it can. In 3D mode the pixels move to memory and the base
// class decides about them; in 2D a wanted surface takes over and the memory copy is freed.
void DDImage::PurgeBits() {
  if (mSurfaceSet) return;
  mPurgeRequested = true;
  CommitBits();
  if (mDDInterface != nullptr && mDDInterface->mIs3D) {
    if (mSurface != nullptr) {
      // Called explicitly because DeleteSurface skips the read-back when a palette or texture data
      // exists.
      GetBits();
      DeleteSurface();
    }
    MemoryImage::PurgeBits();
    return;
  }
  // The surface must exist before FreeBits, as it then holds the only copy.
  if (mWantDDSurface && GenerateDDSurface()) {
    FreeBits();
    return;
  }
  MemoryImage::PurgeBits();
}

void DDImage::ReInit() {
  MemoryImage::ReInit();
  if (mWantDDSurface) GenerateDDSurface();
}

void DDImage::DeleteNativeData() {
  if (mSurfaceSet) return;
  MemoryImage::DeleteNativeData();
  DeleteSurface();
}

void DDImage::DeleteExtraBuffers() {
  if (mSurfaceSet) return;
  MemoryImage::DeleteExtraBuffers();
  DeleteSurface();
}

bool DDImage::Palettize() {
  bool done = MemoryImage::Palettize();
  if (done) DeleteSurface();
  return done;
}

// The setting takes effect only when a surface is created, so the current one is dropped after its
// pixels are fetched, and the next GetSurface makes it in the chosen memory.
void DDImage::SetVideoMemory(bool videoMemory) {
  if (videoMemory == mVideoMemory) return;
  mVideoMemory = videoMemory;
  GetBits();
  DeleteSurface();
}

}  // namespace Vireo
