// The in-memory dialog template: a header (style, extended style, item
// count, position, size), menu, class, title and, with DS_SETFONT, the font;
// then each item on a 4-byte boundary (style, extended style, position,
// size, id, class, title, creation data). Every read is checked against the
// block, so a damaged template is refused, never read past.

#include "platform/win32/DialogBox.h"

namespace win32 {
namespace {

struct TemplateReader {
  const BYTE* bytes;
  std::size_t size;
  std::size_t pos = 0;

  bool Word(WORD* v) {
    if (pos > size || size - pos < 2) return false;
    *v = static_cast<WORD>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return true;
  }
  bool Short(short* v) {
    WORD w;
    if (!Word(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  bool Dword(DWORD* v) {
    WORD lo, hi;
    if (!Word(&lo) || !Word(&hi)) return false;
    *v = lo | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  // A zero-terminated UTF-16 string whose first unit is already read.
  bool Rest(WORD first, std::wstring* s) {
    s->clear();
    for (WORD unit = first; unit != 0;) {
      s->push_back(static_cast<wchar_t>(unit));
      if (!Word(&unit)) return false;
    }
    return true;
  }
  bool String(std::wstring* s) {
    WORD first;
    return Word(&first) && Rest(first, s);
  }
  // The name-or-ordinal field: 0 (none), 0xFFFF and a number, or a string.
  bool NameOrOrdinal(bool* ordinal, WORD* number, std::wstring* name) {
    WORD first;
    if (!Word(&first)) return false;
    *ordinal = first == 0xFFFF;
    *number = 0;
    if (*ordinal) return Word(number);
    return Rest(first, name);
  }
  bool Align4() {
    pos = (pos + 3) & ~static_cast<std::size_t>(3);
    return pos <= size;
  }
};

bool KnownClass(WORD ordinal) {
  return ordinal == kDialogButtonClass || ordinal == kDialogEditClass || ordinal == kDialogListBoxClass;
}

}  // namespace

bool ParseDialogTemplate(const BYTE* bytes, std::size_t size, DialogTemplate* out) {
  if (bytes == nullptr || out == nullptr) return false;
  TemplateReader r{bytes, size};
  DialogTemplate t;
  WORD count = 0;
  if (!r.Dword(&t.style) || !r.Dword(&t.exStyle) || !r.Word(&count) || !r.Short(&t.x) || !r.Short(&t.y) ||
      !r.Short(&t.cx) || !r.Short(&t.cy))
    return false;
  // The extended form starts with version 1 and 0xFFFF in place of the style.
  if (t.style == 0xFFFF0001u) return false;
  bool ordinal = false;
  WORD number = 0;
  std::wstring name;
  // No menu and the default class: what a template built here holds.
  if (!r.NameOrOrdinal(&ordinal, &number, &name) || ordinal || !name.empty()) return false;
  if (!r.NameOrOrdinal(&ordinal, &number, &name) || ordinal || !name.empty()) return false;
  if (!r.String(&t.title)) return false;
  if ((t.style & DS_SETFONT) != 0 && (!r.Word(&t.pointSize) || !r.String(&t.face))) return false;
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    if (!r.Align4() || !r.Dword(&item.style) || !r.Dword(&item.exStyle) || !r.Short(&item.x) || !r.Short(&item.y) ||
        !r.Short(&item.cx) || !r.Short(&item.cy) || !r.Word(&item.id))
      return false;
    if (!r.NameOrOrdinal(&ordinal, &item.classOrdinal, &name) || !ordinal || !KnownClass(item.classOrdinal))
      return false;
    if (!r.NameOrOrdinal(&ordinal, &number, &item.title) || ordinal) return false;
    WORD creationData = 0;
    if (!r.Word(&creationData) || creationData != 0) return false;
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return true;
}

}  // namespace win32
