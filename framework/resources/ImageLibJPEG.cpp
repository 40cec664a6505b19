// JPEG through libjpeg: a source manager over the archive layer, colour
// files decoded straight into 0xAARRGGBB words, grey files widened.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/base/FileHelpers.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "platform/win32/NativePath.h"
// After our headers: libjpeg defines TRUE and FALSE as macros when they are
// not defined yet, and needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace ImageLib {

namespace {

constexpr std::size_t kSourceBufferSize = 4096;

struct JPEGError {
  // Must stay the first member: libjpeg holds a pointer to it, which JPEGErrorExit casts back to
  // the whole JPEGError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that this handler does not return. The jump goes to the latest setjmp on the
// buffer, which is DecodeJPEG's while decoding and otherwise the one in ReadJPEGImage or
// WriteJPEGImage.
void JPEGErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<JPEGError*>(cinfo->err)->jump, 1);
}

struct JPEGPakSource {
  // First for the same reason as in JPEGError: the callbacks cast cinfo->src back to
  // JPEGPakSource.
  jpeg_source_mgr pub;
  PakFileHandle* file;
  JOCTET* buffer;
  bool startOfFile;
};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<JPEGPakSource*>(cinfo->src)->startOfFile = true; }

// Called by libjpeg when the buffer has run dry. A file without a single byte is an error and
// jumps out, while one that ends later merely gives a warning.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<JPEGPakSource*>(cinfo->src);
  std::size_t n = PakFRead(src->buffer, 1, kSourceBufferSize, src->file);
  if (n == 0) {
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A cut file still decodes: supply the end-of-image code.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* src = reinterpret_cast<JPEGPakSource*>(cinfo->src);
  // Each refill replaces what was buffered. With 100 bytes left, a skip of 5000 drops those, then
  // a full buffer of 4096, and steps over 804 bytes of the next. Past the end of the file every
  // refill supplies two bytes, so the loop still ends.
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void UsePakSource(j_decompress_ptr cinfo, PakFileHandle* file) {
  // The source and its buffer come from libjpeg's permanent pool, so jpeg_destroy_decompress frees
  // them and nothing here has to.
  if (!cinfo->src) {
    auto* src = static_cast<JPEGPakSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JPEGPakSource)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kSourceBufferSize));
    cinfo->src = &src->pub;
  }
  auto* src = reinterpret_cast<JPEGPakSource*>(cinfo->src);
  src->pub.init_source = &InitSource;
  src->pub.fill_input_buffer = &FillInputBuffer;
  src->pub.skip_input_data = &SkipInputData;
  src->pub.resync_to_restart = &jpeg_resync_to_restart;
  src->pub.term_source = &TermSource;
  // An empty buffer makes libjpeg call FillInputBuffer for its first byte.
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->file = file;
}

// State that must survive a longjmp out of libjpeg.
struct JPEGRead {
  jpeg_decompress_struct cinfo;
  JPEGError err;
  std::unique_ptr<Image> image;
  std::vector<JSAMPLE> row;
};

