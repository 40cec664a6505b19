/*
 * Holds the pixels of DirectDraw surfaces in ordinary memory and does their blits, flips, locks
 * and colour keys in software. Create builds one surface or a chain of buffers, each holding a
 * reference to the next, and hands a primary to its owner and the presenter. Writes through a
 * blit, a lock or a DC mark rows in mUnshown and then call Changed, which asks the presenter to
 * show a front buffer later. A lock and a DC exclude each other, and either one blocks blits and
 * flips until it is given back.
 */
#include "platform/ddraw/DDrawSurface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ddraw/DDrawDC.h"
#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DDrawObject.h"
#include "platform/ddraw/DDrawPresenter.h"

namespace {

constexpr int kMaxSide = 16384;
// Sides within kMaxSide can still ask for too much: 16384 by 16384 at 4 bytes is 1 GiB, against
// the 256 MiB allowed here.
constexpr size_t kMaxBytes = size_t{1} << 28;

DDPIXELFORMAT FormatOf(DDrawFormat format) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(DDPIXELFORMAT);
  pf.dwFlags = DDPF_RGB;
  pf.dwRGBBitCount = static_cast<DWORD>(DDrawFormatBits(format));
  DDrawFormatMasks(format, &pf.dwRBitMask, &pf.dwGBitMask, &pf.dwBBitMask);
  return pf;
}

bool ValidFormat(const DDPIXELFORMAT& pf) {
  // A palettised format may leave its bit count at zero; Create then writes 8 into the surface's
  // own copy.
  if (pf.dwFlags & DDPF_PALETTEINDEXED8) return pf.dwRGBBitCount == 8 || pf.dwRGBBitCount == 0;
  if (!(pf.dwFlags & DDPF_RGB)) return false;
  DWORD bits = pf.dwRGBBitCount;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  // Shifting a 32-bit 1 by 32 places is undefined, so that depth gets its limit as a constant. For
  // 16 bits the limit is 0xFFFF, and a mask of 0xFF0000 is refused because it reaches outside the
  // pixel.
  DWORD limit = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  DWORD all = pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask | pf.dwRGBAlphaBitMask;
  return pf.dwRBitMask != 0 && pf.dwGBitMask != 0 && pf.dwBBitMask != 0 && (all & ~limit) == 0;
}

int BytesPerPixel(const DDPIXELFORMAT& pf) {
  return (pf.dwFlags & DDPF_PALETTEINDEXED8) ? 1 : static_cast<int>(pf.dwRGBBitCount / 8);
}

// The bits a colour key compares: every channel, never the unused ones.
DWORD KeyMask(const DDPIXELFORMAT& pf) {
  if (pf.dwFlags & DDPF_PALETTEINDEXED8) return 0xFF;
  // With masks 0xFF0000, 0xFF00 and 0xFF and no alpha mask, the pixel 0x80123456 is compared as
  // 0x123456, so stray bits in the unused byte cannot defeat the key.
  return pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask | pf.dwRGBAlphaBitMask;
}

RECT Whole(int width, int height) { return RECT{0, 0, width, height}; }

