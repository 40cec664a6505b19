/*
 * Keeps each override as a function that runs at once and is stored, so that Apply can replay them
 * in order over freshly loaded tables.
 */
#include "game/services/ParamTestHook.h"

#include "game/services/ResourceId.h"

void ParamTestHook::Add(std::function<void(GameParams&)> change) {
  change(*mParams);
  // The change may have grown a table and moved its storage, leaving array views pointing at freed
  // memory.
  mParams->ResolveArrays();
  mChanges.push_back(std::move(change));
}

void ParamTestHook::SetArray(int id, const std::vector<bool>& e) {
  // std::vector<bool> is packed, while mBooleans holds one byte per element.
  const std::vector<std::uint8_t> bytes(e.begin(), e.end());
  AddArray(id, PARAM_BOOLEAN, bytes, &GameParams::mBooleans);
}

void ParamTestHook::SetArrayDescriptor(int id, ParamArrayDesc desc) {
  Add([=](GameParams& p) { Put(p.mArrayDescs, id, desc); });
}

void ParamTestHook::Apply() {
  for (const auto& change : mChanges) change(*mParams);
  mParams->ResolveArrays();
}

void ParamTestHook::Reset() {
  mChanges.clear();
  mUnbound.clear();
}

void ParamTestHook::UnbindResource(int resourceId) {
  if (resourceId < 0 || resourceId >= RESOURCE_ID_MAX) return;
  mUnbound.push_back(resourceId);
  ClearUnboundResources();
}

void ParamTestHook::ClearUnboundResources() const {
  for (int id : mUnbound) ClearResourceVariable(id);
}