bool DecodeJPEG(JPEGRead* s, PakFileHandle* f) {
  jpeg_decompress_struct* cinfo = &s->cinfo;
  // Takes over the jump target from ReadJPEGImage, so an error below ends here as false and the
  // caller cleans up. A jump runs no destructors, which is why the image and the row live in s and
  // not in locals.
  if (setjmp(s->err.jump)) return false;
  UsePakSource(cinfo, f);
  jpeg_read_header(cinfo, TRUE);
  // Tested on the header alone, before jpeg_start_decompress allocates its working memory.
  if (!IsSaneSize(cinfo->image_width, cinfo->image_height)) return false;
  // Four-component (CMYK) files are not read.
  if (cinfo->num_components != 1 && cinfo->num_components != 3) return false;
#ifdef JCS_EXTENSIONS
  const bool direct = cinfo->num_components == 3;
  // Belongs between the two calls: jpeg_read_header sets a default colour space, and
  // jpeg_start_decompress acts on the one it finds.
  if (direct) cinfo->out_color_space = JCS_EXT_BGRA;
#else
  const bool direct = false;
#endif
  jpeg_start_decompress(cinfo);
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  const int components = cinfo->output_components;
  s->image = std::make_unique<Image>();
  if (!s->image->Allocate(width, height)) return false;
  if (!direct) s->row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
  // libjpeg advances output_scanline itself with each row it delivers.
  while (cinfo->output_scanline < cinfo->output_height) {
    std::uint32_t* out = s->image->bits + static_cast<std::size_t>(cinfo->output_scanline) * width;
    if (direct) {
      // The BGRA bytes are the 0xAARRGGBB word, alpha filled with 0xFF.
      JSAMPROW row = reinterpret_cast<JSAMPROW>(out);
      if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
      continue;
    }
    JSAMPROW row = s->row.data();
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
    const JSAMPLE* p = s->row.data();
    if (components == 3) {
      for (int x = 0; x < width; ++x, p += 3)
        out[x] = 0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    } else {
      // The multiplication copies the grey value into three channels: 0x80 gives 0xFF808080.
      for (int x = 0; x < width; ++x, ++p) out[x] = 0xFF000000u | static_cast<std::uint32_t>(*p) * 0x010101u;
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

Image* ReadJPEGImage(const std::string& fileName) {
  PakFileHandle* f = PakFOpen(fileName.c_str(), "rb");
  if (!f) return nullptr;
  auto s = std::make_unique<JPEGRead>();
  // The error manager has to be in place before jpeg_create_decompress, which can already report
  // errors through it.
  s->cinfo.err = jpeg_std_error(&s->err.mgr);
  s->err.mgr.error_exit = &JPEGErrorExit;
  // Volatile because it may change between setjmp and a longjmp; an ordinary local would then have
  // an indeterminate value.
  volatile bool ok = false;
  if (!setjmp(s->err.jump)) {
    jpeg_create_decompress(&s->cinfo);
    ok = DecodeJPEG(s.get(), f);
  }
  // Runs after success and failure alike. On failure the image stays in s and is deleted with it.
  jpeg_destroy_decompress(&s->cinfo);
  PakFClose(f);
  return ok ? s->image.release() : nullptr;
}

bool WriteJPEGImage(const std::string& fileName, const Image* image) {
  if (!image || !image->bits || image->width <= 0 || image->height <= 0) return false;
  struct Write {
    jpeg_compress_struct cinfo;
    JPEGError err;
    std::vector<JSAMPLE> row;
    unsigned char* bytes = nullptr;  // encoded in memory first
    unsigned long size = 0;
  };
  auto s = std::make_unique<Write>();
  s->cinfo.err = jpeg_std_error(&s->err.mgr);
  s->err.mgr.error_exit = &JPEGErrorExit;
  volatile bool ok = false;
  if (!setjmp(s->err.jump)) {
    jpeg_create_compress(&s->cinfo);
    // libjpeg allocates this buffer with malloc and replaces it as the data grows, so the pointer
    // is not final until compression has finished.
    jpeg_mem_dest(&s->cinfo, &s->bytes, &s->size);
    s->cinfo.image_width = static_cast<JDIMENSION>(image->width);
    s->cinfo.image_height = static_cast<JDIMENSION>(image->height);
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand and resets the quality, so it stands between the two.
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, 80, TRUE);
    jpeg_start_compress(&s->cinfo, TRUE);
    s->row.resize(static_cast<std::size_t>(image->width) * 3);
    for (int y = 0; y < image->height; ++y) {
      const std::uint32_t* in = image->bits + static_cast<std::size_t>(y) * image->width;
      for (int x = 0; x < image->width; ++x) {
        // The casts keep the low eight bits: 0xFF336699 is stored as 0x33, 0x66, 0x99, and alpha
        // is dropped.
        s->row[3 * x] = static_cast<JSAMPLE>(in[x] >> 16);
        s->row[3 * x + 1] = static_cast<JSAMPLE>(in[x] >> 8);
        s->row[3 * x + 2] = static_cast<JSAMPLE>(in[x]);
      }
      JSAMPROW row = s->row.data();
      jpeg_write_scanlines(&s->cinfo, &row, 1);
    }
    // Flushes the remaining bytes and sets the final size, so ok becomes true after it.
    jpeg_finish_compress(&s->cinfo);
    ok = true;
  }
  jpeg_destroy_compress(&s->cinfo);
  // A plain disk file; the name may be written with "\\" as on Windows. A
  // failed write leaves the old file whole.
  const bool written = ok && Vireo::ReplaceFileBytes(fileName, s->bytes, s->size);
  // Matches libjpeg's malloc. After an early error the pointer may still be null, which free
  // accepts.
  std::free(s->bytes);
  return written;
}

}  // namespace ImageLib