bool Inside(const RECT& r, int width, int height) {
  // Looks at the outer edges only, so callers reject reversed rectangles themselves. An empty
  // rectangle on the far edge, with left and right both equal to width, passes.
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

inline DWORD ReadPixel(const BYTE* p, int bytes) {
  switch (bytes) {
    case 4: {
      DWORD v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case 2: {
      WORD v;
      std::memcpy(&v, p, 2);
      return v;
    }
    // The first byte is the lowest: bytes 11 22 33 (hex) read as 0x332211, which matches how the
    // format's masks are applied to the wider pixels.
    case 3: return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16;
    default: return p[0];
  }
}

// Copies the pixels at the given source columns into one destination row.
// Source columns come from a table so that one loop serves 1:1 and stretched
// copies; keyed copies skip every pixel whose channels fall in the key range.
// The key test selects rather than branches, so the loops vectorise.
template <class Pixel>
void CopyRow(BYTE* dest, const BYTE* src, const int* columns, int count, bool keyed, DWORD mask, DWORD low,
             DWORD high) {
  Pixel* d = reinterpret_cast<Pixel*>(dest);
  const Pixel* s = reinterpret_cast<const Pixel*>(src);
  if (!keyed) {
    for (int i = 0; i < count; ++i) d[i] = s[columns[i]];
    return;
  }
  const DWORD span = high - low;
  for (int i = 0; i < count; ++i) {
    Pixel p = s[columns[i]];
    // One unsigned comparison tests both ends of the range. With low 10 and high 12 the span is 2:
    // 11 gives 1 and is skipped, while 9 wraps round to 0xFFFFFFFF and is copied.
    bool skip = ((DWORD{p} & mask) - low) <= span;
    d[i] = skip ? d[i] : p;
  }
}

// The same for a 1:1 keyed copy, reading the source row in order: the plain
// form the compiler turns into vector code, built for the processor's widest
// vector unit at load time.
template <class Pixel>
[[gnu::always_inline]] inline void KeyedRun(BYTE* dest, const BYTE* src, int count, DWORD mask, DWORD low, DWORD high) {
  Pixel* d = reinterpret_cast<Pixel*>(dest);
  const Pixel* s = reinterpret_cast<const Pixel*>(src);
  const DWORD span = high - low;
  for (int i = 0; i < count; ++i) {
    const Pixel p = s[i];
    // The test yields 1 or 0, and negating it in the pixel's own width gives all ones or zero. A
    // 16-bit pixel in the key range has keep 0xFFFF, so the next line leaves the destination as it
    // was; any other has keep 0 and is copied.
    const Pixel keep = static_cast<Pixel>(-static_cast<Pixel>(((DWORD{p} & mask) - low) <= span));
    d[i] = static_cast<Pixel>((d[i] & keep) | (p & ~keep));
  }
}

// ThreadSanitizer instruments the loader's clone resolvers, which run before
// the sanitizer has started: those builds take the base loops only.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VIREO_ROW_NO_CLONES
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VIREO_ROW_NO_CLONES
#endif

#if defined(VIREO_ROW_NO_CLONES) || !defined(__x86_64__) || !defined(__GNUC__)
#define VIREO_ROW_CLONES
#elif !defined(__clang__)
// GCC is also told to vectorise whatever the build's optimisation level. The optimize attribute is
// GCC's own, so the clang form below goes without it.
#define VIREO_ROW_CLONES __attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#else
#define VIREO_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// KeyedRun must be inlined here: its loop is then compiled once for each target of the clones,
// where a separate function would be built for the base processor only.
VIREO_ROW_CLONES void CopyRowKeyed32(BYTE* dest, const BYTE* src, int count, DWORD mask, DWORD low, DWORD high) {
  KeyedRun<DWORD>(dest, src, count, mask, low, high);
}

VIREO_ROW_CLONES void CopyRowKeyed16(BYTE* dest, const BYTE* src, int count, DWORD mask, DWORD low, DWORD high) {
  KeyedRun<WORD>(dest, src, count, mask, low, high);
}

void CopyRow24(BYTE* dest, const BYTE* src, const int* columns, int count, bool keyed, DWORD mask, DWORD low,
               DWORD high) {
  for (int i = 0; i < count; ++i) {
    // The columns are pixel indices, so they are scaled by 3 here. Copying exactly three bytes
    // keeps the last pixel of a row from spilling into what follows it.
    const BYTE* p = src + columns[i] * 3;
    DWORD k = ReadPixel(p, 3) & mask;
    if (keyed && k >= low && k <= high) continue;
    std::memcpy(dest + i * 3, p, 3);
  }
}

}  // namespace

// The reference on the owner keeps it alive as long as any of its surfaces. The mode serial is
// recorded so that Restore can tell whether the display mode has changed since.
DDrawSurface::DDrawSurface(DDrawObject* owner, int width, int height, const DDPIXELFORMAT& format, DWORD caps)
    : mOwner(owner), mWidth(width), mHeight(height), mFormat(format), mCaps(caps), mModeSerial(DDrawModeSerial()) {
  mOwner->AddRef();
  DDrawRegisterSurface(this);
}

DDrawSurface::~DDrawSurface() {
  DDrawUnregisterSurface(this);
  if (mDCOut) DDrawForgetDC(this);
  if (IsFrontBuffer()) {
    DDrawPresenter::Detach(this);
    // A front buffer whose Allocate failed inside Create was never made the primary, so the
    // owner's pointer is cleared only when it is really this one.
    if (mOwner->Primary() == this) mOwner->SetPrimary(nullptr);
  }
  if (mCaps & DDSCAPS_VIDEOMEMORY) mOwner->FreeVideoMemory(mBytes);
  // Each buffer holds a reference to the next, so letting go of the front one takes down the rest
  // of the chain, except for buffers the application still holds.
  if (mBackBuffer != nullptr) mBackBuffer->Release();
  if (mClipper != nullptr) mClipper->Release();
  if (mPalette != nullptr) mPalette->Release();
  // Released last, because the steps above still use the owner and this may be its final
  // reference.
  mOwner->Release();
}

bool DDrawSurface::Allocate() {
  int bytes = BytesPerPixel(mFormat);
  // Rows are padded to a multiple of 16 bytes: 101 pixels of 2 bytes take 202, and (202 + 15) with
  // the low four bits cleared gives 208. Code that walks rows must therefore step by mPitch, not
  // by width times pixel size.
  mPitch = static_cast<LONG>((static_cast<size_t>(mWidth) * bytes + 15) & ~size_t{15});
  mBytes = static_cast<size_t>(mPitch) * static_cast<size_t>(mHeight);
  if (mBytes > kMaxBytes) return false;
  // Video memory is counted before anything is allocated.
  if ((mCaps & DDSCAPS_VIDEOMEMORY) && !mOwner->ReserveVideoMemory(mBytes)) {
    mCaps &= ~DDSCAPS_VIDEOMEMORY;  // nothing reserved, nothing to give back
    mVideoRefused = true;
    return false;
  }
  // The empty parentheses zero the buffer, so a new surface starts with all bytes 0. The nothrow
  // form turns a failed allocation into a false return instead of an exception.
  mBits.reset(new (std::nothrow) BYTE[mBytes]());
  if (mBits == nullptr) return false;
  // Only buffers that can reach the window carry row marks. For others mUnshown stays null, which
  // MarkRows and DoBlt take to mean that there is nothing to track.
  if (mCaps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_BACKBUFFER | DDSCAPS_FLIP)) {
    // Nothing of a new buffer is in the window yet.
    mUnshown.reset(new (std::nothrow) std::uint8_t[static_cast<size_t>(mHeight)]);
    if (mUnshown == nullptr) return false;
    std::memset(mUnshown.get(), 1, static_cast<size_t>(mHeight));
  }
  return true;
}

