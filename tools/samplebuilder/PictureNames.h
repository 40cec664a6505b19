#pragma once
// What the sample tables call the things some placeholder pictures stand
// for, so that the sample game reads without the tables at hand: mini-game
// 1's objects by the names its cloud asks for (the parameter table's names
// per slot, an empty one taking its kind's), and the story pages and other
// pictures "names.txt" names. Keyed by resource id ("IMAGE_MG1_OBJ057").

#include <map>
#include <string>

#include "tools/metawriter/MetaSource.h"

// False with a message naming the line when names.txt has a faulty line.
bool PictureNames(const MetaSource::Table& table, const std::string& namesText,
                  std::map<std::string, std::u32string>* names, std::string* error);
