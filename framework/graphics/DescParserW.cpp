/*
 * Splits a descriptor's bytes into commands, tokenises each into a tree of data elements and
 * passes it to the subclass's HandleCommand; the first failure ends the load. ParseDescriptorBytes
 * only looks for command boundaries, so quotes and backslashes are kept in the command text for
 * ParseList to interpret. Handlers can then turn elements into strings, numbers or lists with the
 * Data methods, which look names up in mDefineMap through GetDefine. Resolving and copying draw on
 * one budget, mExpandedElements, which ParseDescriptorBytes resets for each load.
 */
#include "framework/graphics/DescParserW.h"

#include <cstdio>
#include <utility>

#include "framework/base/StringHelpers.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace Vireo {

namespace {

// Carriage return is not listed because ParseDescriptorBytes drops it before a command is
// tokenised.
bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L','; }

// Elements and nesting depth of a value (a single value has depth 0), walked
// without recursion so that no value can overflow the stack here.
void Measure(const DataElement* value, long long* count, int* depth) {
  *count = 0;
  *depth = 0;
  // The value itself and the lists inside it count as elements too: (a, (b)) gives count 4 and
  // depth 2.
  std::vector<std::pair<const DataElement*, int>> stack{{value, 0}};
  while (!stack.empty()) {
    auto [e, d] = stack.back();
    stack.pop_back();
    ++*count;
    if (d > *depth) *depth = d;
    if (e->mIsList)
      for (const DataElement* child : static_cast<const ListDataElement*>(e)->mElementVector)
        stack.emplace_back(child, d + 1);
  }
}

}  // namespace

DescParserW::DescParserW() : mCmdSep(CMDSEP_SEMICOLON), mCurrentLine(0) {}

DescParserW::~DescParserW() {
  for (auto& [name, value] : mDefineMap) delete value;
}

// The constant false lets a failing method report and fail in one statement, so an override has to
// return false as well.
bool DescParserW::Error(const std::wstring& message) {
  mError = message;
  return false;
}

DataElement* DescParserW::GetDefine(const std::wstring& name) {
  const auto it = mDefineMap.find(WStringToUpper(name));
  return it == mDefineMap.end() ? nullptr : it->second;
}

bool DescParserW::LoadDescriptor(const std::string& fileName) {
  // Reset here as well as in ParseDescriptorBytes, which does not run when the file cannot be
  // read; otherwise the error of an earlier load would remain.
  mCurrentLine = 0;
  mError.clear();
  mErrorLine = 0;
  // A FIFO, a folder or a file beyond the cap cannot be opened as a
  // descriptor: the load fails as for a missing file.
  std::vector<unsigned char> bytes;
  if (win32::ReadRegularFile(win32::NativePath(fileName), kMaxDescriptorBytes, bytes) != win32::FileOpenResult::Ok)
    return false;
  return ParseDescriptorBytes(bytes.data(), bytes.size());
}

