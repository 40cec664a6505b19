/*
 * Serves file reads from mounted archives and falls back to the disk, behind one handle type whose
 * entry pointer tells the two apart. AddPakFile opens an archive, enters the archive itself in the
 * map, and reads its directory through the same FRead that later serves its contents. Opening
 * normalises the name into a key, looks it up in that map and returns a handle; entry reads then
 * go through ReadEntry, which checks the archive's stamp and unscrambles the bytes. The free PakF*
 * functions forward to the published instance, or work on plain C streams when there is none.
 * Archives must be added before their names can be found.
 */
#include "framework/resources/PakInterface.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "framework/base/OutputDebugFormat.h"
#include "framework/base/PathHelpers.h"
#include "framework/resources/TextHelpers.h"
#include "platform/win32/NativePath.h"

namespace {

// Set by the first PakInterface constructed and cleared by that same object's destructor. It is
// constant-initialised to null, so constructors running during static initialisation can already
// test it.
PakInterfaceBase* gPublished = nullptr;

// Three characters are enough to decide: "rb+" is kept whole and fails the comparison, so update
// modes count as writes and bypass the archives.
bool IsReadMode(const char* mode) {
  std::string m;
  for (const char* c = mode; *c && m.size() < 3; ++c)
    m += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return m == "r" || m == "rb" || m == "rt";
}

// Assembles the value low byte first, whatever the host's byte order or the pointer's alignment:
// C0 4A C0 BA gives 0xBAC04AC0.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A position past what the 32-bit answer holds is an error (-1), as the
// runtime's own answer is, never a wrapped number that looks like a size.
std::int32_t DiskTell(std::FILE* file) {
  const long pos = std::ftell(file);
  return pos < 0 || pos > INT32_MAX ? -1 : static_cast<std::int32_t>(pos);
}

}  // namespace

// These two wide-character defaults touch no file, and PakInterface does not override them: the
// open yields null and the read hands the buffer back as it was.
PakFileHandle* PakInterfaceBase::FOpenW(const wchar_t*, const wchar_t*) { return nullptr; }
wchar_t* PakInterfaceBase::FGetSW(wchar_t* buffer, int, PakFileHandle*) { return buffer; }

std::FILE* PakOpenDiskFile(const char* name, const char* mode) {
  // Installation files are read only when they are regular files: a FIFO put
  // in a picture's or a sound's place would block the open, and the loading
  // thread with it, until a writer came.
  if (IsReadMode(mode)) return win32::OpenRegularFileStream(win32::NativePath(name));
  return std::fopen(win32::NativePath(name).c_str(), mode);
}

// For example "images/./ui\..\Logo.png" becomes "IMAGES\LOGO.PNG". The name must not point into
// out, which is cleared first. On false, out still holds the overlong text, so a caller must not
// use it as a key.
bool PakNormalizePath(const char* name, std::string& out) {
  out.clear();
  const char* p = name;
  // An absolute name inside the current folder becomes relative.
  if (name[0] == '/' || name[0] == '\\' || (name[0] != 0 && name[1] == ':')) {
    std::string prefix = Vireo::GetCurrentDir();
    if (!prefix.empty()) {
      // The closing separator makes the match stop at a component boundary: with "/game" as
      // current folder, "/game/a.png" becomes relative but "/gamedata/a.png" stays absolute.
      if (prefix.back() != '/') prefix += '/';
      size_t n = prefix.size();
      bool same = std::strlen(name) >= n;
      for (size_t i = 0; same && i < n; ++i) {
        char a = name[i] == '\\' ? '/' : name[i];
        char b = prefix[i];
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b))) same = false;
      }
      if (same) p = name + n;
    }
  }
  auto isSep = [](char c) { return c == '\\' || c == '/'; };
  // Remembered because the split below drops separators; an absolute name outside the current
  // folder keeps its leading "\" and so cannot collide with a relative key.
  const bool leading = isSep(*p);
  std::vector<std::string> parts;
  bool trailing = false;
  while (*p) {
    while (isSep(*p)) ++p;
    if (*p == 0) {
      trailing = true;
      break;
    }
    const char* start = p;
    while (*p && !isSep(*p)) ++p;
    std::string part(start, p);
    if (part == ".") continue;
    // A ".." that was itself kept must not be removed by the next one: "../../a" keeps both, while
    // "a/../b" is just "B".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    // Only ASCII letters change, so the stored keys do not depend on the locale.
    for (char& c : part)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    parts.push_back(std::move(part));
  }
  if (leading) out += '\\';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  // Without the test on parts, a bare "/" would come out as two separators, one leading and one
  // trailing.
  if (trailing && !parts.empty()) out += '\\';
  return out.size() <= kPakMaxName;
}

