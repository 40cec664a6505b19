// Software image: pixel storage, the palette form, the native copy, the run
// tables and the memory management around display changes.

#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/NativeDisplay.h"

namespace Vireo {

namespace {

// An absent array stays absent in the copy, so the copy ends up with the same set of forms as its
// source. The source must hold at least count elements.
template <typename T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& from, std::size_t count) {
  if (!from) return nullptr;
  auto to = std::make_unique<T[]>(count);
  std::copy(from.get(), from.get() + count, to.get());
  return to;
}

// Premultiplies by (alpha + 1) / 256 and places the channels where the
// display wants them; alpha stays in the top byte whatever the depth.
std::uint32_t ToNative(std::uint32_t p, const NativeDisplay& d) {
  const std::uint32_t a = p >> 24;
  // Alpha 255 gives the factor 256 / 256 and leaves the colour as it is. Alpha 128 with red 200
  // gives 200 * 129 / 256, so 100 at 8 bits per channel, or 12 in a 5-bit channel. The largest
  // product, 0xFF0000 * 256, still fits 32 bits.
  const std::uint32_t m = a + 1;
  const std::uint32_t r = ((p & 0x00FF0000) * m) >> 8;
  const std::uint32_t g = ((p & 0x0000FF00) * m) >> 8;
  const std::uint32_t b = ((p & 0x000000FF) * m) >> 8;
  return (((r >> (24 - d.mRedBits)) << d.mRedShift) & d.mRedMask) |
         (((g >> (16 - d.mGreenBits)) << d.mGreenShift) & d.mGreenMask) |
         (((b >> (8 - d.mBlueBits)) << d.mBlueShift) & d.mBlueMask) | (a << 24);
}

// Undoes the premultiplication of ToNative for one channel and widens the result to 0..255.
// Rounding is not recovered: red 200 at alpha 128 was stored as 100 and comes back as 198, and at
// alpha 0 the colour is gone.
std::uint32_t FromNativeChannel(std::uint32_t n, std::uint32_t mask, int shift, int bits) {
  const std::uint32_t m = (n >> 24) + 1;
  return (((((n & mask) << 8) / m) & mask) << 8) >> (shift + bits);
}

std::uint32_t FromNative(std::uint32_t n, const NativeDisplay& d) {
  return (FromNativeChannel(n, d.mRedMask, d.mRedShift, d.mRedBits) << 16) |
         (FromNativeChannel(n, d.mGreenMask, d.mGreenShift, d.mGreenBits) << 8) |
         FromNativeChannel(n, d.mBlueMask, d.mBlueShift, d.mBlueBits) | ((n >> 24) << 24);
}

// 8-bit channels in the usual places, for images that meet no display.
const NativeDisplay kPlainDisplay{};

// The display of the application, which the purged form is built for.
NativeDisplay* AppDisplay() {
  ImageRegistry* app = ImageRegistry::GetDefault();
  return app ? app->GetNativeDisplay() : nullptr;
}

ImageRegistry* DefaultRegistry() { return ImageRegistry::GetDefault(); }

}  // namespace

// Returns the slot itself by reference, so a caller can install a function through it; it is null
// until then.
MemoryImage::TriangleListFunc& MemoryImage::TriangleList() {
  static TriangleListFunc func = nullptr;
  return func;
}

MemoryImage::MemoryImage() : mApp(DefaultRegistry()) { Init(); }