bool DescParserW::ParseDescriptorBytes(const unsigned char* data, std::size_t size) {
  mCurrentLine = 0;
  mError.clear();
  mErrorLine = 0;
  mExpandedElements = 0;
  mCurrentLineStr.clear();

  int unitSize = 1;
  bool bigEndian = false;
  std::size_t pos = 0;
  // Without a signature each byte becomes one character of the same value. With FF FE the low byte
  // comes first, so 41 00 gives 0x0041, the letter A; with FE FF the same letter is 00 41.
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    unitSize = 2;
    pos = 2;
  } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    unitSize = 2;
    bigEndian = true;
    pos = 2;
  }

  int lineCount = 0;
  bool lineStart = true, comment = false, singleQuote = false, doubleQuote = false, escaped = false;
  bool ok = true;
  auto endCommand = [&]() {
    // The command text and its line number stay set while ParseCommand runs, since handlers and
    // Error overrides may read them; the text is cleared only afterwards.
    if (!mCurrentLineStr.empty() && !ParseCommand(mCurrentLineStr)) {
      mErrorLine = mCurrentLine;
      ok = false;
    }
    mCurrentLineStr.clear();
    // What follows a semicolon counts as a line start, so blanks there are skipped and a # on the
    // same line begins a comment.
    lineStart = true;
    comment = singleQuote = doubleQuote = escaped = false;
  };

  // An odd last byte in a two-byte file is ignored, as no whole character is left.
  while (ok && pos + unitSize <= size) {
    wchar_t c;
    if (unitSize == 1) {
      c = data[pos];
    } else {
      c = bigEndian ? static_cast<wchar_t>((data[pos] << 8) | data[pos + 1])
                    : static_cast<wchar_t>(data[pos] | (data[pos + 1] << 8));
    }
    pos += unitSize;

    if (c == L'\r') continue;
    if (c == L'\n') ++lineCount;
    if (lineStart) {
      if (c == L' ' || c == L'\t' || c == L'\n') continue;
      lineStart = false;
      if (c == L'#') {
        comment = true;
        continue;
      }
    }
    if (comment) {
      if (c == L'\n') {
        comment = false;
        lineStart = true;
      }
      continue;
    }
    // A line break inside a command is kept as a character, but the next line is again treated as
    // a line start: its indentation is dropped and a # there begins a comment.
    if (c == L'\n') lineStart = true;

    const bool quoted = singleQuote || doubleQuote;
    if (quoted && escaped) {
      // The backslash held back goes in front of the escaped character.
      if (mCurrentLineStr.empty()) mCurrentLine = lineCount + 1;
      mCurrentLineStr.push_back(L'\\');
      escaped = false;
    } else if (quoted && c == L'\\') {
      // The backslash is held back so that an escaped quote does not end the quoted text and an
      // escaped semicolon does not end the command.
      escaped = true;
      continue;
    } else if (c == L'\'' && !doubleQuote) {
      singleQuote = !singleQuote;
    } else if (c == L'"' && !singleQuote) {
      doubleQuote = !doubleQuote;
    } else if (c == L';' && !quoted) {
      endCommand();
      continue;
    }
    if (mCurrentLineStr.empty()) mCurrentLine = lineCount + 1;
    mCurrentLineStr.push_back(c);
  }
  // The last command needs no semicolon. A quote left open also ends up here, and ParseList then
  // reports it.
  if (ok) endCommand();
  mCurrentLineStr.clear();
  mCurrentLine = 0;
  return ok;
}

bool DescParserW::ParseCommand(const std::wstring& command) {
  // The elements die with this local list when the handler returns, so a handler must copy
  // whatever it wants to keep.
  ListDataElement list;
  if (!ParseToList(command, &list, false, nullptr)) return false;
  // A command made up of separators only is accepted and does nothing.
  if (list.mElementVector.empty()) return true;
  if (list.mElementVector[0]->mIsList) return Error(L"Missing Command");
  return HandleCommand(&list);
}

bool DescParserW::ParseToList(const std::wstring& text, ListDataElement* list, bool expectListEnd, int* position) {
  // A null, zero or negative position starts at the beginning. On return the position is just past
  // the last character read, which is the closing parenthesis when a list end was expected and
  // found.
  std::size_t pos = position != nullptr && *position > 0 ? static_cast<std::size_t>(*position) : 0;
  const bool ok = ParseList(text, list, expectListEnd, &pos, 0);
  if (position != nullptr) *position = pos > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(pos);
  return ok;
}

