/*
 * Records memory blocks by address and reports those not yet removed as leaks. AddBlock and
 * RemoveBlock change the map under mCritSect, and WriteLeakReport walks it under the same lock.
 * The table's constructor sets gAllocationTrackingActive and its destructor clears it, which
 * bounds the time in which a report can be written.
 */
#include "framework/base/AllocationTable.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/win32/DebugOutput.h"

namespace Vireo {

// Both flags have constant initial values, set before the table's constructor runs, so its true is
// not overwritten.
bool gAllocationTrackingActive = false;
bool gReportLeaksAtExit = false;
AllocationTable gAllocationTable;

AllocationTable::AllocationTable() { gAllocationTrackingActive = true; }

AllocationTable::~AllocationTable() {
  // Must come before the flag is cleared, or WriteLeakReport would return at once.
  if (gReportLeaksAtExit) WriteLeakReport();
  gAllocationTrackingActive = false;
}

void AllocationTable::AddBlock(const void* address, std::size_t size, const char* file, int line) {
  AutoCriticalSection lock(mCritSect);
  // Finds or makes the entry, so an address recorded twice keeps only its latest size, file and
  // line.
  AllocationRecord& record = mBlocks[reinterpret_cast<std::uintptr_t>(address)];
  record.mSize = size;
  record.mFile = file ? file : "";
  record.mLine = line;
}

void AllocationTable::RemoveBlock(const void* address) {
  AutoCriticalSection lock(mCritSect);
  mBlocks.erase(reinterpret_cast<std::uintptr_t>(address));
}

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
  // writing pass.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The extra 1 is for the terminating null: "abc" has length 3 and needs a limit of 4.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

// The runtime's standard date text, "Wed Jan 02 02:03:55 1980\n".
std::string DateText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  if (std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", &local) == 0) return "\n";
  return text;
}

}  // namespace

void WriteLeakReport() {
  if (!gAllocationTrackingActive) return;
  AllocationTable& table = gAllocationTable;
  AutoCriticalSection lock(table.mCritSect);

  std::FILE* file = std::fopen("mem_leaks.txt", "w");
  if (file == nullptr) return;

  // DateText ends in a newline of its own, so a blank line follows the heading.
  std::string header = Format("Memory Leak Report for %s\n", DateText().c_str());
  std::fputs(header.c_str(), file);
  OutputDebugStringA("\n");
  OutputDebugStringA(header.c_str());

  unsigned long long total = 0;
  for (const auto& [address, record] : table.mBlocks) {
    std::string line = Format("%s(%d) : Leak %llu byte%s\n", record.mFile.c_str(), record.mLine,
                              static_cast<unsigned long long>(record.mSize), record.mSize < 2 ? "" : "s");
    OutputDebugStringA(line.c_str());
    std::fputs(line.c_str(), file);
    total += record.mSize;
  }

  std::string dashes = std::string(59, '-') + "\n";
  std::fputs(dashes.c_str(), file);
  OutputDebugStringA(dashes.c_str());
  // The division rounds down: 1,536 bytes print as 1KB, and 1,023 as 0KB.
  std::string totals = Format("Total Unfreed: %llu bytes (%lluKB)\n\n", total, total / 1024);
  OutputDebugStringA(totals.c_str());
  std::fputs(totals.c_str(), file);
  std::fclose(file);
}

}  // namespace Vireo
