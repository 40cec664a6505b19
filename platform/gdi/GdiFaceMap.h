#pragma once
// Internal to platform/gdi (not installed).
// Which font files stand in for a Windows face name. One table maps the faces
// the game names to the families installed here; a face the table does not
// know goes to fontconfig under its own name. The first file of the result
// draws every character it has; the later ones draw those it lacks.

#include <string>
#include <vector>

struct GdiFaceFile {
  std::string path;
  int index = 0;
  bool bold = false;  // the file's own style, so that a missing one can be simulated
  bool italic = false;
};

// Empty when fontconfig finds nothing at all.
std::vector<GdiFaceFile> GdiFindFaceFiles(const char* faceName, bool bold, bool italic);
