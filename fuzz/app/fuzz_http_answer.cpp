// An HTTP answer from arbitrary bytes, arriving in pieces whose sizes the
// input's first bytes choose: the parser must end with a result code or ask
// for more, never read outside what arrived or hand back more body than came.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/HTTPTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t splits = data[0] % 4;  // bytes of piece sizes that follow
  const std::uint8_t* sizes = data + 1;
  const std::uint8_t* answer = data + 1 + splits;
  const std::size_t length = size - 1 - splits;
  Vireo::HTTPTransfer::AnswerParser parser;
  std::string received, content;
  std::size_t at = 0;
  int result = -1;
  for (std::size_t piece = 0; at < length && result < 0; ++piece) {
    const std::size_t n = splits == 0 ? length : 1 + sizes[piece % splits] % 64;
    received.append(reinterpret_cast<const char*>(answer + at), std::min(n, length - at));
    at += std::min(n, length - at);
    result = parser.Feed(received, false, &content);
  }
  if (result < 0) result = parser.Feed(received, true, &content);
  if (result < 0 || result > Vireo::HTTPTransfer::ResultSendFailed || content.size() > received.size()) std::abort();
  return 0;
}