PakInterface::PakInterface() {
  if (!gPublished) gPublished = this;
}

PakInterface::~PakInterface() {
  if (gPublished == this) gPublished = nullptr;
}

// The stamp is taken before the directory is read, so a change to the file during that read is
// noticed too. An empty file is refused.
bool PakInterface::AddPakFile(const std::string& path) {
  std::string selfKey;
  if (!PakNormalizePath(path.c_str(), selfKey)) return false;
  auto archive = std::make_unique<PakArchive>();
  if (archive->file.Open(win32::NativePath(path)) != win32::FileOpenResult::Ok ||
      !archive->file.Stamp(&archive->stamp) || archive->stamp.size == 0)
    return false;
  // Offsets and sizes are signed 32-bit fields: a larger file cannot be addressed.
  if (archive->stamp.size > static_cast<std::uint64_t>(INT32_MAX)) return false;
  archive->path = path;
  // Entries keep this raw pointer. The archive lives behind a unique_ptr, so its address holds
  // when mArchives grows.
  PakArchive* a = archive.get();
  mArchives.push_back(std::move(archive));

  // The archive's own entry is keyed as every lookup is, so that its
  // directory is read through it whatever the spelling of the path.
  PakEntry& self = mEntries[selfKey];
  self.archive = a;
  self.name = path;
  self.start = 0;
  self.size = static_cast<std::int32_t>(a->stamp.size);
  self.fileTime = 0;

  // A temporary handle on the stack, never passed to FClose. It points into mEntries, whose nodes
  // stay in place while the directory's entries are inserted.
  PakFileHandle h{&self, 0, nullptr};
  return ReadDirectory(&h, a);
}

// Works in two passes: records are collected with offsets relative to the data area, and entered
// in the map only once the end of the directory is known and the bounds hold. With a directory
// ending at 60 and sizes 100 and 50, the entries start at 60 and 160 and the file needs at least
// 210 bytes.
bool PakInterface::ReadDirectory(PakFileHandle* h, PakArchive* archive) {
  std::uint8_t word[8];
  if (FRead(word, 1, 8, h) != 8 || ReadU32(word) != kPakMagic || ReadU32(word + 4) != kPakVersion) return false;

  struct Record {
    std::string name;
    std::uint64_t time;
    std::int64_t start;
    std::int32_t size;
  };
  std::vector<Record> records;
  std::int64_t offset = 0;
  bool endRecord = false;
  for (;;) {
    std::uint8_t flags;
    // Running out of bytes here also ends the directory; whether that is acceptable without an end
    // record is decided after the loop.
    if (FRead(&flags, 1, 1, h) != 1) break;
    if (flags & 0x80) {
      endRecord = true;
      break;
    }
    std::uint8_t len;
    if (FRead(&len, 1, 1, h) != 1) return false;
    Record r;
    // A length of zero passes the check below, because FRead answers 0 for a count of 0.
    r.name.resize(len);
    std::uint8_t tail[12];
    if (FRead(r.name.data(), 1, len, h) != len || FRead(tail, 1, 12, h) != 12) return false;
    std::uint32_t size = ReadU32(tail);
    // A larger value would turn negative in the signed size field.
    if (size > static_cast<std::uint32_t>(INT32_MAX)) return false;
    r.size = static_cast<std::int32_t>(size);
    r.time = ReadU32(tail + 4) | static_cast<std::uint64_t>(ReadU32(tail + 8)) << 32;
    r.start = offset;
    offset += size;
    records.push_back(std::move(r));
  }
  // A header alone is no archive: a cut file, not an empty one.
  if (!endRecord && records.empty()) return false;
  // Every entry must lie inside the file; the data area starts where the
  // directory ended.
  std::int64_t dataStart = FTell(h);
  // The sum is 64-bit, so many large sizes cannot wrap past this test. Since the stamp's size is
  // at most INT32_MAX, passing it also guarantees that the narrowing of start below loses nothing.
  if (dataStart + offset > static_cast<std::int64_t>(archive->stamp.size)) return false;
  for (Record& r : records) {
    std::string key;
    // An entry with an overlong name is skipped, not fatal; its size is already counted, so the
    // entries after it keep their right offsets.
    if (!PakNormalizePath(r.name.c_str(), key)) continue;
    // A key already present is overwritten in place, so the archive added last wins for a name
    // that several contain.
    PakEntry& e = mEntries[key];
    e.archive = archive;
    e.name = std::move(r.name);
    e.fileTime = r.time;
    e.start = static_cast<std::int32_t>(dataStart + r.start);
    e.size = r.size;
  }
  return true;
}

