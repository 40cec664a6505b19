/*
 * Implements printf-style formatting for narrow and wide text with the conventions of the
 * Microsoft C runtime. FormatCore walks the format once, parses each conversion into a Spec, and
 * takes the arguments in the order the format asks for them. Numbers go through snprintf, while
 * strings and characters are padded here, and both end in a Sink that guards the caller's buffer.
 * Once the text exceeds the buffer, the walk stops and the result is -1.
 */
#include "platform/win32/WinFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"

namespace {

// Collects output units, stopping (but still counting) past the limit so that
// a text far too long for the caller's buffer costs no memory.
template <typename Unit>
struct Sink {
  Unit* buffer;
  std::size_t count;
  // Units produced so far, which may exceed count; a unit is stored only while this is below
  // count, so a count of 0 never touches the buffer.
  std::size_t length = 0;

  void Put(Unit u) {
    if (length < count) buffer[length] = u;
    ++length;
  }
  void Repeat(Unit u, std::size_t n) {
    for (std::size_t i = 0; i < n && length <= count; ++i) Put(u);
  }
  bool Full() const { return length > count; }
};

void PutCodePoint(Sink<WCHAR>& out, std::uint32_t cp) {
  // 0x1F600 becomes D83D DE00: 0xF600 >> 10 is 0x3D and the low ten bits are 0x200.
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    cp -= 0x10000;
    out.Put(static_cast<WCHAR>(0xD800 + (cp >> 10)));
    out.Put(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.Put(static_cast<WCHAR>(cp));
  }
}

void PutCodePoint(Sink<char>& out, std::uint32_t cp) { out.Put(static_cast<char>(cp)); }

// A narrow byte or a wide unit, converted to the sink's kind.
void PutNarrow(Sink<char>& out, unsigned char c) { out.Put(static_cast<char>(c)); }
void PutNarrow(Sink<WCHAR>& out, unsigned char c) { out.Put(crt::btowc(c)); }
void PutWide(Sink<WCHAR>& out, WCHAR w) { out.Put(w); }
void PutWide(Sink<char>& out, WCHAR w) {
  unsigned char b;
  // A unit that wctob cannot convert becomes a question mark, so one wide unit still makes one
  // narrow one and the padding computed beforehand holds.
  out.Put(crt::wctob(w, &b) ? static_cast<char>(b) : '?');
}

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: "%.0s" prints nothing.
  int precision = -1;
  enum class Size { Default, Char, Short, Long32, LongLong, IntMax, SizeT, PtrDiff, LongDouble, Wide };
  Size size = Size::Default;
};

template <typename Unit>
void PadAndPut(Sink<Unit>& out, const Spec& spec, std::size_t length, auto&& emit) {
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t pad = width > length ? width - length : 0;
  // The 0 flag pads strings and characters with zeros too, but only on the left; with '-' the
  // padding is spaces on the right.
  if (!spec.left) out.Repeat(static_cast<Unit>(spec.zero ? '0' : ' '), pad);
  emit();
  if (spec.left) out.Repeat(static_cast<Unit>(' '), pad);
}

// Numbers go through the C library with a narrow conversion rebuilt from the
// parsed one; their text is plain ASCII.
template <typename Unit, typename T>
void PutNumber(Sink<Unit>& out, const Spec& spec, char type, const char* lengthMod, T value) {
  std::string f = "%";
  if (spec.left) f += '-';
  if (spec.plus) f += '+';
  if (spec.space) f += ' ';
  if (spec.alt) f += '#';
  if (spec.zero) f += '0';
  if (spec.width > 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += '.' + std::to_string(spec.precision);
  f += lengthMod;
  f += type;
  char small[128];
  int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  const char* text = small;
  std::vector<char> big;
  // n is the full length without the terminator, so 128 or more means the text was cut; it is made
  // again in a buffer of n + 1.
  if (static_cast<std::size_t>(n) >= sizeof small) {
    big.resize(static_cast<std::size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), f.c_str(), value);
    text = big.data();
  }
  for (int i = 0; i < n && !out.Full(); ++i) out.Put(static_cast<Unit>(static_cast<unsigned char>(text[i])));
}

template <typename Format>
int ReadNumber(const Format*& p) {
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    // Once the value reaches 100000000, further digits are consumed but dropped, which keeps the
    // result within an int: 12345678901 reads as 123456789.
    if (v < 100000000) v = v * 10 + (*p - '0');
    ++p;
  }
  return static_cast<int>(v);
}