// All levels of the recursion advance the same pos, so the caller resumes right behind the child's
// closing parenthesis. The text a (b, 'c d') gives the token a and a list of two tokens, the
// second with its quotes still on.
bool DescParserW::ParseList(const std::wstring& text, ListDataElement* list, bool expectListEnd, std::size_t* pos,
                            int depth) {
  bool singleQuote = false, doubleQuote = false, escaped = false;
  // Points at the token being extended, which the list already owns, so the error returns have
  // nothing to free for it.
  SingleDataElementW* open = nullptr;
  auto addToOpen = [&](wchar_t c) {
    if (open == nullptr) {
      open = new SingleDataElementW();
      list->mElementVector.push_back(open);
    }
    open->mString.push_back(c);
  };

  while (*pos < text.size()) {
    const wchar_t c = text[(*pos)++];
    if (escaped) {
      addToOpen(c);
      escaped = false;
      continue;
    }
    if (c == L'\'' && !doubleQuote)
      singleQuote = !singleQuote;
    else if (c == L'"' && !singleQuote)
      doubleQuote = !doubleQuote;

    if (c == L'\\') {
      escaped = true;
    } else if (singleQuote || doubleQuote) {
      addToOpen(c);
    } else if (c == L')') {
      if (expectListEnd) return true;
      return Error(L"Unexpected List End");
    } else if (c == L'(') {
      // A list must be set apart from a token before it: a (b) is accepted, a(b) is an error.
      if (open != nullptr) return Error(L"Unexpected List Start");
      if (depth + 1 > kMaxListDepth) return Error(L"List Nesting Too Deep");
      auto* child = new ListDataElement();
      // The child joins the list only after it has parsed completely, so until then it must be
      // deleted here on failure.
      if (!ParseList(text, child, true, pos, depth + 1)) {
        delete child;
        return false;
      }
      list->mElementVector.push_back(child);
    } else if (IsSeparator(c)) {
      // A token is created by its first character, so repeated separators add no empty elements:
      // a,, b gives two.
      open = nullptr;
    } else {
      addToOpen(c);
    }
  }
  if (singleQuote) return Error(L"Unterminated Single Quotes");
  if (doubleQuote) return Error(L"Unterminated Double Quotes");
  if (expectListEnd) return Error(L"Unterminated List");
  return true;
}