// mApp has to be set before Init runs, because Init registers the image through it.
MemoryImage::MemoryImage(ImageRegistry* app) : mApp(app) { Init(); }

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mChangeCount(other.mChangeCount),
      mTextureFlags(other.mTextureFlags),
      mForced(other.mForced),
      mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha),
      mVolatile(other.mVolatile),
      mPurgeRequested(other.mPurgeRequested),
      mKeepPalettized(other.mKeepPalettized),
      mBitsDirty(other.mBitsDirty),
      mApp(other.mApp) {
  // GetBits below may fill the source's pixel array, so copying can write to an image passed as
  // const.
  MemoryImage& src = const_cast<MemoryImage&>(other);
  const std::size_t n = PixelCount();
  // A purged source is materialised for the copy and returned to its purged form.
  const bool materialise = !src.mBits && !src.mPalette;
  if (materialise) src.GetBits();
  // One element more than the pixels, to carry the end marker along.
  mBits = CopyArray(src.mBits, n + 1);
  if (materialise) src.mBits.reset();
  mPalette = CopyArray(src.mPalette, 256);
  mPaletteIndices = CopyArray(src.mPaletteIndices, n);
  // The native copy has one entry per palette colour when there is a palette, and one per pixel
  // otherwise. All code here that reads or copies it relies on that.
  mNativeAlphaData = CopyArray(src.mNativeAlphaData, src.mPalette ? 256 : n);
  mRLAlphaData = CopyArray(src.mRLAlphaData, n);
  mRLAdditiveData = CopyArray(src.mRLAdditiveData, n);
  // Registered last, when the arrays are already in place.
  if (mApp) mApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage() {
  // The registry is called here, so it has to outlive its images.
  if (mApp) mApp->RemoveMemoryImage(this);
}

void MemoryImage::Init() {
  mBits.reset();
  mPalette.reset();
  mPaletteIndices.reset();
  mNativeAlphaData.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
  mTextureData = nullptr;
  mChangeCount = 0;
  mTextureFlags = 0;
  mForced = mHasTrans = mHasAlpha = mVolatile = mPurgeRequested = mKeepPalettized = mBitsDirty = false;
  if (mApp) mApp->AddMemoryImage(this);
}

bool MemoryImage::IsValidSize(int width, int height) {
  if (width < 0 || height < 0) return false;
  if (width > INT_MAX / 4) return false;  // row pitch in bytes
  // The count is formed in 64 bits and includes the end marker. 46340 x 46340 passes, while 46341
  // x 46341 is 2147488281 and is refused. Zero sizes are valid.
  return static_cast<long long>(width) * height + 1 <= INT_MAX;
}

std::size_t MemoryImage::PixelCount() const {
  return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
}

void MemoryImage::FreeBits() {
  mBits.reset();
  mPalette.reset();
  mPaletteIndices.reset();
}

// Returns the pixel array, rebuilding it from the first form found: palette, native copy,
// textures, else zeros. Leaving the palette form is one-way until Palettize runs again. Whoever
// writes through the pointer must call BitsChanged afterwards, or the copies derived from the old
// pixels stay in use.
std::uint32_t* MemoryImage::GetBits() {
  if (mBits) return mBits.get();
  const std::size_t n = PixelCount();
  mBits = std::make_unique<std::uint32_t[]>(n + 1);  // zeroed
  mBits[n] = kEndMarker;
  std::uint32_t* bits = mBits.get();
  if (mPalette) {
    const std::uint32_t* pal = mPalette.get();
    const std::uint8_t* idx = mPaletteIndices.get();
    for (std::size_t i = 0; i < n; ++i) bits[i] = pal[idx[i]];
    mPaletteIndices.reset();
    mPalette.reset();
    mNativeAlphaData.reset();  // its 256 entries belonged to the palette
  } else if (mNativeAlphaData) {
    const NativeDisplay& d = AppDisplay() ? *AppDisplay() : kPlainDisplay;
    const std::uint32_t* native = mNativeAlphaData.get();
    for (std::size_t i = 0; i < n; ++i) bits[i] = FromNative(native[i], d);
  } else if (mTextureData && mApp) {
    // What the textures give back stands; a read-back that fails part-way
    // leaves no half picture: every pixel is 0 again.
    if (!mApp->RecoverBits(this)) std::fill(bits, bits + n, 0u);
  }
  return bits;
}

// Drops what was derived from the pixels; the transparency flags stay old until CommitBits. If the
// native copy is the only form left, this drops the picture too, so call GetBits first, as Clear
// does.
void MemoryImage::BitsChanged() {
  mBitsDirty = true;
  ++mChangeCount;
  mAdditiveScaled.reset();
  mNativeAlphaData.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
}

void MemoryImage::CommitBits() {
  // Flags set through SetImageMode are kept, whatever the pixels hold.
  if (!mBitsDirty || mForced) return;
  bool hasTrans = false;
  bool hasAlpha = false;
  auto scan = [&](const std::uint32_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t a = p[i] >> 24;
      // Alpha 0 counts as transparent, 1..254 as translucent, and 255 sets neither flag.
      hasTrans |= a == 0;
      hasAlpha |= a != 0 && a != 255;
    }
  };
  if (mBits) {
    scan(mBits.get(), PixelCount());
  } else if (mPalette) {
    // Entries no pixel uses are scanned as well, and the zero ones read as transparent. Palettize
    // therefore commits while the pixels are still there to be scanned.
    scan(mPalette.get(), 256);
  } else {
    hasTrans = true;
  }
  mHasTrans = hasTrans;
  mHasAlpha = hasAlpha;
  mBitsDirty = false;
}

