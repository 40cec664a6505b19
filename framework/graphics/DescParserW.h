#pragma once
// Reader of the descriptor language: commands end at ";" outside quotes,
// "#" at the start of a line begins a comment, a command is a word followed
// by values (numbers, quoted texts, names of defines, parenthesised lists).
// The parser splits a file into commands, turns each into a list of data
// elements and hands it to HandleCommand; it knows no command itself.
//
// Bad files cannot exhaust the machine: "(" nesting is limited to
// kMaxListDepth levels, and the elements that resolving names creates during
// one load (Dereference, DataToList, CopyElement) to kMaxExpandedElements.
// A file over either limit fails with an error naming the limit; the line of
// the failing command is kept in GetErrorLine.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/DataElement.h"

namespace Vireo {

class DescParserW {
 public:
  static constexpr int kMaxListDepth = 32;
  static constexpr long long kMaxExpandedElements = 1 << 20;
  // A descriptor is a page or two of text; a larger file is not read.
  static constexpr std::size_t kMaxDescriptorBytes = std::size_t{4} << 20;

  enum { CMDSEP_SEMICOLON = 1 };

  DescParserW();
  DescParserW(const DescParserW&) = delete;
  DescParserW& operator=(const DescParserW&) = delete;

  // Stores the message as the error text; always false.
  virtual bool Error(const std::wstring& message);
  // The value defined under the name (letter case ignored), or null.
  virtual DataElement* GetDefine(const std::wstring& name);
  // False stops the file.
  virtual bool HandleCommand(ListDataElement* command) = 0;
  virtual ~DescParserW();

  // Reads the file from the plain file system and handles every command in
  // order; true when all were handled.
  bool LoadDescriptor(const std::string& fileName);
  bool ParseCommand(const std::wstring& command);
  // The tokenizer; a null position starts at 0.
  bool ParseToList(const std::wstring& text, ListDataElement* list, bool expectListEnd, int* position);

  static bool IsImmediate(const std::wstring& token);
  static std::wstring Unquote(const std::wstring& token);
  bool Dereference(const ListDataElement* source, ListDataElement* destination);
  bool DataToString(const DataElement* value, std::wstring* out);
  bool DataToStringVector(const DataElement* value, std::vector<std::wstring>* out);
  bool DataToIntVector(const DataElement* value, std::vector<int>* out);
  bool DataToDoubleVector(const DataElement* value, std::vector<double>* out);
  bool DataToList(const DataElement* value, ListDataElement* out);
  static std::wstring DataElementToString(const DataElement* value);

  // A counted deep copy for command handlers that store a define's value
  // elsewhere; null (with an error) once the expansion limit is reached.
  DataElement* CopyElement(const DataElement* value);

  const std::wstring& GetErrorText() const { return mError; }
  // The line of the command that stopped the last load, 0 when none did.
  int GetErrorLine() const { return mErrorLine; }
  int GetCurrentLine() const { return mCurrentLine; }
  const std::wstring& GetCurrentCommand() const { return mCurrentLineStr; }

 protected:
  // Handles every command of a file's bytes, the encoding taken from its
  // byte-order signature.
  bool ParseDescriptorBytes(const unsigned char* data, std::size_t size);

  int mCmdSep;
  std::wstring mError;
  int mCurrentLine;
  std::wstring mCurrentLineStr;
  // Keys upper-cased; values owned (the command handler fills the map and
  // deletes a value it replaces).
  std::map<std::wstring, DataElement*> mDefineMap;

 private:
  bool ParseList(const std::wstring& text, ListDataElement* list, bool expectListEnd, std::size_t* pos, int depth);
  bool DereferenceAt(const ListDataElement* source, ListDataElement* destination, int depth);
  bool ChargeExpansion(const DataElement* value, int depth);

  int mErrorLine = 0;
  long long mExpandedElements = 0;
};

}  // namespace Vireo
