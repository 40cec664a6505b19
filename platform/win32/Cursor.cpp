/*
 * Maps cursor handles to records and mirrors the current one to SDL. A handle is the address of a
 * CursorObject, held in gShared for standard shapes or in gOwned for created ones, and Find checks
 * it against both before use. SetCursor, ShowCursor and DestroyCursor change the current cursor or
 * the show count and then call Apply, which passes the outcome to SDL once video runs. SDL cursors
 * are made on first need, so handles work without a display.
 */
#include "platform/win32/Cursor.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <set>

#include "platform/win32/LastError.h"

namespace {

struct CursorObject {
  int systemId = 0;  // the IDC_ number of a standard cursor, else 0
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0, hotX = 0, hotY = 0;
  SDL_Cursor* sdl = nullptr;
  // Set once creation has been attempted, so that a failure is not repeated at every Apply.
  bool sdlTried = false;
};

constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

struct SystemShape {
  int id;
  SDL_SystemCursor sdl;
};

constexpr SystemShape kShapes[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},  {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32516, SDL_SYSTEM_CURSOR_ARROW},  {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE}, {32645, SDL_SYSTEM_CURSOR_SIZENS},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL},   {32648, SDL_SYSTEM_CURSOR_NO},     {32649, SDL_SYSTEM_CURSOR_HAND},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

std::map<int, std::unique_ptr<CursorObject>> gShared;
std::set<CursorObject*> gOwned;
HCURSOR gCurrent = nullptr;
int gShowCount = 0;

HCURSOR HandleOf(CursorObject* c) { return reinterpret_cast<HCURSOR>(c); }

// Compares addresses and never dereferences the handle, so a stale or foreign value gives null.
CursorObject* Find(HCURSOR cursor) {
  auto* c = reinterpret_cast<CursorObject*>(cursor);
  if (c == nullptr) return nullptr;
  if (gOwned.count(c) != 0) return c;
  for (auto& [id, shared] : gShared)
    if (shared.get() == c) return c;
  return nullptr;
}

SDL_Cursor* SdlCursorOf(CursorObject* c) {
  // Without video the attempt is not marked as made, so a cursor loaded early still gets its SDL
  // cursor later.
  if (c->sdlTried || SDL_WasInit(SDL_INIT_VIDEO) == 0) return c->sdl;
  c->sdlTried = true;
  if (c->systemId != 0) {
    for (const SystemShape& s : kShapes)
      if (s.id == c->systemId) c->sdl = SDL_CreateSystemCursor(s.sdl);
    return c->sdl;
  }
  // The surface borrows the pixel buffer without copying it, so freeing the surface leaves the
  // record's pixels in place.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(c->pixels.data(), c->width, c->height, 32, c->width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  c->sdl = SDL_CreateColorCursor(surface, c->hotX, c->hotY);
  SDL_FreeSurface(surface);
  return c->sdl;
}

void Apply() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  CursorObject* c = Find(gCurrent);
  if (c != nullptr) {
    if (SDL_Cursor* sdl = SdlCursorOf(c)) SDL_SetCursor(sdl);
  }
  SDL_ShowCursor(win32::IsCursorShown() ? SDL_ENABLE : SDL_DISABLE);
}

HCURSOR LoadSystem(std::uintptr_t id) {
  for (const SystemShape& s : kShapes) {
    if (static_cast<std::uintptr_t>(s.id) != id) continue;
    auto& slot = gShared[s.id];
    if (!slot) {
      slot = std::make_unique<CursorObject>();
      slot->systemId = s.id;
    }
    return HandleOf(slot.get());
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  return LoadSystem(reinterpret_cast<std::uintptr_t>(name));
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  return LoadSystem(reinterpret_cast<std::uintptr_t>(name));
}

HCURSOR CreateCursor(HINSTANCE, int xHot, int yHot, int width, int height, const void* andPlane, const void* xorPlane) {
  if (width < 1 || height < 1 || width > 256 || height > 256 || andPlane == nullptr || xorPlane == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto c = std::make_unique<CursorObject>();
  c->width = width;
  c->height = height;
  c->hotX = xHot;
  c->hotY = yHot;
  c->pixels.resize(static_cast<size_t>(width) * height);
  const auto* andBits = static_cast<const BYTE*>(andPlane);
  const auto* xorBits = static_cast<const BYTE*>(xorPlane);
  // Rows fill whole 16-bit words: width 16 gives 2 bytes, width 17 gives (17 + 15) / 16 * 2 = 4.
  // Pixel x = 9 then lies in byte 1 of its row, under mask 0x40.
  const int stride = (width + 15) / 16 * 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int byte = y * stride + x / 8;
      const int bit = 0x80 >> (x % 8);
      const bool a = (andBits[byte] & bit) != 0, b = (xorBits[byte] & bit) != 0;
      // With the AND bit clear, the XOR bit picks white or black; with it set, XOR 0 lets the
      // screen show through.
      c->pixels[static_cast<size_t>(y) * width + x] = a ? (b ? kBlack : kTransparent) : (b ? kWhite : kBlack);
    }
  }
  // From here gOwned holds the record by raw pointer, and DestroyCursor is what deletes it.
  CursorObject* raw = c.release();
  gOwned.insert(raw);
  return HandleOf(raw);
}

BOOL DestroyCursor(HCURSOR cursor) {
  CursorObject* c = Find(cursor);
  if (c == nullptr) return FALSE;
  if (c->systemId != 0) return TRUE;
  // The cursor is hidden before its SDL cursor is freed, and gCurrent never keeps the address of a
  // deleted record.
  if (gCurrent == cursor) {
    gCurrent = nullptr;
    Apply();
  }
  if (c->sdl != nullptr) SDL_FreeCursor(c->sdl);
  gOwned.erase(c);
  delete c;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = gCurrent;
  // An unknown handle counts as null, so gCurrent is either null or a handle that Find accepts.
  gCurrent = Find(cursor) != nullptr ? cursor : nullptr;
  Apply();
  return old;
}

HCURSOR GetCursor() { return gCurrent; }

int ShowCursor(BOOL show) {
  // The count has no limits: two hides from 0 give -2, and two shows are then needed to bring the
  // cursor back.
  gShowCount += show ? 1 : -1;
  Apply();
  return gShowCount;
}

namespace win32 {

bool CursorImage(HCURSOR cursor, std::vector<std::uint32_t>* pixels, int* width, int* height, int* hotX, int* hotY) {
  CursorObject* c = Find(cursor);
  if (c == nullptr || c->systemId != 0) return false;
  *pixels = c->pixels;
  *width = c->width;
  *height = c->height;
  *hotX = c->hotX;
  *hotY = c->hotY;
  return true;
}

bool IsCursorShown() { return gCurrent != nullptr && gShowCount >= 0; }

}  // namespace win32
