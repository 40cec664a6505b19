// Datagrams from anyone who can write to this program's socket: each input
// is split at its 0xFF bytes into datagrams sent to the socket, and what is
// received must be message names only (1 to 255 bytes, no NUL).

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/InstanceChannel.h"
#include "platform/win32/RuntimeFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool open = win32::OpenInstanceChannel();
  static const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (!open || sender < 0) return 0;
  static sockaddr_un address = [] {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = win32::RuntimeFolder() + "/vireo-msg-" + std::to_string(getpid()) + ".sock";
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return a;
  }();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0xFF) continue;
    sendto(sender, data + start, i - start, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    start = i + 1;
  }
  for (const std::string& name : win32::ReceiveBroadcasts())
    if (name.empty() || name.size() > 255 || name.find('\0') != std::string::npos) std::abort();
  return 0;
}