void MemoryImage::SetImageMode(bool hasTrans, bool hasAlpha) {
  mHasTrans = hasTrans;
  mHasAlpha = hasAlpha;
  mForced = true;
}

void MemoryImage::SetNativeBltFlag(bool isVolatile) { mVolatile = isVolatile; }

bool MemoryImage::SetBits(const std::uint32_t* bits, int width, int height, bool commitBits) {
  // Given its own array there is nothing to copy: it returns before looking at the size and marks
  // no change.
  if (bits != nullptr && bits == mBits.get()) return true;
  if (!IsValidSize(width, height)) return false;
  mPalette.reset();
  mPaletteIndices.reset();
  // Compared before mWidth and mHeight are overwritten. An array of the same size is reused, so
  // null bits then keep the old pixels; a new array starts zeroed.
  if (!mBits || width != mWidth || height != mHeight) {
    mBits = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width) * height + 1);
  }
  mWidth = width;
  mHeight = height;
  const std::size_t n = PixelCount();
  if (bits) std::memcpy(mBits.get(), bits, n * sizeof(std::uint32_t));
  mBits[n] = kEndMarker;
  BitsChanged();
  if (commitBits) CommitBits();
  return true;
}

bool MemoryImage::Create(int width, int height) {
  if (!IsValidSize(width, height)) return false;
  // The palette form goes too: its indices would keep the old size.
  FreeBits();
  mWidth = width;
  mHeight = height;
  // No pixels are allocated here; GetBits does that on first use. Both flags stay on until
  // CommitBits scans the real contents.
  mHasTrans = mHasAlpha = true;
  BitsChanged();
  return true;
}

void MemoryImage::Clear() {
  std::uint32_t* bits = GetBits();
  std::fill(bits, bits + PixelCount(), 0u);
  BitsChanged();
}

std::uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display) {
  // The display matters only when the copy is built. After a change of pixel format,
  // DeleteNativeData has to run before this call.
  if (mNativeAlphaData) return mNativeAlphaData.get();
  CommitBits();
  const NativeDisplay& d = display ? *display : kPlainDisplay;
  if (mPalette) {
    mNativeAlphaData = std::make_unique<std::uint32_t[]>(256);
    for (int i = 0; i < 256; ++i) mNativeAlphaData[i] = ToNative(mPalette[i], d);
  } else {
    const std::uint32_t* bits = GetBits();
    const std::size_t n = PixelCount();
    mNativeAlphaData = std::make_unique<std::uint32_t[]>(n);
    for (std::size_t i = 0; i < n; ++i) mNativeAlphaData[i] = ToNative(bits[i], d);
  }
  return mNativeAlphaData.get();
}

// Writes one row's run bytes: for each pixel the number of pixels from it to
// the end of its run (capped at 255), so a reader anywhere in the row learns
// from one byte how many following pixels share its class.
template <typename ClassOf>
static void BuildRunRow(std::uint8_t* out, int width, ClassOf classOf) {
  int x = 0;
  while (x < width) {
    const int cls = classOf(x);
    int end = x + 1;
    while (end < width && classOf(end) == cls) ++end;
    // A run of 300 writes 255 for its first 46 pixels, then 254 down to 1. A reader that skips 255
    // pixels from the start finds 45 there and continues in the same run.
    for (int i = x; i < end; ++i) out[i] = static_cast<std::uint8_t>(std::min(end - i, 255));
    x = end;
  }
}

