/*
 * Keeps one process-wide settings record behind a mutex; readers receive a copy, so later changes
 * do not reach it.
 */
#include "platform/d3d/D3DDeviceSettings.h"

#include <mutex>

namespace {

std::mutex gMutex;
D3DDeviceSettings gSettings;

}  // namespace

D3DDeviceSettings D3DGetDeviceSettings() {
  std::lock_guard lock(gMutex);
  return gSettings;
}

void D3DSetDeviceSettings(const D3DDeviceSettings& settings) {
  std::lock_guard lock(gMutex);
  gSettings = settings;
}

void D3DResetDeviceSettings() { D3DSetDeviceSettings(D3DDeviceSettings{}); }