HRESULT DDrawSurface::Create(DDrawObject* owner, const DDSURFACEDESC2& desc, DDrawSurface** out) {
  *out = nullptr;
  DWORD caps = (desc.dwFlags & DDSD_CAPS) ? desc.ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  int width = 0;
  int height = 0;
  DDPIXELFORMAT format = FormatOf(owner->ScreenFormat());
  int backBuffers = 0;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (!owner->HasCooperativeLevel()) return DDERR_NOCOOPERATIVELEVELSET;
    // A primary takes its size and format from the screen, so a caller that names any of them is
    // refused.
    if (desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    if (owner->Primary() != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (caps & DDSCAPS_FLIP) {
      if (!(caps & DDSCAPS_COMPLEX) || !(desc.dwFlags & DDSD_BACKBUFFERCOUNT) || desc.dwBackBufferCount < 1 ||
          desc.dwBackBufferCount > 3)
        return DDERR_INVALIDCAPS;
      if (!owner->IsExclusive()) return DDERR_NOEXCLUSIVEMODE;
      backBuffers = static_cast<int>(desc.dwBackBufferCount);
    }
    owner->ScreenSize(&width, &height);
  } else {
    if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
    if (desc.dwWidth > kMaxSide || desc.dwHeight > kMaxSide) return DDERR_TOOBIGSIZE;
    width = static_cast<int>(desc.dwWidth);
    height = static_cast<int>(desc.dwHeight);
    if (desc.dwFlags & DDSD_PIXELFORMAT) {
      if (!ValidFormat(desc.ddpfPixelFormat)) return DDERR_INVALIDPIXELFORMAT;
      format = desc.ddpfPixelFormat;
      format.dwSize = sizeof(DDPIXELFORMAT);
      if (format.dwFlags & DDPF_PALETTEINDEXED8) format.dwRGBBitCount = 8;
    }
  }

  // The chain is made back to front so that each buffer holds the next one.
  DDrawSurface* next = nullptr;
  // With two back buffers, i runs 2, 1, 0: the last buffer is made first with nothing behind it,
  // the middle one holds it, and the front one holds the middle. Without back buffers the loop
  // runs once, for a single surface with the caller's caps.
  for (int i = backBuffers; i >= 0; --i) {
    DWORD surfaceCaps = caps;
    if (i > 0)
      surfaceCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
    else if (backBuffers > 0)
      surfaceCaps |= DDSCAPS_FRONTBUFFER;
    auto* surface = new DDrawSurface(owner, width, height, format, surfaceCaps);
    // Linked before Allocate, so that on failure the release below also frees the buffers already
    // made behind this one.
    surface->mBackBuffer = next;
    if (!surface->Allocate()) {
      HRESULT result = surface->mVideoRefused ? DDERR_OUTOFVIDEOMEMORY : DDERR_OUTOFMEMORY;
      surface->Release();
      return result;
    }
    next = surface;
  }
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // The owner and the presenter learn of the primary only once the whole chain exists, so
    // neither sees one that is half built.
    owner->SetPrimary(next);
    DDrawPresenter::Attach(owner->Window(), next);
  }
  *out = next;
  return DD_OK;
}

