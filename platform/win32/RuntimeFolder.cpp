/*
 * Chooses a folder only this user can change, and turns arbitrary names into single path
 * components to put in it. An empty string reports that no candidate qualified.
 */
#include "platform/win32/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace win32 {

namespace {

bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link fails the S_ISDIR test whatever it points at.
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

}  // namespace

std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/' && IsPrivateFolder(xdg)) return xdg;
  const std::string tmp = "/tmp/" + std::to_string(geteuid());
  // A folder left by an earlier run gives EEXIST; its owner and mode are then checked below.
  if (mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST) return "";
  return IsPrivateFolder(tmp) ? tmp : "";
}

std::string EscapeFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        (c == '.' && !out.empty())) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      // '/' becomes "%2F" and a leading dot "%2E", so ".." turns into "%2E." and cannot name the
      // parent folder.
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace win32
