#pragma once
// What the fuzzers of edit fields share: the input read byte by byte (zero
// past its end), and a check that stops the run where a rule breaks.

#include <cstddef>
#include <cstdint>

namespace widgetfuzz {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool More() const { return pos < size; }
  int Byte() { return pos < size ? data[pos++] : 0; }
  int Word() { return Byte() | (Byte() << 8); }
  int Signed() { return static_cast<std::int16_t>(Word()); }
};

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace widgetfuzz
