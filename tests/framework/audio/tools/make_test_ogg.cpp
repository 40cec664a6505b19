// Writes a sine tone as an Ogg Vorbis file, for the audio tests and the
// benchmark. Built on its own: the encoder library and the decoder under test
// export the same names and never share one program.
// Usage: make_test_ogg out.ogg seconds rate channels tone_hz

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s out.ogg seconds rate channels tone_hz\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  const int rate = std::atoi(argv[3]);
  const int channels = std::atoi(argv[4]);
  const double tone = std::atof(argv[5]);
  const long frames = std::lround(seconds * rate);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) return 1;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1234);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) {
    std::fwrite(page.header, 1, page.header_len, out);
    std::fwrite(page.body, 1, page.body_len, out);
  }

  long done = 0;
  bool eos = false;
  while (!eos) {
    const long n = done < frames ? std::min<long>(1024, frames - done) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(done + i) / rate;
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * tone * (c + 1) * t));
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
          std::fwrite(page.header, 1, page.header_len, out);
          std::fwrite(page.body, 1, page.body_len, out);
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
  return std::fclose(out) == 0 ? 0 : 1;
}
