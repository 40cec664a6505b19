#pragma once
// The allocation-tracking table and its leak report "mem_leaks.txt". Nothing
// in the program records blocks by default and the report at exit is off; the
// table is a diagnostic that a debugging build can switch on.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "framework/base/CriticalSection.h"

namespace Vireo {

struct AllocationRecord {
  std::size_t mSize = 0;
  std::string mFile;
  int mLine = 0;
};

class AllocationTable {
 public:
  std::map<std::uintptr_t, AllocationRecord> mBlocks;  // by address, so the report is in address order
  CriticalSection mCritSect;                           // guards mBlocks only

  AllocationTable();
  ~AllocationTable();
  AllocationTable(const AllocationTable&) = delete;
  AllocationTable& operator=(const AllocationTable&) = delete;

  void AddBlock(const void* address, std::size_t size, const char* file, int line);
  void RemoveBlock(const void* address);
};

extern AllocationTable gAllocationTable;
extern bool gAllocationTrackingActive;  // set while the table exists
extern bool gReportLeaksAtExit;         // off; the destructor writes the report when on

// Writes "mem_leaks.txt" in the current folder and the same lines to the
// debugger output. Does nothing unless tracking is active.
void WriteLeakReport();

}  // namespace Vireo
