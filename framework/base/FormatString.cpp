#include "framework/base/FormatString.h"

#include <vector>

#include "platform/win32/WinFormat.h"

namespace Vireo {

namespace {

// Formats into a 160-unit stack buffer first; when the text does not fit,
// into a heap buffer doubled from there until it fits or has reached a
// million units. Every attempt starts from a fresh copy of the arguments.
template <typename Char, typename Formatter>
std::basic_string<Char> FormatGrowing(const Char* format, va_list args, Formatter formatter) {
  constexpr int kStackSize = 160;
  if (format == nullptr) return std::basic_string<Char>();
  Char stackBuffer[kStackSize + 1];
  va_list ap;
  va_copy(ap, args);
  int n = formatter(stackBuffer, kStackSize, format, ap);
  va_end(ap);
  if (n >= 0 && n <= kStackSize) return std::basic_string<Char>(stackBuffer, static_cast<std::size_t>(n));
  std::vector<Char> heap;
  for (int size = kStackSize * 2;; size *= 2) {
    heap.resize(static_cast<std::size_t>(size) + 1);
    va_copy(ap, args);
    n = formatter(heap.data(), static_cast<std::size_t>(size), format, ap);
    va_end(ap);
    if (n >= 0 && n <= size) return std::basic_string<Char>(heap.data(), static_cast<std::size_t>(n));
    if (size >= 1000000) return std::basic_string<Char>(heap.data(), static_cast<std::size_t>(size));
  }
}

}  // namespace

std::string FormatStringV(const char* format, va_list args) {
  return FormatGrowing<char>(format, args, crt::_vsnprintf);
}

std::string FormatString(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = FormatStringV(format, ap);
  va_end(ap);
  return text;
}

std::wstring FormatWStringV(const wchar_t* format, va_list args) {
  return FormatGrowing<wchar_t>(format, args, crt::_vsnwprintf);
}

std::wstring FormatWString(const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::wstring text = FormatWStringV(format, ap);
  va_end(ap);
  return text;
}

}  // namespace Vireo
