// Reading through the archive layer against fread of the loose file, and
// decoding a 1024x768 PNG and JPEG through the image loaders against libpng
// and libjpeg called directly on the same files, in the same run. At the
// end a table gives each reference's time over ours (above 1: ours is
// faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "tools/pakwriter/PakWriter.h"
// After our headers: libjpeg defines TRUE and FALSE when they are not yet defined.
#include <jpeglib.h>
#include <png.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr std::size_t kDataSize = 8u << 20;

// The files live in one temporary folder that is also the current folder,
// since the archive is added by a plain relative name.
struct Files {
  std::string png = "bench.png", jpeg = "bench.jpg", loose = "data.bin";
  Files() {
    auto dir = std::filesystem::temp_directory_path() / "vireo_bench_resources";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // A picture with smooth areas, edges and some noise, like game art.
    ImageLib::Image image;
    image.Allocate(kWidth, kHeight);
    std::mt19937 rng(3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        std::uint32_t r = (x * 255 / kWidth), g = (y * 255 / kHeight), b = ((x / 64 + y / 64) % 2) * 160;
        std::uint32_t n = rng() % 16;
        image.bits[y * kWidth + x] = 0xFF000000u | (r + n) % 256 << 16 | (g + n) % 256 << 8 | (b + n);
      }
    ImageLib::WritePNGImage(png, &image);
    ImageLib::WriteJPEGImage(jpeg, &image);
    std::vector<std::uint8_t> data(kDataSize);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    std::FILE* f = std::fopen(loose.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    PakWriter writer;
    writer.Add("packed\\data.bin", std::move(data));
    writer.Write("bench.pak");
    GetPakInstance()->AddPakFile("bench.pak");
  }
};

const Files& GetFiles() {
  static Files files;
  return files;
}

void BM_ArchiveRead(benchmark::State& state) {
  GetFiles();
  std::vector<std::uint8_t> buf(64 * 1024);
  for (auto _ : state) {
    PakFileHandle* h = PakFOpen("packed/data.bin", "rb");
    while (PakFRead(buf.data(), 1, buf.size(), h) > 0) {
    }
    PakFClose(h);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDataSize);
}
BENCHMARK(BM_ArchiveRead)->Name("ArchiveRead/vireo");

void BM_ArchiveRead_fread(benchmark::State& state) {
  const Files& files = GetFiles();
  std::vector<std::uint8_t> buf(64 * 1024);
  for (auto _ : state) {
    std::FILE* f = std::fopen(files.loose.c_str(), "rb");
    while (std::fread(buf.data(), 1, buf.size(), f) > 0) {
    }
    std::fclose(f);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDataSize);
}
BENCHMARK(BM_ArchiveRead_fread)->Name("ArchiveRead/fread");

// Byte by byte, as the text readers go through an entry: the archive's
// reads come through its small per-handle cache.
void BM_ArchiveGetc(benchmark::State& state) {
  GetFiles();
  for (auto _ : state) {
    PakFileHandle* h = PakFOpen("packed/data.bin", "rb");
    int sum = 0;
    for (int c; (c = PakFGetC(h)) >= 0;) sum += c;
    PakFClose(h);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDataSize);
}
BENCHMARK(BM_ArchiveGetc)->Name("ArchiveGetc/vireo");

void BM_ArchiveGetc_getc(benchmark::State& state) {
  const Files& files = GetFiles();
  for (auto _ : state) {
    std::FILE* f = std::fopen(files.loose.c_str(), "rb");
    int sum = 0;
    for (int c; (c = std::getc(f)) != EOF;)
      if (c != '\r') sum += c;
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDataSize);
}
BENCHMARK(BM_ArchiveGetc_getc)->Name("ArchiveGetc/getc");

void BM_DecodePNG(benchmark::State& state) {
  const Files& files = GetFiles();
  for (auto _ : state) {
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadPNGImage(files.png));
    benchmark::DoNotOptimize(image->bits);
  }
}
BENCHMARK(BM_DecodePNG)->Name("DecodePNG/vireo")->Unit(benchmark::kMillisecond);

// libpng straight from a stdio stream into 32-bit rows.
void BM_DecodePNG_libpng(benchmark::State& state) {
  const Files& files = GetFiles();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * kWidth * 4;
  for (auto _ : state) {
    std::FILE* f = std::fopen(files.png.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DecodePNG_libpng)->Name("DecodePNG/libpng")->Unit(benchmark::kMillisecond);

void BM_DecodeJPEG(benchmark::State& state) {
  const Files& files = GetFiles();
  for (auto _ : state) {
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadJPEGImage(files.jpeg));
    benchmark::DoNotOptimize(image->bits);
  }
}
BENCHMARK(BM_DecodeJPEG)->Name("DecodeJPEG/vireo")->Unit(benchmark::kMillisecond);

// libjpeg straight from a stdio stream in its default output (RGB rows).
void BM_DecodeJPEG_libjpeg(benchmark::State& state) {
  const Files& files = GetFiles();
  std::vector<JSAMPLE> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    std::FILE* f = std::fopen(files.jpeg.c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * kWidth * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DecodeJPEG_libjpeg)->Name("DecodeJPEG/libjpeg")->Unit(benchmark::kMillisecond);

// Reading is given in bytes per second, decoding in time per picture.
std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  if (ours.bytesPerSecond <= 0) return Vireo::Bench::FormatTime(ours.seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MB/s", ours.bytesPerSecond / 1e6);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
