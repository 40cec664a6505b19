#pragma once
// The readers under test open files by name, so each input is written to a
// file of this process in the temporary folder first.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string FuzzWriteFile(const std::string& stem, const std::uint8_t* data, std::size_t size) {
  static const bool entered = chdir("/tmp") == 0;
  (void)entered;
  std::string name = "vireo_fuzz_" + std::to_string(getpid()) + "_" + stem;
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return name;
}
