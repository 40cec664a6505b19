/*
 * Keeps memory blocks in a map that owns them, keyed by handle and guarded by gLock. A handle is
 * the address of its Block object, not of the bytes, so callers go through GlobalLock to reach
 * them.
 */
#include "platform/win32/GlobalMemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win32/LastError.h"

namespace {

struct Block {
  std::vector<BYTE> bytes;
  int locks = 0;
};

std::mutex gLock;
std::map<HGLOBAL, std::unique_ptr<Block>> gBlocks;

Block* Find(HGLOBAL block) {
  auto it = gBlocks.find(block);
  return it == gBlocks.end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
  auto block = std::make_unique<Block>();
  block->bytes.resize(bytes);
  std::lock_guard guard(gLock);
  // Taken before the move empties the pointer; the Block itself stays at this address.
  HGLOBAL handle = block.get();
  gBlocks[handle] = std::move(block);
  return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
  std::lock_guard guard(gLock);
  Block* b = Find(handle);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++b->locks;
  // A block of no bytes still has an address to hand out.
  return b->bytes.empty() ? static_cast<LPVOID>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  std::lock_guard guard(gLock);
  Block* b = Find(handle);
  if (b == nullptr || b->locks == 0) return FALSE;
  // TRUE means still locked: after two locks, the first unlock gives TRUE and the second FALSE.
  return --b->locks > 0 ? TRUE : FALSE;
}

// Erasing the entry destroys the bytes whatever the lock count, so pointers from GlobalLock end
// here.
HGLOBAL GlobalFree(HGLOBAL handle) {
  std::lock_guard guard(gLock);
  if (gBlocks.erase(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL handle) {
  std::lock_guard guard(gLock);
  Block* b = Find(handle);
  return b == nullptr ? 0 : b->bytes.size();
}

HGLOBAL GlobalHandle(const void* memory) {
  std::lock_guard guard(gLock);
  // Only the start address matches, and a block of no bytes is not found.
  for (auto& [handle, block] : gBlocks)
    if (memory != nullptr && !block->bytes.empty() && block->bytes.data() == memory) return handle;
  return nullptr;
}
