/*
 * Stores the test's outcome in the registry, decides when it can stand in for a new test, and
 * judges adapter names. An entry counts only if its version, both memory limits and the adapter
 * GUID match the current ones, so those members must be set before ReadCachedResults is called.
 * Card names are matched against two optional list files, with built-in rules when the accepting
 * list is absent.
 */
#include <cstring>

#include "framework/base/StringHelpers.h"
#include "framework/directx/D3DTester.h"
#include "platform/win32/ReadOnlyFile.h"

namespace Vireo {

namespace {

// Entries with another number are ignored, so raising it discards the results stored so far.
constexpr DWORD kCacheVersion = 2;
constexpr DWORD kTextBuffer = 4096;

// A value that isn't exactly four bytes long counts as absent.
bool ReadDword(HKEY key, const char* name, DWORD* value) {
  DWORD type = 0, size = sizeof(*value);
  return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
         size == sizeof(*value);
}

// A text value is taken only as a string; one that fills the whole buffer
// without a terminator is cut at its last byte instead of being read past.
bool ReadText(HKEY key, const char* name, std::string* text) {
  char buffer[kTextBuffer];
  DWORD type = 0, size = kTextBuffer;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ || size > kTextBuffer) return false;
  if (size == 0) {
    text->clear();
    return true;
  }
  buffer[size < kTextBuffer ? size : kTextBuffer - 1] = 0;
  // The registry size includes the terminator: "Low" is stored with size 4, and strnlen brings it
  // back to 3 characters.
  text->assign(buffer, strnlen(buffer, size));
  return true;
}

// Writes the terminator too, so even an empty text is a value of one byte. TestD3D relies on that
// to see that a result was stored.
void WriteText(HKEY key, const char* name, const std::string& text) {
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

void WriteDword(HKEY key, const char* name, DWORD value) {
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

}  // namespace

// Returns true only for a matching entry without a failure reason. A matching failure is loaded
// and clears mFreshResult too, but returns false so that the caller tests again.
bool D3DTester::ReadCachedResults() {
  mFreshResult = true;
  if (mRegKey == nullptr) return false;
  DWORD value = 0;
  if (!ReadDword(mRegKey, "Version", &value) || value != kCacheVersion) return false;
  if (!ReadDword(mRegKey, "MinVidMemory", &value) || value != mMinVidMemory) return false;
  if (!ReadDword(mRegKey, "RecVidMemory", &value) || value != mRecommendedVidMemory) return false;
  GUID guid{};
  DWORD type = 0, size = sizeof(guid);
  if (RegQueryValueExA(mRegKey, "DisplayGUID", nullptr, &type, reinterpret_cast<BYTE*>(&guid), &size) !=
          ERROR_SUCCESS ||
      size != sizeof(guid) || !IsEqualGUID(guid, mDisplayGUID))
    return false;
  // Both texts are read into locals first, so a missing one leaves the members as they were.
  std::string failure, warning;
  if (!ReadText(mRegKey, "FailureReason", &failure) || !ReadText(mRegKey, "Warning", &warning)) return false;
  mFailureReason = failure;
  mWarning = warning;
  mFreshResult = false;
  return mFailureReason.empty();
}

void D3DTester::WriteCachedResults() {
  if (mRegKey == nullptr) return;
  WriteDword(mRegKey, "Version", kCacheVersion);
  WriteDword(mRegKey, "MinVidMemory", mMinVidMemory);
  WriteDword(mRegKey, "RecVidMemory", mRecommendedVidMemory);
  RegSetValueExA(mRegKey, "DisplayGUID", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&mDisplayGUID),
                 sizeof(mDisplayGUID));
  WriteText(mRegKey, "FailureReason", mFailureReason);
  WriteText(mRegKey, "Warning", mWarning);
}

// Matches when a line of the list occurs anywhere in the description, ignoring case. Blank lines
// are skipped, and a line longer than 3999 characters is taken as several entries.
bool D3DTester::ListFileMatches(std::FILE* file, const char* description) {
  char line[4000];
  while (std::fgets(line, sizeof(line), file) != nullptr) {
    const std::string entry = Trim(line);
    if (!entry.empty() && StrFindNoCase(description, entry.c_str()) >= 0) return true;
  }
  return false;
}

// The refusing list wins over everything. If the accepting list exists it decides alone; otherwise
// the driver's year or a known name is enough. The caller turns false into a warning, not a
// failure.
bool D3DTester::IsSupportedCard(const char* description) {
  // The lists lie in the installation folder: only regular files are read,
  // so a FIFO in their place cannot block the start.
  if (std::FILE* refused = win32::OpenRegularFileStream("vhwb.dat")) {
    const bool match = ListFileMatches(refused, description);
    std::fclose(refused);
    if (match) return false;
  }
  if (std::FILE* accepted = win32::OpenRegularFileStream("vhw.dat")) {
    const bool match = ListFileMatches(accepted, description);
    std::fclose(accepted);
    return match;
  }
  // The space in "ati " keeps it from matching inside words such as "Corporation".
  return mDriverYear >= 2002 || StrFindNoCase(description, "nvidia") >= 0 ||
         StrFindNoCase(description, "radeon") >= 0 || StrFindNoCase(description, "ati ") >= 0;
}

}  // namespace Vireo
