/*
 * Finds the records that marked constants leave in the program's image, re-reads their source
 * files and serves the values now written there. The first read of a constant hooks its record,
 * which ties it to an entry and marks its source file as used. ReparseModValues searches memory on
 * its first call, then scans the used files; the scanner pairs marked text with records by line
 * and stores the parsed values in the entries. Later reads reach the value through the entry
 * number in the record. Nothing locks these shared tables, so re-reads and reads must not overlap
 * on different threads.
 */
#include "framework/app/ModValues.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/base/FileHelpers.h"
#include "framework/base/FormatString.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ProcessInfo.h"
#include "platform/win32/VirtualMemory.h"

namespace Vireo {

namespace {

// The marker without its NUL is 11 characters, so with the header a record's descriptor starts at
// byte 16.
constexpr std::size_t kMarkerLength = sizeof kModValueMarker - 1;
constexpr std::size_t kHeaderLength = 5;  // state byte and entry number

// Entries are held by pointer so that the vector can grow while the addresses handed out stay
// valid.
std::vector<std::unique_ptr<ModValueEntry>>& Entries() {
  static std::vector<std::unique_ptr<ModValueEntry>> entries;  // never freed while the program runs
  return entries;
}

// While this is false, the next ReparseModValues takes the program file's date as its baseline and
// searches memory for records.
bool gBaselineTaken = false;
std::int64_t gLatestFileDate = 0;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The NUL-terminated text at p, read as raw bytes (see SearchMemory).
__attribute__((no_sanitize("address"))) std::string RawText(const std::uint8_t* p, const std::uint8_t* end) {
  std::string text;
  while (p < end && *p != 0) text += static_cast<char>(*p++);
  return text;
}

// The number starts at byte 1, where a 32-bit value need not be aligned, so it is copied out and
// not read through a cast pointer.
std::uint32_t EntryNumber(const std::uint8_t* record) {
  std::uint32_t n = 0;
  std::memcpy(&n, record + 1, sizeof n);
  return n;
}

// One source file's re-read: the scanner over its lines, storing each marked
// constant's value in the entry of the record on its line.
class SourceScanner {
 public:
  SourceScanner(const std::string& path, ModValueFile& file) : mPath(path), mFile(file) {}

  bool Run(std::istream& in) {
    mIn = &in;
    // The map runs in sequence order, which is source order because the sequence comes from
    // __COUNTER__. One cursor that only moves forward therefore serves the whole file.
    mCursor = mFile.mRecords.begin();
    std::string line;
    while (ReadLine(&line)) {
      if (!ScanLine(line)) return false;
      ++mLine;
    }
    return true;
  }

 private:
  bool ReadLine(std::string* line) {
    if (!std::getline(*mIn, *line)) return false;
    // ReparseModValues opens files in binary, so a CR stays on the line; left there, it would hide
    // a backslash at the line's end.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
  }

  bool Error(const char* format) {
    MessageBoxA(nullptr, FormatString(format, mPath.c_str(), mLine).c_str(), "MODVAL ERROR", MB_ICONERROR);
    return false;
  }

  // A continuation line: the next line of the file, counted.
  bool NextLine(std::string* line) {
    if (!ReadLine(line)) return false;
    ++mLine;
    return true;
  }