// The pointer refers into the map and stays owned by it. Unlike FOpen, this does not ask whether
// the archive has changed.
const PakEntry* PakInterface::FindEntry(const std::string& name) const {
  std::string key;
  if (!PakNormalizePath(name.c_str(), key)) return nullptr;
  auto it = mEntries.find(key);
  return it == mEntries.end() ? nullptr : &it->second;
}

namespace {

// Eight bytes at a time: the archive's bulk reads are bound by this loop.
void Unscramble(std::uint8_t* bytes, std::size_t size) {
  // The key repeated in all eight bytes, so the word loop gives the same result on either byte
  // order. XOR is its own inverse; memcpy allows unaligned buffers.
  constexpr std::uint64_t kWord = 0x0101010101010101ull * kPakKey;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    w ^= kWord;
    std::memcpy(bytes + i, &w, 8);
  }
  for (; i < size; ++i) bytes[i] ^= kPakKey;
}

}  // namespace

// The changed flag is sticky: restoring the file does not bring its entries back. A stamp that
// cannot be taken counts as a change, and the early return keeps the message from repeating.
bool PakInterface::Unchanged(PakArchive& archive) {
  if (archive.changed) return false;
  win32::FileStamp now;
  if (archive.file.Stamp(&now) && now == archive.stamp) return true;
  archive.changed = true;
  Vireo::OutputDebugFormat(L"%hs changed on disk while in use: its entries are no longer read\n", archive.path.c_str());
  return false;
}

// The caller keeps offset and size within the entry. The stamp is checked on both sides of the
// read, and failure gives 0, never a part; dest may then hold bytes still scrambled.
std::size_t PakInterface::ReadEntry(const PakEntry& entry, std::int32_t offset, std::uint8_t* dest, std::size_t size) {
  PakArchive& archive = *entry.archive;
  if (!Unchanged(archive)) return 0;
  std::size_t got =
      archive.file.ReadAt(static_cast<std::uint64_t>(entry.start) + static_cast<std::uint64_t>(offset), dest, size);
  // Bytes read while the file was being changed are not the entry's.
  if (!Unchanged(archive) || got < size) {
    // Covers a short read whose stamp still matches: later reads are refused at once.
    if (got < size) archive.changed = true;
    return 0;
  }
  Unscramble(dest, got);
  return got;
}

