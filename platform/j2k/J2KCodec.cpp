/*
 * Decodes JPEG 2000 images with OpenJPEG behind a small C-style interface whose functions are
 * found by name through the module table. Both open calls first gather the whole input in memory,
 * then OpenData builds a J2KImage that reads only the header. J2K_Decode decodes the samples on
 * its first success and converts them to 32-bit pixels in the caller's buffer. The returned
 * pointer belongs to the caller until J2K_Close. Each thread has its own last error.
 */
#include "platform/j2k/J2KCodec.h"

#include <openjpeg.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/ModuleTable.h"
#include "platform/win32/ReadOnlyFile.h"

namespace {

// The whole file is read into memory before decoding; larger files are refused.
constexpr std::size_t kMaxFileSize = 256u << 20;
// Equal to 8192 x 8192, a size that is still accepted.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

// Successful calls such as J2K_GetInfo reset it, so it should be read straight after the call that
// failed.
thread_local int tLastError = J2K_ERR_NONE;

// Hands the code back, so that a function can record and return it in one expression, or discard
// it with a comma and return null or false.
int SetError(int e) {
  tLastError = e;
  return e;
}

// A read position over bytes it does not own. pos stays within 0..size, which the three callbacks
// below rely on.
struct MemoryStream {
  const std::vector<std::uint8_t>* data;
  std::size_t pos;
};

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  std::size_t left = s->data->size() - s->pos;
  // OpenJPEG takes (OPJ_SIZE_T)-1 as the end of the stream. Before that, a request for more than
  // is left gets a shorter read.
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  if (count > left) count = left;
  std::memcpy(buffer, s->data->data() + s->pos, count);
  s->pos += count;
  return count;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  OPJ_OFF_T size = static_cast<OPJ_OFF_T>(s->data->size());
  OPJ_OFF_T target = static_cast<OPJ_OFF_T>(s->pos) + count;
  // A skip that leaves the data fails and does not move the position: with 100 bytes at position
  // 90, skipping 20 gives -1, while skipping 10 reaches the end.
  if (target < 0 || target > size) return -1;
  s->pos = static_cast<std::size_t>(target);
  return count;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  // The end itself is a valid position; the next read there reports the end of the stream.
  if (offset < 0 || offset > static_cast<OPJ_OFF_T>(s->data->size())) return OPJ_FALSE;
  s->pos = static_cast<std::size_t>(offset);
  return OPJ_TRUE;
}

// Swallows the library's messages; failures are seen through return values instead.
void Quiet(const char*, void*) {}

// Owns the input bytes and every OpenJPEG object made from them. The stream member points at data
// in the same object, so an opened J2KImage must stay where it is; it is created on the heap and
// passed by pointer.
struct J2KImage {
  std::vector<std::uint8_t> data;
  MemoryStream stream{nullptr, 0};
  opj_stream_t* opjStream = nullptr;
  opj_codec_t* codec = nullptr;
  opj_image_t* image = nullptr;  // header only until decoded
  bool decoded = false;

  // Each pointer is tested because Open can fail after creating only some of them.
  ~J2KImage() {
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (opjStream) opj_stream_destroy(opjStream);
  }