  // The line is taken by value because a string or comment that continues replaces it with the
  // next line. False means an error box was shown and the whole re-read stops.
  bool ScanLine(std::string line) {
    char prev = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        // To the next quote that no backslash escapes; a line that ends in a
        // backslash continues the string.
        bool escaped = false;
        std::size_t j = i + 1;
        for (;;) {
          if (j >= line.size()) {
            if (line.empty() || line.back() != '\\' || !NextLine(&line))
              return Error("ERROR in %s on line %d: Error parsing quotes");
            // The backslash just passed joined the two lines and escapes nothing, so the new line
            // starts unescaped.
            j = 0;
            escaped = false;
            continue;
          }
          if (escaped)
            escaped = false;
          else if (line[j] == '\\')
            escaped = true;
          else if (line[j] == '"')
            break;
          ++j;
        }
        i = j;
        prev = '"';
        continue;
      }
      if (prev == '/' && c == '/') {
        // A backslash at the end carries the comment on to the next line, so an M( there must be
        // passed over too.
        while (!line.empty() && line.back() == '\\')
          if (!NextLine(&line)) return Error("ERROR in %s on line %d: Error parsing c++ comment");
        return true;
      }
      if (prev == '/' && c == '*') {
        std::size_t end = line.find("*/", i);
        while (end == std::string::npos) {
          if (!NextLine(&line)) return Error("ERROR in %s on line %d: Error parsing c comment");
          end = line.find("*/");
        }
        i = end + 1;
        // prev still holds the slash that opened the comment; kept, it would make a slash or star
        // right after the comment open another one.
        prev = 0;
        continue;
      }
      // Scanning goes on right after the parenthesis, so a quoted value is next stepped over by
      // the quote branch.
      if (c == '(' && IsMarked(line, i) && !TakeValue(line.c_str() + i + 1)) return false;
      prev = c;
    }
    return true;
  }

  // Accepts M( and M1( to M9( when no letter stands before the M: " M(" and "+M2(" match, "FORM("
  // does not.
  static bool IsMarked(const std::string& line, std::size_t i) {
    if (i >= 2 && line[i - 1] == 'M' && !IsLetter(line[i - 2])) return true;
    return i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' && !IsLetter(line[i - 3]);
  }

  bool TakeValue(const char* text) {
    while (mCursor != mFile.mRecords.end() && mCursor->second.second < mLine) ++mCursor;
    // The #define line of M matches as well, and so does a constant the preprocessor left out.
    // Neither has a record, so their text must not be parsed or reported as an error.
    if (mCursor == mFile.mRecords.end() || mCursor->second.second != mLine) return true;  // no record here
    const std::uint8_t* record = mCursor->second.first;
    ++mCursor;
    std::string textValue;
    int intValue = 0;
    double doubleValue = 0.0;
    // The order matters: "3)" is taken as an integer, while "3.5)" fails there at the point and
    // goes on to the decimal form.
    const bool isText = ParseModValueString(text, &textValue);
    const bool isInt = !isText && ParseModValueInt(text, &intValue);
    const bool isDouble = !isText && !isInt && ParseModValueDouble(text, &doubleValue);
    if (!isText && !isInt && !isDouble) return Error("ERROR in %s on line %d.  Parsing Error.");
    // A record the program has not read yet is hooked here, so that its first read already gives
    // the new value.
    ModValueEntry* entry = record[0] != 0 ? HookModValue(record) : GetModValueEntry(record);
    if (entry == nullptr) return true;
    // The two forms that were not found are cleared, or a value from an earlier re-read would
    // remain; ModValueDouble depends on this to tell which number to use.
    entry->mIntValue = isInt ? intValue : 0;
    entry->mDoubleValue = isDouble ? doubleValue : 0.0;
    entry->mTextValue = isText ? textValue : std::string();
    entry->mHasValue = true;
    return true;
  }

  std::string mPath;
  ModValueFile& mFile;
  std::istream* mIn = nullptr;
  int mLine = 1;
  std::map<int, std::pair<const std::uint8_t*, int>>::iterator mCursor;
};

}  // namespace

bool ScanModValueSource(const std::string& path, std::istream& in, ModValueFile& file) {
  SourceScanner scanner(path, file);
  return scanner.Run(in);
}

ModValueFileMap& GetModValueFiles() {
  static ModValueFileMap files;
  return files;
}

std::map<std::string, int>& GetModValueNames() {
  static std::map<std::string, int> names;
  return names;
}

void ResetModValueBaseline() {
  gBaselineTaken = false;
  gLatestFileDate = 0;
}

