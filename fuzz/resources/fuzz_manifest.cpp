// The resource manifest reader over arbitrary bytes: records only, nothing
// is loaded, so no application is needed.
#include "framework/resources/ResourceManager.h"
#include "fuzz/resources/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = FuzzWriteFile("resources.xml", data, size);
  Vireo::ResourceManager manager(nullptr);
  manager.ParseResourcesFile(name);
  manager.GetNumResources("");
  return 0;
}