PakFileHandle* PakInterface::FOpen(const char* name, const char* mode) {
  if (IsReadMode(mode)) {
    std::string key;
    // A name too long to be a key, or one with no entry, goes on to the disk open below.
    if (PakNormalizePath(name, key)) {
      auto it = mEntries.find(key);
      if (it != mEntries.end()) {
        // An entry of an archive changed underneath is refused, not read
        // from wherever its directory once pointed.
        if (!Unchanged(*it->second.archive)) return nullptr;
        return new PakFileHandle{&it->second, 0, nullptr};
      }
    }
  }
  std::FILE* f = PakOpenDiskFile(name, mode);
  if (!f) return nullptr;
  return new PakFileHandle{nullptr, 0, f};
}

int PakInterface::FClose(PakFileHandle* h) {
  if (!h) return -1;
  if (!h->entry && h->file) std::fclose(h->file);
  delete h;
  return 0;
}

// An entry's position is clamped to 0 through its size, which FRead relies on when it subtracts.
// In a 100-byte entry, SEEK_END with -120 lands on 0 and SEEK_SET with 150 on 100. The cache is
// left alone, since readers compare it with the position.
int PakInterface::FSeek(PakFileHandle* h, std::int32_t offset, int origin) {
  if (!h->entry) return std::fseek(h->file, offset, origin);
  std::int64_t pos = h->pos;
  switch (origin) {
    case SEEK_SET: pos = offset; break;
    case SEEK_CUR: pos += offset; break;
    case SEEK_END: pos = static_cast<std::int64_t>(h->entry->size) + offset; break;
    default: break;
  }
  if (pos < 0) pos = 0;
  if (pos > h->entry->size) pos = h->entry->size;
  h->pos = static_cast<std::int32_t>(pos);
  return 0;
}

std::int32_t PakInterface::FTell(PakFileHandle* h) {
  if (!h->entry) return DiskTell(h->file);
  return h->pos;
}

namespace {

constexpr std::size_t kPakCacheSize = 16384;

}  // namespace

std::size_t PakInterface::FRead(void* dest, std::size_t elemSize, std::size_t count, PakFileHandle* h) {
  if (!h->entry) return std::fread(dest, elemSize, count, h->file);
  if (elemSize == 0 || count == 0) return 0;
  std::size_t left = static_cast<std::size_t>(h->entry->size - h->pos);
  std::size_t bytes;
  // An overflowing product is treated as a request for all that is left. With 30 bytes left, ten
  // 4-byte elements read 30 bytes and return 7; the position still moves past the partial element.
  if (__builtin_mul_overflow(elemSize, count, &bytes) || bytes >= left) bytes = left;
  auto* out = static_cast<std::uint8_t*>(dest);
  std::size_t done = 0;
  // What the cache already holds first, then the rest straight from the file.
  const std::int32_t cacheEnd = h->cacheStart + static_cast<std::int32_t>(h->cache.size());
  if (h->pos >= h->cacheStart && h->pos < cacheEnd) {
    // With 50 cached bytes from 100 and the position at 140, a 30-byte read takes 10 from here and
    // 20 from offset 150 of the entry.
    done = std::min(bytes, static_cast<std::size_t>(cacheEnd - h->pos));
    std::memcpy(out, h->cache.data() + (h->pos - h->cacheStart), done);
  }
  if (done < bytes) {
    const std::int32_t at = h->pos + static_cast<std::int32_t>(done);
    const std::size_t got = ReadEntry(*h->entry, at, out + done, bytes - done);
    if (got < bytes - done) {
      // A read error: what could not be read is not delivered.
      h->pos += static_cast<std::int32_t>(done);
      return done / elemSize;
    }
    done = bytes;
  }
  h->pos += static_cast<std::int32_t>(bytes);
  return bytes / elemSize;
}

