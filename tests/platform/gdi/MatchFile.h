#pragma once
// The font file fontconfig picks for a family name, found independently of
// the face map under test, so that tests can render the expected glyphs with
// FreeType straight from it. Empty when nothing matches.

#include <fontconfig/fontconfig.h>

#include <string>

namespace Vireo::test {

inline std::string MatchFile(const char* family) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  // A configuration of its own, released below: the library's default one
  // would stay allocated to the end of the process.
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(config, p, &r);
  FcChar8* file = nullptr;
  if (m != nullptr) FcPatternGetString(m, FC_FILE, 0, &file);
  std::string out = file ? reinterpret_cast<const char*>(file) : "";
  if (m != nullptr) FcPatternDestroy(m);
  FcPatternDestroy(p);
  FcConfigDestroy(config);
  return out;
}

}  // namespace Vireo::test
