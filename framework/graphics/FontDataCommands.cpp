// The commands of the font descriptor language.

#include <cmath>
#include <cwctype>

#include "framework/base/FormatString.h"
#include "framework/base/PathHelpers.h"
#include "framework/base/StringHelpers.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/MemoryImage.h"

namespace Vireo {

namespace {

// Compares without regard to case and wants both words to end together. "Define" against "Defined"
// passes the loop, which stops at the shorter word, and then fails the last test. This is what
// keeps CreateLayer and CreateLayerFrom apart whatever their order in the table.
bool SameWord(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return i == a.size() && b[i] == L'\0';
}

// The cast is unchecked, so the caller must know that the value is not a list. The reference
// points into the element and lasts no longer than it does.
const std::wstring& Text(const DataElement* value) { return static_cast<const SingleDataElementW*>(value)->mString; }

// Names are kept in upper case because the layer and define maps are keyed that way. A list gives
// false and leaves the output untouched.
bool ReadName(const DataElement* value, std::wstring* out) {
  if (value->mIsList) return false;
  *out = WStringToUpper(Text(value));
  return true;
}

// The list test has to come first, since Text may not be called on a list.
bool ReadNumber(const DataElement* value, int* out) { return !value->mIsList && StringToInt(Text(value), out); }

// A colour component given as a fraction of full; values beyond the int
// range are kept at its ends.
int ScaleComponent(double v) {
  // Truncation goes toward zero: 0.5 gives 127.5 and then 127, and -0.5 gives -127. Nothing is
  // limited to 0..255 here, so 2.0 gives 510.
  const double scaled = std::trunc(v * 255.0);
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here
  // instead of reaching the cast, where it would be undefined behaviour.
  if (!(scaled > -2147483648.0)) return -2147483647 - 1;
  if (scaled > 2147483647.0) return 2147483647;
  return static_cast<int>(scaled);
}

// Paths in a descriptor stay inside the descriptor's folder.
bool IsSafeRelativePath(const std::string& path) {
  if (path.empty()) return true;  // names the folder itself: no image loads from it
  // Refuses a leading slash of either kind and a drive prefix such as "C:", with or without a
  // slash after it.
  if (path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':')) return false;
  std::size_t start = 0;
  // Walks the components between slashes of either kind. "a/../b" is refused at its second
  // component, while "a..b" passes because only a component that is exactly ".." counts. The bound
  // includes the size so that a path ending in a slash gets a last, empty component.
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::size_t stop = end == std::string::npos ? path.size() : end;
    if (path.compare(start, stop - start, "..") == 0 && stop - start == 2) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// What storing into character c (or kerning c against next) allocates.
std::size_t PageBytes(const FontLayer& layer, wchar_t c) {
  // The high byte of the 16-bit code picks the page, so 0x0416 lies in page 4. Only the first
  // character stored in a page costs anything, and it then pays for the whole page.
  return layer.mCharData[(static_cast<unsigned>(c) & 0xFFFF) >> 8] ? 0 : sizeof(FontLayer::CharPage);
}

// Has to mirror what GetCharDataForWrite and SetKerning allocate. The first pair of a character
// costs a table and one page; a later pair costs a page only when its second character has a new
// high byte.
std::size_t KerningBytes(const FontLayer& layer, wchar_t c, wchar_t next) {
  std::size_t bytes = PageBytes(layer, c);
  // For a character without a page this reads the shared empty entry, which has no table, so the
  // full cost is returned.
  const auto& table = layer.GetCharData(c).mKerningOffsets;
  if (!table) return bytes + sizeof(CharData::KerningTable) + sizeof(CharData::KerningPage);
  return bytes + ((*table)[(static_cast<unsigned>(next) & 0xFFFF) >> 8] ? 0 : sizeof(CharData::KerningPage));
}

// Adds up what the copy constructor of FontLayer will allocate for its pages, kerning tables and
// kerning pages. A change to what that constructor copies has to be matched here.
std::size_t LayerBytes(const FontLayer& layer) {
  std::size_t bytes = 0;
  for (const auto& page : layer.mCharData) {
    if (!page) continue;
    bytes += sizeof(FontLayer::CharPage);
    for (const CharData& d : *page) {
      if (!d.mKerningOffsets) continue;
      bytes += sizeof(CharData::KerningTable);
      for (const auto& k : *d.mKerningOffsets) bytes += k ? sizeof(CharData::KerningPage) : 0;
    }
  }
  return bytes;
}

}  // namespace

bool FontData::Reserve(std::size_t bytes) {
  // Subtracting from the limit, instead of adding to the total, cannot overflow: mDataBytes grows
  // only after this test and so stays within the limit. A refused request leaves the total as it
  // was.
  if (bytes > kMaxDataBytes - mDataBytes) return Error(L"Font Too Large");
  mDataBytes += bytes;
  return true;
}

// Each row gives the word, the exact element count and the handler. The count is what lets a
// handler index its arguments unchecked: LayerSetOffset has 3, so elements 1 and 2 exist. The
// member pointer is read by CmdLayerSetNumber alone, so a row with that handler must supply one
// and the others leave it null.
const FontData::Command FontData::kCommands[] = {
    {L"Define", 3, &FontData::CmdDefine, nullptr},
    {L"CreateHorzSpanRectList", 4, &FontData::CmdCreateHorzSpanRectList, nullptr},
    {L"SetDefaultPointSize", 2, &FontData::CmdSetDefaultPointSize, nullptr},
    {L"SetCharMap", 3, &FontData::CmdSetCharMap, nullptr},
    {L"CreateLayer", 2, &FontData::CmdCreateLayer, nullptr},
    {L"CreateLayerFrom", 3, &FontData::CmdCreateLayerFrom, nullptr},
    {L"LayerRequireTags", 3, &FontData::CmdLayerRequireTags, nullptr},
    {L"LayerExcludeTags", 3, &FontData::CmdLayerExcludeTags, nullptr},
    {L"LayerPointRange", 4, &FontData::CmdLayerPointRange, nullptr},
    {L"LayerSetPointSize", 3, &FontData::CmdLayerSetNumber, &FontLayer::mPointSize},
    {L"LayerSetImage", 3, &FontData::CmdLayerSetImage, nullptr},
    {L"LayerSetDrawMode", 3, &FontData::CmdLayerSetDrawMode, nullptr},
    {L"LayerSetColorMult", 3, &FontData::CmdLayerSetColorMult, nullptr},
    {L"LayerSetColorAdd", 3, &FontData::CmdLayerSetColorAdd, nullptr},
    {L"LayerSetAscent", 3, &FontData::CmdLayerSetNumber, &FontLayer::mAscent},
    {L"LayerSetAscentPadding", 3, &FontData::CmdLayerSetNumber, &FontLayer::mAscentPadding},
    {L"LayerSetLineSpacingOffset", 3, &FontData::CmdLayerSetNumber, &FontLayer::mLineSpacingOffset},
    {L"LayerSetOffset", 3, &FontData::CmdLayerSetOffset, nullptr},
    {L"LayerSetCharWidths", 4, &FontData::CmdLayerSetCharWidths, nullptr},
    {L"LayerSetSpacing", 3, &FontData::CmdLayerSetNumber, &FontLayer::mSpacing},
    {L"LayerSetImageMap", 4, &FontData::CmdLayerSetImageMap, nullptr},
    {L"LayerSetCharOffsets", 4, &FontData::CmdLayerSetCharOffsets, nullptr},
    {L"LayerSetKerningPairs", 4, &FontData::CmdLayerSetKerningPairs, nullptr},
    {L"LayerSetBaseOrder", 3, &FontData::CmdLayerSetNumber, &FontLayer::mBaseOrder},
    {L"LayerSetCharOrders", 4, &FontData::CmdLayerSetCharOrders, nullptr},
};

bool FontData::HandleCommand(ListDataElement* line) {
  // Needs a line with at least one element, the first being a plain word and not a list.
  const std::wstring& word = Text(line->mElementVector[0]);
  for (const Command& command : kCommands) {
    if (!SameWord(word, command.name)) continue;
    CommandState state;
    // Checked before the handler runs, since the handlers rely on their arguments being there.
    if (static_cast<int>(line->mElementVector.size()) != command.count) {
      state.Record(kCountError);
      return ReportRecorded(state);
    }
    // A handler returns false for a failure it has reported itself.
    if (!(this->*command.handler)(line, state, command)) return false;
    // A handler that returns true may still have recorded errors; they become one message here,
    // after the valid entries have been stored.
    return ReportRecorded(state);
  }
  return Error(L"Unknown Command");
}

// The order of the tests is the order of precedence, so several recorded errors still give a
// single message.
bool FontData::ReportRecorded(const CommandState& state) {
  if (state.recorded & kCountError) return Error(L"Invalid Number of Parameters");
  if (state.recorded & kTypeError) return Error(L"Invalid Paramater Type");
  if (state.recorded & kSizeError) return Error(L"List Size Mismatch");
  return true;
}

// A list gives false silently, leaving the caller to record a type error, whereas an unknown name
// is reported at once. The output is written only on success.
bool FontData::GetLayer(DataElement* value, FontLayer** out) {
  if (value->mIsList) return false;
  const auto it = mFontLayerMap.find(WStringToUpper(Text(value)));
  if (it == mFontLayerMap.end()) return Error(L"Undefined Layer");
  *out = it->second;
  return true;
}

bool FontData::CmdDefine(ListDataElement* line, CommandState& state, const Command&) {
  const DataElement* nameValue = line->mElementVector[1];
  const DataElement* value = line->mElementVector[2];
  // A name that reads as an immediate value is refused. The list test comes first because Text
  // needs a plain word.
  if (nameValue->mIsList || IsImmediate(Text(nameValue))) {
    state.Record(kTypeError);
    return true;
  }
  const std::wstring name = WStringToUpper(Text(nameValue));
  // The new value is built before the old one goes, since it may be a copy of it.
  DataElement* stored = nullptr;
  if (!value->mIsList) {
    // A word naming a define stores a copy of that define's value, and another word is stored as
    // itself. The copy matters because each entry of mDefineMap is deleted on its own; two names
    // sharing one element would delete it twice.
    const DataElement* define = GetDefine(Text(value));
    stored = define ? CopyElement(define) : new SingleDataElementW(Text(value));
    if (stored == nullptr) return false;
  } else {
    auto* list = new ListDataElement();
    // The list is filled from the value with its references resolved. Until it enters the map it
    // is owned here, so a failure has to delete it.
    if (!Dereference(static_cast<const ListDataElement*>(value), list)) {
      delete list;
      return false;
    }
    stored = list;
  }
  auto it = mDefineMap.find(name);
  if (it != mDefineMap.end()) {
    delete it->second;
    it->second = stored;
  } else {
    mDefineMap[name] = stored;
  }
  return true;
}

// Cuts a row of glyph cells into rectangles and stores them as a define, replacing one of the same
// name. The rectangle (0, 0, 100, 20) with widths 5, 7, 6 gives (0, 0, 5, 20), (5, 0, 7, 20) and
// (12, 0, 6, 20). The third number of the rectangle must be present but is not used.
bool FontData::CmdCreateHorzSpanRectList(ListDataElement* line, CommandState& state, const Command&) {
  std::wstring name;
  std::vector<int> rect, widths;
  // The arguments are all read even after one fails. The flags collect in state, and returning
  // true below hands the report to HandleCommand.
  if (!ReadName(line->mElementVector[1], &name)) state.Record(kTypeError);
  if (!DataToIntVector(line->mElementVector[2], &rect) || rect.size() != 4) state.Record(kTypeError);
  if (!DataToIntVector(line->mElementVector[3], &widths)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  auto* list = new ListDataElement();
  long long x = rect[0];
  for (int w : widths) {
    // x is kept in a wider type so that the sum cannot overflow, and is tested before it is
    // narrowed to int. The position after the last width is never used, so it may lie beyond the
    // range.
    if (x > 0x7FFFFFFF || x < -0x7FFFFFFFLL - 1) {
      delete list;
      state.Record(kTypeError);
      return true;
    }
    auto* entry = new ListDataElement();
    for (long long v : {x, static_cast<long long>(rect[1]), static_cast<long long>(w), static_cast<long long>(rect[3])})
      entry->mElementVector.push_back(new SingleDataElementW(StringToWString(FormatString("%d", static_cast<int>(v)))));
    list->mElementVector.push_back(entry);
    x += w;
  }
  auto it = mDefineMap.find(name);
  // The rectangle and widths were already read into vectors, so the old value can go even if they
  // came from it.
  if (it != mDefineMap.end()) delete it->second;
  mDefineMap[name] = list;
  return true;
}

bool FontData::CmdSetDefaultPointSize(ListDataElement* line, CommandState& state, const Command&) {
  int size;
  if (!ReadNumber(line->mElementVector[1], &size)) {
    state.Record(kTypeError);
    return true;
  }
  // Any int is accepted, negative ones included; size is read only after a successful parse, which
  // is why it needs no initial value.
  mDefaultPointSize = size;
  return true;
}

bool FontData::CmdSetCharMap(ListDataElement* line, CommandState& state, const Command&) {
  std::vector<std::wstring> from, to;
  if (!DataToStringVector(line->mElementVector[1], &from)) state.Record(kTypeError);
  if (!DataToStringVector(line->mElementVector[2], &to)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  // The lists are matched by index, so unequal lengths are refused before anything is mapped.
  if (from.size() != to.size()) {
    state.Record(kSizeError);
    return true;
  }
  for (std::size_t i = 0; i < from.size(); ++i) {
    // An entry that is empty or longer than one character is skipped, while the others still take
    // effect; the error is reported at the end.
    if (from[i].size() != 1 || to[i].size() != 1) {
      state.Record(kTypeError);
      continue;
    }
    // The mask keeps the index inside the 256 entries: code 0x0141 changes entry 0x41.
    mCharMap[from[i][0] & 0xFF] = static_cast<unsigned char>(to[i][0] & 0xFF);
  }
  return true;
}

bool FontData::AddLayer(const std::wstring& name, const FontLayer* from) {
  // The space is reserved before the copy is made, so a refused copy leaves no layer behind. An
  // empty layer holds no pages and costs nothing here.
  if (from && !Reserve(LayerBytes(*from))) return false;
  if (from)
    mFontLayerList.emplace_back(*from);
  else
    mFontLayerList.emplace_back(this);
  if (mFontLayerMap.count(name) != 0) {
    Error(L"Layer Already Exists");
    return true;
  }
  // Pointers to layers stay valid because a std::list does not move its elements as it grows. A
  // vector would break this map and the source pointer of CreateLayerFrom.
  mFontLayerMap[name] = &mFontLayerList.back();
  return true;
}

bool FontData::CmdCreateLayer(ListDataElement* line, CommandState& state, const Command&) {
  std::wstring name;
  if (!ReadName(line->mElementVector[1], &name)) {
    state.Record(kTypeError);
    return true;
  }
  return AddLayer(name, nullptr);
}

bool FontData::CmdCreateLayerFrom(ListDataElement* line, CommandState& state, const Command&) {
  std::wstring name;
  FontLayer* from = nullptr;
  if (!ReadName(line->mElementVector[1], &name)) state.Record(kTypeError);
  if (!GetLayer(line->mElementVector[2], &from)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  return AddLayer(name, from);
}

bool FontData::LayerTags(ListDataElement* line, CommandState& state, bool required) {
  FontLayer* layer = nullptr;
  std::vector<std::wstring> tags;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToStringVector(line->mElementVector[2], &tags)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  // Tags are appended, so repeated commands add up, and a layer made from another starts with that
  // layer's tags.
  auto& list = required ? layer->mRequiredTags : layer->mExcludedTags;
  for (const std::wstring& tag : tags) list.push_back(WStringToUpper(tag));
  return true;
}

bool FontData::CmdLayerRequireTags(ListDataElement* line, CommandState& state, const Command&) {
  return LayerTags(line, state, true);
}

bool FontData::CmdLayerExcludeTags(ListDataElement* line, CommandState& state, const Command&) {
  return LayerTags(line, state, false);
}

bool FontData::CmdLayerPointRange(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  int low = 0, high = 0;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!ReadNumber(line->mElementVector[2], &low)) state.Record(kTypeError);
  if (!ReadNumber(line->mElementVector[3], &high)) state.Record(kTypeError);
  // Both limits are read before either is stored, so a bad number leaves the old range whole.
  if (state.recorded != kNone) return true;
  layer->mMinPointSize = low;
  layer->mMaxPointSize = high;
  return true;
}

bool FontData::CmdLayerSetNumber(ListDataElement* line, CommandState& state, const Command& command) {
  FontLayer* layer = nullptr;
  int value = 0;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!ReadNumber(line->mElementVector[2], &value)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  // The table row selects the field: LayerSetAscent arrives with &FontLayer::mAscent and
  // LayerSetSpacing with &FontLayer::mSpacing. A new plain number command therefore needs only a
  // row.
  layer->*command.field = value;
  return true;
}

bool FontData::CmdLayerSetImage(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  std::wstring file;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToString(line->mElementVector[2], &file)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  // Narrowed before the check, so the text that is checked is the same text that is resolved.
  const std::string narrow = WStringToString(file);
  if (!IsSafeRelativePath(narrow)) return Error(L"Image Path Not Allowed");
  const std::string path = ResolvePath(narrow, GetFileDir(mSourceFile, false));
  // Layers naming the same file share one image. The map owns it and the layer holds a bare
  // pointer, so entries must not be dropped while layers use them.
  auto it = mImageMap.find(path);
  if (it != mImageMap.end()) {
    layer->mImage = it->second.get();
    return true;
  }
  MemoryImage* image = mApp ? mApp->GetImage(path, true) : nullptr;
  if (image == nullptr) return Error(L"Failed to Load Image");
  // Done once, when the image is first loaded; a layer finding it in the map gets it already
  // converted.
  image->Palettize();
  mImageMap[path].reset(image);
  layer->mImage = image;
  return true;
}

bool FontData::CmdLayerSetDrawMode(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  int mode = 0;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  // The value is tested only after it parsed; numbers other than 0 and 1 count as a type error.
  if (!ReadNumber(line->mElementVector[2], &mode) || (mode != 0 && mode != 1)) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  layer->mDrawMode = mode;
  return true;
}

bool FontData::LayerColor(ListDataElement* line, CommandState& state, bool add) {
  FontLayer* layer = nullptr;
  std::vector<double> c;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  // Exactly four components are needed because all four are indexed below. The list (1, 0.5, 0, 1)
  // becomes (255, 127, 0, 255).
  if (!DataToDoubleVector(line->mElementVector[2], &c) || c.size() != 4) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  (add ? layer->mColorAdd : layer->mColorMult) =
      Color(ScaleComponent(c[0]), ScaleComponent(c[1]), ScaleComponent(c[2]), ScaleComponent(c[3]));
  return true;
}

bool FontData::CmdLayerSetColorMult(ListDataElement* line, CommandState& state, const Command&) {
  return LayerColor(line, state, false);
}

bool FontData::CmdLayerSetColorAdd(ListDataElement* line, CommandState& state, const Command&) {
  return LayerColor(line, state, true);
}

bool FontData::CmdLayerSetOffset(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  std::vector<int> offset;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToIntVector(line->mElementVector[2], &offset) || offset.size() != 2) state.Record(kTypeError);
  if (state.recorded != kNone) return true;
  layer->mOffset = Point(offset[0], offset[1]);
  return true;
}

// The callers do the reading; this checks only what they recorded and that the two lists match in
// length. On false they return true, so that HandleCommand reports the recorded error.
bool FontData::ReadCharCommand(ListDataElement* line, CommandState& state, FontLayer** layer,
                               std::vector<std::wstring>* chars, std::size_t valueCount) {
  if (state.recorded != kNone) return false;
  if (chars->size() != valueCount) {
    state.Record(kSizeError);
    return false;
  }
  return *layer != nullptr;
}

// Pairs the lists by index: characters A and B with the values 10 and 12 set the field to 10 for A
// and 12 for B. The member pointer lets widths and orders share this code.
bool FontData::SetCharNumbers(ListDataElement* line, CommandState& state, int CharData::*field) {
  FontLayer* layer = nullptr;
  std::vector<std::wstring> chars;
  std::vector<int> values;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToStringVector(line->mElementVector[2], &chars)) state.Record(kTypeError);
  if (!DataToIntVector(line->mElementVector[3], &values)) state.Record(kTypeError);
  if (!ReadCharCommand(line, state, &layer, &chars, values.size())) return true;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].size() != 1) {
      state.Record(kTypeError);
      continue;
    }
    // Counted before GetCharDataForWrite creates the page. A refusal has already been reported,
    // and the characters stored so far keep their new values.
    if (!Reserve(PageBytes(*layer, chars[i][0]))) return false;
    layer->GetCharDataForWrite(chars[i][0]).*field = values[i];
  }
  return true;
}