HRESULT DDrawSurface::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (HRESULT fault = DDrawFault("Surface::QueryInterface")) return fault;
  if (IsEqualGUID(iid, IID_IDirectDrawSurface7))
    *object = static_cast<IDirectDrawSurface7*>(this);
  else if (IsEqualGUID(iid, IID_IDirectDrawSurface))
    *object = static_cast<IDirectDrawSurface*>(this);
  else
    return E_NOINTERFACE;
  // The pointer handed out counts as a new reference, which the caller must release.
  AddRef();
  return DD_OK;
}

// Show only sets a pending flag on the window bound to this surface; the main thread draws later.
// This may therefore be called from other threads, and several changes in a row can end in one
// present.
void DDrawSurface::Changed() {
  if (IsFrontBuffer()) DDrawPresenter::Show(this);
}

// Sets the marks to 1, meaning that the window may or may not show these pixels already, so the
// presenter may compare such a row before copying it. DoBlt writes kRowDiffersFromWindow where it
// has just found a difference, which can spare that comparison. The range must lie within the
// surface; an empty one does nothing.
void DDrawSurface::MarkRows(LONG top, LONG bottom) {
  if (mUnshown != nullptr && top < bottom) std::memset(mUnshown.get() + top, 1, static_cast<size_t>(bottom - top));
}

