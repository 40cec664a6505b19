#pragma once
// A small pull parser for the framework's XML files (the resource manifest).
// The caller opens a file and asks for one item at a time: a start element
// with its attributes, an end element, a run of text or a processing
// instruction. Comments are skipped; an empty element arrives as a start
// item followed by an end item. Files are read through the archive layer.

#include <map>
#include <string>
#include <vector>

#include "framework/resources/PakInterface.h"

namespace Vireo {

enum XMLItemType {
  XMLITEM_NONE = 0,
  XMLITEM_START = 1,
  XMLITEM_END = 2,
  XMLITEM_TEXT = 3,
  XMLITEM_INSTRUCTION = 4,
  XMLITEM_COMMENT = 5,
};

using XMLAttributeMap = std::map<std::wstring, std::wstring>;

struct XMLItem {
  XMLItemType type = XMLITEM_NONE;
  int depth = 0;             // elements open around the item
  std::wstring value;        // element name, text, or instruction target
  std::wstring instruction;  // the rest of a processing instruction
  XMLAttributeMap attributes;
  std::vector<std::wstring> attributeOrder;  // names in the order added
};

// Deeper nesting is refused ("Elements Nested Too Deeply" at its line): no
// file of the framework comes near it, and each level costs memory.
inline constexpr int kXMLMaxDepth = 256;

class XMLParser {
 public:
  XMLParser();
  virtual ~XMLParser();
  XMLParser(const XMLParser&) = delete;
  XMLParser& operator=(const XMLParser&) = delete;

  bool OpenFile(const std::string& fileName);
  bool NextItem(XMLItem* item);

  bool HasFailed() const { return mHasFailed; }
  std::wstring GetErrorText() const { return mErrorText; }
  int GetCurrentLineNum() const { return mLineNum; }
  std::string GetFileName() const { return mFileName; }

 private:
  enum Decoder { DECODE_BYTES, DECODE_UTF8, DECODE_UTF16 };
  static constexpr int kEnd = -1;
  static constexpr int kIllegal = -2;

  bool Fail(const std::wstring& text);
  bool AddAttribute(XMLItem* item, const std::wstring& name, const std::wstring& value);
  int ReadByte();
  int NextChar();
  int DecodeUTF8();
  int DecodeUTF16();

  std::string mFileName;
  std::wstring mErrorText;
  bool mHasFailed = false;
  int mLineNum = 0;
  PakFileHandle* mFile = nullptr;
  std::vector<wchar_t> mPushBack;
  std::vector<std::wstring> mOpen;  // the open elements, outermost first
  Decoder mDecoder = DECODE_BYTES;
  bool mFirstChar = false;
  bool mByteSwap = false;

  // Bytes read ahead from the file.
  unsigned char mBuffer[4096];
  std::size_t mBufferPos = 0;
  std::size_t mBufferLen = 0;
};

}  // namespace Vireo
