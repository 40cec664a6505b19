/*
 * Turns the text source of numbered parameters into the bytes of the parameter file. Parse splits
 * each entry into words up to its ";", checks type, index, values and duplicates, and adds it to
 * the table; the first fault ends it with a message, leaving the entries read before in the table.
 * Write then sorts the entries by type and index, fills the gaps, appends array elements behind
 * the single values and ends with a list saying where each array lies. Write checks nothing again:
 * it relies on the value counts and number ranges that Parse enforces.
 */
#include "tools/metawriter/MetaSource.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace MetaSource {

namespace {

// Indexed by the Type value itself, so the order has to follow the enum; the empty name at 0
// belongs to no type.
const char* const kTypeNames[] = {"",       "int",   "float",  "double", "boolean",
                                  "string", "point", "fpoint", "rect",   "frect"};

// The carriage return counts as space, so sources with Windows line ends read the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the words of one entry; strings keep their quotes off and are marked.
struct Word {
  std::string text;
  // Keeps a quoted word from being taken for a type name, an index or a number.
  bool quoted = false;
};

// The lead byte tells how many continuation bytes follow. False for an invalid lead byte, a
// character cut off at the end or a wrong continuation byte; out then holds what was converted so
// far.
bool Utf8ToUtf16(const std::string& in, std::u16string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    std::uint32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c, extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, extra = 3;
    } else {
      return false;
    }
    // All continuation bytes must lie inside the text: a two-byte lead at index 1 of 2 bytes gives
    // 1 + 1 >= 2 and fails. With none to follow, the added 1 keeps the test from ever holding.
    if (i + extra >= in.size() + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      // Beyond 16 bits a character becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
      // upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
}

// The whole word has to be a number: "1,5" stops at the comma and is refused. from_chars ignores
// the locale, so the decimal sign is a point on any machine.
bool ParseNumber(const std::string& text, double* out) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *out);
  return result.ec == std::errc() && result.ptr == end;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Passing through the signed type gives negative numbers their two's complement, -5 becoming FB FF
// FF FF. The value must fit 32 bits, which Parse has checked.
void PutI32(std::vector<std::uint8_t>& out, double v) {
  PutU32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
}
void PutF32(std::vector<std::uint8_t>& out, double v) {
  const float f = static_cast<float>(v);
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutU32(out, bits);
}
void PutF64(std::vector<std::uint8_t>& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // Lower half first, so that the eight bytes together run from lowest to highest.
  PutU32(out, static_cast<std::uint32_t>(bits));
  PutU32(out, static_cast<std::uint32_t>(bits >> 32));
}

bool IsIntegral(Type t) { return t == Int || t == Boolean || t == Point || t == Rect; }

}  // namespace

const char* TypeName(Type type) { return type >= Int && type <= FRect ? kTypeNames[type] : ""; }

// How many numbers make up one value. A string has none, and Parse takes the 0 as its sign to
// expect a quoted word.
int ValueSize(Type type) {
  switch (type) {
    case String: return 0;
    case Point:
    case FPoint: return 2;
    case Rect:
    case FRect: return 4;
    default: return 1;
  }
}