bool FontData::CmdLayerSetCharWidths(ListDataElement* line, CommandState& state, const Command&) {
  return SetCharNumbers(line, state, &CharData::mWidth);
}

bool FontData::CmdLayerSetCharOrders(ListDataElement* line, CommandState& state, const Command&) {
  return SetCharNumbers(line, state, &CharData::mOrder);
}

bool FontData::CmdLayerSetImageMap(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  std::vector<std::wstring> chars;
  ListDataElement rects;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToStringVector(line->mElementVector[2], &chars)) state.Record(kTypeError);
  if (!DataToList(line->mElementVector[3], &rects)) state.Record(kTypeError);
  if (!ReadCharCommand(line, state, &layer, &chars, rects.mElementVector.size())) return true;
  // The rectangles are checked against the image's size, so LayerSetImage has to come before this
  // command.
  if (layer->mImage == nullptr) return Error(L"Layer image not set");
  // The wider type keeps position plus size from overflowing in the test below. Touching the edge
  // is allowed: with a width of 100, x 90 and width 10 fit, while x 91 and width 10 do not.
  const long long imageWidth = layer->mImage->GetWidth();
  const long long imageHeight = layer->mImage->GetHeight();
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::vector<int> r;
    if (chars[i].size() != 1 || !DataToIntVector(rects.mElementVector[i], &r) || r.size() != 4) {
      state.Record(kTypeError);
      continue;
    }
    // A rectangle of negative size is no more inside the image than one past its edge.
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || static_cast<long long>(r[0]) + r[2] > imageWidth ||
        static_cast<long long>(r[1]) + r[3] > imageHeight)
      return Error(L"Image rectangle out of bounds");
    if (!Reserve(PageBytes(*layer, chars[i][0]))) return false;
    layer->GetCharDataForWrite(chars[i][0]).mImageRect = Rect(r[0], r[1], r[2], r[3]);
  }
  // Measured over the whole layer, not just the characters of this command, because earlier ones
  // may be taller. A height of 20 with a y offset of 3 counts as 23, and the result is never below
  // 0. Offsets enter only as they stand now, since LayerSetCharOffsets does not measure again.
  long long tallest = 0;
  for (const auto& page : layer->mCharData) {
    if (!page) continue;
    for (const CharData& d : *page)
      tallest = std::max(tallest, static_cast<long long>(d.mImageRect.height) + d.mOffset.y);
  }
  layer->mDefaultHeight = static_cast<int>(std::min<long long>(tallest, 0x7FFFFFFF));
  return true;
}

