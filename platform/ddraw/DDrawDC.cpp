#include "platform/ddraw/DDrawDC.h"

#include <map>
#include <mutex>

#include "platform/ddraw/DDrawSurface.h"

// A context handle is the surface's address; it is looked up among the open
// contexts before use, so a stale or made-up handle is refused.
namespace {
std::mutex gMutex;
std::map<DDrawSurface*, unsigned> gOpen;  // the open contexts and their GetDC's number
unsigned gOpenings = 0;
}  // namespace

HDC DDrawMakeDC(DDrawSurface* surface) {
  std::lock_guard lock(gMutex);
  gOpen[surface] = ++gOpenings;
  return reinterpret_cast<HDC>(surface);
}

DDrawSurface* DDrawDCOwner(HDC dc) {
  std::lock_guard lock(gMutex);
  auto it = gOpen.find(reinterpret_cast<DDrawSurface*>(dc));
  return it == gOpen.end() ? nullptr : it->first;
}

void DDrawForgetDC(DDrawSurface* surface) {
  std::lock_guard lock(gMutex);
  gOpen.erase(surface);
}

bool DDrawDCSurface(HDC dc, DDrawDCInfo* info) {
  if (info == nullptr) return false;
  unsigned opening = 0;
  DDrawSurface* surface = nullptr;
  {
    std::lock_guard lock(gMutex);
    auto it = gOpen.find(reinterpret_cast<DDrawSurface*>(dc));
    if (it == gOpen.end()) return false;
    surface = it->first;
    opening = it->second;
  }
  *info = DDrawDCInfo{surface->Bits(), surface->Pitch(), surface->Width(), surface->Height(), surface->Format(),
                      opening};
  return true;
}
