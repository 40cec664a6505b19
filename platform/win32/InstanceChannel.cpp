#include "platform/win32/InstanceChannel.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/RuntimeFolder.h"

namespace win32 {

namespace {

constexpr const char* kPrefix = "vireo-msg-";
constexpr const char* kSuffix = ".sock";
constexpr size_t kMaxName = 255;

std::mutex gLock;
int gSocket = -1;
pid_t gOwner = 0;  // the process that bound gSocket (a forked child rebinds)
std::string gPath;

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  if (path.size() >= sizeof(addr->sun_path)) return false;
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void RemoveOwnSocket() {
  std::lock_guard guard(gLock);
  if (gSocket >= 0 && gOwner == getpid()) unlink(gPath.c_str());
}

// The process id in a socket name, or 0 for other files.
pid_t OwnerOf(const char* name);

void RemoveDeadSockets(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const pid_t pid = OwnerOf(entry->d_name);
    if (pid == 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) unlink(path.c_str());
  }
  closedir(dir);
}

bool OpenLocked() {
  if (gSocket >= 0 && gOwner == getpid()) return true;
  if (gSocket >= 0) close(gSocket);  // inherited from the parent: not ours
  gSocket = -1;
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + kPrefix + std::to_string(getpid()) + kSuffix;
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return false;
  int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  unlink(path.c_str());  // a socket left by an earlier process of this id
  RemoveDeadSockets(folder);
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(s);
    return false;
  }
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RemoveOwnSocket);
  }
  gSocket = s;
  gOwner = getpid();
  gPath = path;
  return true;
}

pid_t OwnerOf(const char* name) {
  const size_t n = std::strlen(name), prefix = std::strlen(kPrefix), suffix = std::strlen(kSuffix);
  if (n <= prefix + suffix || std::strncmp(name, kPrefix, prefix) != 0 || std::strcmp(name + n - suffix, kSuffix) != 0)
    return 0;
  long pid = 0;
  for (size_t i = prefix; i < n - suffix; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return static_cast<pid_t>(pid);
}

}  // namespace

void RemoveDeadInstanceSockets() {
  const std::string folder = RuntimeFolder();
  if (!folder.empty()) RemoveDeadSockets(folder);
}

bool OpenInstanceChannel() {
  std::lock_guard guard(gLock);
  return OpenLocked();
}

void SendBroadcast(const std::string& name) {
  if (name.empty() || name.size() > kMaxName) return;
  std::lock_guard guard(gLock);
  if (!OpenLocked()) return;
  const std::string folder = RuntimeFolder();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const pid_t pid = OwnerOf(entry->d_name);
    if (pid == 0 || pid == getpid()) continue;
    const std::string path = folder + "/" + entry->d_name;
    sockaddr_un addr;
    if (!MakeAddress(path, &addr)) continue;
    if (sendto(gSocket, name.data(), name.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
               sizeof addr) < 0 &&
        errno == ECONNREFUSED && kill(pid, 0) != 0 && errno == ESRCH)
      unlink(path.c_str());  // left behind by a program that ended without cleaning up
  }
  closedir(dir);
}

std::vector<std::string> ReceiveBroadcasts() {
  std::vector<std::string> names;
  std::lock_guard guard(gLock);
  if (gSocket < 0 || gOwner != getpid()) return names;
  char buffer[kMaxName + 1];
  for (;;) {
    const ssize_t n = recv(gSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0) break;
    if (n == 0 || static_cast<size_t>(n) > kMaxName || std::memchr(buffer, 0, static_cast<size_t>(n)) != nullptr)
      continue;  // not a message name
    names.emplace_back(buffer, static_cast<size_t>(n));
  }
  return names;
}

}  // namespace win32
