/*
 * Cuts an image into power-of-two textures, uploads its pixels in a format the device supports,
 * and can convert them back. UpdateTextures compares size, flags and change count with the last
 * upload and calls CreateTextures when something differs. That picks the format, has LayOutPieces
 * rebuild the grid if needed, and fills the pieces through CopyImageToPiece. RecoverBits walks the
 * same row-major grid in the other direction. An mPixelFormat of 0 marks the textures as unusable,
 * so the next update starts again.
 */
#include "framework/directx/TextureData.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/TextureFormat.h"
#include "framework/graphics/MemoryImage.h"

namespace Vireo {

namespace {

// The smallest power of two not below n, with 1 for zero or less; the cap keeps the shift within
// int.
int NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// A side is rounded up if that wastes at most 64 texels: 200 gives 256. Otherwise it takes the
// largest smaller power of two whose remainder is under 64 or itself a power of two: 300 gives 256
// (remainder 44), while 350 passes over 256 and 128 (remainder 94 both times) and gets 64
// (remainder 30).
std::array<int, 1024> BuildPieceSizeTable() {
  std::array<int, 1024> table{};
  for (int n = 0; n < 1024; ++n) {
    const int p = NextPowerOfTwo(n);
    if (p - n <= 64) {
      table[static_cast<size_t>(n)] = p;
      continue;
    }
    int d = p / 2;
    while (d > 1 && !(n % d < 64 || IsPowerOfTwo(n % d))) d /= 2;
    table[static_cast<size_t>(n)] = d;
  }
  return table;
}

int BytesPerTexel(int format) {
  switch (format) {
    case TextureFormat_Palette8: return 1;
    case TextureFormat_R5G6B5:
    case TextureFormat_A4R4G4B4: return 2;
    default: return 4;
  }
}

// Keeps the top four bits of each channel: 0xFF8040C0 becomes 0xF84C.
std::uint32_t To4444(std::uint32_t c) {
  return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
}
// Drops alpha, so it suits opaque images: 0xFF8040C0 becomes 0x8218.
std::uint32_t To565(std::uint32_t c) { return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F); }

// After true the caller must unlock the surface. CheckD3DResult answers true for a failure, hence
// the negation.
bool LockPiece(D3DInterface* d3d, IDirectDrawSurface7* surface, DWORD flags, DDSURFACEDESC2* desc) {
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = sizeof(*desc);
  return !d3d->CheckD3DResult(surface->Lock(nullptr, desc, flags, nullptr), "Lock Texture");
}

}  // namespace

TextureData::~TextureData() { ReleaseTextures(); }

// Sides above 1023 share the last entry, 1024, so under a larger device maximum a side of 1500 is
// cut into pieces of 1024.
int TextureData::PieceSizeTable(int side) {
  static const std::array<int, 1024> table = BuildPieceSizeTable();
  return table[static_cast<size_t>(std::clamp(side, 0, 1023))];
}

// Regular pieces go through the table and may come out smaller than asked, which leaves a
// remainder for the edge pieces. Edge pieces, and images flagged for fewest pieces, are rounded up
// instead.
void TextureData::ChoosePieceSize(int* width, int* height, bool edgePiece, std::uint32_t imageFlags) {
  const bool tabled = !edgePiece && !(imageFlags & TextureFlag_FewestPieces);
  auto side = [tabled](int n, int max) {
    if (n >= max) return max;
    return tabled ? PieceSizeTable(n) : NextPowerOfTwo(n);
  };
  int w = std::max(side(*width, gD3D.maxTextureWidth), gD3D.minTextureWidth);
  int h = std::max(side(*height, gD3D.maxTextureHeight), gD3D.minTextureHeight);
  // The shorter side doubles until the ratio fits: 256 x 8 under a limit of 8 becomes 256 x 32.
  const long long aspect = gD3D.maxAspectRatio;
  if (w > h) {
    while (w > aspect * h) h *= 2;
  } else {
    while (h > aspect * w) w *= 2;
  }
  *width = w;
  *height = h;
}

