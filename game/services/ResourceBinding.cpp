/*
 * Fills the resource variables of one group at a time from the resource manager. The four public
 * functions differ only in the group they hand to Bind, which walks that group's ids in the order
 * NameOrder keeps, looks up each id's kind and variable, and stores what the manager returns. A
 * resource the manager cannot give arrives as an exception, which Bind turns into a false result.
 */
#include "game/services/ResourceBinding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "framework/resources/ResourceManager.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace {

// The ids of each group in name order, sorted once (the first call may come
// from the loading thread; the static's initialisation is safe there).
const std::vector<int>& NameOrder(ResourceGroup group) {
  static const auto orders = [] {
    // One slot per ResourceGroup value, indexed by its number; a fifth group would need a larger
    // array.
    std::array<std::vector<int>, 4> byGroup;
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) byGroup[static_cast<int>(GetResourceInfo(id)->group)].push_back(id);
    for (auto& ids : byGroup)
      std::sort(ids.begin(), ids.end(),
                [](int a, int b) { return std::strcmp(GetStringIdById(a), GetStringIdById(b)) < 0; });
    return byGroup;
  }();
  return orders[static_cast<int>(group)];
}

bool Bind(Vireo::ResourceManager* manager, ResourceGroup group) {
  bool ok = true;
  // The try encloses the whole loop, so one throw skips all remaining names; variables already
  // stored are not rolled back here.
  try {
    for (int id : NameOrder(group)) {
      const std::string name = GetStringIdById(id);
      void* variable = GetResourceRefById(id);
      // The variable's address is untyped, so each cast relies on the table's kind matching the
      // variable's real type.
      switch (GetResourceInfo(id)->kind) {
        case ResourceKind::Font: *static_cast<Vireo::Font**>(variable) = manager->GetFontOrThrow(name); break;
        case ResourceKind::Image: {
          // The manager's record keeps the image alive; the handle goes at once.
          Vireo::SharedImageHandle handle = manager->GetImageOrThrow(name);
          *static_cast<Vireo::Image**>(variable) = handle.GetImage();
          break;
        }
        case ResourceKind::Sound: *static_cast<int*>(variable) = manager->GetSoundOrThrow(name); break;
      }
    }
  } catch (const Vireo::ResourceManagerException&) {
    ok = false;
  }
  // Reached after a failed binding as well as a complete one.
  if (const ParamTestHook* hook = GetParams().ActiveTestHook()) hook->ClearUnboundResources();
  return ok;
}

}  // namespace

bool ExtractInitResources(Vireo::ResourceManager* manager) { return Bind(manager, ResourceGroup::Init); }
bool ExtractSplashScreenResources(Vireo::ResourceManager* manager) {
  return Bind(manager, ResourceGroup::SplashScreen);
}
bool ExtractTitleScreenResources(Vireo::ResourceManager* manager) { return Bind(manager, ResourceGroup::TitleScreen); }
bool ExtractGameResources(Vireo::ResourceManager* manager) { return Bind(manager, ResourceGroup::Game); }