  // Opens the code stream (raw or in a JP2 file) and reads its main header.
  bool Open() {
    // The format is chosen from the first bytes, not from a file name. Each length test comes
    // before its comparison, so short or empty input is refused without reading past its end.
    static const std::uint8_t kJP2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static const std::uint8_t kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    OPJ_CODEC_FORMAT format;
    if (data.size() >= sizeof kJP2Signature && std::memcmp(data.data(), kJP2Signature, sizeof kJP2Signature) == 0)
      format = OPJ_CODEC_JP2;
    else if (data.size() >= sizeof kCodestream && std::memcmp(data.data(), kCodestream, sizeof kCodestream) == 0)
      format = OPJ_CODEC_J2K;
    else
      return SetError(J2K_ERR_OPEN), false;
    stream.data = &data;
    stream.pos = 0;
    opjStream = opj_stream_default_create(OPJ_TRUE);
    if (!opjStream) return SetError(J2K_ERR_OPEN), false;
    // No release function is given, because the stream data is a member of this object and not the
    // library's to free.
    opj_stream_set_user_data(opjStream, &stream, nullptr);
    opj_stream_set_user_data_length(opjStream, data.size());
    opj_stream_set_read_function(opjStream, &StreamRead);
    opj_stream_set_skip_function(opjStream, &StreamSkip);
    opj_stream_set_seek_function(opjStream, &StreamSeek);
    codec = opj_create_decompress(format);
    if (!codec) return SetError(J2K_ERR_OPEN), false;
    opj_set_info_handler(codec, &Quiet, nullptr);
    opj_set_warning_handler(codec, &Quiet, nullptr);
    opj_set_error_handler(codec, &Quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(codec, &params) || !opj_read_header(opjStream, codec, &image) || !image)
      return SetError(J2K_ERR_HEADER), false;
    // Widened before subtracting, as the coordinates are unsigned: x0 = 10 and x1 = 4 must give -6
    // and be refused, not wrap to a huge width.
    std::int64_t w = static_cast<std::int64_t>(image->x1) - image->x0;
    std::int64_t h = static_cast<std::int64_t>(image->y1) - image->y0;
    if (w <= 0 || h <= 0 || image->numcomps == 0) return SetError(J2K_ERR_HEADER), false;
    // Judged from the header alone, before J2K_Decode has the samples decoded.
    if (w * h > kMaxPixels) return SetError(J2K_ERR_TOO_LARGE), false;
    return true;
  }

  int Width() const { return static_cast<int>(image->x1 - image->x0); }
  int Height() const { return static_cast<int>(image->y1 - image->y0); }
};

J2KImage* OpenData(std::vector<std::uint8_t> data) {
  auto* img = new J2KImage;
  img->data = std::move(data);
  // On failure the error set by Open is left for the caller to read, and the destructor releases
  // whatever was created.
  if (!img->Open()) {
    delete img;
    return nullptr;
  }
  SetError(J2K_ERR_NONE);
  return img;
}

// One component sample at image position (x, y), scaled to 8 bits.
inline std::uint32_t Sample(const opj_image_comp_t& c, int x, int y, int width, int height) {
  if (!c.data || c.w == 0 || c.h == 0) return 0;
  // Components may be stored at a lower resolution than the image, so the position is scaled down:
  // in a 640-wide image with a 320-wide component, x = 101 reads column 50. Since x is below
  // width, the column stays below c.w.
  std::size_t cx = static_cast<std::size_t>(x) * c.w / static_cast<unsigned>(width);
  std::size_t cy = static_cast<std::size_t>(y) * c.h / static_cast<unsigned>(height);
  std::int64_t v = c.data[cy * c.w + cx];
  // Signed samples are moved up to start at 0: with 8 bits, -128 becomes 0 and 127 becomes 255.
  // J2K_Decode has already limited prec to 1..31, which keeps these shifts valid.
  if (c.sgnd) v += std::int64_t{1} << (c.prec - 1);
  // Brings the value to 8 bits by shifting: a 12-bit 4095 becomes 4095 >> 4 = 255. Values outside
  // the range are clamped afterwards.
  if (c.prec > 8)
    v >>= (c.prec - 8);
  else if (c.prec < 8)
    v <<= (8 - c.prec);
  return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void* Lookup(const char* name) {
  struct Export {
    const char* name;
    void* proc;
  };
  // The keys carry the leading underscore and the @ suffix as part of the name, and Lookup
  // compares them whole, so a plain "J2K_Decode" is not found.
  static const Export kExports[] = {
      {"_J2K_getVersion@0", reinterpret_cast<void*>(&J2K_getVersion)},
      {"_J2K_OpenCustom@8", reinterpret_cast<void*>(&J2K_OpenCustom)},
      {"_J2K_OpenFile@4", reinterpret_cast<void*>(&J2K_OpenFile)},
      {"_J2K_Close@4", reinterpret_cast<void*>(&J2K_Close)},
      {"_J2K_GetInfo@16", reinterpret_cast<void*>(&J2K_GetInfo)},
      {"_J2K_GetResolutionDimensions@16", reinterpret_cast<void*>(&J2K_GetResolutionDimensions)},
      {"_J2K_Decode@20", reinterpret_cast<void*>(&J2K_Decode)},
      {"_J2K_getLastError@0", reinterpret_cast<void*>(&J2K_getLastError)},
      {"_J2K_getErrorStr@4", reinterpret_cast<void*>(&J2K_getErrorStr)},
  };
  for (const Export& e : kExports)
    if (std::strcmp(e.name, name) == 0) return e.proc;
  return nullptr;
}

}  // namespace

