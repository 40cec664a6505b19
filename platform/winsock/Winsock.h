#pragma once
// Windows Sockets 1.1, the calls the HTTP transfer makes, over POSIX sockets.
// The C library already owns the plain names (socket, connect, send, ...),
// so ours live in the namespace winsock with the Windows names, numbers and
// structures. A SOCKET is never 0 (0 is "no socket" to the callers);
// sending never raises SIGPIPE. Tests can make any call fail.

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace winsock {

using SOCKET = std::uintptr_t;
inline constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_STREAM = 1;
inline constexpr int IPPROTO_TCP = 6;
inline constexpr long FIONBIO = static_cast<long>(0x8004667EL);
inline constexpr std::uint32_t INADDR_NONE = 0xFFFFFFFFu;

inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSANOTINITIALISED = 10093;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};

struct in_addr {
  std::uint32_t s_addr;  // network order
};

struct sockaddr {
  unsigned short sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  unsigned short sin_port;  // network order
  in_addr sin_addr;
  char sin_zero[8];
};

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

// A set of at most 64 sockets. The POSIX headers own the FD_ macro names, so
// a set is filled directly and tested with __WSAFDIsSet.
struct fd_set {
  unsigned fd_count;
  SOCKET fd_array[64];
};

struct timeval {
  long tv_sec;
  long tv_usec;
};

int __WSAFDIsSet(SOCKET s, fd_set* set);

inline WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
SOCKET socket(int family, int type, int protocol);
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
// INADDR_NONE unless the text is a dotted address.
std::uint32_t inet_addr(const char* text);
// The first IPv4 addresses of a name; null when it does not resolve. The
// record belongs to the calling thread until its next call.
hostent* gethostbyname(const char* name);
unsigned short htons(unsigned short value);
int connect(SOCKET s, const sockaddr* address, int length);
// Ready sockets stay in the sets; the count of them, 0 on timeout.
int select(int ignored, fd_set* read, fd_set* write, fd_set* except, const timeval* timeout);
int send(SOCKET s, const char* data, int length, int flags);
int recv(SOCKET s, char* data, int length, int flags);
int closesocket(SOCKET s);

// Test hooks: the next call of that name fails with the error (a name of the
// list above), and the largest count one recv returns (0: no limit).
void FailNextCall(const char* call, int error);
void SetMaxReceive(int bytes);
void ResetTestHooks();

}  // namespace winsock
