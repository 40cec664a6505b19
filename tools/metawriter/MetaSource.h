#pragma once
// The readable source of the game's parameter file ("META") and its writer.
// Each entry gives one parameter the game reads: its type, its index, its
// value and a one-line meaning; arrays give their id, element type and
// elements. The writer makes every table run to its highest listed index
// (unlisted ones zero or empty), puts each type's array elements after its
// listed values in array-id order, and gives unlisted array ids an all-zero
// descriptor (no type), which the game reads as no array.
//
// Source format (UTF-8 text):
//   # a comment line; blank lines are ignored
//   <type> <index> <value> ; <meaning>
//   array <id> <element type> <element> <element> ... ; <meaning>
// An entry ends at its ";" (outside quotes); the meaning runs to the end of
// that line and must not be empty, so an array may spread over several lines.
// Types and their values, numbers written with ".":
//   int      a decimal integer in 32 bits     float, double   a decimal number
//   boolean  the stored byte, 0 to 255 (0 false, anything else true)
//   string   "text" with \" \\ \n \t escapes, stored as UTF-16
//   point    x y (integers)                   fpoint          x y (numbers)
//   rect     x y width height (integers)      frect           x y width height
// An index may be listed once per type (arrays once per id).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace MetaSource {

// The file's type codes.
enum Type { Int = 1, Float, Double, Boolean, String, Point, FPoint, Rect, FRect };

// One value: its numbers (one for int, float, double and boolean, two for
// points, four for rects) or its text.
struct Value {
  std::vector<double> numbers;
  std::u16string text;
};

struct Entry {
  Type type = Int;
  int index = 0;
  bool isArray = false;
  std::vector<Value> values;  // one for a parameter, the elements for an array
  std::string meaning;
  int line = 0;
};

struct Table {
  std::vector<Entry> entries;  // in source order
};

// Parses a source; false with a message naming the line on the first fault.
bool Parse(const std::string& text, Table* table, std::string* error);
// The META bytes of a table.
std::vector<std::uint8_t> Write(const Table& table);

const char* TypeName(Type type);
int ValueSize(Type type);  // numbers per value; 0 for strings

}  // namespace MetaSource