int J2K_getVersion() { return kJ2KCodecVersion; }

void* J2K_OpenCustom(const J2K_Callbacks* callbacks, void* userData) {
  if (!callbacks || !callbacks->read || !callbacks->seek) return SetError(J2K_ERR_ARGUMENT), nullptr;
  // Starts from the beginning wherever the caller's source stands; a nonzero result counts as
  // failure.
  if (callbacks->seek(userData, 0) != 0) return SetError(J2K_ERR_OPEN), nullptr;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  for (;;) {
    int n = callbacks->read(chunk, static_cast<int>(sizeof chunk), userData);
    // Zero and negative results both end the input, and whatever was gathered goes to OpenData,
    // which checks the signature.
    if (n <= 0) break;
    // Checked before appending, so the buffer never grows beyond the limit.
    if (data.size() + static_cast<std::size_t>(n) > kMaxFileSize) return SetError(J2K_ERR_TOO_LARGE), nullptr;
    data.insert(data.end(), chunk, chunk + n);
  }
  return OpenData(std::move(data));
}

void* J2K_OpenFile(const char* fileName) {
  if (!fileName) return SetError(J2K_ERR_ARGUMENT), nullptr;
  // A regular file only: a FIFO would block the open.
  std::FILE* f = win32::OpenRegularFileStream(fileName);
  if (!f) return SetError(J2K_ERR_OPEN), nullptr;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
    if (data.size() + n > kMaxFileSize) {
      // The early return has to close the file itself, as nothing else owns it.
      std::fclose(f);
      return SetError(J2K_ERR_TOO_LARGE), nullptr;
    }
    data.insert(data.end(), chunk, chunk + n);
  }
  std::fclose(f);
  return OpenData(std::move(data));
}

// Null is accepted, since deleting a null pointer does nothing. The handle must not be used
// afterwards.
void J2K_Close(void* image) { delete static_cast<J2KImage*>(image); }

// Works without decoding, as the header was read on opening. Null output pointers are skipped.
int J2K_GetInfo(void* image, int* width, int* height, int* components) {
  auto* img = static_cast<J2KImage*>(image);
  if (!img) return SetError(J2K_ERR_ARGUMENT);
  if (width) *width = img->Width();
  if (height) *height = img->Height();
  if (components) *components = static_cast<int>(img->image->numcomps);
  return SetError(J2K_ERR_NONE);
}

// Computes sizes only and decodes nothing. A width of 1001 gives 501 at resolution 1 and (1001 +
// 3) / 4 = 251 at resolution 2; rounding up keeps small images at 1 or more.
int J2K_GetResolutionDimensions(void* image, int resolution, int* width, int* height) {
  auto* img = static_cast<J2KImage*>(image);
  if (!img || !width || !height || resolution < 0 || resolution > 31) return SetError(J2K_ERR_ARGUMENT);
  // Each level halves the size, rounding up.
  std::int64_t w = img->Width(), h = img->Height(), d = std::int64_t{1} << resolution;
  *width = static_cast<int>((w + d - 1) / d);
  *height = static_cast<int>((h + d - 1) / d);
  return SetError(J2K_ERR_NONE);
}

