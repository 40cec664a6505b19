/*
 * Builds the map from resource id to readable name in two passes. The parameter table's slot names
 * go in first, then the lines of names.txt, so a line there replaces a table name with the same
 * id. A faulty line stops the work, and the map keeps what was entered before it.
 */
#include "tools/samplebuilder/PictureNames.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// Mini-game 1's per-slot tables, as the game reads them.
constexpr int kObjectNames = 692;  // string per slot
constexpr int kObjectKinds = 322;  // int per slot

const MetaSource::Entry* FindArray(const MetaSource::Table& table, int id) {
  for (const MetaSource::Entry& e : table.entries)
    if (e.isArray && e.index == id) return &e;
  return nullptr;
}

}  // namespace

bool PictureNames(const MetaSource::Table& table, const std::string& namesText,
                  std::map<std::string, std::u32string>* names, std::string* error) {
  names->clear();
  const MetaSource::Entry* slotNames = FindArray(table, kObjectNames);
  const MetaSource::Entry* kinds = FindArray(table, kObjectKinds);
  if (slotNames && kinds) {
    // The shorter array sets the limit, so both can be indexed by the same slot.
    const std::size_t slots = std::min(slotNames->values.size(), kinds->values.size());
    auto kindOf = [&](std::size_t s) { return kinds->values[s].numbers.empty() ? 0.0 : kinds->values[s].numbers[0]; };
    for (std::size_t s = 0; s < slots; ++s) {
      std::u16string name = slotNames->values[s].text;
      // As the cloud does: an empty name is the kind's last non-empty one.
      if (name.empty())
        for (std::size_t t = 0; t < slots; ++t)
          if (kindOf(t) == kindOf(s) && !slotNames->values[t].text.empty()) name = slotNames->values[t].text;
      if (name.empty()) continue;
      char id[48];
      // Slots count from 0 but ids from 1: slot 56 becomes IMAGE_MG1_OBJ057.
      std::snprintf(id, sizeof id, "IMAGE_MG1_OBJ%03zu", s + 1);
      (*names)[id] = std::u32string(name.begin(), name.end());
    }
  }
  // names.txt: "<resource id> <name>" a line; "#" starts a comment line.
  std::istringstream lines(namesText);
  std::string line;
  // Blank and comment lines are counted too, so the number in the message matches the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t gap = line.find(' ');
    // The name starts after the whole run of spaces and keeps its inner ones: in "AB  Old key" gap
    // is 2, start is 4. An id alone, or followed only by spaces, gives npos.
    const std::size_t start = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    if (start == std::string::npos) {
      *error = "names.txt line " + std::to_string(number) + ": a resource id and a name expected";
      return false;
    }
    const std::string name = line.substr(start);
    (*names)[line.substr(0, gap)] = std::u32string(name.begin(), name.end());
  }
  return true;
}