void MemoryImage::BuildRunTable(std::uint8_t* out, bool additive) {
  const int w = mWidth;
  for (int y = 0; y < mHeight; ++y) {
    std::uint8_t* row = out + static_cast<std::size_t>(y) * w;
    const std::size_t base = static_cast<std::size_t>(y) * w;
    if (additive) {
      // Must have been built already, as GetRLAdditiveData does. Pixels are split by whether any
      // colour is left, since adding black changes nothing.
      const std::uint32_t* native = mNativeAlphaData.get();
      if (mPalette) {
        const std::uint8_t* idx = mPaletteIndices.get() + base;
        BuildRunRow(row, w, [&](int x) { return (native[idx[x]] & 0xFFFFFF) != 0 ? 1 : 0; });
      } else {
        BuildRunRow(row, w, [&](int x) { return (native[base + x] & 0xFFFFFF) != 0 ? 1 : 0; });
      }
    } else {
      auto alphaClass = [](std::uint32_t a) { return a == 0 ? 0 : (a == 255 ? 1 : 2); };
      if (mPalette) {
        const std::uint8_t* idx = mPaletteIndices.get() + base;
        const std::uint32_t* pal = mPalette.get();
        BuildRunRow(row, w, [&](int x) { return alphaClass(pal[idx[x]] >> 24); });
      } else {
        // Either source works because the native form keeps alpha in the top byte, so a purged
        // image need not be converted back.
        const std::uint32_t* src = mNativeAlphaData ? mNativeAlphaData.get() : GetBits();
        BuildRunRow(row, w, [&](int x) { return alphaClass(src[base + x] >> 24); });
      }
    }
  }
}

std::uint8_t* MemoryImage::GetRLAlphaData() {
  CommitBits();
  if (!mRLAlphaData) {
    auto table = std::make_unique<std::uint8_t[]>(PixelCount());
    BuildRunTable(table.get(), false);
    mRLAlphaData = std::move(table);
  }
  return mRLAlphaData.get();
}

std::uint8_t* MemoryImage::GetRLAdditiveData(NativeDisplay* display) {
  if (!mRLAdditiveData) {
    // Called for its effect: it fills mNativeAlphaData, which BuildRunTable reads.
    GetNativeAlphaData(display);
    auto table = std::make_unique<std::uint8_t[]>(PixelCount());
    BuildRunTable(table.get(), true);
    mRLAdditiveData = std::move(table);
  }
  return mRLAdditiveData.get();
}

void MemoryImage::PurgeBits() {
  // Remembered even when nothing can be freed now, so that ReInit purges again.
  mPurgeRequested = true;
  mAdditiveScaled.reset();
  if (mApp && mApp->Is3DAccelerated()) {
    if (mTextureData) {
      // The textures hold the picture. A native copy of 256 entries belongs
      // to the palette and goes with it; a full one stays.
      if (mPalette) mNativeAlphaData.reset();
      mBits.reset();
      mPaletteIndices.reset();
      mPalette.reset();
    }
    return;
  }
  if (!mBits && !mPaletteIndices) return;
  // Built before the pixels go, since it becomes the only form of an image without a palette. With
  // a palette, the palette and indices stay, as the 256 native entries mean nothing without them.
  GetNativeAlphaData(AppDisplay());
  mBits.reset();
}

void MemoryImage::DeleteSWBuffers() {
  // The native copy may be the only form left, so the pixels are recovered before it is dropped.
  if (!mBits && !mPaletteIndices) GetBits();
  mAdditiveScaled.reset();
  mNativeAlphaData.reset();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
}

void MemoryImage::DeleteNativeData() {
  if (!mBits && !mPaletteIndices) GetBits();
  mAdditiveScaled.reset();
  mNativeAlphaData.reset();
  // The additive table depends on the display's depth: opaque red 7 becomes 0 in a 5-bit channel.
  // The alpha table does not, so it stays.
  mRLAdditiveData.reset();
}

