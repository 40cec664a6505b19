// pakwriter <archive> <folder>: packs every file below folder into the
// archive, named by its path relative to folder.
#include <cstdio>

#include "tools/pakwriter/PakWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pakwriter <archive> <folder>\n");
    return 2;
  }
  PakWriter writer;
  if (!writer.AddFolder(argv[2])) {
    std::fprintf(stderr, "pakwriter: cannot read %s (or a name is longer than 255 bytes)\n", argv[2]);
    return 1;
  }
  if (!writer.Write(argv[1])) {
    std::fprintf(stderr, "pakwriter: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu entries\n", argv[1], writer.Entries().size());
  return 0;
}
