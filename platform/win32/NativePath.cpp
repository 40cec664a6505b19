#include "platform/win32/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/win32/CodePage.h"

namespace win32 {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The letter-case form of a name that lookups compare, in the current code page.
std::string Folded(const std::string& name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(crt::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// A folder's names by their folded form, each the first in byte order of
// those that fold alike, so that the choice never depends on the folder's
// own order. A listing is kept while the folder is the same one, unchanged
// since (its change time moves with every name added, removed or renamed)
// and read in the same code page: a loading pass looks up a dozen missing
// alpha companions in a folder of hundreds of pictures per picture. A
// folder changed within the last seconds is read again each time, since a
// second change within the file system's clock step leaves the time as it
// was.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  UINT codePage = 0;
  std::unordered_map<std::string, std::string> names;
};

constexpr std::size_t kMaxListings = 256;
constexpr std::size_t kMaxListedNames = 100000;
constexpr time_t kSettleSeconds = 2;

std::mutex gListingLock;
std::unordered_map<std::string, Listing> gListings;

bool SameFolder(const Listing& l, const struct stat& st, UINT codePage) {
  return l.device == st.st_dev && l.inode == st.st_ino && l.changed.tv_sec == st.st_mtim.tv_sec &&
         l.changed.tv_nsec == st.st_mtim.tv_nsec && l.codePage == codePage;
}

bool ReadListing(const std::string& dir, Listing* listing) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    auto [it, added] = listing->names.try_emplace(Folded(entry), entry);
    if (!added && entry < it->second) it->second = entry;
  }
  ::closedir(d);
  return true;
}

// The entry of dir whose name equals name ignoring case (see Listing).
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found) {
  const std::string dir = folder.empty() ? "." : folder;
  struct stat before;
  if (::stat(dir.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) return false;
  const UINT codePage = crt::GetLocaleCodePage();
  const std::string key = Folded(name);
  {
    std::lock_guard<std::mutex> lock(gListingLock);
    const auto it = gListings.find(dir);
    if (it != gListings.end() && SameFolder(it->second, before, codePage)) {
      const auto hit = it->second.names.find(key);
      if (hit == it->second.names.end()) return false;
      *found = hit->second;
      return true;
    }
  }
  Listing listing;
  listing.device = before.st_dev;
  listing.inode = before.st_ino;
  listing.changed = before.st_mtim;
  listing.codePage = codePage;
  if (!ReadListing(dir, &listing)) return false;
  const auto hit = listing.names.find(key);
  const bool any = hit != listing.names.end();
  if (any) *found = hit->second;
  struct stat after;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const bool settled = ::stat(dir.c_str(), &after) == 0 && SameFolder(listing, after, codePage) &&
                       before.st_mtim.tv_sec + kSettleSeconds < now.tv_sec;
  if (settled && listing.names.size() <= kMaxListedNames) {
    std::lock_guard<std::mutex> lock(gListingLock);
    if (gListings.size() >= kMaxListings) gListings.clear();
    gListings[dir] = std::move(listing);
  }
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
