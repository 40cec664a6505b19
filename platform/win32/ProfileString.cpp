#include "platform/win32/ProfileString.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/IniReader.h"

namespace {

DWORD WriteList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  std::size_t pos = 0;
  bool cut = false;
  for (const std::string& name : names) {
    // The name, its NUL and the list's closing NUL must fit.
    if (pos + name.size() + 2 > size) {
      cut = true;
      break;
    }
    std::memcpy(out + pos, name.data(), name.size());
    pos += name.size();
    out[pos++] = '\0';
  }
  out[pos] = '\0';
  if (pos == 0) out[1] = '\0';
  return cut ? size - 2 : static_cast<DWORD>(pos);
}

win32::IniReader Read(LPCSTR file) {
  win32::IniReader reader;
  if (file) reader.Load(file);
  return reader;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  const win32::IniReader reader = Read(lpFileName);
  if (!lpAppName) return WriteList(reader.SectionNames(), lpReturnedString, nSize);
  if (!lpKeyName) return WriteList(reader.Keys(lpAppName), lpReturnedString, nSize);
  std::string value;
  if (!reader.Find(lpAppName, lpKeyName, &value)) value = lpDefault ? lpDefault : "";
  const std::size_t count = value.size() < nSize - 1 ? value.size() : nSize - 1;
  std::memcpy(lpReturnedString, value.data(), count);
  lpReturnedString[count] = '\0';
  return static_cast<DWORD>(count);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return WriteList(Read(lpFileName).SectionNames(), lpszReturnBuffer, nSize);
}
