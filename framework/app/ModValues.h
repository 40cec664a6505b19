#pragma once
// Live constants: numbers and texts in the program's source written inside a
// marking macro leave a record in memory naming their file and line. Alt+R
// re-reads the files of the records in use, finds each marked constant again
// and stores the value now written there in the record's entry, where the
// program takes its value from.
//
// VIREO_MODVAL(value) marks one: it yields the value, or the value last
// re-read once one was. The re-read finds a constant by the text M(...) (or
// M1( to M9() on the record's line, so a source file names the macro M:
//   #define M(value) VIREO_MODVAL(value)
// A number is re-read as an integer or a decimal, a quoted text as a text.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <type_traits>

namespace Vireo {

// The record a live constant leaves in memory: byte 0 is its state (non-zero
// until hooked), bytes 1 to 4 the number of its entry once hooked, then the
// marker text and the descriptor "<path><sequence>,<line>" with a NUL.
struct ModValueEntry {
  bool mHasValue = false;
  std::int32_t mIntValue = 0;
  double mDoubleValue = 0.0;
  std::string mTextValue;
};

struct ModValueFile {
  bool mUsed = false;
  // Sequence number to (record address, line).
  std::map<int, std::pair<const std::uint8_t*, int>> mRecords;
};

using ModValueFileMap = std::map<std::string, ModValueFile>;

inline constexpr char kModValueMarker[] = "VIREOMODVAL";

ModValueFileMap& GetModValueFiles();
std::map<std::string, int>& GetModValueNames();

bool ReparseModValues();
// One file's re-read from its open text: stores the values of the marked
// constants on its records' lines; false after the error box.
bool ScanModValueSource(const std::string& path, std::istream& in, ModValueFile& file);
bool FindModValues();
bool FindModValuesInRange(const std::uint8_t* start, std::size_t count);
const std::uint8_t* SearchMemory(const char* marker, const std::uint8_t* rangeStart, const std::uint8_t* rangeEnd,
                                 const std::uint8_t* searchStart);
bool SplitModValueDesc(std::string& descriptor, int* sequence, int* line);
ModValueEntry* HookModValue(const std::uint8_t* record);
ModValueEntry* CreateModValueEntry(const std::uint8_t* record);
// The entry of a hooked record, or null.
ModValueEntry* GetModValueEntry(const std::uint8_t* record);
bool ParseModValueString(const char* text, std::string* out);
bool ParseModValueInt(const char* text, int* out);
bool ParseModValueDouble(const char* text, double* out);
// Forgets what the first re-read fixed (the baseline date), for tests.
void ResetModValueBaseline();

// The value a record's constant has now: the value written in the source,
// or the one a re-read stored. The first call hooks the record.
int ModValueInt(char* record, int value);
double ModValueDouble(char* record, double value);
const char* ModValueText(char* record, const char* value);

template <typename T>
auto ReadModValue(char* record, T value) {
  if constexpr (std::is_integral_v<T>)
    return ModValueInt(record, static_cast<int>(value));
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(ModValueDouble(record, static_cast<double>(value)));
  else
    return ModValueText(record, value);
}

}  // namespace Vireo

#define VIREO_MODVAL_TEXT2(x) #x
#define VIREO_MODVAL_TEXT(x) VIREO_MODVAL_TEXT2(x)
// The path the records name; a test points it at a copy it can edit.
#ifndef VIREO_MODVAL_FILE
#define VIREO_MODVAL_FILE __FILE__
#endif
#define VIREO_MODVAL(value)                                                                                 \
  ::Vireo::ReadModValue(                                                                                    \
      [] {                                                                                                  \
        static char record[] =                                                                              \
            "\x01"                                                                                          \
            "\0\0\0\0"                                                                                      \
            "VIREOMODVAL" VIREO_MODVAL_FILE VIREO_MODVAL_TEXT(__COUNTER__) "," VIREO_MODVAL_TEXT(__LINE__); \
        return record;                                                                                      \
      }(),                                                                                                  \
      value)
