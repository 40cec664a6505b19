#include "framework/resources/PakInterface.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "framework/base/PathHelpers.h"
#include "framework/resources/TextHelpers.h"
#include "platform/win32/NativePath.h"

namespace {

PakInterfaceBase* gPublished = nullptr;

bool IsReadMode(const char* mode) {
  return strcasecmp(mode, "r") == 0 || strcasecmp(mode, "rb") == 0 || strcasecmp(mode, "rt") == 0;
}

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

PakFileHandle* PakInterfaceBase::FOpenW(const wchar_t*, const wchar_t*) { return nullptr; }
wchar_t* PakInterfaceBase::FGetSW(wchar_t* buffer, int, PakFileHandle*) { return buffer; }

std::FILE* PakOpenDiskFile(const char* name, const char* mode) {
  return std::fopen(win32::NativePath(name).c_str(), mode);
}

bool PakNormalizePath(const char* name, std::string& out) {
  out.clear();
  const char* p = name;
  // An absolute name inside the current folder becomes relative.
  if (name[0] == '/' || name[0] == '\\' || (name[0] != 0 && name[1] == ':')) {
    std::string prefix = Vireo::GetCurrentDir();
    if (!prefix.empty()) {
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
  bool lastSep = false;
  for (; *p; ++p) {
    char c = *p;
    if (c == '\\' || c == '/') {
      if (!lastSep) out += '\\';
      lastSep = true;
    } else if (c == '.' && lastSep && p[1] == '.') {
      if (!out.empty()) out.pop_back();
      size_t prev = out.rfind('\\');
      out.erase(prev == std::string::npos ? 0 : prev + 1);
      ++p;  // the second "."; the last character still counts as a separator
    } else {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      lastSep = false;
    }
    if (out.size() > kPakMaxName) return false;
  }
  return true;
}

PakInterface::PakInterface() {
  if (!gPublished) gPublished = this;
}

PakInterface::~PakInterface() {
  if (gPublished == this) gPublished = nullptr;
  for (auto& a : mArchives) {
    if (a->view) munmap(const_cast<std::uint8_t*>(a->view), a->size);
    if (a->fd >= 0) close(a->fd);
  }
}

bool PakInterface::AddPakFile(const std::string& path) {
  int fd = open(win32::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    close(fd);
    return false;
  }
  std::size_t fileSize = static_cast<std::size_t>(st.st_size);
  // Offsets and sizes are signed 32-bit fields: a larger file cannot be addressed.
  if (static_cast<std::uint64_t>(st.st_size) > static_cast<std::uint64_t>(INT32_MAX)) {
    close(fd);
    return false;
  }
  void* view = mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return false;
  }
  auto archive = std::make_unique<PakArchive>();
  archive->fd = fd;
  archive->view = static_cast<const std::uint8_t*>(view);
  archive->size = fileSize;
  PakArchive* a = archive.get();
  mArchives.push_back(std::move(archive));

  PakEntry& self = mEntries[Vireo::StringToUpper(path)];
  self.archive = a;
  self.name = path;
  self.start = 0;
  self.size = static_cast<std::int32_t>(fileSize);
  self.fileTime = 0;

  PakFileHandle* h = FOpen(path.c_str(), "rb");
  if (!h) return false;
  bool ok = ReadDirectory(h, a);
  FClose(h);
  return ok;
}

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
  for (;;) {
    std::uint8_t flags;
    if (FRead(&flags, 1, 1, h) != 1 || (flags & 0x80)) break;
    std::uint8_t len;
    if (FRead(&len, 1, 1, h) != 1) return false;
    Record r;
    r.name.resize(len);
    std::uint8_t tail[12];
    if (FRead(r.name.data(), 1, len, h) != len || FRead(tail, 1, 12, h) != 12) return false;
    std::uint32_t size = ReadU32(tail);
    if (size > static_cast<std::uint32_t>(INT32_MAX)) return false;
    r.size = static_cast<std::int32_t>(size);
    r.time = ReadU32(tail + 4) | static_cast<std::uint64_t>(ReadU32(tail + 8)) << 32;
    r.start = offset;
    offset += size;
    records.push_back(std::move(r));
  }
  // Every entry must lie inside the file; the data area starts where the
  // directory ended.
  std::int64_t dataStart = FTell(h);
  if (dataStart + offset > static_cast<std::int64_t>(archive->size)) return false;
  for (Record& r : records) {
    PakEntry& e = mEntries[Vireo::StringToUpper(r.name)];
    e.archive = archive;
    e.name = std::move(r.name);
    e.fileTime = r.time;
    e.start = static_cast<std::int32_t>(dataStart + r.start);
    e.size = r.size;
  }
  return true;
}

const PakEntry* PakInterface::FindEntry(const std::string& name) const {
  std::string key;
  if (!PakNormalizePath(name.c_str(), key)) return nullptr;
  auto it = mEntries.find(key);
  return it == mEntries.end() ? nullptr : &it->second;
}

PakFileHandle* PakInterface::FOpen(const char* name, const char* mode) {
  if (IsReadMode(mode)) {
    std::string key;
    if (PakNormalizePath(name, key)) {
      auto it = mEntries.find(key);
      if (it != mEntries.end()) return new PakFileHandle{&it->second, 0, nullptr};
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
  if (!h->entry) return static_cast<std::int32_t>(std::ftell(h->file));
  return h->pos;
}

std::size_t PakInterface::FRead(void* dest, std::size_t elemSize, std::size_t count, PakFileHandle* h) {
  if (!h->entry) return std::fread(dest, elemSize, count, h->file);
  if (elemSize == 0 || count == 0) return 0;
  std::size_t left = static_cast<std::size_t>(h->entry->size - h->pos);
  std::size_t bytes;
  if (__builtin_mul_overflow(elemSize, count, &bytes) || bytes >= left) bytes = left;
  const std::uint8_t* src = h->entry->archive->view + h->entry->start + h->pos;
  std::uint8_t* out = static_cast<std::uint8_t*>(dest);
  for (std::size_t i = 0; i < bytes; ++i) out[i] = src[i] ^ kPakKey;
  h->pos += static_cast<std::int32_t>(bytes);
  return bytes / elemSize;
}

int PakInterface::FGetC(PakFileHandle* h) {
  if (!h->entry) return std::getc(h->file);
  const std::uint8_t* base = h->entry->archive->view + h->entry->start;
  while (h->pos < h->entry->size) {
    int c = base[h->pos++] ^ kPakKey;
    if (c != '\r') return c;
  }
  return -1;
}

int PakInterface::UnGetC(int c, PakFileHandle* h) {
  if (!h->entry) return std::ungetc(c, h->file);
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
  if (!any && size > 1) return nullptr;
  buffer[stored] = 0;
  return buffer;
}

int PakInterface::FEof(PakFileHandle* h) {
  if (!h->entry) return std::feof(h->file);
  return h->pos >= h->entry->size ? 1 : 0;
}

// The program's instance, made during static initialisation.
static PakInterface* gPakInterface = new PakInterface();

namespace {

// Accepts a key when it starts with the pattern's text before its first "*"
// and ends with the text after it ("" and ".*" accept any ending). Without a
// "*" no archive entry matches.
bool KeyMatches(const std::string& key, const std::string& pattern) {
  size_t star = pattern.find('*');
  if (star == std::string::npos) return false;
  if (key.compare(0, star, pattern, 0, star) != 0 || key.size() < star) return false;
  std::string tail = pattern.substr(star + 1);
  if (tail.empty() || tail == ".*") return true;
  return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool PakInterface::FindNextEntry(PakFindHandle* find, WIN32_FIND_DATAA* data) {
  auto it = find->lastKey.empty() ? mEntries.begin() : mEntries.upper_bound(find->lastKey);
  for (; it != mEntries.end(); ++it) {
    if (!KeyMatches(it->first, find->pattern)) continue;
    const PakEntry& e = it->second;
    std::memset(data, 0, sizeof *data);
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
  find->diskFind = FindFirstFileA(find->pattern.c_str(), data);
  return find->diskFind != INVALID_HANDLE_VALUE;
}

BOOL PakInterface::FindClose(HANDLE handle) {
  auto* find = static_cast<PakFindHandle*>(handle);
  if (find->diskFind != INVALID_HANDLE_VALUE) ::FindClose(find->diskFind);
  delete find;
  return TRUE;
}

PakInterfaceBase* GetPakInterface() { return gPublished; }
PakInterface* GetPakInstance() { return gPakInterface; }

PakFileHandle* PakFOpen(const char* name, const char* mode) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FOpen(name, mode);
  std::FILE* f = PakOpenDiskFile(name, mode);
  return f ? new PakFileHandle{nullptr, 0, f} : nullptr;
}

int PakFClose(PakFileHandle* h) {
  if (PakInterfaceBase* p = GetPakInterface()) return p->FClose(h);
  if (!h) return -1;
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
  return static_cast<std::int32_t>(std::ftell(h->file));
}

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
