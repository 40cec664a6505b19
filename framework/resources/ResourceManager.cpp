// The manifest: records for every image, sound and font, and the group lists.
#include "framework/resources/ResourceManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "framework/base/PathHelpers.h"
#include "framework/base/StringHelpers.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/TextHelpers.h"

namespace Vireo {

namespace {

// Decimal with leading blanks and a sign, up to the first other character;
// no digits gives 0 and values beyond int are held at its limits.
// The longest strip there and back again: a ping-pong over the most cels a
// picture's side holds.
constexpr std::size_t kMaxAnimationFrames = 2 * static_cast<std::size_t>(ImageLib::kMaxDimension);

// The text is parsed as long first and then clamped, so the final cast cannot change the value.
// "12px" gives 12, and "abc" or an empty text gives 0.
int ReadInt(const std::string& text) {
  errno = 0;
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Each comma closes one entry and the rest of the text is the last one, so the list has one more
// entry than the text has commas. An empty piece reads as 0: "10,,5" gives 10, 0, 5, and an empty
// text gives a single 0.
std::vector<int> ReadIntList(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    out.push_back(ReadInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// A missing attribute and an empty one both come back as an empty string. Callers that must tell
// them apart ask HasAttribute first.
std::string Attribute(XMLItem* item, const wchar_t* name) {
  auto it = item->attributes.find(name);
  return it == item->attributes.end() ? std::string() : WStringToString(it->second);
}

bool HasAttribute(XMLItem* item, const wchar_t* name) { return item->attributes.count(name) > 0; }

}  // namespace

ResourceManager::ResourceManager(ResourceHost* host) : mHost(host) {}

// The three maps own the records, while the lists in mResGroupMap only borrow the same pointers.
// DeleteResource hands sounds and fonts back through mHost, so a non-null host has to outlive the
// manager.
ResourceManager::~ResourceManager() {
  for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
    for (auto& [id, res] : *map) {
      res->DeleteResource();
      delete res;
    }
  }
}

// Returns false every time, so a parser or loader can report and leave with one "return
// Fail(...)". The first message wins and later ones are dropped until StartLoadResources or
// LoadResources clears the flag. The line and file name are added only while mXMLParser exists,
// that is, during a parse.
bool ResourceManager::Fail(const std::string& text) {
  if (mHasFailed) return false;
  mHasFailed = true;
  mError = text;
  if (mXMLParser) {
    if (mXMLParser->GetCurrentLineNum() > 0) mError += " on Line " + std::to_string(mXMLParser->GetCurrentLineNum());
    if (!mXMLParser->GetFileName().empty()) mError += " in File '" + mXMLParser->GetFileName() + "'";
  }
  return false;
}

// Skips to the first start tag, which has to be ResourceManifest. The failures here do not return
// early: they set mHasFailed, and ParseResourceManifest turns that into the false result after it
// has released the parser.
bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
  mXMLParser = std::make_unique<XMLParser>();
  if (!mXMLParser->OpenFile(fileName)) Fail("Resource file not found: " + fileName);
  XMLItem item;
  bool sawStart = false;
  while (mXMLParser->NextItem(&item)) {
    if (item.type == XMLITEM_START) {
      sawStart = true;
      break;
    }
  }
  if (mXMLParser->HasFailed()) Fail(WStringToString(mXMLParser->GetErrorText()));
  if (!sawStart || item.value != L"ResourceManifest") Fail("Expecting ResourceManifest tag");
  return ParseResourceManifest();
}

// Walks the Resources sections below the root. ParseResources consumes a section's own end tag, so
// the next item read here is either another section or the end of the root, which matches neither
// branch and is passed over.
bool ResourceManager::ParseResourceManifest() {
  XMLItem item;
  if (!mXMLParser->HasFailed()) {
    while (mXMLParser->NextItem(&item)) {
      if (item.type == XMLITEM_START) {
        if (item.value != L"Resources") {
          Fail("Invalid Section '" + WStringToString(item.value) + "'");
          break;
        }
        mCurResGroup = Attribute(&item, L"id");
        // The address of a std::map value stays valid when other groups are inserted, so the
        // pointer can be kept. Two sections with the same id append to one list.
        mCurResGroupList = &mResGroupMap[mCurResGroup];
        if (mCurResGroup.empty()) {
          Fail("No id specified.");
          break;
        }
        if (!ParseResources()) break;
      } else if (item.type == XMLITEM_TEXT) {
        Fail("Element Not Expected '" + WStringToString(item.value) + "'");
        break;
      }
    }
  }
  // The parser's own error is reported before the reset, because Fail takes the line and file name
  // from the parser.
  if (mXMLParser->HasFailed()) Fail(WStringToString(mXMLParser->GetErrorText()));
  mXMLParser.reset();
  return !mHasFailed;
}

// Reads one section up to its end tag, handing each record to the matching handler. A false result
// without a message means the items ran out; ParseResourceManifest then picks up the parser's
// error, if it has one.
bool ResourceManager::ParseResources() {
  XMLItem item;
  bool inGroup = false;  // groups sort a section's records one level deep
  while (mXMLParser->NextItem(&item)) {
    if (item.type == XMLITEM_START) {
      bool ok;
      if (item.value == L"Image")
        ok = ParseImageResource(&item);
      else if (item.value == L"Sound")
        ok = ParseSoundResource(&item);
      else if (item.value == L"Font")
        ok = ParseFontResource(&item);
      else if (item.value == L"SetDefaults")
        ok = ParseSetDefaults(&item);
      else if (item.value == L"Group" && !inGroup) {
        // A Group changes neither mCurResGroup nor the defaults. Its records join the section's
        // list like those outside it.
        inGroup = true;
        continue;
      } else if (item.value == L"Group")
        return Fail("Group Inside Group");
      else
        return Fail("Invalid Section '" + WStringToString(item.value) + "'");
      if (!ok) return false;
      // Records have no children, so the item right after the handler has to be the record's end
      // tag. Consuming it here keeps it from being taken for the end of the section below.
      if (!mXMLParser->NextItem(&item)) return false;
      if (item.type != XMLITEM_END) return Fail("Unexpected element found.");
    } else if (item.type == XMLITEM_TEXT) {
      return Fail("Element Not Expected '" + WStringToString(item.value) + "'");
    } else if (item.type == XMLITEM_END) {
      if (item.value == L"Group") {
        inGroup = false;
        continue;
      }
      return true;
    }
  }
  return false;
}

// Fills the fields shared by all record types and registers the record in the map and the current
// group list. On false the record is in neither, so the caller still owns it and deletes it; on
// true the map owns it.
bool ResourceManager::ParseCommonResource(XMLItem* item, BaseRes* res, ResMap& map) {
  std::string path = Attribute(item, L"path");
  if (path.empty()) return Fail("No path specified.");
  res->mXMLAttributes = item->attributes;
  res->mFromProgram = false;
  // A leading '!' marks a source that is not a plain file, so the default path is not put in
  // front. The font code looks for "!sys:" and "!ref:", and "!program" marks a resource that
  // LoadNextResource skips.
  if (path[0] == '!') {
    res->mPath = path;
    if (path == "!program") res->mFromProgram = true;
  } else {
    res->mPath = mDefaultPath + path;
    // Data files name files inside the installation folder only.
    if (!TextHelpers::IsSafeDataPath(res->mPath)) return Fail("Invalid path specified.");
  }
  std::string id = HasAttribute(item, L"id") ? Attribute(item, L"id") : GetFileName(res->mPath, true);
  res->mResGroup = mCurResGroup;
  res->mId = mDefaultIdPrefix + id;
  // The prefixed id is the key: prefix "IMG_" and id "LOGO" give "IMG_LOGO". emplace leaves an
  // existing entry alone, so a duplicate never reaches the group list. Each type has its own map,
  // so an image and a sound may share an id.
  if (!map.emplace(res->mId, res).second) return Fail("Resource already defined.");
  mCurResGroupList->push_back(res);
  return true;
}

// Once ParseCommonResource has succeeded, the later failures return without deleting the record,
// because the map and the group list already point to it.
bool ResourceManager::ParseImageResource(XMLItem* item) {
  auto* res = new ImageRes;
  if (!ParseCommonResource(item, res, mImageMap)) {
    delete res;
    return false;
  }
  res->mPalletize = !HasAttribute(item, L"nopal");
  res->mA4R4G4B4 = HasAttribute(item, L"a4r4g4b4");
  res->mDDSurface = HasAttribute(item, L"ddsurface");
  // Settled while parsing: nobits applies in both modes, nobits3d only with acceleration and
  // nobits2d only without it. A null host counts as not accelerated.
  res->mPurgeBits = HasAttribute(item, L"nobits") ||
                    (HasAttribute(item, L"nobits3d") && mHost && mHost->Is3DAccelerated()) ||
                    (HasAttribute(item, L"nobits2d") && !(mHost && mHost->Is3DAccelerated()));
  res->mA8R8G8B8 = HasAttribute(item, L"a8r8g8b8");
  res->mMinimizeSubdivisions = HasAttribute(item, L"minsubdivide");
  res->mAutoFindAlpha = !HasAttribute(item, L"noalpha");
  if (HasAttribute(item, L"alphaimage")) {
    res->mAlphaImage = mDefaultPath + Attribute(item, L"alphaimage");
    if (!TextHelpers::IsSafeDataPath(res->mAlphaImage)) return Fail("Invalid path specified.");
  }
  unsigned colour;
  // Read as hexadecimal, so "ff8000" gives 0xFF8000. Text that does not parse leaves the default
  // 0xFFFFFF.
  if (HasAttribute(item, L"alphacolor") && std::sscanf(Attribute(item, L"alphacolor").c_str(), "%x", &colour) == 1)
    res->mAlphaColor = colour;
  res->mVariant = Attribute(item, L"variant");
  if (HasAttribute(item, L"alphagrid")) {
    res->mAlphaGridImage = mDefaultPath + Attribute(item, L"alphagrid");
    if (!TextHelpers::IsSafeDataPath(res->mAlphaGridImage)) return Fail("Invalid path specified.");
  }
  // A missing attribute leaves the default of 1, while a text without digits gives 0.
  if (HasAttribute(item, L"rows")) res->mRows = ReadInt(Attribute(item, L"rows"));
  if (HasAttribute(item, L"cols")) res->mCols = ReadInt(Attribute(item, L"cols"));
  // A cel is at least one pixel: a picture cannot hold more of them than
  // that, and the animation would make a frame of each.
  if (res->mRows > ImageLib::kMaxDimension || res->mCols > ImageLib::kMaxDimension ||
      std::int64_t{res->mRows} * res->mCols > ImageLib::kMaxPixels)
    return Fail("Too many rows or columns.");

  ImageAnimation& anim = res->mAnimInfo;
  if (HasAttribute(item, L"anim")) {
    std::string type = TextHelpers::ToLower(Attribute(item, L"anim"));
    if (type == "none")
      anim.mType = ImageAnimation::AnimNone;
    else if (type == "once")
      anim.mType = ImageAnimation::AnimOnce;
    else if (type == "loop")
      anim.mType = ImageAnimation::AnimLoop;
    else if (type == "pingpong")
      anim.mType = ImageAnimation::AnimPingPong;
    else
      return Fail("Invalid animation type.");
  }
  // The delays and the frame map are read only for an animated type; with "none" or no anim
  // attribute they are ignored.
  if (anim.mType != ImageAnimation::AnimNone) {
    int beginDelay = 0, endDelay = 0;
    if (HasAttribute(item, L"framedelay")) anim.mFrameDelay = ReadInt(Attribute(item, L"framedelay"));
    if (HasAttribute(item, L"begindelay")) beginDelay = ReadInt(Attribute(item, L"begindelay"));
    if (HasAttribute(item, L"enddelay")) endDelay = ReadInt(Attribute(item, L"enddelay"));
    if (HasAttribute(item, L"perframedelay")) anim.mPerFrameDelay = ReadIntList(Attribute(item, L"perframedelay"));
    if (HasAttribute(item, L"framemap")) anim.mFrameMap = ReadIntList(Attribute(item, L"framemap"));
    if (anim.mPerFrameDelay.size() > kMaxAnimationFrames || anim.mFrameMap.size() > kMaxAnimationFrames)
      return Fail("Too many frames.");
    // The longer side of the grid is passed as the frame count: 1 row by 8 columns passes 8, and 4
    // by 2 passes 4.
    anim.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay);
  }
  return true;
}

// Volume and pan stay at -1 and 0 when absent or unreadable, which LoadSoundResource takes as
// nothing to set.
bool ResourceManager::ParseSoundResource(XMLItem* item) {
  auto* res = new SoundRes;
  res->mHost = mHost;
  if (!ParseCommonResource(item, res, mSoundMap)) {
    delete res;
    return false;
  }
  double volume;
  if (HasAttribute(item, L"volume") && std::sscanf(Attribute(item, L"volume").c_str(), "%lf", &volume) == 1)
    res->mVolume = volume;
  int pan;
  if (HasAttribute(item, L"pan") && std::sscanf(Attribute(item, L"pan").c_str(), "%d", &pan) == 1) res->mPanning = pan;
  return true;
}

bool ResourceManager::ParseFontResource(XMLItem* item) {
  auto* res = new FontRes;
  res->mHost = mHost;
  if (!ParseCommonResource(item, res, mFontMap)) {
    delete res;
    return false;
  }
  if (HasAttribute(item, L"image")) {
    // Used as written: unlike alphaimage and alphagrid, it does not get mDefaultPath in front.
    res->mImagePath = Attribute(item, L"image");
    if (!TextHelpers::IsSafeDataPath(res->mImagePath)) return Fail("Invalid path specified.");
  }
  if (HasAttribute(item, L"tags")) res->mTags = Attribute(item, L"tags");
  if (res->mPath.compare(0, 5, "!sys:") == 0) {
    res->mSysFont = true;
    // The marker is cut off once mSysFont records it, so "!sys:Sans" leaves "Sans" as the name
    // passed to CreateSysFont. The size must be at least 1, so a missing one fails.
    res->mPath = res->mPath.substr(5);
    res->mSize = HasAttribute(item, L"size") ? ReadInt(Attribute(item, L"size")) : 0;
    if (res->mSize < 1) return Fail("SysFont needs point size");
    res->mBold = HasAttribute(item, L"bold");
    res->mItalic = HasAttribute(item, L"italic");
    res->mUnderline = HasAttribute(item, L"underline");
    res->mShadow = HasAttribute(item, L"shadow");
  }
  return true;
}

// The defaults apply to the records that follow and carry over into later sections until another
// SetDefaults replaces them. An attribute that is absent leaves its default unchanged.
bool ResourceManager::ParseSetDefaults(XMLItem* item) {
  if (HasAttribute(item, L"path")) mDefaultPath = RemoveTrailingSlash(Attribute(item, L"path")) + "/";
  if (HasAttribute(item, L"idprefix")) mDefaultIdPrefix = RemoveTrailingSlash(Attribute(item, L"idprefix"));
  return true;
}

}  // namespace Vireo
