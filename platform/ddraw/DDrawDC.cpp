#include "platform/ddraw/DDrawDC.h"

#include <mutex>
#include <set>

#include "platform/ddraw/DDrawSurface.h"

// A context handle is the surface's address; it is looked up among the open
// contexts before use, so a stale or made-up handle is refused.
namespace {
std::mutex gMutex;
std::set<DDrawSurface*> gOpen;
}  // namespace

HDC DDrawMakeDC(DDrawSurface* surface) {
  std::lock_guard lock(gMutex);
  gOpen.insert(surface);
  return reinterpret_cast<HDC>(surface);
}

DDrawSurface* DDrawDCOwner(HDC dc) {
  std::lock_guard lock(gMutex);
  auto it = gOpen.find(reinterpret_cast<DDrawSurface*>(dc));
  return it == gOpen.end() ? nullptr : *it;
}

void DDrawForgetDC(DDrawSurface* surface) {
  std::lock_guard lock(gMutex);
  gOpen.erase(surface);
}

bool DDrawDCSurface(HDC dc, DDrawDCInfo* info) {
  DDrawSurface* surface = DDrawDCOwner(dc);
  if (surface == nullptr || info == nullptr) return false;
  *info = DDrawDCInfo{surface->Bits(), surface->Pitch(), surface->Width(), surface->Height(), surface->Format()};
  return true;
}
