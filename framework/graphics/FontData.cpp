#include "framework/graphics/FontData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/base/FormatString.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Image.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace Vireo {

namespace {

// Text in the system code page, cut to what fits a 256-byte buffer.
std::string Narrow256(const std::wstring& text) {
  char buffer[256];
  // The conversion refuses a buffer too small for all of the text, so only
  // what fits (one byte a character in the system code page) is handed to it.
  const std::size_t fits = std::min(text.size(), sizeof buffer - 1);
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(fits), buffer,
                                    static_cast<int>(sizeof buffer) - 1, nullptr, nullptr);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Width files are small; anything larger than this is not one.
constexpr long kMaxWidthFileSize = 1 << 20;

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes, long limit) {
  // Regular files only: a FIFO would block the open.
  return win32::ReadRegularFile(win32::NativePath(path), static_cast<std::size_t>(limit), *bytes) ==
         win32::FileOpenResult::Ok;
}

// The width file's reader: white-space separated whole numbers and characters.
class WidthReader {
 public:
  WidthReader(const unsigned char* data, std::size_t size) : mData(data), mSize(size) {}

  bool ReadChar(unsigned char* c) {
    SkipBlanks();
    if (mPos >= mSize) return false;
    *c = mData[mPos++];
    return true;
  }

  bool ReadInt(long long* value) {
    SkipBlanks();
    std::size_t p = mPos;
    bool negative = false;
    if (p < mSize && (mData[p] == '-' || mData[p] == '+')) negative = mData[p++] == '-';
    if (p >= mSize || mData[p] < '0' || mData[p] > '9') return false;
    long long v = 0;
    for (; p < mSize && mData[p] >= '0' && mData[p] <= '9'; ++p) {
      v = v * 10 + (mData[p] - '0');
      if (v > 0x7FFFFFFF) return false;
    }
    mPos = p;
    *value = negative ? -v : v;
    return true;
  }

 private:
  void SkipBlanks() {
    while (mPos < mSize) {
      const unsigned char c = mData[mPos];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') break;
      ++mPos;
    }
  }

  const unsigned char* mData;
  std::size_t mSize;
  std::size_t mPos = 0;
};

}  // namespace

FontData::FontData() {
  for (int i = 0; i < 256; ++i) mCharMap[i] = static_cast<unsigned char>(i);
}

FontData::~FontData() = default;

void FontData::Release() {
  if (--mRefCount <= 0) delete this;
}

void FontData::BeginLoad(FontHost* app, const std::string& path) {
  mApp = app;
  mCurrentLineStr.clear();
  mFontErrorHeader = "Font Descriptor Error in " + path + "\r\n";
  mSourceFile = path;
}

bool FontData::Load(FontHost* app, const std::string& path) {
  if (mInitialized) return false;
  BeginLoad(app, path);
  mInitialized = LoadDescriptor(path);
  return true;
}

bool FontData::LoadFromBytes(FontHost* app, const std::string& path, const unsigned char* data, std::size_t size) {
  if (mInitialized) return false;
  BeginLoad(app, path);
  mInitialized = ParseDescriptorBytes(data, size);
  return true;
}

bool FontData::Error(const std::wstring& message) {
  if (mApp == nullptr) return false;
  std::string text = mFontErrorHeader + Narrow256(message);
  if (!mCurrentLineStr.empty())
    text += " on Line " + FormatString("%d:\r\n\r\n", mCurrentLine) + Narrow256(mCurrentLineStr);
  mApp->Popup(text);
  return false;
}

bool FontData::LoadLegacy(Image* image, const std::string& widthsFile) {
  if (mInitialized || image == nullptr) return false;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(widthsFile, &bytes, kMaxWidthFileSize)) return false;
  return LoadLegacyFromBytes(image, widthsFile, bytes.data(), bytes.size());
}

bool FontData::LoadLegacyFromBytes(Image* image, const std::string& widthsFile, const unsigned char* data,
                                   std::size_t size) {
  if (mInitialized || image == nullptr) return false;
  // The scaled layers of this font are built and copied by the application.
  mApp = FontHost::GetDefault();
  mFontErrorHeader = "Font Descriptor Error in " + widthsFile + "\r\n";
  mSourceFile = widthsFile;
  if (!ParseWidths(image, data, size)) return false;
  mInitialized = true;
  return true;
}

bool FontData::ParseWidths(Image* image, const unsigned char* data, std::size_t size) {
  mFontLayerList.emplace_back(this);
  FontLayer& layer = mFontLayerList.back();
  mFontLayerMap[L""] = &layer;
  layer.mImage = image;
  layer.mDefaultHeight = image->GetHeight();
  layer.mAscent = image->GetHeight();

  WidthReader reader(data, size);
  long long spaceWidth = 0, ascent = 0;
  if (reader.ReadInt(&spaceWidth)) {
    layer.GetCharDataForWrite(L' ').mWidth = static_cast<int>(spaceWidth);
    if (reader.ReadInt(&ascent)) {
      layer.mAscent = static_cast<int>(ascent);
      long long x = 0;
      unsigned char c;
      while (reader.ReadChar(&c)) {
        long long w = 0;
        const bool read = reader.ReadInt(&w);
        // A glyph that would not lie inside the image is left out, so that no
        // draw reads past it; the characters after it keep their places.
        if (w >= 0 && x >= 0 && x + w <= image->GetWidth()) {
          CharData& d = layer.GetCharDataForWrite(static_cast<wchar_t>(c));
          d.mImageRect = Rect(static_cast<int>(x), 0, static_cast<int>(w), image->GetHeight());
          d.mWidth = static_cast<int>(w);
        }
        x += w;
        if (!read) break;
      }
    }
  }

  for (int upper = 'A'; upper <= 'Z'; ++upper) {
    const int lower = upper - 'A' + 'a';
    if (layer.GetCharData(static_cast<wchar_t>(upper)).mWidth == 0 &&
        layer.GetCharData(static_cast<wchar_t>(lower)).mWidth != 0)
      mCharMap[upper] = static_cast<unsigned char>(lower);
  }
  for (int lower = 'a'; lower <= 'z'; ++lower) {
    const int upper = lower - 'a' + 'A';
    if (layer.GetCharData(static_cast<wchar_t>(lower)).mWidth == 0 &&
        layer.GetCharData(static_cast<wchar_t>(upper)).mWidth != 0)
      mCharMap[lower] = static_cast<unsigned char>(upper);
  }
  return true;
}

}  // namespace Vireo