HRESULT DDrawSurface::DoBlt(RECT* destRect, DDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (HRESULT fault = DDrawFault("Surface::Blt")) return fault;
  if (src == nullptr || (fx != nullptr && fx->dwSize != sizeof(DDBLTFX))) return DDERR_INVALIDPARAMS;
  if (mLost || src->mLost) return DDERR_SURFACELOST;
  if (mLocked || src->mLocked || mDCOut || src->mDCOut) return DDERR_SURFACEBUSY;
  // Only the pixel size has to match, since the loops below move raw pixel values and convert
  // nothing.
  if (BytesPerPixel(src->mFormat) != BytesPerPixel(mFormat)) return DDERR_INVALIDPIXELFORMAT;
  bool keyed = (flags & DDBLT_KEYSRC) != 0;
  if (keyed && !src->mHasKey) return DDERR_NOCOLORKEY;

  RECT s = srcRect != nullptr ? *srcRect : Whole(src->mWidth, src->mHeight);
  RECT d = destRect != nullptr ? *destRect : Whole(mWidth, mHeight);
  if (s.left > s.right || s.top > s.bottom || d.left > d.right || d.top > d.bottom) return DDERR_INVALIDRECT;
  if (!Inside(s, src->mWidth, src->mHeight)) return DDERR_INVALIDRECT;
  // A clipper limits the blit to the surface; without one the rectangle must fit.
  RECT c = d;
  if (!Inside(d, mWidth, mHeight)) {
    if (mClipper == nullptr) return DDERR_INVALIDRECT;
    HWND window = nullptr;
    mClipper->GetHWnd(&window);
    if (window == nullptr) return DDERR_NOCLIPLIST;
    // Only c is cut; d keeps its full extent because the scale and offsets are worked out from it.
    // An unstretched blit with d.left at -10 gets c.left 0 and starts at source column 10.
    c = RECT{std::max<LONG>(d.left, 0), std::max<LONG>(d.top, 0), std::min<LONG>(d.right, mWidth),
             std::min<LONG>(d.bottom, mHeight)};
  }
  const LONG sw = s.right - s.left, sh = s.bottom - s.top;
  const LONG dw = d.right - d.left, dh = d.bottom - d.top;
  // An empty source or a destination clipped away entirely is a success that writes nothing and
  // asks for no present. It also keeps the divisions by dw and dh below from meeting a zero.
  if (sw == 0 || sh == 0 || c.right <= c.left || c.bottom <= c.top) return DD_OK;

  // Nearest pixel: the source pixel under the centre of each destination
  // pixel. At the same size that is the pixel at the same offset: the row
  // loops that copy runs need only the first column, and no row needs a
  // division.
  const int count = c.right - c.left;
  const int bytes = BytesPerPixel(mFormat);
  const bool sameRows = sh == dh;
  // Keyed copies of 1 and 3 byte pixels go through the column table even at equal size, as only
  // the 4 and 2 byte ones have a loop that reads the source in order.
  const bool firstColumnOnly = sw == dw && (!keyed || bytes == 4 || bytes == 2);
  auto columnOf = [&](int i) {
    const long long x = c.left + i - d.left;
    // Doubling both sides keeps the half pixel of the centre in whole numbers. Two columns
    // stretched to four give 1*2/8, 3*2/8, 5*2/8 and 7*2/8, that is columns 0, 0, 1 and 1.
    return static_cast<int>((2 * x + 1) * sw / (2 * static_cast<long long>(dw)));
  };
  const int firstColumn = columnOf(0);
  std::vector<int> columns(firstColumnOnly ? 0 : static_cast<size_t>(count));
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) columns[static_cast<size_t>(i)] = columnOf(i);
  // A copy within one surface reads from a snapshot, so overlapping rectangles
  // give what a copy through a separate buffer gives.
  std::vector<BYTE> snapshot;
  // Points at the source rectangle's first pixel, so the rows and columns worked out below count
  // from the rectangle, not from the surface.
  const BYTE* srcBase = src->mBits.get() + static_cast<size_t>(s.top) * src->mPitch + s.left * bytes;
  LONG srcPitch = src->mPitch;
  if (src == this) {
    snapshot.resize(static_cast<size_t>(sw) * bytes * sh);
    for (LONG y = 0; y < sh; ++y)
      std::memcpy(&snapshot[static_cast<size_t>(y) * sw * bytes], srcBase + static_cast<size_t>(y) * srcPitch,
                  static_cast<size_t>(sw) * bytes);
    // The snapshot holds just the rectangle, without padding, so the base and the pitch must
    // change together.
    srcBase = snapshot.data();
    srcPitch = sw * bytes;
  }
  const DWORD mask = KeyMask(src->mFormat);
  // The key's ends are cut to the same bits as the pixels; otherwise a stray bit outside the
  // channels would shift the range.
  const DWORD low = src->mKey.dwColorSpaceLowValue & mask;
  const DWORD high = src->mKey.dwColorSpaceHighValue & mask;
  const bool plain = !keyed && sw == dw;
  for (LONG y = c.top; y < c.bottom; ++y) {
    // Rows follow the same centre rule as columns: four source rows shrunk to two give 1*4/4 and
    // 3*4/4, that is rows 1 and 3.
    const long long row =
        sameRows ? y - d.top : (2 * static_cast<long long>(y - d.top) + 1) * sh / (2 * static_cast<long long>(dh));
    const BYTE* srcRow = srcBase + static_cast<size_t>(row) * srcPitch;
    BYTE* destRow = mBits.get() + static_cast<size_t>(y) * mPitch + static_cast<size_t>(c.left) * bytes;
    // The destination's rows lie far apart: ask for the one two rows ahead.
    if (y + 2 < c.bottom)
      for (int at = 0; at < count * bytes; at += 64)
        __builtin_prefetch(destRow + 2 * static_cast<size_t>(mPitch) + at, 1);
    if (plain) {
      const BYTE* from = srcRow + static_cast<size_t>(firstColumn) * bytes;
      const size_t length = static_cast<size_t>(count) * bytes;
      // A shown surface takes only the rows that differ, so that only they
      // are sent on to the window (a frame copied whole over the last one
      // mostly repeats it). Reading the row first costs less than writing it.
      if (mUnshown == nullptr) {
        std::memcpy(destRow, from, length);
      } else if (std::memcmp(destRow, from, length) != 0) {
        std::memcpy(destRow, from, length);
        // Shown until now, so the window holds the pixels just replaced;
        // a row written again before it is shown may be back to them.
        mUnshown[y] = mUnshown[y] == 0 ? kRowDiffersFromWindow : 1;
      }
      continue;
    }
    if (sw == dw && bytes == 4) {
      CopyRowKeyed32(destRow, srcRow + static_cast<size_t>(firstColumn) * 4, count, mask, low, high);
      continue;
    }
    if (sw == dw && bytes == 2) {
      CopyRowKeyed16(destRow, srcRow + static_cast<size_t>(firstColumn) * 2, count, mask, low, high);
      continue;
    }
    switch (bytes) {
      case 4: CopyRow<DWORD>(destRow, srcRow, columns.data(), count, keyed, mask, low, high); break;
      case 3: CopyRow24(destRow, srcRow, columns.data(), count, keyed, mask, low, high); break;
      case 2: CopyRow<WORD>(destRow, srcRow, columns.data(), count, keyed, mask, low, high); break;
      default: CopyRow<BYTE>(destRow, srcRow, columns.data(), count, keyed, mask, low, high); break;
    }
  }
  // The keyed and stretched loops do not record which rows they altered, so every row in the
  // clipped area is marked. Plain copies have marked their own rows above.
  if (!plain) MarkRows(c.top, c.bottom);
  Changed();
  return DD_OK;
}