// The search reads the program's image as raw bytes, the padding between
// its variables included, which an address checker would take for overruns.
__attribute__((no_sanitize("address"))) const std::uint8_t* SearchMemory(const char* marker,
                                                                         const std::uint8_t* rangeStart,
                                                                         const std::uint8_t* rangeEnd,
                                                                         const std::uint8_t* searchStart) {
  std::size_t length = 0;
  while (marker[length] != 0) ++length;
  if (searchStart < rangeStart || searchStart >= rangeEnd || length == 0) return nullptr;
  // The last position tried still has room for the whole marker, so no byte at or beyond rangeEnd
  // is compared.
  for (const std::uint8_t* p = searchStart; p + length <= rangeEnd; ++p) {
    std::size_t i = 0;
    while (i < length && p[i] == static_cast<std::uint8_t>(marker[i])) ++i;
    if (i == length) return p;
  }
  return nullptr;
}

bool SplitModValueDesc(std::string& descriptor, int* sequence, int* line) {
  const int n = static_cast<int>(descriptor.size());
  int i = n - 1;
  bool comma = false;
  while (i > 0) {
    if (!comma && descriptor[static_cast<std::size_t>(i)] == ',') {
      comma = true;
      --i;
      continue;
    }
    if (!IsDigit(descriptor[static_cast<std::size_t>(i)])) break;
    --i;
  }
  // Either no digit or comma ends the text, or nothing is left in front for a path. An empty text
  // fails here too, with i and n - 1 both -1.
  if (i == n - 1 || i <= 0) return false;
  ++i;
  int a = 0, b = 0;
  if (std::sscanf(descriptor.c_str() + i, "%d,%d", &a, &b) != 2) return false;
  if (sequence != nullptr) *sequence = a;
  if (line != nullptr) *line = b;
  descriptor.resize(static_cast<std::size_t>(i));
  return true;
}

bool FindModValuesInRange(const std::uint8_t* start, std::size_t count) {
  const std::uint8_t* end = start + count;
  bool registered = false;
  for (const std::uint8_t* at = SearchMemory(kModValueMarker, start, end, start); at != nullptr;
       at = SearchMemory(kModValueMarker, start, end, at + 1)) {
    // The state byte and entry number lie before the marker, so a match without room for them in
    // the range cannot be a record.
    if (at < start + kHeaderLength) continue;
    std::string descriptor = RawText(at + kMarkerLength, end);
    int sequence = 0, line = 0;
    // The search also meets kModValueMarker itself, whose text ends right after the marker; its
    // empty descriptor is turned down here.
    if (!SplitModValueDesc(descriptor, &sequence, &line)) continue;
    GetModValueFiles()[descriptor].mRecords[sequence] = {at - kHeaderLength, line};
    registered = true;
  }
  return registered;
}

// Joins readable image regions that touch into one run, so a record crossing a region border is
// still found whole. The search ends with the first run that registers a record; the last run is
// searched after the loop.
bool FindModValues() {
  const std::uint8_t* runStart = nullptr;
  const std::uint8_t* runEnd = nullptr;
  const std::uint8_t* address = nullptr;
  MEMORY_BASIC_INFORMATION info{};
  auto searchRun = [&] { return runStart != nullptr && FindModValuesInRange(runStart, runEnd - runStart); };
  while (VirtualQuery(address, &info, sizeof info) != 0) {
    const auto* base = static_cast<const std::uint8_t*>(info.BaseAddress);
    // Committed image pages that can be read; others are not searched.
    const bool counts = info.State == MEM_COMMIT && info.Type == MEM_IMAGE && info.Protect != PAGE_NOACCESS &&
                        info.Protect != PAGE_EXECUTE;
    if (counts) {
      if (runStart != nullptr && base == runEnd) {
        runEnd = base + info.RegionSize;
      } else {
        if (searchRun()) return true;
        runStart = base;
        runEnd = base + info.RegionSize;
      }
    }
    // The last region may end at the top of the address space.
    const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(base) + info.RegionSize;
    // An end that wraps past the top of the address space would start the walk again from low
    // addresses.
    if (next <= reinterpret_cast<std::uintptr_t>(base)) break;
    address = reinterpret_cast<const std::uint8_t*>(next);
  }
  return searchRun();
}