bool Parse(const std::string& text, Table* table, std::string* error) {
  table->entries.clear();
  std::size_t pos = 0;
  int line = 1;
  // Returns false so that a caller can report and leave in one statement.
  auto fail = [&](int at, const std::string& message) {
    if (error) *error = "line " + std::to_string(at) + ": " + message;
    return false;
  };
  while (pos < text.size()) {
    // Skip blanks and comment lines up to the next entry.
    if (IsSpace(text[pos])) {
      if (text[pos] == '\n') ++line;
      ++pos;
      continue;
    }
    if (text[pos] == '#') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
      continue;
    }
    // One entry: words up to the ";" outside quotes.
    const int start = line;
    std::vector<Word> words;
    bool ended = false;
    while (pos < text.size() && !ended) {
      const char c = text[pos];
      if (IsSpace(c)) {
        // A line break inside an entry is only space, which lets a long array run over several
        // lines. It is still counted, as later messages depend on it.
        if (c == '\n') ++line;
        ++pos;
      } else if (c == ';') {
        ended = true;
        ++pos;
      } else if (c == '"') {
        Word w{"", true};
        ++pos;
        bool closed = false;
        while (pos < text.size() && !closed) {
          char d = text[pos++];
          // String faults name the current line, not the entry's first, since the string may stand
          // further down.
          if (d == '\n') return fail(line, "a string ends at the end of its line");
          if (d == '"') {
            closed = true;
          } else if (d == '\\' && pos < text.size()) {
            // A backslash followed by n or t gives a line break or tab; any other character stands
            // for itself, which is how a quote or a backslash gets into a string.
            const char e = text[pos++];
            w.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          } else {
            w.text += d;
          }
        }
        if (!closed) return fail(line, "unclosed string");
        words.push_back(std::move(w));
      } else {
        // A word also ends at ";" or a quote without a space before it, so "5;" is the value 5 and
        // the end of the entry.
        Word w;
        while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != ';' && text[pos] != '"') w.text += text[pos++];
        words.push_back(std::move(w));
      }
    }
    if (!ended) return fail(start, "entry without \";\" and meaning");
    std::size_t meaningEnd = pos;
    while (meaningEnd < text.size() && text[meaningEnd] != '\n') ++meaningEnd;
    std::string meaning = text.substr(pos, meaningEnd - pos);
    // Stops on the line break, not after it, so that the outer loop counts the line.
    pos = meaningEnd;
    while (!meaning.empty() && IsSpace(meaning.front())) meaning.erase(meaning.begin());
    while (!meaning.empty() && IsSpace(meaning.back())) meaning.pop_back();
    if (meaning.empty()) return fail(start, "no meaning after \";\"");

    Entry entry;
    entry.line = start;
    entry.meaning = meaning;
    std::size_t w = 0;
    auto typeOf = [&](const Word& word, Type* type) {
      // Starts at Int, so an empty word cannot match the empty name at 0.
      for (int t = Int; t <= FRect; ++t)
        if (!word.quoted && word.text == kTypeNames[t]) return *type = static_cast<Type>(t), true;
      return false;
    };
    if (words.size() < 2) return fail(start, "an entry needs a type, an index and a value");
    if (!words[0].quoted && words[0].text == "array") {
      entry.isArray = true;
      if (words.size() < 3 || !typeOf(words[2], &entry.type))
        return fail(start, "array needs an id and an element type");
      w = 3;
    } else {
      if (!typeOf(words[0], &entry.type)) return fail(start, "unknown type \"" + words[0].text + "\"");
      w = 2;
    }
    double index;
    // The index is compared only after it has been read. The upper limit is the largest int, which
    // keeps the cast below exact.
    if (words[1].quoted || !ParseNumber(words[1].text, &index) || index < 0 || index > 0x7FFFFFFF ||
        index != std::floor(index))
      return fail(start, "bad index \"" + words[1].text + "\"");
    entry.index = static_cast<int>(index);
    const int size = ValueSize(entry.type);
    // w stands at the first value word. An array with no values skips the loop and is accepted as
    // empty; a single parameter without a value is refused after it.
    while (w < words.size()) {
      Value v;
      if (size == 0) {
        if (!words[w].quoted) return fail(start, "a string value is written in quotes");
        if (!Utf8ToUtf16(words[w].text, &v.text)) return fail(start, "a string that is not UTF-8");
        ++w;
      } else {
        // Values are taken in full groups: a rect array with six numbers fails at its second
        // group, where only two are left.
        if (w + size > words.size()) return fail(start, "a value needs " + std::to_string(size) + " numbers");
        for (int k = 0; k < size; ++k, ++w) {
          double n;
          if (words[w].quoted || !ParseNumber(words[w].text, &n))
            return fail(start, "bad number \"" + words[w].text + "\"");
          if (IsIntegral(entry.type)) {
            // A boolean is written as one byte, so anything from 0 to 255 is kept as given and 256
            // is refused.
            const double lo = entry.type == Boolean ? 0 : -2147483648.0;
            const double hi = entry.type == Boolean ? 255 : 2147483647.0;
            if (n != std::floor(n) || n < lo || n > hi) return fail(start, "\"" + words[w].text + "\" out of range");
          }
          v.numbers.push_back(n);
        }
      }
      entry.values.push_back(std::move(v));
    }
    if (!entry.isArray && entry.values.size() != 1) return fail(start, "a parameter has exactly one value");
    // Single values clash only within their type, arrays by id whatever their element type.
    for (const Entry& e : table->entries)
      if (e.isArray == entry.isArray && (entry.isArray || e.type == entry.type) && e.index == entry.index)
        return fail(start, std::string(entry.isArray ? "array " : TypeName(entry.type)) + " " +
                               std::to_string(entry.index) + " already listed on line " + std::to_string(e.line));
    table->entries.push_back(std::move(entry));
  }
  return true;
}