HRESULT DDrawSurface::DoFlip(bool hasOverride, DWORD) {
  if (HRESULT fault = DDrawFault("Surface::Flip")) return fault;
  if (hasOverride) return DDERR_UNSUPPORTED;
  if (!IsFrontBuffer() || mBackBuffer == nullptr) return DDERR_NOTFLIPPABLE;
  // The whole chain is checked before anything moves, so a refused flip leaves every buffer as it
  // was. Moving the pixels of a locked buffer would leave the caller's pointer belonging to
  // another surface.
  for (DDrawSurface* s = this; s != nullptr; s = s->mBackBuffer) {
    if (s->mLost) return DDERR_SURFACELOST;
    if (s->mLocked || s->mDCOut) return DDERR_SURFACEBUSY;
  }
  // The buffers' pixels move one place toward the front; the last buffer
  // receives what was shown.
  std::unique_ptr<BYTE[]> shown = std::move(mBits);
  std::unique_ptr<std::uint8_t[]> shownRows = std::move(mUnshown);
  DDrawSurface* s = this;
  // Only pixels move, while the surface objects keep their places and the application's pointers
  // stay valid. With A in front of B and C, the front ends with B, the next with C and the last
  // with A. The row marks travel along, as they describe the pixels and not the surface.
  for (; s->mBackBuffer != nullptr; s = s->mBackBuffer) {
    s->mBits = std::move(s->mBackBuffer->mBits);
    s->mUnshown = std::move(s->mBackBuffer->mUnshown);
  }
  s->mBits = std::move(shown);
  s->mUnshown = std::move(shownRows);
  Changed();
  return DD_OK;
}

