#pragma once
// The found counter's texts are formats from the parameter file given one
// integer. A format is outside input: it is used only when it holds exactly
// one integer conversion (flags, width and precision allowed, "%%" as a
// plain percent sign); anything else ("%s", two conversions, a length
// modifier, a lone "%") shows the number alone.

#include <string>

// Whether the format takes exactly one int and nothing else.
bool IsSingleIntFormat(const std::wstring& format);
// The format filled with value, or the value as decimal text.
std::wstring FormatCount(const std::wstring& format, int value);
