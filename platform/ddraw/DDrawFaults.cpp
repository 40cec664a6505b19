/*
 * Keeps a locked list of armed failures that DDrawFault searches by call name, removing each one
 * as it fires.
 */
#include "platform/ddraw/DDrawFaults.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Fault {
  std::string call;
  HRESULT result;
  int skip;
};

std::mutex gMutex;
std::vector<Fault> gFaults;
std::atomic<bool> gArmed{false};  // keeps the unarmed case free of the mutex

}  // namespace

void DDrawFailNext(const char* call, HRESULT result, int skip) {
  std::lock_guard lock(gMutex);
  gFaults.push_back({call, result, skip});
  gArmed = true;
}

void DDrawClearFaults() {
  std::lock_guard lock(gMutex);
  gFaults.clear();
  gArmed = false;
}

HRESULT DDrawFault(const char* call) {
  if (!gArmed.load(std::memory_order_relaxed)) return S_OK;
  std::lock_guard lock(gMutex);
  for (auto it = gFaults.begin(); it != gFaults.end(); ++it) {
    if (it->call != call) continue;
    // Only the first entry with this name counts the call: two entries with skip 1 fail the second
    // and the fourth call, because the later entry starts counting once the earlier is gone.
    if (it->skip > 0) {
      --it->skip;
      return S_OK;
    }
    HRESULT result = it->result;
    gFaults.erase(it);
    gArmed = !gFaults.empty();
    return result;
  }
  return S_OK;
}
