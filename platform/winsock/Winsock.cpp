#include "platform/winsock/Winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The C library may make these macros; ours are functions.
#undef htons

namespace winsock {

namespace {

thread_local int tLastError = 0;
std::atomic<int> gMaxReceive{0};
std::mutex gHookLock;
std::map<std::string, int> gFailures;

// A socket is its descriptor + 1, so that no socket is 0.
int Fd(SOCKET s) { return s == 0 || s == INVALID_SOCKET ? -1 : static_cast<int>(s - 1); }
SOCKET FromFd(int fd) { return static_cast<SOCKET>(fd) + 1; }

int ErrorFromErrno(int e) {
  switch (e) {
    case EWOULDBLOCK:
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    default: return WSAEINVAL;
  }
}

// True when a test asked this call to fail; the error is then set.
bool Injected(const char* call) {
  std::lock_guard<std::mutex> guard(gHookLock);
  auto it = gFailures.find(call);
  if (it == gFailures.end()) return false;
  tLastError = it->second;
  gFailures.erase(it);
  return true;
}

int Fail(int error) {
  tLastError = error;
  return SOCKET_ERROR;
}

}  // namespace

int __WSAFDIsSet(SOCKET s, fd_set* set) {
  for (unsigned i = 0; set != nullptr && i < set->fd_count; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

int WSAStartup(WORD version, WSADATA* data) {
  if (Injected("WSAStartup")) return tLastError;
  if (data != nullptr) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = MAKEWORD(1, 1);
    std::strcpy(data->szDescription, "Sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 1024;
  }
  return 0;
}

int WSACleanup() { return Injected("WSACleanup") ? SOCKET_ERROR : 0; }

int WSAGetLastError() { return tLastError; }

SOCKET socket(int family, int type, int protocol) {
  if (Injected("socket")) return INVALID_SOCKET;
  const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    tLastError = ErrorFromErrno(errno);
    return INVALID_SOCKET;
  }
  return FromFd(fd);
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument) {
  if (Injected("ioctlsocket")) return SOCKET_ERROR;
  const int fd = Fd(s);
  if (fd < 0 || command != FIONBIO || argument == nullptr) return Fail(WSAEINVAL);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, *argument != 0 ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0)
    return Fail(ErrorFromErrno(errno));
  return 0;
}

std::uint32_t inet_addr(const char* text) {
  if (text == nullptr || Injected("inet_addr")) return INADDR_NONE;
  ::in_addr a{};
  if (::inet_pton(AF_INET, text, &a) != 1) return INADDR_NONE;
  return a.s_addr;
}

hostent* gethostbyname(const char* name) {
  thread_local hostent entry;
  thread_local std::string canonical;
  thread_local std::vector<std::uint32_t> addresses;
  thread_local std::vector<char*> pointers;
  thread_local char* noAliases[1] = {nullptr};
  if (name == nullptr || Injected("gethostbyname")) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) {
    tLastError = WSAHOST_NOT_FOUND;
    return nullptr;
  }
  addresses.clear();
  for (addrinfo* a = list; a != nullptr; a = a->ai_next)
    addresses.push_back(reinterpret_cast<const ::sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(list);
  canonical = name;
  pointers.clear();
  for (std::uint32_t& a : addresses) pointers.push_back(reinterpret_cast<char*>(&a));
  pointers.push_back(nullptr);
  entry = {canonical.data(), noAliases, AF_INET, 4, pointers.data()};
  return &entry;
}

unsigned short htons(unsigned short value) { return static_cast<unsigned short>((value << 8) | (value >> 8)); }

int connect(SOCKET s, const sockaddr* address, int length) {
  if (Injected("connect")) return SOCKET_ERROR;
  const int fd = Fd(s);
  if (fd < 0 || address == nullptr || length < static_cast<int>(sizeof(sockaddr_in))) return Fail(WSAEINVAL);
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  ::sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = in->sin_port;
  target.sin_addr.s_addr = in->sin_addr.s_addr;
  if (::connect(fd, reinterpret_cast<const ::sockaddr*>(&target), sizeof target) != 0)
    return Fail(ErrorFromErrno(errno));
  return 0;
}

int select(int ignored, fd_set* read, fd_set* write, fd_set* except, const timeval* timeout) {
  if (Injected("select")) return SOCKET_ERROR;
  std::vector<pollfd> polls;
  struct Entry {
    fd_set* set;
    short events;
  };
  const Entry entries[] = {{read, POLLIN}, {write, POLLOUT}, {except, POLLPRI}};
  for (const Entry& e : entries) {
    for (unsigned i = 0; e.set != nullptr && i < e.set->fd_count; ++i) {
      const int fd = Fd(e.set->fd_array[i]);
      if (fd < 0) return Fail(WSAENOTSOCK);
      polls.push_back({fd, e.events, 0});
    }
  }
  const int ms = timeout == nullptr ? -1 : static_cast<int>(timeout->tv_sec * 1000 + timeout->tv_usec / 1000);
  int n = ::poll(polls.data(), polls.size(), ms);
  if (n < 0) return errno == EINTR ? 0 : Fail(ErrorFromErrno(errno));
  // What each set keeps: its ready sockets. A connection that failed or was
  // reset reports as an exceptional condition; a read end at the close is
  // readable.
  std::size_t k = 0;
  int ready = 0;
  for (const Entry& e : entries) {
    if (e.set == nullptr) continue;
    fd_set kept{};
    for (unsigned i = 0; i < e.set->fd_count; ++i, ++k) {
      const short got = polls[k].revents;
      bool hit = false;
      if (e.events == POLLIN) hit = (got & (POLLIN | POLLHUP)) != 0;
      if (e.events == POLLOUT) hit = (got & POLLOUT) != 0 && (got & POLLERR) == 0;
      if (e.events == POLLPRI) hit = (got & (POLLPRI | POLLERR)) != 0;
      if (hit) {
        kept.fd_array[kept.fd_count++] = e.set->fd_array[i];
        ++ready;
      }
    }
    *e.set = kept;
  }
  return ready;
}

int send(SOCKET s, const char* data, int length, int flags) {
  if (Injected("send")) return SOCKET_ERROR;
  const int fd = Fd(s);
  if (fd < 0 || length < 0) return Fail(WSAENOTSOCK);
  const ssize_t n = ::send(fd, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
  return n < 0 ? Fail(ErrorFromErrno(errno)) : static_cast<int>(n);
}

int recv(SOCKET s, char* data, int length, int flags) {
  if (Injected("recv")) return SOCKET_ERROR;
  const int fd = Fd(s);
  if (fd < 0 || length < 0) return Fail(WSAENOTSOCK);
  const int limit = gMaxReceive.load();
  if (limit > 0 && length > limit) length = limit;
  const ssize_t n = ::recv(fd, data, static_cast<std::size_t>(length), 0);
  return n < 0 ? Fail(ErrorFromErrno(errno)) : static_cast<int>(n);
}

int closesocket(SOCKET s) {
  if (Injected("closesocket")) return SOCKET_ERROR;
  const int fd = Fd(s);
  if (fd < 0 || ::close(fd) != 0) return Fail(WSAENOTSOCK);
  return 0;
}

void FailNextCall(const char* call, int error) {
  std::lock_guard<std::mutex> guard(gHookLock);
  gFailures[call] = error;
}

void SetMaxReceive(int bytes) { gMaxReceive = bytes; }

void ResetTestHooks() {
  std::lock_guard<std::mutex> guard(gHookLock);
  gFailures.clear();
  gMaxReceive = 0;
}

}  // namespace winsock
