// An outside program built against the installed package.
#include <cstdio>

// The application object's header pulls in a public header of every
// subsystem, so it compiles only if none of them needs an uninstalled one.
#include "framework/app/VireoAppBase.h"
#include "framework/base/Buffer.h"
#include "framework/base/StringHelpers.h"

int main() {
  Vireo::Buffer buffer;
  const char* digits = "123456789";
  buffer.WriteBytes(reinterpret_cast<const std::uint8_t*>(digits), 9);
  int value = 0;
  if (!Vireo::StringToInt(std::string("0x1F"), &value) || value != 31) return 1;
  std::printf("crc %08X\n", buffer.ComputeCRC32(0xFFFFFFFFu));
  return 0;
}
