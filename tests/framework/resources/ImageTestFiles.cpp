/*
 * Produces the picture files that the image tests read back: PNG through libpng, JPEG 2000 through
 * OpenJPEG, and GIF byte by byte with a small encoder of its own. The PNG and JPEG 2000 writers
 * create the file and report success as a bool. EncodeGIF returns bytes instead, so a test can
 * cut, patch or join them before writing. Nothing is kept between calls.
 */
#include "tests/framework/resources/ImageTestFiles.h"

#include <openjpeg.h>
#include <png.h>

#include <cstdio>

namespace ImageTestFiles {

// Each row holds samples packed as PNG stores them. libpng gets bare pointers without lengths, so
// there must be height rows, each long enough for width pixels.
bool WritePNG(const std::string& path, int width, int height, int colorType, int bitDepth, bool interlaced,
              const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<std::uint32_t>& palette,
              const std::vector<std::uint8_t>& trns) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  for (std::uint32_t c : palette)
    pal.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  if (!pal.empty()) png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
  // Has to come before png_write_info, which writes these chunks. The list may be shorter than the
  // palette.
  if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> ptrs;
  for (const auto& r : rows) ptrs.push_back(const_cast<png_bytep>(r.data()));
  // Runs all the Adam7 passes itself when interlacing is on, so the rows are passed once, in
  // normal order.
  png_write_image(png, ptrs.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show up only here.
  return std::fclose(f) == 0;
}

std::vector<std::uint8_t> EncodeGIF(const GIF& gif, bool trailer) {
  std::vector<std::uint8_t> out;
  auto u16 = [&](int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // Finds the bits needed for an index: 3 for 8 colours, 1 for 2. The table isn't padded, so a
  // palette that isn't empty needs a power of two as its size, from 2 to 256.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(gif.palette.size())) ++bits;
  // The low bits hold the size as bits - 1: 8 colours give 0x82.
  const std::uint8_t tableFlags = gif.palette.empty() ? 0 : static_cast<std::uint8_t>(0x80 | (bits - 1));
  out.insert(out.end(), {'G', 'I', 'F', '8', '9', 'a'});
  u16(gif.width);
  u16(gif.height);
  out.push_back(gif.localTable ? 0 : tableFlags);
  out.push_back(0);
  out.push_back(0);
  auto table = [&]() {
    for (std::uint32_t c : gif.palette) {
      out.push_back(static_cast<std::uint8_t>(c >> 16));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c));
    }
  };
  if (!gif.localTable) table();
  out.insert(out.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});  // a comment to skip
  if (gif.transparent >= 0)
    out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(gif.transparent), 0});
  out.push_back(0x2C);
  u16(0);
  u16(0);
  u16(gif.width);
  u16(gif.height);
  // Only the flag is set for interlacing. The indices are written as given, so the caller supplies
  // them in stream order.
  out.push_back(static_cast<std::uint8_t>((gif.localTable ? tableFlags : 0) | (gif.interlaced ? 0x40 : 0)));
  if (gif.localTable) table();

  // GIF needs a minimum of 2 even for two colours.
  const int minCode = gif.minCodeSize ? gif.minCodeSize : (bits < 2 ? 2 : bits);
  out.push_back(static_cast<std::uint8_t>(minCode));
  const int clear = 1 << minCode, codeBits = minCode + 1;
  std::vector<std::uint8_t> data;
  std::uint32_t acc = 0;
  int accBits = 0;
  // Packs codes from the lowest bit up: the 4-bit codes 8, 0, 1, 2 become the bytes 0x08, 0x21.
  auto emit = [&](int code) {
    acc |= static_cast<std::uint32_t>(code) << accBits;
    accBits += codeBits;
    while (accBits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      accBits -= 8;
    }
  };
  // After a clear the decoder defines one entry per code after the first;
  // a clear every clear - 2 codes keeps the code width fixed.
  int sinceClear = 0;
  emit(clear);
  for (std::uint8_t index : gif.indices) {
    // With 4-bit codes, clear is 8 and six indices define entries 10 to 14. A seventh would fill
    // 15 and make the decoder switch to 5 bits.
    if (sinceClear == clear - 2) {
      emit(clear);
      sinceClear = 0;
    }
    emit(index);
    ++sinceClear;
  }
  emit(clear + 1);
  if (accBits > 0) data.push_back(static_cast<std::uint8_t>(acc));
  // Data goes out in blocks of at most 255 bytes, each after its length, and a zero length ends
  // them.
  for (size_t i = 0; i < data.size(); i += 255) {
    size_t n = std::min<size_t>(255, data.size() - i);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
  out.push_back(0);
  if (trailer) out.push_back(0x3B);
  return out;
}

bool WriteJ2K(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb, bool jp2) {
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // A picture 9 pixels high is too small for the library's default number of resolutions.
  params.numresolution = 2;
  opj_image_cmptparm_t comps[3] = {};
  for (auto& c : comps) {
    c.dx = c.dy = 1;
    c.w = static_cast<OPJ_UINT32>(width);
    c.h = static_cast<OPJ_UINT32>(height);
    c.prec = 8;
    c.sgnd = 0;
  }
  opj_image_t* image = opj_image_create(3, comps, OPJ_CLRSPC_SRGB);
  if (!image) return false;
  // opj_image_create doesn't derive the image area from the components, so it is set by hand.
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  for (int i = 0; i < width * height; ++i) {
    image->comps[0].data[i] = static_cast<OPJ_INT32>((rgb[i] >> 16) & 0xFF);
    image->comps[1].data[i] = static_cast<OPJ_INT32>((rgb[i] >> 8) & 0xFF);
    image->comps[2].data[i] = static_cast<OPJ_INT32>(rgb[i] & 0xFF);
  }
  opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  bool ok = opj_setup_encoder(codec, &params, image);
  opj_stream_t* stream = ok ? opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE) : nullptr;
  // Each step runs only if the one before succeeded, while the cleanup below runs either way.
  ok = stream && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
       opj_end_compress(codec, stream);
  // Destroying the stream also closes the file, so it's complete when the caller loads it.
  if (stream) opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok;
}

}  // namespace ImageTestFiles