ModValueEntry* CreateModValueEntry(const std::uint8_t* record) {
  auto& entries = Entries();
  entries.push_back(std::make_unique<ModValueEntry>());
  // Numbers are one-based: the first entry made gets 1.
  const auto number = static_cast<std::uint32_t>(entries.size());
  auto* bytes = const_cast<std::uint8_t*>(record);
  DWORD previous = 0;
  // The page is opened for writing and gets its former protection back afterwards.
  const BOOL unprotected = VirtualProtect(bytes, kHeaderLength, PAGE_READWRITE, &previous);
  // A zero state sends later reads to the entry by number; left non-zero, each read would make
  // another entry.
  bytes[0] = 0;
  std::memcpy(bytes + 1, &number, sizeof number);
  if (unprotected) VirtualProtect(bytes, kHeaderLength, previous, &previous);
  return entries.back().get();
}

// Marking the file as used is what makes ReparseModValues read it. This may happen before any
// memory search, in which case the file's map element is made here and its records are added
// later.
ModValueEntry* HookModValue(const std::uint8_t* record) {
  const auto* text = reinterpret_cast<const char*>(record + kHeaderLength + kMarkerLength);
  std::string descriptor = text;
  if (SplitModValueDesc(descriptor, nullptr, nullptr)) GetModValueFiles()[descriptor].mUsed = true;
  return CreateModValueEntry(record);
}

ModValueEntry* GetModValueEntry(const std::uint8_t* record) {
  if (record[0] != 0) return nullptr;
  const std::uint32_t number = EntryNumber(record);
  auto& entries = Entries();
  // Entry 1 is entries[0]; number 0 or one past the end gives null, and the readers then fall back
  // to the source value.
  return number >= 1 && number <= entries.size() ? entries[number - 1].get() : nullptr;
}

// Takes the quoted text with the escapes \", \\, \n and \t; any other escape fails. The text must
// close on its own line, so one continued by a backslash is refused, and out is written only on
// success.
bool ParseModValueString(const char* text, std::string* out) {
  if (*text != '"') return false;
  std::string value;
  for (const char* p = text + 1;; ++p) {
    if (*p == 0 || *p == '\n' || *p == '\r') return false;
    if (*p == '"') break;
    if (*p == '\\') {
      ++p;
      switch (*p) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        default: return false;
      }
      continue;
    }
    value += *p;
  }
  *out = value;
  return true;
}

// A name found in GetModValueNames gives its number at once. An unknown name falls through and
// fails below, as it has no digits before the closing parenthesis.
bool ParseModValueInt(const char* text, int* out) {
  if (IsLetter(*text) || *text == '_') {
    const char* p = text;
    while (IsLetter(*p) || IsDigit(*p) || *p == '_') ++p;
    auto& names = GetModValueNames();
    auto it = names.find(std::string(text, p));
    if (it != names.end()) {
      *out = it->second;
      return true;
    }
  }
  const char* p = text;
  bool negative = false;
  long long value = 0;
  // The integer form fails rather than wrap: 32 bits hold its value.
  constexpr long long kLimit = 0xFFFFFFFFll;
  // Hex may fill all 32 bits and is then read as signed: 0xFFFFFFFF gives -1, and 0x100000000
  // fails.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    for (;; ++p) {
      int d = -1;
      if (IsDigit(*p)) d = *p - '0';
      if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
      if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
      if (d < 0) break;
      value = value * 16 + d;
      if (value > kLimit) return false;
    }
  } else {
    if (*p == '-') negative = true, ++p;
    // The limit is checked after each digit, so the 64-bit value cannot overflow. 2147483647 and
    // -2147483648 pass; one step beyond either fails.
    for (; IsDigit(*p); ++p) {
      value = value * 10 + (*p - '0');
      if (value > (negative ? 0x80000000ll : 0x7FFFFFFFll)) return false;
    }
  }
  if (*p != ')') return false;
  *out = static_cast<int>(static_cast<std::uint32_t>(negative ? -value : value));
  return true;
}

