// The 3D test's outside inputs from arbitrary bytes: the two card lists and
// the cached "Test3D" values, of any type and size. The input is cut at the
// bytes 0xFF into: adapter description, "vhw.dat", "vhwb.dat", the
// "FailureReason" and "Warning" bytes, and the raw bytes of "Version",
// "MinVidMemory", "RecVidMemory" and "DisplayGUID"; the first byte picks
// the value types.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/directx/D3DTester.h"
#include "framework/directx/DisplayHost.h"

namespace {

std::vector<std::string> Split(const std::uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && parts.size() < 9)
      parts.emplace_back();
    else
      parts.back().push_back(static_cast<char>(data[i]));
  }
  parts.resize(9);
  return parts;
}

void WriteFile(const char* name, const std::string& content, bool present) {
  std::remove(name);
  if (!present) return;
  if (std::FILE* f = std::fopen(name, "wb")) {
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static bool ready = [] {
    char folder[] = "/tmp/vireo-fuzz-test3d-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  const std::vector<std::string> parts = Split(data + 1, size - 1);

  Vireo::DisplayHost host;
  host.mRegKey = "Vireo Fuzz\\Test3D\\";
  WriteFile("vhw.dat", parts[1], selector & 1);
  WriteFile("vhwb.dat", parts[2], selector & 2);

  Vireo::D3DTester tester(&host);
  tester.SetVidMemoryConstraints(6, 14);
  tester.mDriverYear = (selector & 4) ? 2001 : 2005;
  tester.IsSupportedCard(parts[0].c_str());

  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Vireo Fuzz\\Test3D\\Test3D", 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 0;
  const char* names[] = {"FailureReason", "Warning", "Version", "MinVidMemory", "RecVidMemory", "DisplayGUID"};
  const DWORD types[] = {REG_SZ, REG_BINARY, REG_DWORD, REG_EXPAND_SZ};
  for (int i = 0; i < 6; ++i) {
    const std::string& value = parts[static_cast<size_t>(3 + i)];
    const DWORD type = types[(selector >> (i % 4)) & 3];
    RegSetValueExA(key, names[i], 0, type, reinterpret_cast<const BYTE*>(value.data()),
                   static_cast<DWORD>(value.size()));
  }
  tester.mRegKey = key;
  tester.ReadCachedResults();
  tester.WriteCachedResults();
  tester.Cleanup();
  return 0;
}
