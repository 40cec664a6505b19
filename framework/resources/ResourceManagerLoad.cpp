// Loading groups, handing resources out by id, releasing them again.
#include <atomic>
#include <memory>
#include <new>

#include "framework/base/FormatString.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceManager.h"

namespace Vireo {

namespace {

// Both values sit outside any manager, so the charges of all managers in the process add up
// against one limit.
std::atomic<std::int64_t> gHeldPictureBytes{0};
std::atomic<std::int64_t> gHeldPictureLimit{ResourceManager::kMaxHeldPictureBytes};

}  // namespace

// Gives back an earlier charge first, so loading the same record again does not count it twice.
// Comparing with limit - held avoids a sum that could overflow. With the default limit of
// 1073741824 bytes, sixteen pictures of 4096 by 4096 (67108864 bytes each) fit exactly and a
// seventeenth is refused. When another thread changes the total in between, compare_exchange_weak
// reloads held and the test runs again.
bool ResourceManager::PictureCharge::Take(std::int64_t amount) {
  Release();
  const std::int64_t limit = gHeldPictureLimit.load();
  std::int64_t held = gHeldPictureBytes.load();
  do {
    if (amount > limit - held) return false;
  } while (!gHeldPictureBytes.compare_exchange_weak(held, held + amount));
  bytes = amount;
  return true;
}

// Zeroing bytes makes a second call subtract nothing, so DeleteResource and the destructor may
// both run it.
void ResourceManager::PictureCharge::Release() {
  gHeldPictureBytes -= bytes;
  bytes = 0;
}

std::int64_t ResourceManager::HeldPictureBytes() { return gHeldPictureBytes.load(); }

// A limit below the current total drops no loaded picture; it only makes further charges fail
// until enough has been released.
void ResourceManager::SetHeldPictureLimitForTests(std::int64_t limit) {
  gHeldPictureLimit = limit > 0 ? limit : kMaxHeldPictureBytes;
}

// The handle goes first, so the total does not fall while this record still holds the picture.
void ResourceManager::ImageRes::DeleteResource() {
  mImage.Release();
  mCharge.Release();
}

// The id is set back to -1, the value IsLoaded reads as not loaded, so the record can be loaded
// again and a second call releases nothing.
void ResourceManager::SoundRes::DeleteResource() {
  if (mSoundId >= 0 && mHost) mHost->ReleaseSound(mSoundId);
  mSoundId = -1;
}

ResourceManager::FontRes::~FontRes() { DeleteResource(); }

// The font is deleted before mImage because an image font was created from that picture. Nulling
// both pointers lets the destructor call this again after an explicit release.
void ResourceManager::FontRes::DeleteResource() {
  if (mFont && mHost) mHost->DeleteFont(mFont);
  mFont = nullptr;
  delete mImage;
  mImage = nullptr;
}

namespace {

// The casts rely on mType, which each record's constructor sets to match its class.
bool IsLoaded(ResourceManager::BaseRes* res) {
  switch (res->mType) {
    case ResourceManager::RESTYPE_IMAGE:
      return static_cast<ResourceManager::ImageRes*>(res)->mImage.GetImage() != nullptr;
    case ResourceManager::RESTYPE_SOUND: return static_cast<ResourceManager::SoundRes*>(res)->mSoundId != -1;
    case ResourceManager::RESTYPE_FONT: return static_cast<ResourceManager::FontRes*>(res)->mFont != nullptr;
  }
  return false;
}

// An empty group counts every record in the map, including those marked "!program"; a named group
// leaves these out. With three images of which one is "!program", the group's name gives 2 and an
// empty name gives 3, if there are no other groups.
int Count(const ResourceManager::ResMap& map, const std::string& group) {
  int n = 0;
  for (const auto& [id, res] : map)
    if (group.empty() || (res->mResGroup == group && !res->mFromProgram)) ++n;
  return n;
}

// Copies the low byte (blue) of each alpha pixel into the alpha of the image.
void TakeAlpha(std::uint32_t* dest, const std::uint32_t* alpha) {
  *dest = (*dest & 0x00FFFFFFu) | (*alpha & 0xFFu) << 24;
}

}  // namespace

// Has to run before LoadNextResource, which continues from the iterator set here. An unknown group
// gets an empty list, so its load ends at once without an error.
void ResourceManager::StartLoadResources(const std::string& group) {
  mError.clear();
  mHasFailed = false;
  mCurResGroup = group;
  mCurResGroupList = &mResGroupMap[group];
  mCurResGroupListItr = mCurResGroupList->begin();
}

// Loads at most one resource per call, so a caller can do other work in between. False means
// either that the group is finished or that something failed; HadError tells which.
bool ResourceManager::LoadNextResource() {
  if (mHasFailed || !mCurResGroupList) return false;
  while (mCurResGroupListItr != mCurResGroupList->end()) {
    // The iterator moves on before the load starts, so the next call goes on with the following
    // record.
    BaseRes* res = *mCurResGroupListItr++;
    if (res->mFromProgram || IsLoaded(res)) continue;
    // Memory running out while a resource loads is that resource's load
    // failure, with its usual text, not an end of the program.
    try {
      switch (res->mType) {
        case RESTYPE_IMAGE: return LoadImageResource(static_cast<ImageRes*>(res));
        case RESTYPE_SOUND: return LoadSoundResource(static_cast<SoundRes*>(res));
        case RESTYPE_FONT: return LoadFontResource(static_cast<FontRes*>(res));
        default: continue;
      }
    } catch (const std::bad_alloc&) {
      // Memory can run out after mImage was already set, for instance while palettizing. Without
      // this release IsLoaded would report the half-prepared picture as loaded and a later run
      // would skip it.
      res->DeleteResource();
      const char* kind = res->mType == RESTYPE_SOUND ? "sound" : res->mType == RESTYPE_FONT ? "font" : "image";
      return Fail(FormatString("Failed to load %s: %s", kind, res->mPath.c_str()));
    }
  }
  return false;
}

// Runs the stepwise loader to its end. After a failure the resources loaded so far stay loaded and
// the group is not marked; another call skips them and tries the rest.
bool ResourceManager::LoadResources(const std::string& group) {
  mError.clear();
  mHasFailed = false;
  StartLoadResources(group);
  while (LoadNextResource()) {
  }
  if (mHasFailed) return false;
  mLoadedGroups.insert(group);
  return true;
}

// Gets the picture from the host's shared store, charges it, merges the separate alpha if this
// call created it, then applies the record's options. mImage is set only after the merges, so a
// failed one leaves the record unloaded.
bool ResourceManager::LoadImageResource(ImageRes* res) {
  // This is a global, so it is set just for this call and then put back to 0xFFFFFF. The alpha
  // pictures loaded by the merges below therefore see the default again.
  ImageLib::gAlphaComposeColor = res->mAlphaColor;
  SharedImageHandle handle;
  bool created = false;
  mHost->GetSharedImage(handle, res->mPath, res->mVariant, &created);
  ImageLib::gAlphaComposeColor = 0xFFFFFF;
  // The cast gives null both for an empty handle and for an image of another class, so one test
  // covers both.
  auto* image = dynamic_cast<MemoryImage*>(handle.GetImage());
  if (!image) return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
  // Every resource holding a picture counts it, so a picture shared by two
  // counts twice: the total may overstate what is held, never understate it.
  if (!res->mCharge.Take(std::int64_t{image->GetWidth()} * image->GetHeight() * 4)) {
    handle.Release();
    return Fail(FormatString("Failed to load image: %s", res->mPath.c_str()));
  }
  // A picture that was already in the store is not merged again.
  if (created) {
    // A picture whose merge failed must not stay in the store: a later load
    // would find it there, skip the merge and succeed without the alpha.
    if ((!res->mAlphaImage.empty() && !MergeAlphaImage(res, image)) ||
        (!res->mAlphaGridImage.empty() && !MergeAlphaGrid(res, image))) {
      mHost->DiscardSharedImage(handle, res->mPath, res->mVariant);
      return false;
    }
  }
  image->CommitBits();
  res->mImage = handle;
  // Has to precede the surface branch, which may turn the request on even when the record did not
  // ask for it.
  image->mPurgeRequested = res->mPurgeBits;
  if (res->mDDSurface) {
    image->CommitBits();
    // Only a picture without alpha is kept on a surface.
    if (!image->mHasAlpha) {
      mHost->KeepImageOnSurface(image);
      image->mPurgeRequested = true;
    }
  }
  if (res->mPalletize) {
    if (!mHost->ImageHasSurface(image))
      image->Palettize();
    else
      image->mKeepPalettized = true;
  }
  // The flags are added, not assigned, so records sharing a picture each contribute theirs and
  // none is cleared.
  if (res->mA4R4G4B4) image->mTextureFlags |= 4;
  if (res->mA8R8G8B8) image->mTextureFlags |= 8;
  if (res->mMinimizeSubdivisions) image->mTextureFlags |= 1;
  // The picture gets its own copy, so the record keeps its settings for a later reload.
  if (res->mAnimInfo.mType != ImageAnimation::AnimNone)
    image->mAnimation = std::make_unique<ImageAnimation>(res->mAnimInfo);
  image->SetCelGrid(res->mRows, res->mCols);
  // Comes last, after palettizing, because both the record's option and the surface branch can
  // have requested it.
  if (image->mPurgeRequested) image->PurgeBits();
  OnResourceLoaded(res);
  return true;
}

// Replaces the picture's alpha pixel by pixel, so both pictures must have the same size. The
// loaded alpha picture is freed on every way out.
bool ResourceManager::MergeAlphaImage(ImageRes* res, MemoryImage* image) {
  std::unique_ptr<ImageLib::Image> alpha(ImageLib::LoadImageFile(res->mAlphaImage, true));
  if (!alpha) return Fail(FormatString("Failed to load image: %s", res->mAlphaImage.c_str()));
  if (alpha->width != image->mWidth || alpha->height != image->mHeight)
    return Fail(
        FormatString("AlphaImage size mismatch between %s and %s", res->mPath.c_str(), res->mAlphaImage.c_str()));
  std::uint32_t* bits = image->GetBits();
  std::size_t count = static_cast<std::size_t>(alpha->width) * static_cast<std::size_t>(alpha->height);
  // The colour stays and only the top byte changes: 0xFF102030 with an alpha pixel of 0x00000080
  // becomes 0x80102030.
  for (std::size_t i = 0; i < count; ++i) TakeAlpha(bits + i, alpha->bits + i);
  image->BitsChanged();
  return true;
}

// Applies one alpha picture of the size of a single cel to every cel of the grid.
bool ResourceManager::MergeAlphaGrid(ImageRes* res, MemoryImage* image) {
  // Without a cel grid of at least one row and column there is no cel size.
  if (res->mRows < 1 || res->mCols < 1)
    return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                             res->mAlphaGridImage.c_str()));
  std::unique_ptr<ImageLib::Image> grid(ImageLib::LoadImageFile(res->mAlphaGridImage, true));
  if (!grid) return Fail(FormatString("Failed to load image: %s", res->mAlphaGridImage.c_str()));
  // The division rounds down: a width of 100 with 3 columns gives cels of 33, so the alpha picture
  // must be 33 wide and the last pixel column keeps its alpha.
  const int celWidth = image->mWidth / res->mCols, celHeight = image->mHeight / res->mRows;
  if (grid->width != celWidth || grid->height != celHeight)
    return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                             res->mAlphaGridImage.c_str()));
  std::uint32_t* bits = image->GetBits();
  for (int row = 0; row < res->mRows; ++row)
    for (int col = 0; col < res->mCols; ++col)
      for (int y = 0; y < celHeight; ++y) {
        // Skips the full pixel rows above, then the cels to the left. With a width of 64 and cels
        // of 16 by 16, row 1, column 2, y 3 starts at (16 + 3) * 64 + 32 = 1248.
        std::uint32_t* dest = bits + static_cast<std::size_t>(row * celHeight + y) * image->mWidth + col * celWidth;
        const std::uint32_t* src = grid->bits + static_cast<std::size_t>(y) * celWidth;
        for (int x = 0; x < celWidth; ++x) TakeAlpha(dest + x, src + x);
      }
  image->BitsChanged();
  return true;
}