template <typename Unit>
void PutString(Sink<Unit>& out, const Spec& spec, bool wide, const void* arg) {
  static const char kNull[] = "(null)";
  const bool isNull = arg == nullptr;
  // The limit is tested before a unit is read, so with a precision the text needs no terminator
  // within that many units.
  const std::size_t limit = spec.precision >= 0 ? static_cast<std::size_t>(spec.precision) : SIZE_MAX;
  std::size_t length = 0;
  if (isNull) {
    length = std::min<std::size_t>(6, limit);
  } else if (wide) {
    const auto* s = static_cast<const WCHAR*>(arg);
    while (length < limit && s[length] != 0) ++length;
  } else {
    const auto* s = static_cast<const char*>(arg);
    while (length < limit && s[length] != 0) ++length;
  }
  PadAndPut(out, spec, length, [&] {
    for (std::size_t i = 0; i < length && !out.Full(); ++i) {
      if (isNull)
        out.Put(static_cast<Unit>(kNull[i]));
      else if (wide)
        PutWide(out, static_cast<const WCHAR*>(arg)[i]);
      else
        PutNarrow(out, static_cast<const unsigned char*>(arg)[i]);
    }
  });
}

template <typename Unit, typename Format>
int FormatCore(Unit* buffer, std::size_t count, const Format* format, va_list args) {
  constexpr bool kWideFormat = sizeof(Format) > 1;
  Sink<Unit> out{buffer, count};
  if (format == nullptr) return -1;
  va_list ap;
  // Works on a copy, so the caller's own list is left where it was.
  va_copy(ap, args);
  for (const Format* p = format; *p != 0 && !out.Full(); ++p) {
    if (*p != '%') {
      PutCodePoint(out, static_cast<std::uint32_t>(*p));
      continue;
    }
    const Format* start = p++;
    if (*p == '%') {
      out.Put(static_cast<Unit>('%'));
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == '-')
        spec.left = true;
      else if (*p == '+')
        spec.plus = true;
      else if (*p == ' ')
        spec.space = true;
      else if (*p == '#')
        spec.alt = true;
      else if (*p == '0')
        spec.zero = true;
      else
        break;
    }
    if (*p == '*') {
      spec.width = va_arg(ap, int);
      // A negative width from the arguments means left-aligned: -5 acts like "%-5". INT32_MIN has
      // no positive counterpart and becomes 0.
      if (spec.width < 0) {
        spec.left = true;
        spec.width = spec.width == INT32_MIN ? 0 : -spec.width;
      }
      ++p;
    } else {
      spec.width = ReadNumber(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        spec.precision = va_arg(ap, int);
        if (spec.precision < 0) spec.precision = -1;
        ++p;
      } else {
        spec.precision = ReadNumber(p);
      }
    }
    using Size = Spec::Size;
    // Longer prefixes are tested before their shorter beginnings; otherwise I64 would be taken as
    // I, with 6 as the conversion letter.
    if (p[0] == 'h' && p[1] == 'h')
      spec.size = Size::Char, p += 2;
    else if (p[0] == 'h')
      spec.size = Size::Short, ++p;
    else if (p[0] == 'l' && p[1] == 'l')
      spec.size = Size::LongLong, p += 2;
    else if (p[0] == 'l')
      spec.size = Size::Long32, ++p;
    else if (p[0] == 'w')
      spec.size = Size::Wide, ++p;
    else if (p[0] == 'L')
      spec.size = Size::LongDouble, ++p;
    else if (p[0] == 'j')
      spec.size = Size::IntMax, ++p;
    else if (p[0] == 'z')
      spec.size = Size::SizeT, ++p;
    else if (p[0] == 't')
      spec.size = Size::PtrDiff, ++p;
    else if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
      spec.size = Size::LongLong, p += 3;
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2')
      spec.size = Size::Long32, p += 3;
    else if (p[0] == 'I')
      spec.size = Size::SizeT, ++p;
    // Units outside ASCII must not be cut down to a valid letter; '?' has no case below, so they
    // count as unknown conversions.
    const auto type = static_cast<char>(*p < 128 ? *p : '?');
    switch (type) {
      case 'd':
      case 'i': {
        if (spec.size == Size::LongLong)
          PutNumber(out, spec, type, "ll", va_arg(ap, long long));
        else if (spec.size == Size::IntMax)
          PutNumber(out, spec, type, "ll", static_cast<long long>(va_arg(ap, intmax_t)));
        else if (spec.size == Size::SizeT || spec.size == Size::PtrDiff)
          PutNumber(out, spec, type, "ll", static_cast<long long>(va_arg(ap, std::ptrdiff_t)));
        else {
          // An l lands here too, because long has 32 bits on Windows: "%ld" takes an int, and a
          // 64-bit value needs a size such as ll or I64. With h, 70000 is cut to 4464.
          int v = va_arg(ap, int);
          if (spec.size == Size::Short) v = static_cast<short>(v);
          if (spec.size == Size::Char) v = static_cast<signed char>(v);
          PutNumber(out, spec, type, "", v);
        }
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        if (spec.size == Size::LongLong)
          PutNumber(out, spec, type, "ll", va_arg(ap, unsigned long long));
        else if (spec.size == Size::IntMax)
          PutNumber(out, spec, type, "ll", static_cast<unsigned long long>(va_arg(ap, uintmax_t)));
        else if (spec.size == Size::SizeT || spec.size == Size::PtrDiff)
          PutNumber(out, spec, type, "ll", static_cast<unsigned long long>(va_arg(ap, std::size_t)));
        else {
          unsigned v = va_arg(ap, unsigned);
          if (spec.size == Size::Short) v = static_cast<unsigned short>(v);
          if (spec.size == Size::Char) v = static_cast<unsigned char>(v);
          PutNumber(out, spec, type, "", v);
        }
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (spec.size == Size::LongDouble)
          PutNumber(out, spec, type, "L", va_arg(ap, long double));
        else
          PutNumber(out, spec, type, "", va_arg(ap, double));
        break;
      case 'p':
        // Pointers print as upper-case hexadecimal at full width: with 8-byte pointers, 0x1234
        // gives 0000000000001234.
        spec.precision = static_cast<int>(2 * sizeof(void*));
        spec.zero = false;
        PutNumber(out, spec, 'X', "ll",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(ap, void*))));
        break;
      case 'c':
      case 'C': {
        const int v = va_arg(ap, int);
        // Without a prefix, c follows the format's own width and C is the opposite: in a narrow
        // format "%c" is narrow and "%C" wide, in a wide format the reverse. l and w force wide, h
        // forces narrow.
        const bool wide = spec.size == Size::Wide || spec.size == Size::Long32 ||
                          (spec.size != Size::Short && ((type == 'c') == kWideFormat));
        PadAndPut(out, spec, 1, [&] {
          if (wide)
            PutWide(out, static_cast<WCHAR>(v & 0xFFFF));
          else
            PutNarrow(out, static_cast<unsigned char>(v));
        });
        break;
      }
      case 's':
      case 'S': {
        const void* s = va_arg(ap, const void*);
        const bool wide = spec.size == Size::Wide || spec.size == Size::Long32 ||
                          (spec.size != Size::Short && ((type == 's') == kWideFormat));
        PutString(out, spec, wide, s);
        break;
      }
      // Nothing is stored through the pointer, but it is taken from the list so that later
      // arguments still match their conversions.
      case 'n': (void)va_arg(ap, void*); break;
      default:
        // An unknown conversion is copied as written.
        for (const Format* q = start; q <= p && *q != 0; ++q) PutCodePoint(out, static_cast<std::uint32_t>(*q));
        // The format ended inside the conversion, as in "50%"; stepping back lets the loop's ++p
        // land on the terminator instead of past it.
        if (*p == 0) --p;
        break;
    }
  }
  va_end(ap);
  // With count 4, "abc" is terminated and gives 3, "abcd" gives 4 with no terminator, and "abcde"
  // gives -1 with the first four units stored.
  if (out.length > count) return -1;
  if (out.length < count) buffer[out.length] = 0;
  return static_cast<int>(out.length);
}

}  // namespace

namespace crt {

int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args) {
  return FormatCore<char>(buffer, count, format, args);
}

int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  return FormatCore<WCHAR>(buffer, count, format, args);
}

int _snprintf(char* buffer, std::size_t count, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = _vsnprintf(buffer, count, format, ap);
  va_end(ap);
  return n;
}

// As with the narrow form, a result of -1 or equal to count means that no terminator was written.
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = _vsnwprintf(buffer, count, format, ap);
  va_end(ap);
  return n;
}

}  // namespace crt
