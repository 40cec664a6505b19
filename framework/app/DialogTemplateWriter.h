#pragma once
// Writes a standard in-memory dialog template into a zero-filled block: the
// header (style, extended style 0, item count, position, size, no menu, the
// default class, the title, the font), then each item on a 4-byte boundary
// (style, extended style, position, size, id, the ordinal form of a system
// class, the title, no creation data). Titles are narrow text widened with
// the ANSI code page. A template that would not fit the block is refused.

#include <cstddef>
#include <string>

#include "platform/win32/WinTypes.h"

namespace Vireo {

class DialogTemplateWriter {
 public:
  DialogTemplateWriter(BYTE* block, std::size_t size) : mBlock(block), mSize(size) {}

  bool Begin(DWORD style, short x, short y, short cx, short cy, const std::string& title, WORD pointSize,
             const std::string& face);
  bool AddItem(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id, WORD classOrdinal,
               const std::string& title);
  bool Ok() const { return mOk; }

 private:
  void Word(WORD v);
  void Dword(DWORD v);
  void Text(const std::string& text);
  void Align4();

  BYTE* mBlock;
  std::size_t mSize;
  std::size_t mPos = 0;
  WORD mCount = 0;
  bool mOk = true;
};

// The two dialogs of demo replay, as their templates.
bool WriteMarkerListTemplate(BYTE* block, std::size_t size);
bool WriteJumpToTimeTemplate(BYTE* block, std::size_t size);

}  // namespace Vireo