std::vector<std::uint8_t> Write(const Table& table) {
  // Each type's table: the listed values at their indices, then the arrays'
  // elements in array-id order.
  std::vector<std::vector<const Value*>> tables(FRect + 1);
  for (const Entry& e : table.entries) {
    if (e.isArray) continue;
    auto& t = tables[e.type];
    // Slots below a new index are filled with null and later written as zero or an empty string:
    // an int at index 2 alone makes a table of three.
    if (t.size() <= static_cast<std::size_t>(e.index)) t.resize(static_cast<std::size_t>(e.index) + 1, nullptr);
    t[e.index] = &e.values[0];
  }
  // Sorted by id, so the bytes do not depend on the order of arrays in the source. It has to
  // follow the loop above, as elements go behind the last single value.
  std::map<int, const Entry*> arrays;
  for (const Entry& e : table.entries)
    if (e.isArray) arrays[e.index] = &e;
  struct Desc {
    std::int32_t type = 0, first = 0, count = 0;
  };
  // One descriptor for each id up to the highest; an id not listed keeps type, first and count at
  // 0.
  std::vector<Desc> descs(arrays.empty() ? 0 : static_cast<std::size_t>(arrays.rbegin()->first) + 1);
  for (const auto& [id, e] : arrays) {
    auto& t = tables[e->type];
    // The table's size is read before the elements are added and so is the index of the first one.
    // With ints up to index 2, an array of 7 and 8 gets first 3 and count 2, and the next int
    // array starts at 5.
    descs[id] = {e->type, static_cast<std::int32_t>(t.size()), static_cast<std::int32_t>(e->values.size())};
    for (const Value& v : e->values) t.push_back(&v);
  }

  std::vector<std::uint8_t> out = {'M', 'E', 'T', 'A'};
  PutU32(out, 1);
  // Written for unlisted slots. It has four numbers because a rect, the largest value, reads that
  // many.
  const Value zero{{0, 0, 0, 0}, {}};
  for (int type = Int; type <= FRect; ++type) {
    const auto& t = tables[type];
    PutU32(out, static_cast<std::uint32_t>(t.size()));
    if (type == String) {
      std::vector<std::uint8_t> block;
      for (const Value* v : t) {
        if (v)
          for (char16_t c : v->text) block.push_back(static_cast<std::uint8_t>(c)), block.push_back(c >> 8);
        // The two zero bytes end each UTF-16 string; an unlisted one consists of nothing else.
        block.push_back(0);
        block.push_back(0);
      }
      // The length is in bytes, not characters, and includes the terminators.
      PutU32(out, static_cast<std::uint32_t>(block.size()));
      out.insert(out.end(), block.begin(), block.end());
      continue;
    }
    for (const Value* v : t) {
      const Value& value = v ? *v : zero;
      for (int k = 0; k < ValueSize(static_cast<Type>(type)); ++k) {
        const double n = value.numbers[k];
        switch (type) {
          case Int:
          case Point:
          case Rect: PutI32(out, n); break;
          case Float: PutF32(out, n); break;
          case Boolean: out.push_back(static_cast<std::uint8_t>(n)); break;
          // Double, FPoint and FRect, all stored as 8-byte numbers.
          default: PutF64(out, n); break;
        }
      }
    }
  }
  // The arrays' list comes last, with three 4-byte numbers for each id.
  PutU32(out, static_cast<std::uint32_t>(descs.size()));
  for (const Desc& d : descs) {
    PutU32(out, static_cast<std::uint32_t>(d.type));
    PutU32(out, static_cast<std::uint32_t>(d.first));
    PutU32(out, static_cast<std::uint32_t>(d.count));
  }
  return out;
}

}  // namespace MetaSource