void MemoryImage::Delete3DBuffers() {
  if (mApp) mApp->RemoveImageTextureData(this);
}

void MemoryImage::DeleteExtraBuffers() {
  // Goes first, so that an image held only in its textures is read back while they still exist.
  DeleteSWBuffers();
  Delete3DBuffers();
}

void MemoryImage::ReInit() {
  // Before the purge, which would otherwise leave Palettize to work from pixels rounded by the
  // native form.
  if (mKeepPalettized) Palettize();
  if (mPurgeRequested) PurgeBits();
}

bool MemoryImage::Palettize() {
  CommitBits();
  if (mPalette) return true;
  const std::uint32_t* bits = GetBits();
  auto indices = std::make_unique<std::uint8_t[]>(PixelCount());
  auto palette = std::make_unique<std::uint32_t[]>(256);  // zeroed: entries past the colours are 0
  if (!BuildExactPalette(bits, mWidth, mHeight, indices.get(), palette.get())) {
    // More than 256 colours: the image keeps its pixels, and ReInit will not try again.
    mKeepPalettized = false;
    return false;
  }
  mPaletteIndices = std::move(indices);
  mPalette = std::move(palette);
  mBits.reset();
  // It had one entry per pixel, but with a palette it must have 256. The run tables describe
  // pixels and remain valid.
  mNativeAlphaData.reset();
  mKeepPalettized = true;
  return true;
}

const std::uint32_t* MemoryImage::GetAdditiveScaled() {
  if (!mAdditiveScaled) {
    const std::uint32_t* bits = GetBits();
    const std::size_t n = PixelCount();
    auto scaled = std::make_unique<std::uint32_t[]>(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t c = bits[i], a = c >> 24;
      // Scales by alpha / 256, not (alpha + 1) / 256 as ToNative does: red 200 gives 100 at alpha
      // 128 and 199 at alpha 255. The top byte is left 0.
      scaled[i] = ((((c >> 16) & 0xFF) * a) >> 8) << 16 | ((((c >> 8) & 0xFF) * a) >> 8) << 8 | (((c & 0xFF) * a) >> 8);
    }
    mAdditiveScaled = std::move(scaled);
  }
  return mAdditiveScaled.get();
}

// Opaque only when SetImageMode said so; scanned flags alone never give it.
int MemoryImage::GetDestFormat() const { return (mForced && !mHasAlpha && !mHasTrans) ? kFormatOpaque : kFormatARGB; }

bool BuildExactPalette(const std::uint32_t* pixels, int width, int height, std::uint8_t* indices,
                       std::uint32_t* palette) {
  // Colours seen so far, sorted, with their palette index: found by halving.
  std::uint32_t sorted[256];
  std::uint8_t sortedIndex[256];
  int count = 0;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = pixels[i];
    // Pictures are mostly runs of one colour: the pixel before answers
    // without a search.
    if (i > 0 && c == pixels[i - 1]) {
      indices[i] = indices[i - 1];
      continue;
    }
    const std::uint32_t* pos = std::lower_bound(sorted, sorted + count, c);
    const int at = static_cast<int>(pos - sorted);
    if (at < count && sorted[at] == c) {
      indices[i] = sortedIndex[at];
      continue;
    }
    // A 257th colour ends the attempt with indices and palette partly written, so the caller must
    // discard them. Alpha is part of the colour: one RGB value with two alphas takes two entries.
    if (count == 256) return false;
    std::memmove(sorted + at + 1, sorted + at, (count - at) * sizeof(sorted[0]));
    std::memmove(sortedIndex + at + 1, sortedIndex + at, (count - at) * sizeof(sortedIndex[0]));
    sorted[at] = c;
    sortedIndex[at] = static_cast<std::uint8_t>(count);
    // The palette keeps the order of first appearance. Pixels 30, 10, 30 give palette 30, 10 and
    // indices 0, 1, 0, while sorted holds 10, 30 with indices 1, 0.
    palette[count] = c;
    indices[i] = static_cast<std::uint8_t>(count);
    ++count;
  }
  return true;
}

}  // namespace Vireo
