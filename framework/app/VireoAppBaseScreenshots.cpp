// Screenshots of the composed frame and the dump of every software image
// with its memory use.

#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "framework/app/ImageMemory.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/FileHelpers.h"
#include "framework/base/FormatString.h"
#include "framework/base/StringHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/TextureData.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "platform/win32/FileFind.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Time.h"

namespace Vireo {

namespace {

// Saves the composed frame as a numbered PNG, and dumps the software images as PNG files and
// thumbnails beside an HTML table of their memory use. ImageMemoryOf derives the sizes from an
// image's dimensions and the buffers it holds; DumpImages calls it once to sort the images and
// again to fill the rows and totals. Full-size pixels go out through WriteBorrowed, which leaves
// their ownership with the caller. The dump walks raw image pointers, so it holds the image lock
// until it returns.
std::string Commas(std::int64_t value) { return ToString(CommaSeparate(static_cast<int>(value))); }
// Zero becomes a non-breaking space, so that buffers an image does not have show as blank cells.
std::string CellBytes(std::int64_t value) { return value != 0 ? Commas(value) : "&nbsp;"; }

// Writes pixels that belong to another image: the writer's image only
// borrows them.
void WriteBorrowed(const std::string& file, int width, int height, std::uint32_t* bits, bool png) {
  ImageLib::Image image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  if (png)
    ImageLib::WritePNGImage(file, &image);
  else
    ImageLib::WriteJPEGImage(file, &image);
  // Detached before image goes out of scope, because the pixels still belong to the caller's
  // image: frame in TakeScreenshot, copy in DumpImages.
  image.bits = nullptr;
}

}  // namespace

// Takes the code found in mTextureData->mPixelFormat. An unlisted code gives an empty name, and
// the texture cell then shows just its size.
std::string TextureFormatName(int code) {
  switch (code) {
    case 1: return "A8R8G8B8";
    case 2: return "A4R4G4B4";
    case 4: return "R5G6B5";
    case 8: return "Palette8";
    default: return "";
  }
}

// Sizes are computed from the dimensions, except the texture, which carries its own. A 64 x 64
// image has 4096 pixels: mBits counts 16384 bytes, and a palletized form 5120, one byte a pixel
// plus 1024 for the palette.
ImageMemory ImageMemoryOf(MemoryImage* image) {
  ImageMemory m;
  // Widened before multiplying, so that the product is not limited to the range of int.
  const std::int64_t pixels = static_cast<std::int64_t>(image->GetWidth()) * image->GetHeight();
  if (image->mBits) m.bits = pixels * 4;
  if (image->mPalette) m.palletized = pixels + 1024;
  // For an image that is not a DDImage the cast gives null, and no surface is counted.
  if (auto* dd = dynamic_cast<DDImage*>(image); dd != nullptr && dd->mSurface != nullptr) m.ddSurface = pixels * 4;
  if (image->mTextureData != nullptr) {
    // Kept apart from the size, so that a texture reporting 0 bytes still gets its cell in the
    // table.
    m.hasTexture = true;
    m.texture = image->mTextureData->mTexMemSize;
    m.textureFormat = image->mTextureData->mPixelFormat;
  }
  // With a palette the cost is a fixed 1024 bytes, whatever the image's size; without one it is 4
  // bytes a pixel.
  if (image->mNativeAlphaData) m.nativeAlpha = image->mPalette ? 1024 : pixels * 4;
  if (image->mRLAlphaData) m.rlAlpha = pixels;
  if (image->mRLAdditiveData) m.rlAdditive = pixels;
  return m;
}

void VireoAppBase::TakeScreenshot() {
  if (mDDInterface == nullptr || mDDInterface->mDrawSurface == nullptr) return;
  std::string folder = GetAppDataFolder() + "_screenshots";
  MakeDirectories(folder);
  folder += "/";

  // Numbering continues from the highest file present and does not fill gaps: image3.png and
  // image7.png lead to image8.png, an empty folder to image1.png.
  int highest = 0;
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA((folder + "*.png").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      int number = 0;
      if (std::sscanf(found.cFileName, "image%d.png", &number) == 1 && number > highest) highest = number;
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  const std::string file = folder + "image" + FormatString("%d.png", highest + 1);

  // The frame's pixels: the drawing surface is lent to a temporary image
  // that reads it out and gives it back.
  IDirectDrawSurface* surface = mDDInterface->mDrawSurface;
  mDDInterface->mDrawSurface = nullptr;
  {
    DDImage frame(mDDInterface);
    frame.SetSurface(surface);
    frame.GetBits();
    frame.DeleteSurface();
    // Given back before the pixels are tested, so the interface has its drawing surface again even
    // when nothing could be read.
    mDDInterface->mDrawSurface = surface;
    if (frame.mBits) {
      WriteBorrowed(file, frame.GetWidth(), frame.GetHeight(), frame.mBits.get(), true);
      // Writing the file can take a while, so the timing reference is renewed after it.
      ResetTimingReference(false);
    }
  }
}

void VireoAppBase::DumpImages() {
  const std::string folder = GetAppDataFolder() + "_dump";
  // Clears the previous dump, whose higher-numbered files would otherwise stay beside a shorter
  // new list.
  Deltree(folder);
  MakeDirectories(GetAppDataFolder());
  while (CreateDirectoryA(folder.c_str(), nullptr)) ::Sleep(100);
  const std::string prefix = folder + "/";

  std::string page = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
  char date[64] = {};
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
  page += std::string(date) + "\r\n</B></FONT><BR>\r\n";

  ImageLib::Image thumbnail;
  // One buffer serves all thumbnails, each overwriting the last. It is tested for null before use
  // in the loop.
  thumbnail.Allocate(64, 64);

  // The display lock: the loading thread adds images while this walks them.
  AutoCriticalSection lock(ImageLock());
  // Sorted by size with the largest first. A multimap, because images of equal size must all be
  // listed.
  std::multimap<std::int64_t, MemoryImage*, std::greater<>> ordered;
  std::int64_t grandTotal = 0;
  for (MemoryImage* image : mMemoryImageSet) {
    const std::int64_t total = ImageMemoryOf(image).Total();
    // Summed in this first pass because the heading, with the grand total, comes before the rows.
    grandTotal += total;
    ordered.emplace(total, image);
  }
  page +=
      "Total Image Allocation: " + Commas(grandTotal) + " bytes<BR>" + "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";

  ImageMemory totals;
  std::int64_t totalMemory = 0;
  // Numbers the rows and names their files: row 0 gets img0000.png and thumb0000.jpg.
  int n = 0;
  for (const auto& [memory, image] : ordered) {
    const ImageMemory m = ImageMemoryOf(image);
    const std::string png = FormatString("img%04d.png", n), jpg = FormatString("thumb%04d.jpg", n);
    // A flag that is off still gets a cell, so the later columns stay in line.
    auto flag = [](bool on, const char* name) { return std::string("<TD>") + (on ? name : "&nbsp;") + "</TD>\r\n"; };
    page += "<TR>\r\n";
    page += "<TD><A HREF=" + png + "><IMG SRC=" + jpg + " WIDTH=64 HEIGHT=64></A></TD>\r\n";
    page += "<TD ALIGN=RIGHT>" +
            FormatString("%d x %d<BR>%s bytes", image->GetWidth(), image->GetHeight(), Commas(memory).c_str()) +
            "</TD>\r\n";
    page += "<TD>mBits<BR>" + CellBytes(m.bits) + "</TD>\r\n";
    page += "<TD>Palletized<BR>" + CellBytes(m.palletized) + "</TD>\r\n";
    page += "<TD>DDSurface<BR>" + CellBytes(m.ddSurface) + "</TD>\r\n";
    page += "<TD>" +
            (m.hasTexture ? "Texture<BR>" + TextureFormatName(m.textureFormat) + "<BR>" + Commas(m.texture)
                          : std::string("&nbsp;")) +
            "</TD>\r\n";
    page += flag(image->mVolatile, "Volatile") + flag(image->mForced, "Forced") + flag(image->mHasAlpha, "HasAlpha") +
            flag(image->mHasTrans, "HasTrans");
    page += "<TD>NativeAlpha<BR>" + CellBytes(m.nativeAlpha) + "</TD>\r\n";
    page += "<TD>RLAlpha<BR>" + CellBytes(m.rlAlpha) + "</TD>\r\n";
    page += "<TD>RLAdditive<BR>" + CellBytes(m.rlAdditive) + "</TD>\r\n";
    page += "<TD>" + (image->mFilePath.empty() ? std::string("&nbsp;") : image->mFilePath) + "</TD>\r\n";
    page += "</TR>\r\n";
    totalMemory += memory;
    totals.bits += m.bits, totals.palletized += m.palletized, totals.ddSurface += m.ddSurface;
    totals.texture += m.texture, totals.nativeAlpha += m.nativeAlpha, totals.rlAlpha += m.rlAlpha;
    totals.rlAdditive += m.rlAdditive;

    // A software copy of the image, at full size and as a thumbnail.
    MemoryImage copy(*image);
    // The pixels belong to copy and last until the end of this turn, so both files must be written
    // before then.
    std::uint32_t* bits = copy.GetBits();
    const int w = copy.GetWidth(), h = copy.GetHeight();
    if (bits != nullptr && w > 0 && h > 0 && thumbnail.bits != nullptr) {
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          // Samples near the middle of each thumbnail pixel: with w = 128, x = 0 gives 64 / 64 = 1
          // and x = 63 gives 8128 / 64 = 127. As x + 0.5 stays below 64, sx stays below w, and
          // likewise sy below h. Width and height are scaled separately, so a wide image is
          // squeezed into the square.
          const int sx = static_cast<int>(w * (x + 0.5)) / 64, sy = static_cast<int>(h * (y + 0.5)) / 64;
          thumbnail.bits[y * 64 + x] = bits[sy * w + sx];
        }
      }
      ImageLib::WriteJPEGImage(prefix + jpg, &thumbnail);
      WriteBorrowed(prefix + png, w, h, bits, true);
    }
    // Advances for images without pixels too, which keeps file numbers equal to row numbers.
    ++n;
  }

  page += "<TR>\r\n<TD>Totals</TD>\r\n";
  // The cells must follow the column order of the rows above: five sums, four blanks under the
  // flags, three more sums and a blank under the path. A new column needs a cell here as well.
  for (std::int64_t v : {totalMemory, totals.bits, totals.palletized, totals.ddSurface, totals.texture})
    page += "<TD>" + Commas(v) + "</TD>\r\n";
  for (int i = 0; i < 4; ++i) page += "<TD>&nbsp;</TD>\r\n";
  for (std::int64_t v : {totals.nativeAlpha, totals.rlAlpha, totals.rlAdditive})
    page += "<TD>" + Commas(v) + "</TD>\r\n";
  page += "<TD>&nbsp;</TD>\r\n</TR>\r\n";
  page += "</TABLE></CENTER></BODY></HTML>\r\n";

  // The page is gathered in memory and written once, after the images it links to.
  ReplaceFileBytes(prefix + "imagelist.html", page.data(), page.size());
}

}  // namespace Vireo