// Serves both interface versions, which differ only in their caps and pointer types. It hands out
// the buffer directly behind the one asked, so a longer chain is walked by asking each buffer in
// turn.
template <class Caps, class Out>
static HRESULT Attached(DDrawSurface* back, const Caps* caps, Out** out) {
  if (caps == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT fault = DDrawFault("Surface::GetAttachedSurface")) return fault;
  if (back == nullptr || !(caps->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
  // The caller gets a reference of its own, besides the one the chain holds.
  back->AddRef();
  *out = back;
  return DD_OK;
}

HRESULT DDrawSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
  return Attached(mBackBuffer, caps, out);
}

HRESULT DDrawSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) {
  return Attached(mBackBuffer, caps, out);
}

template <class Desc>
HRESULT DDrawSurface::FillDesc(Desc* desc, bool withBits) {
  if (desc == nullptr || desc->dwSize != sizeof(Desc)) return DDERR_INVALIDPARAMS;
  // DoLock has already gone through its own fault check when it asks for the bits, so the check
  // here is for plain descriptions only.
  if (!withBits) {
    if (HRESULT fault = DDrawFault("Surface::GetSurfaceDesc")) return fault;
  }
  // Everything after dwSize is cleared, since the caller's structure may hold anything. The back
  // buffer count below relies on this, as it is counted up from zero.
  std::memset(reinterpret_cast<BYTE*>(desc) + sizeof(DWORD), 0, sizeof(Desc) - sizeof(DWORD));
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(mWidth);
  desc->dwHeight = static_cast<DWORD>(mHeight);
  desc->lPitch = mPitch;
  desc->ddpfPixelFormat = mFormat;
  desc->ddsCaps.dwCaps = mCaps;
  if (mBackBuffer != nullptr && IsFrontBuffer()) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    for (DDrawSurface* s = mBackBuffer; s != nullptr; s = s->mBackBuffer) ++desc->dwBackBufferCount;
  }
  if (mHasKey) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = mKey;
  }
  if (withBits) {
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = mBits.get();
  }
  return DD_OK;
}

template <class Desc>
HRESULT DDrawSurface::DoLock(RECT* rect, Desc* desc, DWORD flags) {
  if (desc == nullptr || desc->dwSize != sizeof(Desc)) return DDERR_INVALIDPARAMS;
  if (HRESULT fault = DDrawFault("Surface::Lock")) return fault;
  if (mLost) return DDERR_SURFACELOST;
  if (mLocked || mDCOut) return DDERR_SURFACEBUSY;
  if (rect != nullptr && (rect->left > rect->right || rect->top > rect->bottom || !Inside(*rect, mWidth, mHeight)))
    return DDERR_INVALIDRECT;
  FillDesc(desc, true);
  if (rect != nullptr) {
    // The pointer goes to the rectangle's first pixel while lPitch stays that of the whole
    // surface. With a pitch of 208 and 2 byte pixels, left 10 and top 2 give an offset of 2*208 +
    // 20 = 436.
    desc->lpSurface = mBits.get() + static_cast<size_t>(rect->top) * mPitch +
                      static_cast<size_t>(rect->left) * BytesPerPixel(mFormat);
  }
  mLocked = true;
  // The rows and the intent to write are kept for DoUnlock, because the pixels change only after
  // this call returns.
  mLockWrites = (flags & DDLOCK_READONLY) == 0;
  mLockTop = rect != nullptr ? rect->top : 0;
  mLockBottom = rect != nullptr ? rect->bottom : mHeight;
  return DD_OK;
}

