#pragma once
// Files in the place of an installation's own that a reader must refuse
// without hanging: a FIFO (whose plain open waits for a writer) and a sparse
// file of any size, which costs no disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

namespace hostile_files {

// Makes a FIFO at path and runs read() beside it. True when read returned by
// itself; otherwise a writer is opened so that the reader gets its end of
// file and the test can go on, and false.
template <class Read>
bool ReturnsOnAFifo(const std::string& path, Read read) {
  ::unlink(path.c_str());
  if (::mkfifo(path.c_str(), 0600) != 0) return false;
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
    done.get();
    ::unlink(path.c_str());
    return true;
  }
  const int writer = ::open(path.c_str(), O_WRONLY);
  if (writer >= 0) ::close(writer);
  done.get();
  ::unlink(path.c_str());
  return false;
}

// A file of size bytes that starts with text, the rest a hole.
inline bool MakeSparseFile(const std::string& path, const std::string& text, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ok;
  ::close(fd);
  return ok;
}

}  // namespace hostile_files
