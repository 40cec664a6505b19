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
  if (!lpAppName) return WriteList(Read(lpFileName).SectionNames(), lpReturnedString, nSize);
  if (!lpKeyName) return WriteList(Read(lpFileName).Keys(lpAppName), lpReturnedString, nSize);
  // One key is looked up in one pass over the bytes: a caller that asks of
  // every listed section (the game does) stays linear in the file per call.
  std::vector<unsigned char> bytes;
  std::string value;
  if (!lpFileName || !win32::IniReader::ReadFileBytes(lpFileName, bytes) ||
      !win32::IniReader::FindInBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), lpAppName, lpKeyName,
                                     &value))
    value = lpDefault ? lpDefault : "";
  const std::size_t count = value.size() < nSize - 1 ? value.size() : nSize - 1;
  std::memcpy(lpReturnedString, value.data(), count);
  lpReturnedString[count] = '\0';
  return static_cast<DWORD>(count);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return WriteList(Read(lpFileName).SectionNames(), lpszReturnBuffer, nSize);
}
