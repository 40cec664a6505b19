/*
 * Defines the resource variables and the table that leads from an id to its name, kind, group and
 * variable. ResourceTable.inc is expanded twice here under different RESOURCE macros, first into
 * variable definitions and then into kEntries, so the entries follow the order of the enum and an
 * id is directly an index. The functions that take an id check it with Valid before indexing;
 * GetIdByStringId goes the other way through a map built from the same entries.
 */
#include "game/services/ResourceId.h"

#include <cstdint>
#include <map>
#include <string>

// The braces start each variable at null or 0, its value until something is stored in it.
#define RESOURCE(name, kind, ...) RESOURCE_VARIABLE_##kind name{};
#include "game/services/ResourceTable.inc"

namespace {

struct Entry {
  ResourceInfo info;
  void* variable;
};

// These names end in the table's own kind words, so that the macro below can paste kKind_ and the
// word together.
constexpr ResourceKind kKind_FONT = ResourceKind::Font;
constexpr ResourceKind kKind_IMAGE = ResourceKind::Image;
constexpr ResourceKind kKind_SOUND = ResourceKind::Sound;

const Entry kEntries[] = {
#define RESOURCE(name, kind, group, ...) {{#name, kKind_##kind, ResourceGroup::group}, &name},
#include "game/services/ResourceTable.inc"
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == RESOURCE_ID_MAX);
static_assert(RESOURCE_ID_MAX == 797, "the game and its data are made for 797 resources");

// One comparison covers both ends: -1 becomes 4294967295, which is not below 797.
bool Valid(int id) { return static_cast<unsigned>(id) < static_cast<unsigned>(RESOURCE_ID_MAX); }

}  // namespace

const ResourceInfo* GetResourceInfo(int id) { return Valid(id) ? &kEntries[id].info : nullptr; }

void* GetResourceRefById(int id) { return Valid(id) ? kEntries[id].variable : nullptr; }

void* GetResourceById(int id) {
  if (!Valid(id)) return nullptr;
  const Entry& e = kEntries[id];
  switch (e.info.kind) {
    case ResourceKind::Font: return *static_cast<Vireo::Font**>(e.variable);
    case ResourceKind::Image: return *static_cast<Vireo::Image**>(e.variable);
    case ResourceKind::Sound: break;
  }
  // Only sounds get here; the int is widened to pointer size before it is turned into a pointer.
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(*static_cast<int*>(e.variable)));
}

void ClearResourceVariable(int id) {
  if (!Valid(id)) return;
  const Entry& e = kEntries[id];
  switch (e.info.kind) {
    case ResourceKind::Font: *static_cast<Vireo::Font**>(e.variable) = nullptr; break;
    case ResourceKind::Image: *static_cast<Vireo::Image**>(e.variable) = nullptr; break;
    case ResourceKind::Sound: *static_cast<int*>(e.variable) = 0; break;
  }
}

const char* GetStringIdById(int id) { return Valid(id) ? kEntries[id].info.name : ""; }

ResourceId GetIdByStringId(const char* name) {
  // Filled once, on the first call.
  static const std::map<std::string, int> byName = [] {
    std::map<std::string, int> map;
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) map.emplace(GetStringIdById(id), id);
    return map;
  }();
  // Must come before find, which would build a std::string from the null pointer.
  if (!name) return RESOURCE_ID_MAX;
  const auto it = byName.find(name);
  return it == byName.end() ? RESOURCE_ID_MAX : static_cast<ResourceId>(it->second);
}
