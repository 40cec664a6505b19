#include "platform/win32/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/win32/CodePage.h"

namespace win32 {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name ignoring case; the first in byte
// order when several do, so that the choice never depends on the directory's
// own order.
bool FindNoCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (NameEqualsNoCase(entry, name) && (!any || entry < *found)) {
      *found = entry;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

}  // namespace

bool NameEqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (crt::tolower(static_cast<unsigned char>(a[i])) != crt::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string NativePath(const std::string& path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.empty() || Exists(p)) return p;

  // Walk the components; the prefix built so far always exists on disk
  // until a component matches nothing, after which the rest is kept as is.
  std::string out;
  std::size_t pos = 0;
  if (p[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool resolving = true;
  while (pos <= p.size()) {
    std::size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    const std::string component = p.substr(pos, next - pos);
    const bool last = next >= p.size();
    if (!component.empty()) {
      std::string name = component;
      if (resolving && component != "." && component != "..") {
        const std::string candidate = out + component;
        if (!Exists(candidate)) {
          std::string found;
          if (FindNoCase(out, component, &found))
            name = found;
          else
            resolving = false;
        }
      }
      out += name;
      if (!last) out += '/';
    } else if (!last && !out.empty() && out.back() != '/') {
      out += '/';
    }
    if (last) break;
    pos = next + 1;
  }
  return out;
}

}  // namespace win32