// Only the first character decides, so 12pt counts as immediate and is never looked up as a define
// by Dereference.
bool DescParserW::IsImmediate(const std::wstring& token) {
  if (token.empty()) return false;
  const wchar_t c = token[0];
  return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

std::wstring DescParserW::Unquote(const std::wstring& token) {
  if (token.empty() || (token[0] != L'\'' && token[0] != L'"')) return token;
  const wchar_t quote = token[0];
  std::wstring out;
  out.reserve(token.size());
  // The first of two adjacent quotes is dropped and the second kept, so 'it''s' becomes it's.
  // Quotes of the other kind stay.
  for (std::size_t i = 0; i < token.size(); ++i)
    if (token[i] != quote || (i > 0 && token[i - 1] == quote)) out.push_back(token[i]);
  return out;
}

// A value about to become an element of a list nested depth levels deep;
// the result may nest no deeper than a parsed command can.
bool DescParserW::ChargeExpansion(const DataElement* value, int depth) {
  long long count;
  int valueDepth;
  Measure(value, &count, &valueDepth);
  // At depth 30 a value of depth 2 just fits the limit of 32, while one of depth 3 is refused.
  // Callers run this check before duplicating, so a refused value is never allocated.
  if (depth + valueDepth > kMaxListDepth) return Error(L"List Nesting Too Deep");
  mExpandedElements += count;
  if (mExpandedElements > kMaxExpandedElements) return Error(L"Define Expansion Too Large");
  return true;
}

bool DescParserW::Dereference(const ListDataElement* source, ListDataElement* destination) {
  return DereferenceAt(source, destination, 0);
}

bool DescParserW::DereferenceAt(const ListDataElement* source, ListDataElement* destination, int depth) {
  // Clearing the destination would delete the source before it was read. This failure sets no
  // error text.
  if (source == destination) return false;
  destination->Clear();
  for (const DataElement* e : source->mElementVector) {
    if (e->mIsList) {
      if (depth + 1 > kMaxListDepth) return Error(L"List Nesting Too Deep");
      auto* child = new ListDataElement();
      // Attached before it is filled, so the destination owns it even if the recursion fails.
      // After a failure the destination holds a partial result.
      destination->mElementVector.push_back(child);
      if (!DereferenceAt(static_cast<const ListDataElement*>(e), child, depth + 1)) return false;
      continue;
    }
    const std::wstring& text = static_cast<const SingleDataElementW*>(e)->mString;
    if (text.empty()) continue;
    // Each token costs one, and a define costs its own elements on top: a name standing for (1, 2)
    // uses 1 + 3 = 4 of the budget.
    if (++mExpandedElements > kMaxExpandedElements) return Error(L"Define Expansion Too Large");
    if (text[0] == L'\'' || text[0] == L'"') {
      destination->mElementVector.push_back(new SingleDataElementW(Unquote(text)));
    } else if (IsImmediate(text)) {
      destination->mElementVector.push_back(new SingleDataElementW(text));
    } else {
      const DataElement* define = GetDefine(text);
      if (define == nullptr) return Error(L"Unable to Dereference \"" + text + L"\"");
      if (!ChargeExpansion(define, depth)) return false;
      // The define's value is copied as stored; names inside it are not resolved again.
      destination->mElementVector.push_back(define->Duplicate());
    }
  }
  return true;
}

bool DescParserW::DataToString(const DataElement* value, std::wstring* out) {
  out->clear();
  if (value->mIsList) return false;
  const std::wstring& text = static_cast<const SingleDataElementW*>(value)->mString;
  // The lookup includes any quote characters, so a quoted text does not match a define stored
  // without them. A name with no define is not an error here: its own text is the result.
  const DataElement* define = GetDefine(text);
  if (define != nullptr) {
    if (define->mIsList) return false;
    *out = Unquote(static_cast<const SingleDataElementW*>(define)->mString);
  } else {
    *out = Unquote(text);
  }
  return true;
}

bool DescParserW::DataToStringVector(const DataElement* value, std::vector<std::wstring>* out) {
  out->clear();
  // Declared outside the branch because list may point to it until the loop below ends.
  ListDataElement resolved;
  const ListDataElement* list;
  if (value->mIsList) {
    if (!Dereference(static_cast<const ListDataElement*>(value), &resolved)) return false;
    list = &resolved;
  } else {
    const std::wstring& text = static_cast<const SingleDataElementW*>(value)->mString;
    const DataElement* define = GetDefine(text);
    if (define == nullptr) return Error(L"Unable to Dereference \"" + text + L"\"");
    if (!define->mIsList) return false;
    // A named list is used as stored, without the dereferencing that a literal list gets above.
    list = static_cast<const ListDataElement*>(define);
  }
  for (const DataElement* e : list->mElementVector) {
    if (e->mIsList) {
      // A nested list fails the whole conversion and leaves no partial output.
      out->clear();
      return false;
    }
    out->push_back(static_cast<const SingleDataElementW*>(e)->mString);
  }
  return true;
}

bool DescParserW::DataToIntVector(const DataElement* value, std::vector<int>* out) {
  out->clear();
  std::vector<std::wstring> texts;
  if (!DataToStringVector(value, &texts)) return false;
  for (const std::wstring& text : texts) {
    int v;
    // When a text does not convert, the numbers before it remain in out, so callers must go by the
    // return value.
    if (!StringToInt(text, &v)) return false;
    out->push_back(v);
  }
  return true;
}

bool DescParserW::DataToDoubleVector(const DataElement* value, std::vector<double>* out) {
  out->clear();
  std::vector<std::wstring> texts;
  if (!DataToStringVector(value, &texts)) return false;
  for (const std::wstring& text : texts) {
    double v;
    if (!StringToDouble(text, &v)) return false;
    out->push_back(v);
  }
  return true;
}

bool DescParserW::DataToList(const DataElement* value, ListDataElement* out) {
  if (value->mIsList) return Dereference(static_cast<const ListDataElement*>(value), out);
  const DataElement* define = GetDefine(static_cast<const SingleDataElementW*>(value)->mString);
  if (define == nullptr || !define->mIsList) return false;
  // The define already is the requested result, so nothing is copied or charged.
  if (define == out) return true;
  if (!ChargeExpansion(define, 0)) return false;
  *out = *static_cast<const ListDataElement*>(define);
  return true;
}

DataElement* DescParserW::CopyElement(const DataElement* value) {
  if (!ChargeExpansion(value, 0)) return nullptr;
  return value->Duplicate();
}

// Lists are written recursively with ", " between elements, as in (a, (b, c)). Tokens keep their
// quotes but not the backslashes that ParseList removed.
std::wstring DescParserW::DataElementToString(const DataElement* value) {
  if (!value->mIsList) return static_cast<const SingleDataElementW*>(value)->mString;
  std::wstring out = L"(";
  const auto& elements = static_cast<const ListDataElement*>(value)->mElementVector;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += L", ";
    out += DataElementToString(elements[i]);
  }
  return out + L")";
}

}  // namespace Vireo
