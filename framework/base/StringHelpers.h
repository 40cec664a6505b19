#pragma once
// The framework's string helpers: conversions between narrow byte strings and
// wide UTF-16 strings, case changes and trimming in the current code page,
// the strict number parsers of the descriptor language and the HTTP client,
// and entity decoding for the XML reader.

#include <string>

namespace Vireo {

std::string StringToLower(const std::string& text);
// Each character below 256 goes through the narrow upper-casing; meant for
// plain ASCII names (defines, commands, tags).
std::wstring WStringToUpper(const std::wstring& text);
// Bytes widen one to one; no code page is applied.
std::wstring StringToWString(const std::string& text);
// Through the current code page, up to the first NUL; "" when any character
// cannot be represented.
std::string WStringToString(const std::wstring& text);
inline std::wstring ToWString(const std::string& text) { return StringToWString(text); }
inline std::wstring ToWString(const std::wstring& text) { return text; }
inline std::string ToString(const std::wstring& text) { return WStringToString(text); }

std::string Trim(const std::string& text);
std::wstring DecodeXMLEntities(const std::wstring& text);
// Index of the first case-insensitive occurrence of pattern, or -1.
int StrFindNoCase(const char* text, const char* pattern);

// Decimal, or hexadecimal after "0x" (the x at index 1), with an optional
// leading "-". A value outside the int range fails like any other bad text:
// false and 0.
bool StringToInt(const std::wstring& text, int* value);
bool StringToInt(const std::string& text, int* value);
// Digits with at most one ".", an optional leading "-"; no exponent.
bool StringToDouble(const std::wstring& text, double* value);
// 1234567 gives "1,234,567"; a negative value gives "".
std::wstring CommaSeparate(int value);

}  // namespace Vireo