int PakInterface::CachedByte(PakFileHandle* h) {
  if (h->pos >= h->entry->size) return -1;
  const std::int32_t cacheEnd = h->cacheStart + static_cast<std::int32_t>(h->cache.size());
  if (h->pos < h->cacheStart || h->pos >= cacheEnd) {
    // The window starts at the position and stops at the entry's end: a 20000-byte entry read in
    // sequence fills 16384 bytes, then 3616.
    const std::size_t n = std::min(kPakCacheSize, static_cast<std::size_t>(h->entry->size - h->pos));
    h->cache.resize(n);
    h->cacheStart = h->pos;
    if (ReadEntry(*h->entry, h->pos, h->cache.data(), n) != n) {
      // The buffer was already resized; leaving it would let later calls take unread bytes for
      // cached ones.
      h->cache.clear();
      return -1;
    }
  }
  return h->cache[static_cast<std::size_t>(h->pos - h->cacheStart)];
}

// Drops each carriage return of an archive entry, so "\r\n" reads as "\n". Disk streams are passed
// through unfiltered.
int PakInterface::FGetC(PakFileHandle* h) {
  if (!h->entry) return std::getc(h->file);
  for (;;) {
    // Straight from the cache while it holds the position.
    const std::size_t offset = static_cast<std::size_t>(h->pos - h->cacheStart);
    int c;
    // The first test must come first: before cacheStart the offset has wrapped to a huge value and
    // means nothing.
    if (h->pos >= h->cacheStart && offset < h->cache.size()) {
      c = h->cache[offset];
    } else if ((c = CachedByte(h)) < 0) {
      return -1;
    }
    ++h->pos;
    if (c != '\r') return c;
  }
}

int PakInterface::UnGetC(int c, PakFileHandle* h) {
  if (!h->entry) return std::ungetc(c, h->file);
  // For an entry only the position moves and c is not stored, so the next read gives the archive's
  // own byte again.
  if (h->pos > 0) --h->pos;
  return c;
}