// Writes into a buffer that the caller has already allocated; none is created here.
int J2K_Decode(void* image, unsigned char** buffer, int* size, const char* options, int* pitch) {
  auto* img = static_cast<J2KImage*>(image);
  if (!img || !buffer || !*buffer || !size || !pitch) return SetError(J2K_ERR_ARGUMENT);
  std::string opts = options ? options : "";
  // The options must ask for 4 bytes per pixel, and a resolution level, if named, must be 0,
  // because the output is always full size.
  if (opts.find("bpp=4") == std::string::npos ||
      (opts.find("rl=") != std::string::npos && opts.find("rl=0") == std::string::npos))
    return SetError(J2K_ERR_ARGUMENT);
  const int width = img->Width(), height = img->Height();
  // The buffer must hold pitch times height bytes, computed in 64 bits to avoid overflow: pitch 40
  // and height 5 need a size of at least 200.
  if (*pitch < width * 4 || static_cast<std::int64_t>(*pitch) * height > *size) return SetError(J2K_ERR_ARGUMENT);
  // The stream is consumed by decoding, so the samples are kept in the image and later calls only
  // convert them again.
  if (!img->decoded) {
    if (!opj_decode(img->codec, img->opjStream, img->image) || !opj_end_decompress(img->codec, img->opjStream))
      return SetError(J2K_ERR_DECODE);
    img->decoded = true;
  }
  const opj_image_t* im = img->image;
  const int n = static_cast<int>(im->numcomps);
  // All components are checked before the first pixel is written, so this failure leaves the
  // buffer untouched.
  for (int i = 0; i < n; ++i)
    if (!im->comps[i].data || im->comps[i].prec == 0 || im->comps[i].prec > 31) return SetError(J2K_ERR_DECODE);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = *buffer + static_cast<std::size_t>(y) * static_cast<std::size_t>(*pitch);
    for (int x = 0; x < width; ++x, out += 4) {
      std::uint32_t r = Sample(im->comps[0], x, y, width, height);
      // One or two components are treated as grey, the second being alpha; three are colour with
      // alpha 255, and from four on the fourth is alpha.
      std::uint32_t g = n >= 3 ? Sample(im->comps[1], x, y, width, height) : r;
      std::uint32_t b = n >= 3 ? Sample(im->comps[2], x, y, width, height) : r;
      std::uint32_t a = n == 2   ? Sample(im->comps[1], x, y, width, height)
                        : n >= 4 ? Sample(im->comps[3], x, y, width, height)
                                 : 255;
      // The byte order is blue, green, red, alpha. Bytes between width * 4 and the pitch are left
      // as they were.
      out[0] = static_cast<std::uint8_t>(b);
      out[1] = static_cast<std::uint8_t>(g);
      out[2] = static_cast<std::uint8_t>(r);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return SetError(J2K_ERR_NONE);
}

// Reads the calling thread's code without clearing it.
int J2K_getLastError() { return tLastError; }

// Returns string literals, which the caller must not free; an unlisted code gets a general text,
// never null.
const char* J2K_getErrorStr(int error) {
  switch (error) {
    case J2K_ERR_NONE: return "No error";
    case J2K_ERR_OPEN: return "Cannot open the image";
    case J2K_ERR_HEADER: return "Cannot read the image header";
    case J2K_ERR_ARGUMENT: return "Invalid argument";
    case J2K_ERR_DECODE: return "Cannot decode the image";
    case J2K_ERR_TOO_LARGE: return "The image is too large";
    default: return "Unknown error";
  }
}

void RegisterJ2KCodecModule() { win32::RegisterModule("j2k-codec.dll", &Lookup); }