// Reads digits, an optional fraction and an optional f up to the parenthesis: "-2.25f)" adds 2,
// 0.2 and 0.05, then negates. There is no exponent form, so "1e5)" fails at the e.
bool ParseModValueDouble(const char* text, double* out) {
  const char* p = text;
  bool negative = false;
  if (*p == '-') negative = true, ++p;
  double value = 0.0;
  for (; IsDigit(*p); ++p) value = value * 10.0 + (*p - '0');
  if (*p == '.') {
    double scale = 0.1;
    for (++p; IsDigit(*p); ++p, scale *= 0.1) value += (*p - '0') * scale;
  }
  if (*p == 'f') ++p;
  if (*p != ')') return false;
  *out = negative ? -value : value;
  return true;
}

bool ReparseModValues() {
  if (!gBaselineTaken) {
    gBaselineTaken = true;
    char program[256] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    // Measured against the program's own date, a source saved after the build counts as changed on
    // the very first re-read.
    gLatestFileDate = GetFileDate(program);
    FindModValues();
  }
  bool changed = false;
  std::string parsed;
  for (auto& [path, file] : GetModValueFiles()) {
    if (!file.mUsed) continue;
    const std::int64_t date = GetFileDate(path);
    // Dates decide only the result and the warning; a used file is scanned whether or not it is
    // newer. The newest date seen becomes the mark the next re-read must pass.
    if (date > gLatestFileDate) {
      gLatestFileDate = date;
      changed = true;
    }
    if (!parsed.empty()) parsed += "\r\n  ";
    parsed += path;
    std::ifstream in(win32::NativePath(path), std::ios::binary);
    if (!in) {
      MessageBoxA(nullptr, ("ERROR: Unable to open " + path + " for reparsing.").c_str(), "MODVAL ERROR!",
                  MB_ICONERROR);
      return false;
    }
    if (!ScanModValueSource(path, in, file)) return false;
  }
  if (changed) return true;
  if (parsed.empty()) parsed = "none";
  MessageBoxA(nullptr, ("WARNING: No file changes detected.  Files parsed: \r\n  " + parsed).c_str(), "MODVAL WARNING!",
              MB_ICONWARNING);
  return false;
}

int ModValueInt(char* record, int value) {
  auto* r = reinterpret_cast<std::uint8_t*>(record);
  ModValueEntry* entry = r[0] != 0 ? HookModValue(r) : GetModValueEntry(r);
  return entry != nullptr && entry->mHasValue ? entry->mIntValue : value;
}

double ModValueDouble(char* record, double value) {
  auto* r = reinterpret_cast<std::uint8_t*>(record);
  ModValueEntry* entry = r[0] != 0 ? HookModValue(r) : GetModValueEntry(r);
  if (entry == nullptr || !entry->mHasValue) return value;
  // A constant rewritten as "2)" was stored as an integer with the decimal at zero, so the integer
  // is used; for "0.0)" both are zero and the result is still right.
  return entry->mDoubleValue != 0.0 ? entry->mDoubleValue : entry->mIntValue;
}

// After a re-read the pointer leads into the entry's own string, so callers should fetch it again
// and not keep it across the next re-read.
const char* ModValueText(char* record, const char* value) {
  auto* r = reinterpret_cast<std::uint8_t*>(record);
  ModValueEntry* entry = r[0] != 0 ? HookModValue(r) : GetModValueEntry(r);
  return entry != nullptr && entry->mHasValue ? entry->mTextValue.c_str() : value;
}

}  // namespace Vireo
