// The registry store's file handling, not only its decoding: the root key's
// store file is, as the first byte chooses, a file of the remaining bytes, a
// FIFO, a link to a device, a folder, a link out of the store or a damaged
// file with copies kept before it. Reads and writes never hang, never
// replace what they could not read, and keep every damaged store aside.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/Registry.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string config = "/tmp/vireo_fuzz_" + std::to_string(getpid()) + "_config";
  static const bool set = setenv("XDG_CONFIG_HOME", config.c_str(), 1) == 0;
  (void)set;
  const std::string folder = config + "/vireo/registry/HKEY_CURRENT_USER";
  const std::string root = folder + "/%root.reg";
  fs::remove_all(config);
  fs::create_directories(folder);
  if (size == 0) return 0;
  const int kind = data[0] % 6;
  ++data;
  --size;
  bool readable = true;
  switch (kind) {
    case 0: Write(root, data, size); break;
    case 1: readable = mkfifo(root.c_str(), 0600) != 0; break;
    case 2: readable = symlink("/dev/zero", root.c_str()) != 0; break;
    case 3: readable = mkdir(root.c_str(), 0700) != 0; break;
    case 4:
      Write(config + "/outside.reg", data, size);
      readable = symlink((config + "/outside.reg").c_str(), root.c_str()) != 0;
      break;
    default:
      Write(root, data, size);
      Write(root + ".damaged", data, size / 2);
      break;
  }
  const std::size_t before = fs::exists(root + ".damaged") ? 1 : 0;
  std::size_t count = 0;
  const bool intact = kind == 0 || kind == 5 ? win32::ParseRegistryStore(data, size, &count) : false;

  DWORD type = 0, length = 4, got = 0;
  const LSTATUS query =
      RegQueryValueExA(HKEY_CURRENT_USER, "Volume", nullptr, &type, reinterpret_cast<BYTE*>(&got), &length);
  const DWORD value = 7;
  const LSTATUS setValue =
      RegSetValueExA(HKEY_CURRENT_USER, "Volume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  RegDeleteValueA(HKEY_CURRENT_USER, "Other");
  if (!readable) {
    // What could not be read is an error and stays as it was.
    if (query != ERROR_ACCESS_DENIED || setValue != ERROR_ACCESS_DENIED) std::abort();
    if (!fs::exists(fs::symlink_status(root))) std::abort();
    return 0;
  }
  if (setValue != ERROR_SUCCESS) std::abort();
  // A damaged store was kept aside under a name of its own.
  if ((kind == 0 || kind == 5) && !intact && size > 0 && !fs::exists(root + (before ? ".damaged.1" : ".damaged")))
    std::abort();
  length = 4;
  if (RegQueryValueExA(HKEY_CURRENT_USER, "Volume", nullptr, &type, reinterpret_cast<BYTE*>(&got), &length) !=
          ERROR_SUCCESS ||
      got != 7)
    std::abort();
  return 0;
}