// The id is stored only after the sound has loaded, so a failure leaves the record at -1 and it
// can be tried again.
bool ResourceManager::LoadSoundResource(SoundRes* res) {
  int id = mHost->GetFreeSoundId();
  if (id < 0) return Fail("Out of free sound ids");
  if (!mHost->LoadSoundInto(id, res->mPath)) return Fail(FormatString("Failed to load sound: %s", res->mPath.c_str()));
  // A volume of 0 counts as given and is passed on; only a negative one, such as the default -1,
  // is left out.
  if (res->mVolume >= 0) mHost->SetSoundBaseVolume(id, res->mVolume);
  if (res->mPanning != 0) mHost->SetSoundBasePan(id, res->mPanning);
  res->mSoundId = id;
  OnResourceLoaded(res);
  return true;
}

// The source is chosen in this order: a system font, a font with its own picture, a copy of
// another font, then a plain font file. mFont is set at the very end, so the record counts as
// loaded only when the tags are on too.
bool ResourceManager::LoadFontResource(FontRes* res) {
  Font* font = nullptr;
  if (res->mSysFont) {
    bool bold = res->mBold, simulatedBold = false;
    // On Win9x bold is never requested directly; the wish is passed as simulatedBold instead.
    if (mHost->IsWin9x()) {
      simulatedBold = bold;
      bold = false;
    }
    font =
        mHost->CreateSysFont(res->mPath, res->mSize, bold, res->mItalic, res->mUnderline, res->mShadow, simulatedBold);
  } else if (!res->mImagePath.empty()) {
    MemoryImage* image = mHost->GetImage(res->mImagePath, true);
    if (!image) return Fail(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
    // A picture can remain here from an earlier attempt whose font creation failed. The new one is
    // stored before the font is created, so DeleteResource frees it even if that step fails.
    delete res->mImage;
    res->mImage = image;
    font = mHost->CreateImageFont(image, res->mPath);
  } else if (res->mPath.compare(0, 5, "!ref:") == 0) {
    std::string refId = res->mPath.substr(5);
    // GetFont gives null for an unknown id and for a font not loaded yet, so the referenced font
    // has to be loaded before this one. The id must include any default prefix it was declared
    // with.
    Font* ref = GetFont(refId);
    if (!ref) return Fail("Ref font not found: " + refId);
    // A duplicate is used because each record deletes its own font through the host.
    font = mHost->DuplicateFont(ref);
  } else {
    font = mHost->CreateImageFont(res->mPath);
  }
  if (!font) return Fail(FormatString("Failed to load font: %s", res->mPath.c_str()));
  if (!res->mTags.empty()) {
    std::vector<std::string> tags;
    std::string tag;
    // The added comma closes the last tag. Empty pieces are dropped, so "big, red" gives "big" and
    // "red".
    for (char c : res->mTags + ",") {
      if (c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t') {
        if (!tag.empty()) tags.push_back(tag);
        tag.clear();
      } else {
        tag += c;
      }
    }
    mHost->AddFontTags(font, tags);
  }
  res->mFont = font;
  OnResourceLoaded(res);
  return true;
}

// Releases only the loaded content. The records stay in the maps and lists, so the group can be
// loaded again without parsing the manifest.
void ResourceManager::DeleteResources(const std::string& group) {
  DeleteResourcesFromMap(mImageMap, group);
  DeleteResourcesFromMap(mSoundMap, group);
  DeleteResourcesFromMap(mFontMap, group);
  mLoadedGroups.erase(group);
}

// An empty group name matches every record in the map. Records that are not loaded are visited as
// well.
void ResourceManager::DeleteResourcesFromMap(ResMap& map, const std::string& group) {
  for (auto& [id, res] : map)
    if (group.empty() || res->mResGroup == group) res->DeleteResource();
}

// If an error is already recorded, the exception carries that earlier text and not the one passed
// here.
void ResourceManager::FailAndThrow(const std::string& text) {
  Fail(text);
  throw ResourceManagerException(GetErrorText());
}

// Does not load on demand: a known image that is not loaded fails just like an unknown id. The
// exception to this is a "!program" record while missing ones are allowed, which gives an empty
// handle the caller has to check for.
SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id) {
  auto it = mImageMap.find(id);
  if (it != mImageMap.end()) {
    auto* res = static_cast<ImageRes*>(it->second);
    if (res->mImage.GetImage()) return res->mImage;
    if (res->mFromProgram && mAllowMissingProgramResources) return SharedImageHandle();
  }
  FailAndThrow(FormatString("Image resource not found: %s", id.c_str()));
}