void TextureData::LayOutPieces(MemoryImage* image) {
  const int iw = image->GetWidth(), ih = image->GetHeight();
  if (iw <= 0 || ih <= 0) {
    // An image without pixels has no pieces and draws nothing.
    mTextures.clear();
    mTexVecWidth = mTexVecHeight = 0;
    mMaxTotalU = mMaxTotalV = 0;
    return;
  }
  // Works out four sizes: regular, right column, bottom row and corner. Where device limits do not
  // interfere, 300 x 100 gives regular pieces of 256 x 128 and a right column of 64 x 128 for the
  // remaining 44 columns, a grid of 2 x 1.
  int pw = iw, ph = ih;
  ChoosePieceSize(&pw, &ph, false, mImageFlags);
  int rw = pw, rh = ph;
  if (iw % pw > 0) {
    rw = iw % pw;
    ChoosePieceSize(&rw, &rh, true, mImageFlags);
  }
  int bw = pw, bh = ph;
  if (ih % ph > 0) {
    bh = ih % ph;
    ChoosePieceSize(&bw, &bh, true, mImageFlags);
  }
  int cw = rw, ch = bh;
  ChoosePieceSize(&cw, &ch, true, mImageFlags);

  mTexPieceWidth = pw;
  mTexPieceHeight = ph;
  mTexVecWidth = (iw + pw - 1) / pw;
  mTexVecHeight = (ih + ph - 1) / ph;
  mTextures.assign(static_cast<size_t>(mTexVecWidth) * static_cast<size_t>(mTexVecHeight),
                   TexturePiece{nullptr, pw, ph});
  // The corner belongs to both the last column and the last row, so its own size must be written
  // after both loops.
  for (int row = 0; row < mTexVecHeight; ++row) {
    TexturePiece& last = mTextures[static_cast<size_t>(row * mTexVecWidth + mTexVecWidth - 1)];
    last.mWidth = rw;
    last.mHeight = rh;
  }
  for (int col = 0; col < mTexVecWidth; ++col) {
    TexturePiece& last = mTextures[static_cast<size_t>((mTexVecHeight - 1) * mTexVecWidth + col)];
    last.mWidth = bw;
    last.mHeight = bh;
  }
  if (!mTextures.empty()) {
    mTextures.back().mWidth = cw;
    mTextures.back().mHeight = ch;
  }
  // The image's extent counted in regular pieces, such as 300 / 256 = 1.171875; BltTriangles
  // scales u and v by it.
  mMaxTotalU = static_cast<float>(iw) / static_cast<float>(pw);
  mMaxTotalV = static_cast<float>(ih) / static_cast<float>(ph);
}

