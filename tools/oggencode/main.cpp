// oggencode <in.wav> <out.ogg> <serial>: encodes a 16-bit PCM WAV file (one
// or two channels) as Ogg Vorbis, for the sample installation's music and
// voices. A program of its own: the encoder library and the game's decoder
// export the same names and never share one program. The stream serial is
// given, and the encoder has no other source of change, so the same input
// always gives the same bytes. The output is written beside its place and
// renamed over it.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "oggencode: %s\n", message.c_str());
  return 1;
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned Get16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: oggencode <in.wav> <out.ogg> <serial>\n");
    return 2;
  }
  std::vector<std::uint8_t> wav;
  if (std::FILE* in = std::fopen(argv[1], "rb")) {
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) wav.insert(wav.end(), chunk, chunk + n);
    std::fclose(in);
  }
  // The plain header our builder writes: RIFF, "fmt " of 16 bytes, "data".
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVEfmt ", 8) != 0 ||
      Get16(wav, 20) != 1 || Get16(wav, 34) != 16 || std::memcmp(wav.data() + 36, "data", 4) != 0)
    return Fail(std::string(argv[1]) + " is not a 16-bit PCM WAV file");
  const int channels = static_cast<int>(Get16(wav, 22));
  const long rate = static_cast<long>(Get32(wav, 24));
  const std::size_t bytes = std::min<std::size_t>(Get32(wav, 40), wav.size() - 44);
  if (channels < 1 || channels > 2 || rate < 8000 || rate > 48000) return Fail("unsupported channels or rate");
  const long frames = static_cast<long>(bytes / (2 * channels));

  const std::string out = argv[2], temporary = out + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return Fail("cannot write " + temporary);
  bool written = true;
  auto writePage = [&](const ogg_page& page) {
    written =
        written && std::fwrite(page.header, 1, page.header_len, file) == static_cast<std::size_t>(page.header_len);
    written = written && std::fwrite(page.body, 1, page.body_len, file) == static_cast<std::size_t>(page.body_len);
  };

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) return Fail("the encoder refuses the format");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, std::atoi(argv[3]));
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  const std::uint8_t* pcm = wav.data() + 44;
  long done = 0;
  bool eos = false;
  while (!eos) {
    const long n = done < frames ? std::min<long>(1024, frames - done) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) {
          const std::size_t at = (static_cast<std::size_t>(done + i) * channels + c) * 2;
          buffer[c][i] = static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8) / 32768.0f;
        }
      done += n;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
          writePage(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    return Fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), out.c_str()) != 0) return Fail("cannot rename " + temporary + " to " + out);
  return 0;
}
