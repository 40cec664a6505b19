/*
 * Answers address-space questions from the text of /proc/self/maps, read anew for each query so
 * that later mappings and unmappings are seen. VirtualQuery looks the address up in that list, and
 * VirtualProtect relies on it for the old access before it calls mprotect. The module functions
 * find a file by its base address in the same list, and GetModuleSections then reads the ELF
 * headers from disk. IsBadWritePtr stands apart: it compares against the stack bounds, which it
 * keeps per thread.
 */
#include "platform/win32/VirtualMemory.h"

#include <elf.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/win32/LastError.h"

namespace {

struct Mapping {
  std::uintptr_t start = 0, end = 0, offset = 0;
  DWORD protect = PAGE_NOACCESS;
  bool image = false;
  std::string path;
};

// Windows has no write-only access, so a writable page is reported as read-write even without the
// r.
DWORD ProtectFromPerms(const char* perms) {
  const bool r = perms[0] == 'r', w = perms[1] == 'w', x = perms[2] == 'x';
  if (x) return w ? PAGE_EXECUTE_READWRITE : r ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  return w ? PAGE_READWRITE : r ? PAGE_READONLY : PAGE_NOACCESS;
}

// A program file or library: a file that starts as an ELF image does. Data
// files and devices mapped into memory are not images (reading a mapped
// file past its end would fault).
bool IsModuleFile(const std::string& path) {
  thread_local std::map<std::string, bool> known;  // per thread: the crash handler takes no lock
  // The answer is kept per path because a query asks about each file mapping, and would otherwise
  // open the same files every time.
  auto it = known.find(path);
  if (it != known.end()) return it->second;
  bool module = false;
  if (path.rfind("/dev/", 0) != 0) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    unsigned char magic[SELFMAG] = {};
    module = fd >= 0 && pread(fd, magic, sizeof magic, 0) == SELFMAG && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
    if (fd >= 0) close(fd);
  }
  known[path] = module;
  return module;
}

// Read with plain system calls: this also serves the crash handler.
std::vector<Mapping> ReadMappings() {
  std::vector<Mapping> out;
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  std::string text;
  char chunk[8192];
  // The text is gathered whole before parsing, as a read may end in the middle of a line.
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    unsigned long start = 0, end = 0, offset = 0, inode = 0;
    char perms[8] = {};
    int pathAt = 0;
    // Five values must be read; %*s (the device) and %n do not count. %n tells where the path
    // begins, which is the line's end for an anonymous mapping.
    if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %*s %lu %n", &start, &end, perms, &offset, &inode, &pathAt) < 5)
      continue;
    Mapping m;
    m.start = start, m.end = end, m.offset = offset;
    m.protect = ProtectFromPerms(perms);
    if (pathAt > 0 && static_cast<std::size_t>(pathAt) < line.size()) m.path = line.substr(pathAt);
    // Names such as [heap] and [stack] do not begin with a slash and so are not images.
    m.image = inode != 0 && !m.path.empty() && m.path[0] == '/' && IsModuleFile(m.path);
    out.push_back(std::move(m));
  }
  return out;
}

// Where the module of mapping i begins: the first mapping of the same file
// with offset 0 at or before it.
std::uintptr_t ImageBase(const std::vector<Mapping>& maps, std::size_t i) {
  for (std::size_t j = i + 1; j-- > 0;)
    if (maps[j].image && maps[j].path == maps[i].path && maps[j].offset == 0) return maps[j].start;
  return maps[i].start;
}

bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

}  // namespace

SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer, SIZE_T length) {
  if (buffer == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  const std::vector<Mapping> maps = ReadMappings();
  std::uintptr_t gapStart = 0;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const Mapping& m = maps[i];
    // The list runs by rising address, so an address below this start and past all earlier ends
    // lies in a gap: with 0x1000-0x3000 and 0x5000-0x6000 mapped, 0x4000 gives base 0x3000 and
    // size 0x2000.
    if (a < m.start) {
      *buffer = {reinterpret_cast<void*>(gapStart), nullptr, 0, m.start - gapStart, MEM_FREE, PAGE_NOACCESS, 0};
      return sizeof *buffer;
    }
    if (a < m.end) {
      const std::uintptr_t base = m.image ? ImageBase(maps, i) : m.start;
      *buffer = {reinterpret_cast<void*>(m.start),
                 reinterpret_cast<void*>(base),
                 m.protect,
                 m.end - m.start,
                 MEM_COMMIT,
                 m.protect,
                 m.image ? MEM_IMAGE : MEM_PRIVATE};
      return sizeof *buffer;
    }
    gapStart = m.end;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, DWORD* oldProtect) {
  const long page = sysconf(_SC_PAGESIZE);
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  // mprotect wants a page-aligned start, so the range is widened downwards: with 4 KiB pages, 0x10
  // bytes at 0x12345 become 0x355 bytes at 0x12000, which the kernel rounds up to the full page.
  const std::uintptr_t first = a & ~static_cast<std::uintptr_t>(page - 1);
  MEMORY_BASIC_INFORMATION info{};
  // Asked before the change, since afterwards the old access could no longer be read; the access
  // reported is that of the region holding the first address.
  if (VirtualQuery(address, &info, sizeof info) == 0 || info.State != MEM_COMMIT) return FALSE;
  int prot = PROT_NONE;
  switch (newProtect) {
    case PAGE_READONLY: prot = PROT_READ; break;
    case PAGE_READWRITE: prot = PROT_READ | PROT_WRITE; break;
    case PAGE_EXECUTE: prot = PROT_EXEC; break;
    case PAGE_EXECUTE_READ: prot = PROT_READ | PROT_EXEC; break;
    case PAGE_EXECUTE_READWRITE: prot = PROT_READ | PROT_WRITE | PROT_EXEC; break;
    default: break;
  }
  if (mprotect(reinterpret_cast<void*>(first), a + size - first, prot) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (oldProtect != nullptr) *oldProtect = info.Protect;
  return TRUE;
}

BOOL IsBadWritePtr(LPVOID address, UINT_PTR size) {
  thread_local std::uintptr_t low = 0, high = 0;
  // high stays 0 until this thread's first successful lookup; a failed one reports the range as
  // unusable and is tried again next time.
  if (high == 0) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return TRUE;
    void* base = nullptr;
    std::size_t bytes = 0;
    pthread_attr_getstack(&attr, &base, &bytes);
    pthread_attr_destroy(&attr);
    low = reinterpret_cast<std::uintptr_t>(base);
    high = low + bytes;
  }
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  // Comparing size with high - a avoids the overflow that a + size could have; with high at
  // 0x8000, address 0x7FF0 takes 0x10 bytes but not 0x11.
  return a >= low && a <= high && size <= high - a ? FALSE : TRUE;
}

namespace win32 {

std::string ModuleFileFromBase(const void* allocationBase) {
  const auto base = reinterpret_cast<std::uintptr_t>(allocationBase);
  // Only the exact base matches; an address further inside the module finds nothing.
  for (const Mapping& m : ReadMappings())
    if (m.image && m.start == base && m.offset == 0) return m.path;
  return {};
}

bool GetModuleSections(HMODULE module, std::vector<ModuleSection>* sections) {
  sections->clear();
  const std::string path = ModuleFileFromBase(module);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Elf64_Ehdr eh{};
  bool ok = ReadAt(fd, &eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
            eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_shentsize == sizeof(Elf64_Shdr) &&
            eh.e_phentsize == sizeof(Elf64_Phdr);
  // Section addresses count from the lowest loaded segment, which is where
  // the module's first mapping starts.
  std::uint64_t loadBase = ~0ull;
  for (int i = 0; ok && i < eh.e_phnum; ++i) {
    Elf64_Phdr ph{};
    if (!ReadAt(fd, &ph, sizeof ph, eh.e_phoff + static_cast<std::uint64_t>(i) * sizeof ph)) break;
    // A file linked at 0x400000 gets that as loadBase, so its section at 0x401000 has rva 0x1000.
    if (ph.p_type == PT_LOAD && ph.p_vaddr - ph.p_offset < loadBase) loadBase = ph.p_vaddr - ph.p_offset;
  }
  if (loadBase == ~0ull) loadBase = 0;
  // Entry 0 of an ELF section table is the reserved null entry.
  for (int i = 1; ok && i < eh.e_shnum; ++i) {
    Elf64_Shdr sh{};
    if (!ReadAt(fd, &sh, sizeof sh, eh.e_shoff + static_cast<std::uint64_t>(i) * sizeof sh)) break;
    // Sections without SHF_ALLOC, such as debug data, take no memory at run time.
    if ((sh.sh_flags & SHF_ALLOC) == 0 || sh.sh_size == 0 || sh.sh_addr < loadBase) continue;
    sections->push_back({i, sh.sh_addr - loadBase, sh.sh_size});
  }
  close(fd);
  return ok;
}

}  // namespace win32