// The caller owns the returned surface; null means that unbinding stage 0 or creating the surface
// failed.
IDirectDrawSurface7* TextureData::CreateTextureSurface(D3DInterface* d3d, int width, int height, int format) {
  if (d3d->CheckD3DResult(d3d->mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL")) return nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  desc.ddpfPixelFormat = MakeTexturePixelFormat(format);
  IDirectDrawSurface7* surface = nullptr;
  if (FAILED(d3d->mDD->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}

// Copies what fits of the image from (x, y) on. Nothing is written if the lock fails, or if the
// image has neither plain bits nor a palette with indices.
void TextureData::CopyImageToPiece(D3DInterface* d3d, IDirectDrawSurface7* surface, MemoryImage* image, int x, int y,
                                   int width, int height, int format) {
  DDSURFACEDESC2 desc;
  if (!LockPiece(d3d, surface, DDLOCK_WAIT | DDLOCK_WRITEONLY, &desc)) return;
  const int iw = image->GetWidth(), ih = image->GetHeight();
  const int cw = std::min(width, iw - x), ch = std::min(height, ih - y);
  auto* base = static_cast<unsigned char*>(desc.lpSurface);
  const int bpp = BytesPerTexel(format);
  const std::uint32_t* palette = image->mPalette.get();
  const std::uint8_t* indices = image->mPaletteIndices.get();
  const std::uint32_t* bits = image->mBits.get();
  const bool palettised = palette != nullptr && indices != nullptr;
  if (cw > 0 && ch > 0 && (palettised || bits != nullptr)) {
    for (int r = 0; r < ch; ++r) {
      unsigned char* out = base + static_cast<std::ptrdiff_t>(r) * desc.lPitch;
      const size_t src = static_cast<size_t>(y + r) * static_cast<size_t>(iw) + static_cast<size_t>(x);
      for (int c = 0; c < cw; ++c) {
        if (format == TextureFormat_Palette8) {
          out[c] = palettised ? indices[src + static_cast<size_t>(c)] : 0;
          continue;
        }
        const std::uint32_t px =
            palettised ? palette[indices[src + static_cast<size_t>(c)]] : bits[src + static_cast<size_t>(c)];
        if (format == TextureFormat_A8R8G8B8) {
          std::memcpy(out + c * 4, &px, 4);
        } else {
          const auto t = static_cast<std::uint16_t>(format == TextureFormat_A4R4G4B4 ? To4444(px) : To565(px));
          std::memcpy(out + c * 2, &t, 2);
        }
      }
      // The texel right of the row repeats its last one, so that linear
      // sampling at the image's edge does not blend in stale texels.
      if (cw < width) std::memcpy(out + cw * bpp, out + (cw - 1) * bpp, static_cast<size_t>(bpp));
    }
    // The row below the image repeats the last one for the same reason. Copying the full pitch
    // takes the repeated right texel along, which fills the corner.
    if (ch < height)
      std::memcpy(base + static_cast<std::ptrdiff_t>(ch) * desc.lPitch,
                  base + static_cast<std::ptrdiff_t>(ch - 1) * desc.lPitch, static_cast<size_t>(desc.lPitch));
  }
  d3d->CheckD3DResult(surface->Unlock(nullptr), "Texture Unlock");
}

void TextureData::ReleaseTextures() {
  for (TexturePiece& piece : mTextures)
    if (piece.mTexture != nullptr) piece.mTexture->Release();
  mTextures.clear();
  mTexMemSize = 0;
  if (mPalette != nullptr) mPalette->Release();
  mPalette = nullptr;
}

void TextureData::UpdateTextures(D3DInterface* d3d, MemoryImage* image) {
  if (mPixelFormat != 0 && mWidth == image->GetWidth() && mHeight == image->GetHeight() &&
      mBitsChangedCount == image->mChangeCount && mImageFlags == image->mTextureFlags)
    return;
  CreateTextures(d3d, image);
}

void TextureData::CreateTextures(D3DInterface* d3d, MemoryImage* image) {
  image->DeleteSWBuffers();

  // Starts from 32 bits and narrows. An opaque image takes R5G6B5 unless flagged for A8R8G8B8; a
  // palettised one prefers the 8-bit format to either. The A4R4G4B4 flag counts only while the
  // choice is still 32 bits, and that format also stands in when the device lacks A8R8G8B8.
  int format = TextureFormat_A8R8G8B8;
  image->CommitBits();
  const int supported = gD3D.supportedFormats;
  if (!image->mHasTrans && !image->mHasAlpha && (supported & TextureFormat_R5G6B5) &&
      !(image->mTextureFlags & TextureFlag_A8R8G8B8))
    format = TextureFormat_R5G6B5;
  IDirectDrawPalette* palette = nullptr;
  if (image->mPalette && image->mPaletteIndices && (supported & TextureFormat_Palette8)) {
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t c = image->mPalette[static_cast<size_t>(i)];
      entries[i] = {static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c),
                    static_cast<BYTE>(c >> 24)};
    }
    // Alpha travels in peFlags, as DDPCAPS_ALPHA announces. A failure clears the format in the
    // shared gD3D, so later images do not try it, and this one keeps the format chosen before.
    if (SUCCEEDED(d3d->mDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette, nullptr)))
      format = TextureFormat_Palette8;
    else
      gD3D.supportedFormats &= ~TextureFormat_Palette8;
  }
  if ((image->mTextureFlags & TextureFlag_A4R4G4B4) && format == TextureFormat_A8R8G8B8 &&
      (supported & TextureFormat_A4R4G4B4))
    format = TextureFormat_A4R4G4B4;
  if (format == TextureFormat_A8R8G8B8 && !(supported & TextureFormat_A8R8G8B8)) format = TextureFormat_A4R4G4B4;

  // With size, format and flags unchanged the surfaces are kept and just refilled. After a failed
  // attempt mPixelFormat is 0, which forces a new layout.
  const bool relayout = image->GetWidth() != mWidth || image->GetHeight() != mHeight || format != mPixelFormat ||
                        image->mTextureFlags != mImageFlags;
  if (relayout) {
    ReleaseTextures();
    mPixelFormat = format;
    mImageFlags = image->mTextureFlags;
    LayOutPieces(image);
  }

  // A palette is still here only if the surfaces were kept, since ReleaseTextures clears it. The
  // 1024 is 256 entries of 4 bytes.
  if (mPalette != nullptr) {
    mPalette->Release();
    mTexMemSize -= 1024;
  }
  mPalette = palette;
  if (mPalette != nullptr) mTexMemSize += 1024;

  const int bpp = BytesPerTexel(format);
  size_t index = 0;
  for (int row = 0; row < mTexVecHeight; ++row) {
    for (int col = 0; col < mTexVecWidth; ++col, ++index) {
      TexturePiece& piece = mTextures[index];
      if (relayout) {
        piece.mTexture = CreateTextureSurface(d3d, piece.mWidth, piece.mHeight, format);
        if (piece.mTexture == nullptr) {
          // The pieces made so far stay owned by mTextures until ReleaseTextures runs.
          mPixelFormat = 0;
          return;
        }
        mTexMemSize += piece.mWidth * piece.mHeight * bpp;
      }
      // A new palette goes to every piece, not only to new ones: the image's
      // colours may have changed.
      if (mPalette != nullptr) piece.mTexture->SetPalette(mPalette);
      CopyImageToPiece(d3d, piece.mTexture, image, col * mTexPieceWidth, row * mTexPieceHeight, piece.mWidth,
                       piece.mHeight, format);
    }
  }
  // Recorded after the last piece, so that an early return is not taken for a finished upload.
  mWidth = image->GetWidth();
  mHeight = image->GetHeight();
  mBitsChangedCount = image->mChangeCount;
  mPixelFormat = format;
}

// Refuses if the image changed since the upload, as older texels would overwrite newer pixels, or
// if mBits has no buffer to fill. A lock that fails halfway also gives false, with earlier pieces
// already written.
bool TextureData::RecoverBits(D3DInterface* d3d, MemoryImage* image) {
  if (mBitsChangedCount != image->mChangeCount || mPixelFormat == 0) return false;
  const int iw = image->GetWidth(), ih = image->GetHeight();
  std::uint32_t* bits = image->mBits.get();
  if (bits == nullptr || iw != mWidth || ih != mHeight) return false;
  size_t index = 0;
  for (int row = 0; row < mTexVecHeight; ++row) {
    for (int col = 0; col < mTexVecWidth; ++col, ++index) {
      const TexturePiece& piece = mTextures[index];
      DDSURFACEDESC2 desc;
      if (!LockPiece(d3d, piece.mTexture, DDLOCK_WAIT | DDLOCK_READONLY, &desc)) return false;
      const int x = col * mTexPieceWidth, y = row * mTexPieceHeight;
      const int w = std::min(iw - x, piece.mWidth), h = std::min(ih - y, piece.mHeight);
      std::uint32_t pal[256] = {};
      if (mPixelFormat == TextureFormat_Palette8 && mPalette != nullptr) {
        PALETTEENTRY entries[256];
        if (SUCCEEDED(mPalette->GetEntries(0, 0, 256, entries)))
          for (int i = 0; i < 256; ++i)
            pal[i] = std::uint32_t{entries[i].peFlags} << 24 | std::uint32_t{entries[i].peRed} << 16 |
                     std::uint32_t{entries[i].peGreen} << 8 | entries[i].peBlue;
      }
      const auto* base = static_cast<const unsigned char*>(desc.lpSurface);
      for (int r = 0; r < h; ++r) {
        const unsigned char* in = base + static_cast<std::ptrdiff_t>(r) * desc.lPitch;
        std::uint32_t* out = bits + static_cast<size_t>(y + r) * static_cast<size_t>(iw) + static_cast<size_t>(x);
        for (int c = 0; c < w; ++c) {
          std::uint32_t t = 0;
          // Bits dropped at upload do not come back: 0xF84C turns into 0xF08040C0, and a white
          // R5G6B5 texel into 0xFFF8FCF8, its alpha set to opaque because that format stores none.
          switch (mPixelFormat) {
            case TextureFormat_A8R8G8B8: std::memcpy(&t, in + c * 4, 4); break;
            case TextureFormat_A4R4G4B4: {
              std::uint16_t s;
              std::memcpy(&s, in + c * 2, 2);
              t = ((s & 0xF000u) << 16) | ((s & 0x0F00u) << 12) | ((s & 0x00F0u) << 8) | ((s & 0x000Fu) << 4);
              break;
            }
            case TextureFormat_R5G6B5: {
              std::uint16_t s;
              std::memcpy(&s, in + c * 2, 2);
              t = 0xFF000000u | ((s >> 11u) << 19) | ((s & 0x07E0u) << 5) | ((s & 0x001Fu) << 3);
              break;
            }
            default: t = pal[in[c]]; break;
          }
          out[c] = t;
        }
      }
      d3d->CheckD3DResult(piece.mTexture->Unlock(nullptr), "Texture Unlock");
    }
  }
  return true;
}

}  // namespace Vireo
