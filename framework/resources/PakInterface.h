#pragma once
// The packed-archive layer under every framework file read. Names are looked
// up in the archives added with AddPakFile ("main.pak"); anything not found
// there is read from the disk. Callers use the PakF* calls below and never
// know which of the two they got.
//
// Archive format (every byte, directory included, XOR-ed with kPakKey):
//   u32 magic 0xBAC04AC0, u32 version 0, then records:
//   u8 flags (bit 7: end of directory), u8 name length, name ("\" separated),
//   u32 size, u64 file time; the entries' contents follow back to back.
// Archives are untrusted input: a directory whose entries reach past the end
// of the file, or whose offsets do not fit the 32-bit fields, or a header
// with neither an entry nor the end record, is refused. An archive may also
// change on disk while the program runs: entries are read with bounds
// checked against the file as it is now, and once the file is seen cut short
// or rewritten its entries no longer open or read (a read error), since its
// directory no longer describes it.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/FileFind.h"
#include "platform/win32/ReadOnlyFile.h"
#include "platform/win32/WinTypes.h"

struct PakArchive {
  win32::ReadOnlyFile file;  // open for reading
  win32::FileStamp stamp;    // the file as its directory was read
  std::string path;
  bool changed = false;  // seen cut short or rewritten since
};

struct PakEntry {
  PakArchive* archive = nullptr;
  std::string name;            // as the directory writes it
  std::uint64_t fileTime = 0;  // 100 ns units since 1601
  std::int32_t start = 0;      // offset of the first byte in the archive
  std::int32_t size = 0;
};

struct PakFindHandle {
  HANDLE diskFind;      // INVALID_HANDLE_VALUE while the archive is walked
  std::string lastKey;  // the last archive entry reported
  std::string pattern;  // normalised
};

struct PakFileHandle {
  PakEntry* entry = nullptr;  // null for a file on disk
  std::int32_t pos = 0;
  std::FILE* file = nullptr;  // null for an archive entry
  // The entry's bytes from cacheStart, unscrambled, for small reads.
  std::vector<std::uint8_t> cache;
  std::int32_t cacheStart = 0;
};

// The one-byte obfuscation key of the format; it protects nothing.
inline constexpr std::uint8_t kPakKey = 0xF7;
inline constexpr std::uint32_t kPakMagic = 0xBAC04AC0u;
inline constexpr std::uint32_t kPakVersion = 0;

class PakInterfaceBase {
 public:
  virtual PakFileHandle* FOpenW(const wchar_t* name, const wchar_t* mode);
  virtual PakFileHandle* FOpen(const char* name, const char* mode) = 0;
  virtual int FClose(PakFileHandle* handle) = 0;
  virtual int FSeek(PakFileHandle* handle, std::int32_t offset, int origin) = 0;
  virtual std::int32_t FTell(PakFileHandle* handle) = 0;
  virtual std::size_t FRead(void* dest, std::size_t elemSize, std::size_t count, PakFileHandle* handle) = 0;
  virtual int FGetC(PakFileHandle* handle) = 0;
  virtual int UnGetC(int c, PakFileHandle* handle) = 0;
  virtual wchar_t* FGetSW(wchar_t* buffer, int size, PakFileHandle* handle);
  virtual char* FGetS(char* buffer, int size, PakFileHandle* handle) = 0;
  virtual int FEof(PakFileHandle* handle) = 0;
  virtual HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) = 0;
  virtual BOOL FindNextFile(HANDLE find, WIN32_FIND_DATAA* data) = 0;
  virtual BOOL FindClose(HANDLE find) = 0;

 protected:
  ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase {
 public:
  PakInterface();
  ~PakInterface();
  PakInterface(const PakInterface&) = delete;
  PakInterface& operator=(const PakInterface&) = delete;

  bool AddPakFile(const std::string& path);

  PakFileHandle* FOpen(const char* name, const char* mode) override;
  int FClose(PakFileHandle* handle) override;
  int FSeek(PakFileHandle* handle, std::int32_t offset, int origin) override;
  std::int32_t FTell(PakFileHandle* handle) override;
  std::size_t FRead(void* dest, std::size_t elemSize, std::size_t count, PakFileHandle* handle) override;
  int FGetC(PakFileHandle* handle) override;
  int UnGetC(int c, PakFileHandle* handle) override;
  char* FGetS(char* buffer, int size, PakFileHandle* handle) override;
  int FEof(PakFileHandle* handle) override;
  // Archive entries first, in key order, then the matching disk files.
  HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) override;
  BOOL FindNextFile(HANDLE find, WIN32_FIND_DATAA* data) override;
  BOOL FindClose(HANDLE find) override;

  // The entry a normalised name refers to, or null (tests and tools).
  const PakEntry* FindEntry(const std::string& name) const;

 private:
  bool ReadDirectory(PakFileHandle* handle, PakArchive* archive);
  // Reads an entry's bytes from its archive into dest (unscrambled); fewer
  // than asked, down to 0, when the archive was cut short or rewritten.
  std::size_t ReadEntry(const PakEntry& entry, std::int32_t offset, std::uint8_t* dest, std::size_t size);
  bool Unchanged(PakArchive& archive);
  // The byte at the handle's position, through its cache; -1 at the end.
  int CachedByte(PakFileHandle* handle);
  bool FindNextEntry(PakFindHandle* find, WIN32_FIND_DATAA* data);

  std::vector<std::unique_ptr<PakArchive>> mArchives;
  std::map<std::string, PakEntry> mEntries;
};

// Longest normalised name, terminator excluded (the 260-byte path limit).
inline constexpr std::size_t kPakMaxName = 259;

// Normalises a name into an archive key, the one form the archive's own
// entry, its directory and every lookup share: "/" and "\" become one "\",
// a "." component goes, a ".." component removes the one before it (one
// with nothing before it stays: the name leads out of the folder), a to z
// are upper-cased, and an absolute name inside the current folder becomes
// relative. Dots inside a component ("..foo") are ordinary characters. False
// when the result would exceed kPakMaxName (no archive entry can have such a
// name).
bool PakNormalizePath(const char* name, std::string& out);

// The process-wide instance, or null when none is published. The instance
// is an ordinary object of this process, created during static
// initialisation; nothing outside the process can reach or replace it.
PakInterfaceBase* GetPakInterface();
// The instance the program created at static initialisation (for AddPakFile).
PakInterface* GetPakInstance();

// Disk open used when no archive entry matches: "\" becomes "/" and a name
// that does not exist as written is resolved component by component without
// regard to case, as the data is named on Windows. A read opens only a
// regular file and never waits (a FIFO or a device gives null).
std::FILE* PakOpenDiskFile(const char* name, const char* mode);

PakFileHandle* PakFOpen(const char* name, const char* mode);
int PakFClose(PakFileHandle* handle);
int PakFSeek(PakFileHandle* handle, std::int32_t offset, int origin);
std::int32_t PakFTell(PakFileHandle* handle);
std::size_t PakFRead(void* dest, std::size_t elemSize, std::size_t count, PakFileHandle* handle);
int PakFGetC(PakFileHandle* handle);
int PakUnGetC(int c, PakFileHandle* handle);
char* PakFGetS(char* buffer, int size, PakFileHandle* handle);
int PakFEof(PakFileHandle* handle);