HRESULT DDrawSurface::DoUnlock() {
  // A fault returns before mLocked is cleared, so the surface is still locked and the caller can
  // unlock it again.
  if (HRESULT fault = DDrawFault("Surface::Unlock")) return fault;
  if (!mLocked) return DDERR_NOTLOCKED;
  mLocked = false;
  // A read-only lock leaves the marks alone and asks for no present.
  if (mLockWrites) {
    MarkRows(mLockTop, mLockBottom);
    Changed();
  }
  return DD_OK;
}

HRESULT DDrawSurface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (key == nullptr || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!mHasKey) return DDERR_NOCOLORKEY;
  *key = mKey;
  return DD_OK;
}

HRESULT DDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (HRESULT fault = DDrawFault("Surface::SetColorKey")) return fault;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  if (mLost) return DDERR_SURFACELOST;
  // A null key removes the present one, after which keyed blits from this surface fail with
  // DDERR_NOCOLORKEY.
  if (key == nullptr) {
    mHasKey = false;
    return DD_OK;
  }
  mKey = *key;
  // Without DDCKEY_COLORSPACE the key is a single colour: the high value given is ignored and the
  // range becomes low to low.
  if (!(flags & DDCKEY_COLORSPACE)) mKey.dwColorSpaceHighValue = mKey.dwColorSpaceLowValue;
  if (mKey.dwColorSpaceHighValue < mKey.dwColorSpaceLowValue) return DDERR_INVALIDPARAMS;
  mHasKey = true;
  return DD_OK;
}

HRESULT DDrawSurface::GetDC(HDC* dc) {
  if (dc == nullptr) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (HRESULT fault = DDrawFault("Surface::GetDC")) return fault;
  if (mLost) return DDERR_SURFACELOST;
  if (mDCOut) return DDERR_DCALREADYCREATED;
  if (mLocked) return DDERR_SURFACEBUSY;
  if (BytesPerPixel(mFormat) < 2) return DDERR_CANTCREATEDC;
  *dc = DDrawMakeDC(this);
  mDCOut = true;
  return DD_OK;
}

HRESULT DDrawSurface::ReleaseDC(HDC dc) {
  // A DC that belongs to another surface is refused, so it cannot end this surface's busy state.
  if (!mDCOut || DDrawDCOwner(dc) != this) return DDERR_INVALIDPARAMS;
  DDrawForgetDC(this);
  mDCOut = false;
  // Nothing here tells where the DC was drawn on, so all rows are marked.
  MarkRows(0, mHeight);
  Changed();
  return DD_OK;
}

HRESULT DDrawSurface::GetPalette(IDirectDrawPalette** palette) {
  if (palette == nullptr) return DDERR_INVALIDPARAMS;
  *palette = mPalette;
  if (mPalette == nullptr) return DDERR_NOPALETTEATTACHED;
  mPalette->AddRef();
  return DD_OK;
}

HRESULT DDrawSurface::SetPalette(IDirectDrawPalette* palette) {
  if (HRESULT fault = DDrawFault("Surface::SetPalette")) return fault;
  // The new palette is referenced before the old one is released: setting the same palette again
  // could otherwise free it in between. SetClipper keeps the same order for the same reason.
  if (palette != nullptr) palette->AddRef();
  if (mPalette != nullptr) mPalette->Release();
  mPalette = palette;
  return DD_OK;
}

HRESULT DDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
  if (HRESULT fault = DDrawFault("Surface::SetClipper")) return fault;
  if (clipper != nullptr) clipper->AddRef();
  if (mClipper != nullptr) mClipper->Release();
  mClipper = clipper;
  return DD_OK;
}

HRESULT DDrawSurface::IsLost() { return mLost ? DDERR_SURFACELOST : DD_OK; }

HRESULT DDrawSurface::Restore() {
  if (HRESULT fault = DDrawFault("Surface::Restore")) return fault;
  if (!mLost) return DD_OK;
  // A screen surface made for another display mode cannot come back.
  if ((mCaps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)) && mModeSerial != DDrawModeSerial()) return DDERR_WRONGMODE;
  // Restoring a front buffer brings back the buffers behind it as well. Only the flags change; the
  // pixels and row marks are left as they are.
  for (DDrawSurface* s = this; s != nullptr; s = s->mBackBuffer) s->mLost = false;
  return DD_OK;
}
