/*
 * Turns a file read through the archive layer into a sequence of items, one for each successful
 * NextItem call. Characters travel from the byte buffer that ReadByte refills, through the decoder
 * OpenFile picked from the byte-order mark, to NextChar, which hands out pushed-back characters
 * first. NextItem runs a state machine over them, keyed on item->type, and keeps the open element
 * names in mOpen to match end elements against. A false result from NextItem means the end of the
 * file or an error, and HasFailed tells the two apart.
 */
#include "framework/resources/XMLParser.h"

#include <cwctype>

#include "framework/base/StringHelpers.h"

namespace Vireo {

namespace {

bool IsBlank(int c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

bool EndsWith(const std::wstring& s, wchar_t c) { return !s.empty() && s.back() == c; }

}  // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() {
  // The handle stays open after the last item and belongs to this object, so it is closed here.
  if (mFile) PakFClose(mFile);
}

// Returns false so that a caller can record the error and leave in one statement.
bool XMLParser::Fail(const std::wstring& text) {
  mHasFailed = true;
  mErrorText = text;
  return false;
}

// A repeated name replaces the earlier value and gives false. The name "/" enters the map but is
// kept out of attributeOrder.
bool XMLParser::AddAttribute(XMLItem* item, const std::wstring& name, const std::wstring& value) {
  auto [it, isNew] = item->attributes.insert_or_assign(name, value);
  (void)it;
  if (name != L"/") item->attributeOrder.push_back(name);
  return isNew;
}

bool XMLParser::OpenFile(const std::string& fileName) {
  mFile = PakFOpen(fileName.c_str(), "r");
  if (!mFile) {
    mLineNum = 0;
    Fail(L"Unable to open file " + StringToWString(fileName));
    return false;
  }
  // Read ahead and look for a byte-order mark; the bytes stay in the buffer.
  mBufferLen = PakFRead(mBuffer, 1, sizeof mBuffer, mFile);
  mBufferPos = 0;
  // Without a mark each byte becomes one character, unchanged.
  mDecoder = DECODE_BYTES;
  // Both byte orders choose the same decoder; DecodeUTF16 settles the order when it reads the mark
  // itself.
  if (mBufferLen >= 2 && ((mBuffer[0] == 0xFF && mBuffer[1] == 0xFE) || (mBuffer[0] == 0xFE && mBuffer[1] == 0xFF)))
    mDecoder = DECODE_UTF16;
  if (mDecoder == DECODE_BYTES && mBufferLen >= 3 && mBuffer[0] == 0xEF && mBuffer[1] == 0xBB && mBuffer[2] == 0xBF)
    mDecoder = DECODE_UTF8;
  mFileName = fileName;
  mOpen.clear();
  mLineNum = 1;
  mHasFailed = false;
  mErrorText.clear();
  mFirstChar = true;
  mByteSwap = false;
  return true;
}

// Gives 0 to 255, or kEnd once a read brings no bytes. The unsigned buffer keeps a 0xFF byte at
// 255, apart from the negative codes.
int XMLParser::ReadByte() {
  if (mBufferPos == mBufferLen) {
    if (!mFile) return kEnd;
    mBufferLen = PakFRead(mBuffer, 1, sizeof mBuffer, mFile);
    mBufferPos = 0;
    if (mBufferLen == 0) return kEnd;
  }
  return mBuffer[mBufferPos++];
}

// The lead byte gives the length and the top bits, and each further byte adds six bits: E2 82 AC
// starts at 0x2, becomes 0x82 and then 0x20AC.
int XMLParser::DecodeUTF8() {
  for (;;) {
    int b = ReadByte();
    if (b < 0x80) return b;  // also kEnd
    int len;
    unsigned cp;
    if (b >= 0xC0 && b <= 0xDF)
      len = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
      len = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF7)
      len = 4, cp = b & 0x07;
    else if (b >= 0xF8 && b <= 0xFB)
      len = 5, cp = b & 0x03;
    else
      return kIllegal;
    for (int i = 1; i < len; ++i) {
      int n = ReadByte();
      // The end of the file arrives here as -1 and fails the same test, so a character cut short
      // is an error and not a normal end.
      if (n < 0x80 || n > 0xBF) return kIllegal;
      // The second byte reveals an overlong form, which spells a value that a shorter sequence
      // could hold: E0 80 80 would be another spelling of 0.
      if (i == 1) {
        if ((len == 2 && b <= 0xC1) || (len == 3 && b == 0xE0 && n < 0xA0) || (len == 4 && b == 0xF0 && n < 0x90) ||
            (len == 5 && b == 0xF8 && n < 0x88))
          return kIllegal;
      }
      cp = cp << 6 | (n & 0x3F);
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return kIllegal;
    if (cp == 0xFEFF && mFirstChar) {
      mFirstChar = false;
      continue;
    }
    return static_cast<int>(cp & 0xFFFF);
  }
}

int XMLParser::DecodeUTF16() {
  auto unit = [this]() -> int {
    int lo = ReadByte();
    if (lo < 0) return kEnd;
    int hi = ReadByte();
    if (hi < 0) return kEnd;
    // The bytes FF FE give 0xFEFF and need no swap. FE FF gives 0xFFFE, which sets mByteSwap
    // below, so from the next unit on the first byte is the high one.
    return mByteSwap ? (lo << 8 | hi) : (hi << 8 | lo);
  };
  for (;;) {
    int u = unit();
    if (u < 0) return u;
    if (mFirstChar) {
      mFirstChar = false;
      if (u == 0xFFFE) {
        mByteSwap = true;
        continue;
      }
      if (u == 0xFEFF) continue;
    }
    // A low surrogate is consumed together with its high one below; met here, it stands alone.
    if (u >= 0xDC00 && u <= 0xDFFF) return kIllegal;
    if (u >= 0xD800 && u <= 0xDBFF) {
      int low = unit();
      if (low < 0xDC00 || low > 0xDFFF) return kIllegal;
      unsigned cp = 0x10000 + ((static_cast<unsigned>(u) - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
      return static_cast<int>(cp & 0xFFFF);
    }
    return u;
  }
}

int XMLParser::NextChar() {
  // Pushed-back characters come out last in, first out, and bypass the decoder because they are
  // already decoded.
  if (!mPushBack.empty()) {
    int c = mPushBack.back();
    mPushBack.pop_back();
    return c;
  }
  if (!mFile) return kEnd;
  switch (mDecoder) {
    case DECODE_UTF8: return DecodeUTF8();
    case DECODE_UTF16: return DecodeUTF16();
    default: return ReadByte();
  }
}

// The inner loop gathers one item and breaks when it is complete. The outer loop goes round again
// only to drop a comment.
bool XMLParser::NextItem(XMLItem* item) {
  for (;;) {
    item->type = XMLITEM_NONE;
    // Taken before mOpen changes: in <a>x</a> at the top level the start has depth 0, while the
    // text and the end have depth 1.
    item->depth = static_cast<int>(mOpen.size());
    item->value.clear();
    item->attributes.clear();
    item->attributeOrder.clear();
    item->instruction.clear();

    std::wstring key, value, completedKey;
    bool pendingSpace = false, inQuote = false, quoted = false, inAttributes = false, sawEquals = false;

    auto completeAttribute = [&]() {
      AddAttribute(item, DecodeXMLEntities(key), DecodeXMLEntities(value));
      key.clear();
      value.clear();
    };

    for (;;) {
      int c = NextChar();
      if (c == kIllegal) return Fail(L"Illegal Character");
      if (c == kEnd) {
        // Blanks alone leave the type at NONE, so white space after the last item still counts as
        // a normal end.
        if (item->type == XMLITEM_NONE) return false;
        return Fail(L"Unexpected End of File");
      }
      wchar_t ch = static_cast<wchar_t>(c);
      if (c == '\n') ++mLineNum;

      if (item->type == XMLITEM_COMMENT) {
        std::wstring& text = item->instruction;
        text += ch;
        if (c == '>' && text.size() >= 3 && text[text.size() - 2] == L'-' && text[text.size() - 3] == L'-') {
          text.resize(text.size() - 3);
          break;
        }
        continue;
      }
      if (item->type == XMLITEM_INSTRUCTION) {
        // The first white space goes to instruction and, by making it non-empty, sends the rest
        // there too. <?xml version="1.0"?> gives the value "xml" and an instruction that keeps its
        // leading blank.
        std::wstring& target =
            (item->instruction.empty() && !std::iswspace(static_cast<wint_t>(c))) ? item->value : item->instruction;
        target += ch;
        if (c == '>' && target.size() >= 2 && target[target.size() - 2] == L'?') {
          target.resize(target.size() - 2);
          break;
        }
        continue;
      }

      bool add = false;   // the character goes through the adding step
      bool store = true;  // ... and is stored (a quote in an element is not)
      if (c == '"') {
        inQuote = !inQuote;
        if (!inQuote) quoted = true;
        add = true;
        // Text keeps its quotes, and blanks or a '<' between them are taken literally. In an
        // element they only delimit.
        store = item->type == XMLITEM_TEXT || item->type == XMLITEM_NONE;
        if (!store && item->type != XMLITEM_START) continue;
      } else if (inQuote) {
        add = true;
      } else if (c == '<') {
        if (item->type == XMLITEM_TEXT) {
          // This '<' ends the text but belongs to the next item, so the next call has to see it
          // again.
          mPushBack.push_back(ch);
          break;
        }
        if (item->type != XMLITEM_NONE) return Fail(L"Unexpected '<'");
        item->type = XMLITEM_START;
        continue;
      } else if (c == '>') {
        if (item->type == XMLITEM_START) {
          bool empty = false;
          // A lone "/" comes from <a b="1" />, where the blank parted it from the value. In <a
          // b="1"/> it is the value's last character and in <a/> the name's, so there it is
          // trimmed off.
          if (key == L"/") {
            empty = true;
          } else {
            if (!key.empty()) {
              completedKey = DecodeXMLEntities(key);
              completeAttribute();
            }
            if (!completedKey.empty()) {
              std::wstring& v = item->attributes[completedKey];
              if (EndsWith(v, L'/')) {
                v.pop_back();
                empty = true;
              }
            } else if (EndsWith(item->value, L'/')) {
              item->value.pop_back();
              empty = true;
            }
          }
          if (empty) {
            // Read "</name>" next, in this order.
            mPushBack.push_back(L'>');
            // NextChar pops from the back, hence the reversed name. The end element made this way
            // is then matched and popped from mOpen like a written one.
            mPushBack.insert(mPushBack.end(), item->value.rbegin(), item->value.rend());
            mPushBack.push_back(L'/');
            mPushBack.push_back(L'<');
            key.clear();
          }
          if (mOpen.size() >= static_cast<std::size_t>(kXMLMaxDepth)) return Fail(L"Elements Nested Too Deeply");
          mOpen.push_back(item->value);
          break;
        }
        if (item->type == XMLITEM_END) {
          if (mOpen.empty()) return Fail(L"Unexpected End");
          const std::wstring& last = mOpen.back();
          if (item->value != last) return Fail(L"End '" + item->value + L"' Doesn't Match Start '" + last + L"'");
          mOpen.pop_back();
          break;
        }
        return Fail(L"Unexpected '>'");
      } else if (item->type == XMLITEM_START && item->value.empty() && (c == '/' || c == '?')) {
        item->type = c == '/' ? XMLITEM_END : XMLITEM_INSTRUCTION;
        continue;
      } else if (IsBlank(c)) {
        // Blanks are only noted here: leading ones vanish, a run inside text becomes one space,
        // and a trailing run is never written.
        if (!item->value.empty()) pendingSpace = true;
        if (item->type == XMLITEM_START && item->value == L"!--") item->type = XMLITEM_COMMENT;
        continue;
      } else if (c <= 0x20) {
        return Fail(L"Illegal Character");
      } else {
        add = true;
      }
      if (!add) continue;

      // The adding step.
      if (item->type == XMLITEM_NONE) item->type = XMLITEM_TEXT;
      if (item->type == XMLITEM_START) {
        if (pendingSpace) {
          if (!inAttributes) {
            inAttributes = true;
            // A blank ends the current attribute unless '=' comes next or its value is still due.
            // So b = "1" stays one attribute, a word without '=' gets an empty value, and quoted
            // lets b="" end although value is empty.
            sawEquals = false;
          } else if ((!sawEquals && c != '=') || (sawEquals && (!value.empty() || quoted))) {
            completeAttribute();
            completedKey.clear();
            sawEquals = false;
          }
          pendingSpace = false;
        }
        if (!store) continue;
        if (!inAttributes) {
          item->value += ch;
        } else if (c == '=') {
          sawEquals = true;
          quoted = false;
        } else if (!sawEquals) {
          key += ch;
        } else {
          value += ch;
        }
      } else {
        if (pendingSpace) {
          item->value += L' ';
          pendingSpace = false;
        }
        item->value += ch;
      }
    }

    // Decoding comes last: mOpen holds the raw name, and the end element was compared in raw form
    // as well.
    item->value = DecodeXMLEntities(item->value);
    if (item->type != XMLITEM_COMMENT) return true;
  }
}

}  // namespace Vireo