char* PakInterface::FGetS(char* buffer, int size, PakFileHandle* h) {
  if (size <= 0) return nullptr;
  if (!h->entry) return std::fgets(buffer, size, h->file);
  int stored = 0;
  bool any = false;
  while (stored < size - 1) {
    int c = FGetC(h);
    if (c < 0) break;
    any = true;
    buffer[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // Null means the end came before any character, with the buffer untouched. A size of 1 has room
  // only for the terminator and gives an empty string, even at the end.
  if (!any && size > 1) return nullptr;
  buffer[stored] = 0;
  return buffer;
}

int PakInterface::FEof(PakFileHandle* h) {
  if (!h->entry) return std::feof(h->file);
  // True as soon as the position reaches the end, whereas feof on a disk stream turns true only
  // after a read has run into it.
  return h->pos >= h->entry->size ? 1 : 0;
}

// The program's instance, made during static initialisation.
static PakInterface* gPakInterface = new PakInterface();

namespace {

// Accepts a key when it starts with the pattern's text before its first "*"
// and ends with the text after it ("" and ".*" accept any ending). Without a
// "*" no archive entry matches.
bool KeyMatches(const std::string& key, const std::string& pattern) {
  // For "IMAGES\*.PNG" the key must start with "IMAGES\" and end with ".PNG". The star also spans
  // separators, so "IMAGES\UI\A.PNG" matches; a second star would be compared literally.
  size_t star = pattern.find('*');
  if (star == std::string::npos) return false;
  if (key.compare(0, star, pattern, 0, star) != 0 || key.size() < star) return false;
  std::string tail = pattern.substr(star + 1);
  if (tail.empty() || tail == ".*") return true;
  return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool PakInterface::FindNextEntry(PakFindHandle* find, WIN32_FIND_DATAA* data) {
  // Resumes after the last reported key instead of holding an iterator; an empty lastKey means the
  // walk has not begun.
  auto it = find->lastKey.empty() ? mEntries.begin() : mEntries.upper_bound(find->lastKey);
  for (; it != mEntries.end(); ++it) {
    if (!KeyMatches(it->first, find->pattern)) continue;
    const PakEntry& e = it->second;
    std::memset(data, 0, sizeof *data);
    // The reported name is the last component as the directory spells it, not the upper-cased key.
    size_t sep = e.name.rfind('\\');
    std::string file = sep == std::string::npos ? e.name : e.name.substr(sep + 1);
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", file.c_str());
    FILETIME t{static_cast<DWORD>(e.fileTime), static_cast<DWORD>(e.fileTime >> 32)};
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = t;
    data->nFileSizeLow = static_cast<DWORD>(e.size);
    find->lastKey = it->first;
    return true;
  }
  return false;
}

// The returned HANDLE is really a PakFindHandle, so it must go back to this class's FindNextFile
// and FindClose, not to the system's. A pattern too long to normalise skips the archives and
// reaches the disk search as given.
HANDLE PakInterface::FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) {
  auto* find = new PakFindHandle;
  find->diskFind = INVALID_HANDLE_VALUE;
  if (!PakNormalizePath(pattern, find->pattern)) find->pattern.clear();
  if (!find->pattern.empty() && FindNextEntry(find, data)) return find;
  find->diskFind = FindFirstFileA(find->pattern.empty() ? pattern : find->pattern.c_str(), data);
  if (find->diskFind == INVALID_HANDLE_VALUE) {
    delete find;
    return INVALID_HANDLE_VALUE;
  }
  return find;
}

BOOL PakInterface::FindNextFile(HANDLE handle, WIN32_FIND_DATAA* data) {
  auto* find = static_cast<PakFindHandle*>(handle);
  if (find->diskFind != INVALID_HANDLE_VALUE) return FindNextFileA(find->diskFind, data);
  if (FindNextEntry(find, data)) return TRUE;
  // The archive entries are used up: this same call switches to the disk and delivers its first
  // match. Names already reported from an archive are not filtered out.
  find->diskFind = FindFirstFileA(find->pattern.c_str(), data);
  return find->diskFind != INVALID_HANDLE_VALUE;
}

BOOL PakInterface::FindClose(HANDLE handle) {
  auto* find = static_cast<PakFindHandle*>(handle);
  // The "::" selects the system call; without it the member would call itself. A search that ended
  // among the archive entries has no disk handle to close.
  if (find->diskFind != INVALID_HANDLE_VALUE) ::FindClose(find->diskFind);
  delete find;
  return TRUE;
}

PakInterfaceBase* GetPakInterface() { return gPublished; }
PakInterface* GetPakInstance() { return gPakInterface; }

// Without an instance the handle has the same form as FOpen's disk handles, so an instance
// published later can still read and close it.
PakFileHandle* PakFOpen(const char* name, const char* mode) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FOpen(name, mode);
  std::FILE* f = PakOpenDiskFile(name, mode);
  return f ? new PakFileHandle{nullptr, 0, f} : nullptr;
}

int PakFClose(PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FClose(h);
  if (!h) return -1;
  // This path reports the result of fclose, while the instance's FClose returns 0 for any non-null
  // handle.
  int r = std::fclose(h->file);
  delete h;
  return r;
}

int PakFSeek(PakFileHandle* h, std::int32_t offset, int origin) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FSeek(h, offset, origin);
  return std::fseek(h->file, offset, origin);
}

std::int32_t PakFTell(PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FTell(h);
  return DiskTell(h->file);
}

// The fallback, like those of the neighbouring functions, assumes a disk handle: with no instance
// PakFOpen creates no other kind.
std::size_t PakFRead(void* dest, std::size_t elemSize, std::size_t count, PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FRead(dest, elemSize, count, h);
  return std::fread(dest, elemSize, count, h->file);
}

int PakFGetC(PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FGetC(h);
  return std::getc(h->file);
}

int PakUnGetC(int c, PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->UnGetC(c, h);
  return std::ungetc(c, h->file);
}

char* PakFGetS(char* buffer, int size, PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FGetS(buffer, size, h);
  if (size <= 0) return nullptr;
  return std::fgets(buffer, size, h->file);
}

int PakFEof(PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FEof(h);
  return std::feof(h->file);
}
