#pragma once
// The game's resource ids. Every font, image and sound has a name (its id in
// the manifest, "FONT_", "IMAGE_" or "SOUND_" and upper case) and a number
// from 0 to 796, the constant NAME_ID; and one resource variable, NAME,
// which holds the loaded resource once its group is bound: a font pointer,
// an image pointer or a sound id. Everything here is made from the one table
// in ResourceTable.inc. Numbered families that game code indexes by
// arithmetic (IMAGE_MG1_OBJ001_ID + n, IMAGE_AMULET_01_ID + n) are
// consecutive there.

namespace Vireo {
class Font;
class Image;
}  // namespace Vireo

enum ResourceId : int {
#define RESOURCE(name, ...) name##_ID,
#include "game/services/ResourceTable.inc"
  RESOURCE_ID_MAX  // the number of ids; also the id of a name not in the list
};

enum class ResourceKind { Font, Image, Sound };
enum class ResourceGroup { Init, SplashScreen, TitleScreen, Game };

#define RESOURCE_VARIABLE_FONT Vireo::Font*
#define RESOURCE_VARIABLE_IMAGE Vireo::Image*
#define RESOURCE_VARIABLE_SOUND int
#define RESOURCE(name, kind, ...) extern RESOURCE_VARIABLE_##kind name;
#include "game/services/ResourceTable.inc"

// The current content of the id's variable as one untyped value (a font or
// image pointer, or a sound id widened to a pointer); null for an id outside
// 0 to 796, which the table has no variable for.
void* GetResourceById(int id);
// The address of the id's variable (a Vireo::Font**, Vireo::Image** or
// int*), through which a caller may store a replacement; null outside 0 to 796.
void* GetResourceRefById(int id);
// The id's name; "" for any id outside 0 to 796.
const char* GetStringIdById(int id);
// The id of the name, compared exactly (letter case counts); RESOURCE_ID_MAX
// for a name not in the list, the empty name and null.
ResourceId GetIdByStringId(const char* name);

// What the table says of an id, for the bind functions and the tests; null
// outside 0 to 796.
struct ResourceInfo {
  const char* name;
  ResourceKind kind;
  ResourceGroup group;
};
const ResourceInfo* GetResourceInfo(int id);
// Sets the id's variable back to null or 0.
void ClearResourceVariable(int id);
