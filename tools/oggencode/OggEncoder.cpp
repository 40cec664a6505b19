/*
 * Pulls samples from the caller's source block by block, runs them through libvorbis and gathers
 * the resulting packets into Ogg pages, which go to a temporary file. The Vorbis objects build on
 * one another (info, then analysis state, then block) and are cleared in the reverse order. A
 * failed page write does not stop the encoding; it is remembered and decides at the end whether
 * the file is renamed or removed.
 */
#include "tools/oggencode/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace oggencode {

bool EncodeOggFile(const std::string& path, const OggFormat& format, long frames, const FrameSource& source,
                   std::string* error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, format.channels, format.rate, format.quality) != 0) {
    vorbis_info_clear(&info);
    *error = "the encoder refuses the format";
    return false;
  }
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    vorbis_info_clear(&info);
    *error = "cannot write " + temporary;
    return false;
  }
  // Stays false after the first short write: the && then skips the later writes while the encoding
  // runs on to its end.
  bool written = true;
  auto writePage = [&](const ogg_page& page) {
    written =
        written && std::fwrite(page.header, 1, page.header_len, file) == static_cast<std::size_t>(page.header_len);
    written = written && std::fwrite(page.body, 1, page.body_len, file) == static_cast<std::size_t>(page.body_len);
  };

  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, format.serial);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces the three header packets out now, so that audio starts on a fresh page, as Ogg
  // Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  long done = 0;
  bool eos = false;
  while (!eos) {
    // 2500 frames come as blocks of 1024, 1024 and 452; after that n is 0.
    const long n = done < frames ? std::min<long>(1024, frames - done) : 0;
    if (n > 0) {
      source(vorbis_analysis_buffer(&dsp, static_cast<int>(n)), done, n);
      done += n;
    }
    // A count of 0 tells libvorbis that the input has ended. It then marks its last packet, and
    // the page carrying that mark ends the outer loop.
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
  // Closing writes out what is still buffered, so its failure counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    *error = "cannot write " + temporary;
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    *error = "cannot rename " + temporary + " to " + path;
    return false;
  }
  return true;
}

}  // namespace oggencode