// Follows the same rule as GetImageOrThrow, with -1 as the result for a permitted missing sound.
int ResourceManager::GetSoundOrThrow(const std::string& id) {
  auto it = mSoundMap.find(id);
  if (it != mSoundMap.end()) {
    auto* res = static_cast<SoundRes*>(it->second);
    if (res->mSoundId != -1) return res->mSoundId;
    if (res->mFromProgram && mAllowMissingProgramResources) return -1;
  }
  FailAndThrow(FormatString("Sound resource not found: %s", id.c_str()));
}

// Returns a font the record still owns, so the pointer is valid only until its group is deleted. A
// permitted missing font gives null.
Font* ResourceManager::GetFontOrThrow(const std::string& id) {
  auto it = mFontMap.find(id);
  if (it != mFontMap.end()) {
    auto* res = static_cast<FontRes*>(it->second);
    if (res->mFont) return res->mFont;
    if (res->mFromProgram && mAllowMissingProgramResources) return nullptr;
  }
  FailAndThrow(FormatString("Font resource not found: %s", id.c_str()));
}

// Does not throw and records no error, so LoadFontResource can report a missing reference in its
// own words.
Font* ResourceManager::GetFont(const std::string& id) {
  auto it = mFontMap.find(id);
  return it == mFontMap.end() ? nullptr : static_cast<FontRes*>(it->second)->mFont;
}

int ResourceManager::GetNumImages(const std::string& group) { return Count(mImageMap, group); }
int ResourceManager::GetNumSounds(const std::string& group) { return Count(mSoundMap, group); }
int ResourceManager::GetNumFonts(const std::string& group) { return Count(mFontMap, group); }
// Adds the three counts, so an empty group again means all records, with the "!program" ones
// included.
int ResourceManager::GetNumResources(const std::string& group) {
  return GetNumImages(group) + GetNumSounds(group) + GetNumFonts(group);
}

}  // namespace Vireo