bool FontData::CmdLayerSetCharOffsets(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  std::vector<std::wstring> chars;
  ListDataElement offsets;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToStringVector(line->mElementVector[2], &chars)) state.Record(kTypeError);
  if (!DataToList(line->mElementVector[3], &offsets)) state.Record(kTypeError);
  if (!ReadCharCommand(line, state, &layer, &chars, offsets.mElementVector.size())) return true;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    std::vector<int> o;
    // The pair must have exactly two numbers, x and y; a bad entry is skipped and the rest are
    // still stored.
    if (chars[i].size() != 1 || !DataToIntVector(offsets.mElementVector[i], &o) || o.size() != 2) {
      state.Record(kTypeError);
      continue;
    }
    if (!Reserve(PageBytes(*layer, chars[i][0]))) return false;
    layer->GetCharDataForWrite(chars[i][0]).mOffset = Point(o[0], o[1]);
  }
  return true;
}

bool FontData::CmdLayerSetKerningPairs(ListDataElement* line, CommandState& state, const Command&) {
  FontLayer* layer = nullptr;
  std::vector<std::wstring> pairs;
  std::vector<int> offsets;
  if (!GetLayer(line->mElementVector[1], &layer)) state.Record(kTypeError);
  if (!DataToStringVector(line->mElementVector[2], &pairs)) state.Record(kTypeError);
  if (!DataToIntVector(line->mElementVector[3], &offsets)) state.Record(kTypeError);
  if (!ReadCharCommand(line, state, &layer, &pairs, offsets.size())) return true;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // An entry is the first character followed by the one after it, as in "AV"; another length is
    // recorded and skipped.
    if (pairs[i].size() != 2) {
      state.Record(kTypeError);
      continue;
    }
    // Kerning belongs to characters the layer already has: the first pair
    // whose first character has no page ends the command, as a success that
    // stores nothing more and reports nothing recorded before.
    if (!layer->mCharData[(static_cast<unsigned>(pairs[i][0]) & 0xFFFF) >> 8]) {
      state.recorded = kNone;
      return true;
    }
    // The character's page exists by now, so this counts only a missing kerning table or kerning
    // page.
    if (!Reserve(KerningBytes(*layer, pairs[i][0], pairs[i][1]))) return false;
    // A kerning value is a signed byte: a larger number keeps its low 8 bits.
    const auto low = static_cast<std::int8_t>(static_cast<std::uint8_t>(offsets[i] & 0xFF));
    // An offset of -3 is stored unchanged, while 200 becomes -56 and 300 becomes 44.
    layer->GetCharDataForWrite(pairs[i][0]).SetKerning(pairs[i][1], low);
  }
  return true;
}

}  // namespace Vireo
