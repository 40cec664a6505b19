// The demo layer's entry points. A live run records nothing and replays
// nothing; recording and replay fill these in, each at the one place that
// already calls it (the pump, the deferred input, the registry, the
// clipboard, the display state and the loading completion).

#include "framework/app/VireoAppBase.h"

namespace Vireo {

void VireoAppBase::ProcessDemo() {}

bool VireoAppBase::ReadDemoHeader(std::string& error) {
  // The header carries the run's seed: store it in mRandSeed, and Init
  // seeds both MT19937 and the runtime generator with it.
  error = "Demo replay is not available.";
  return false;
}

bool VireoAppBase::ReadDemoTimingBlock() { return false; }

void VireoAppBase::WriteDemoFile() {}

void VireoAppBase::RecordDeferredMessage(const DeferredMessage& msg) {}

void VireoAppBase::RecordMouseInWindow(bool inside) {}

void VireoAppBase::RecordLoadingCompleted() {}

void VireoAppBase::RecordDisplayState() {}

void VireoAppBase::RecordRegistryWrite(bool result) {}

bool VireoAppBase::ReplayRegistryWrite() { return false; }

void VireoAppBase::RecordRegistryRead(bool result, DWORD type, const BYTE* data, DWORD length) {}

bool VireoAppBase::ReplayRegistryRead(DWORD* type, BYTE* data, DWORD* length) { return false; }

std::string VireoAppBase::DemoSyncString(const std::string& text) { return text; }

bool VireoAppBase::DemoEventDue() { return false; }

bool VireoAppBase::DemoLoadingCompletedReplayed() { return false; }

// The debug keys come with the debug aids; until then no key is taken.
bool VireoAppBase::DebugKeyDown(int key) { return false; }

}  // namespace Vireo
