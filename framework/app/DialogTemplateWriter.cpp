/*
 * Builds a dialog template front to back in a caller's block. Every field goes through Word, which
 * writes the low byte first and checks the space left. Once a write is refused mOk stays false
 * until the next Begin, so callers may write on and test the outcome once at the end. Begin has to
 * come before AddItem, because it rewinds the position and writes the header that AddItem updates.
 */
#include "framework/app/DialogTemplateWriter.h"

#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/DialogBox.h"

namespace Vireo {

void DialogTemplateWriter::Word(WORD v) {
  // The sizes are unsigned: a position past the end would wrap the subtraction to a huge number,
  // which the second test catches.
  if (!mOk || mSize - mPos < 2 || mPos > mSize) {
    mOk = false;
    return;
  }
  mBlock[mPos] = static_cast<BYTE>(v & 0xFF);
  mBlock[mPos + 1] = static_cast<BYTE>(v >> 8);
  mPos += 2;
}

void DialogTemplateWriter::Dword(DWORD v) {
  Word(static_cast<WORD>(v & 0xFFFF));
  Word(static_cast<WORD>(v >> 16));
}

void DialogTemplateWriter::Text(const std::string& text) {
  // The count includes the terminator, so "Ok" takes 3 units, 6 bytes. A failed conversion still
  // writes one zero unit, an empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::vector<WCHAR> wide(n > 0 ? static_cast<std::size_t>(n) : 1, 0);
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
  for (WCHAR unit : wide) Word(static_cast<WORD>(unit));  // the terminator included
}

// Counts from the start of the block, so the block itself must start on a 4-byte boundary.
void DialogTemplateWriter::Align4() {
  while (mOk && mPos % 4 != 0) Word(0);
}

bool DialogTemplateWriter::Begin(DWORD style, short x, short y, short cx, short cy, const std::string& title,
                                 WORD pointSize, const std::string& face) {
  mPos = 0;
  mCount = 0;
  mOk = mBlock != nullptr;
  Dword(style);
  Dword(0);  // extended style
  Word(0);   // item count, counted up by AddItem
  Word(static_cast<WORD>(x));
  Word(static_cast<WORD>(y));
  Word(static_cast<WORD>(cx));
  Word(static_cast<WORD>(cy));
  Word(0);  // no menu
  Word(0);  // the default class
  Text(title);
  if ((style & DS_SETFONT) != 0) {
    Word(pointSize);
    Text(face);
  }
  return mOk;
}

bool DialogTemplateWriter::AddItem(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id,
                                   WORD classOrdinal, const std::string& title) {
  Align4();
  Dword(style);
  Dword(exStyle);
  Word(static_cast<WORD>(x));
  Word(static_cast<WORD>(y));
  Word(static_cast<WORD>(cx));
  Word(static_cast<WORD>(cy));
  Word(id);
  Word(0xFFFF);
  Word(classOrdinal);
  Text(title);
  Word(0);  // no creation data
  if (!mOk) return false;
  ++mCount;
  // The item count sits at offset 8, after two 4-byte styles. It goes up only once the whole item
  // has fitted.
  mBlock[8] = static_cast<BYTE>(mCount & 0xFF);
  mBlock[9] = static_cast<BYTE>(mCount >> 8);
  return true;
}

namespace {
// Popup, caption, system menu, modal frame, font given.
constexpr DWORD kDemoDialogStyle = 0x80C800C0;
}  // namespace

bool WriteMarkerListTemplate(BYTE* block, std::size_t size) {
  DialogTemplateWriter w(block, size);
  w.Begin(kDemoDialogStyle, 10, 10, 200, 200, "Marker List", 8, "Tahoma");
  // Child, visible, both scroll bars, notify; client edge.
  w.AddItem(0x50300001, 0x200, 5, 5, 190, 195, 100, kDialogListBoxClass, "");
  return w.Ok();
}

bool WriteJumpToTimeTemplate(BYTE* block, std::size_t size) {
  DialogTemplateWriter w(block, size);
  w.Begin(kDemoDialogStyle, 10, 10, 200, 50, "Jump To Time", 8, "Tahoma");
  w.AddItem(0x50000000, 0x200, 5, 5, 190, 15, 100, kDialogEditClass, "");
  w.AddItem(0x50000001, 0, 30, 25, 60, 15, 1, kDialogButtonClass, "Ok");  // the default button
  w.AddItem(0x50000000, 0, 100, 25, 60, 15, 2, kDialogButtonClass, "Cancel");
  return w.Ok();
}

}  // namespace Vireo
