#include "framework/base/StringHelpers.h"

#include <climits>
#include <cstring>

#include "platform/win32/CodePage.h"

namespace Vireo {

std::string StringToLower(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(crt::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::wstring WStringToUpper(const std::wstring& text) {
  std::wstring out(text);
  for (wchar_t& c : out)
    if (c >= 0 && c < 256) c = static_cast<wchar_t>(crt::toupper(c));
  return out;
}

std::wstring StringToWString(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

std::string WStringToString(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == 0) break;
    unsigned char b;
    if (c < 0 || c > 0xFFFF || !crt::wctob(static_cast<WCHAR>(c), &b)) return std::string();
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && crt::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && crt::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::wstring DecodeXMLEntities(const std::wstring& text) {
  struct Entity {
    const wchar_t* name;
    wchar_t value;
  };
  static const Entity kEntities[] = {{L"lt", L'<'},    {L"amp", L'&'},  {L"gt", L'>'}, {L"quot", L'"'},
                                     {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'}};
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const std::size_t semi = c == L'&' ? text.find(L';', i + 1) : std::wstring::npos;
    if (semi == std::wstring::npos) {
      out.push_back(c);
      continue;
    }
    const std::wstring name = text.substr(i + 1, semi - i - 1);
    wchar_t value = L'&';
    for (const Entity& e : kEntities)
      if (name == e.name) value = e.value;
    out.push_back(value);
    i = semi;
  }
  return out;
}

int StrFindNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || text[0] == 0) return -1;
  const std::size_t n = std::strlen(text);
  const std::size_t m = std::strlen(pattern);
  for (std::size_t i = 0; i + m <= n; ++i) {
    std::size_t k = 0;
    while (k < m && crt::tolower(static_cast<unsigned char>(text[i + k])) ==
                        crt::tolower(static_cast<unsigned char>(pattern[k])))
      ++k;
    if (k == m) return i > INT_MAX ? -1 : static_cast<int>(i);
  }
  return -1;
}

namespace {

template <typename Char>
bool ParseInt(const std::basic_string<Char>& text, int* value) {
  *value = 0;
  if (text.empty()) return false;
  const bool negative = text[0] == '-';
  // The magnitude is built in 64 bits and refused once it leaves the int
  // range, so that a number never wraps into a different one.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long result = 0;
  int radix = 10;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const Char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if ((c == 'x' || c == 'X') && i == 1 && result == 0 && radix == 10) {
      radix = 16;
      continue;
    } else {
      return false;
    }
    result = result * radix + digit;
    if (result > limit) return false;
  }
  *value = static_cast<int>(negative ? -result : result);
  return true;
}

}  // namespace

bool StringToInt(const std::wstring& text, int* value) { return ParseInt(text, value); }
bool StringToInt(const std::string& text, int* value) { return ParseInt(text, value); }

bool StringToDouble(const std::wstring& text, double* value) {
  *value = 0.0;
  if (text.empty()) return false;
  const bool negative = text[0] == L'-';
  double result = 0.0;
  std::size_t i = negative ? 1 : 0;
  for (; i < text.size() && text[i] != L'.'; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    result = result * 10.0 + (text[i] - L'0');
  }
  if (i < text.size()) {
    double multiplier = 0.1;
    for (++i; i < text.size(); ++i) {
      if (text[i] < L'0' || text[i] > L'9') return false;
      result += (text[i] - L'0') * multiplier;
      multiplier /= 10.0;
    }
  }
  *value = negative ? -result : result;
  return true;
}

std::wstring CommaSeparate(int value) {
  if (value < 0) return std::wstring();
  const std::wstring digits = std::to_wstring(value);
  std::wstring out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(L',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace Vireo
