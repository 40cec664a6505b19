/*
 * Turns a Windows face name into the font files that draw it. GdiFindFaceFiles settles on up to
 * two families, from the table or else the name itself plus a fallback, and Match asks fontconfig
 * for the nearest file to each. The fontconfig configuration is loaded at the first lookup and
 * shared by later ones.
 */
#include "platform/gdi/GdiFaceMap.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace {

struct FaceMapEntry {
  const char* windowsFace;
  const char* families[2];  // the first draws, the second fills in missing characters
};

constexpr FaceMapEntry kFaceMap[] = {
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"Arial Unicode MS", {"Liberation Sans", "DejaVu Sans"}},
    {"Tahoma", {"DejaVu Sans", nullptr}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
};

// A face no entry names still gets a second file for the characters it lacks.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// Loaded on first use, released at exit.
struct ConfigHolder {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~ConfigHolder() {
    if (config) FcConfigDestroy(config);
  }
};

FcConfig* Config() {
  static ConfigHolder holder;
  return holder.config;
}

// fontconfig answers with its nearest font even if the family is not installed, so true does not
// mean that the family was found. The style written to out is the matched file's, not the one
// asked for.
bool Match(const char* family, bool bold, bool italic, GdiFaceFile* out) {
  FcConfig* config = Config();
  if (config == nullptr) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch needs both substitutions applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  // This pointer belongs to match, so the path is copied into out before match is destroyed.
  FcChar8* file = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    *out =
        GdiFaceFile{reinterpret_cast<const char*>(file), index, weight >= FC_WEIGHT_DEMIBOLD, slant != FC_SLANT_ROMAN};
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

std::vector<GdiFaceFile> GdiFindFaceFiles(const char* faceName, bool bold, bool italic) {
  const char* families[2] = {faceName, kFallbackFamily};
  for (const FaceMapEntry& entry : kFaceMap) {
    // Case is ignored, and faceName must not be null.
    if (strcasecmp(entry.windowsFace, faceName) == 0) {
      families[0] = entry.families[0];
      families[1] = entry.families[1];
      break;
    }
  }
  std::vector<GdiFaceFile> files;
  for (const char* family : families) {
    GdiFaceFile file;
    if (family == nullptr || !Match(family, bold, italic, &file)) continue;
    bool known = false;
    // Two families can lead to one file. "DejaVu Sans" asked for by name is also the fallback, so
    // its second match is dropped.
    for (const GdiFaceFile& f : files) known = known || (f.path == file.path && f.index == file.index);
    if (!known) files.push_back(file);
  }
  return files;
}
