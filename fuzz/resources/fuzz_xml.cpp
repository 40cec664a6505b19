// The XML parser over arbitrary bytes: every item until the end or an error.
#include "framework/resources/XMLParser.h"
#include "fuzz/resources/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = FuzzWriteFile("in.xml", data, size);
  Vireo::XMLParser parser;
  if (!parser.OpenFile(name)) return 0;
  Vireo::XMLItem item;
  for (int i = 0; i < 100000 && parser.NextItem(&item); ++i) {
  }
  return 0;
}
