// The application's image set and shared images, image loading and copying,
// the clipboard, and the short forms for sound and volume.

#include <cctype>

#include "framework/app/VireoAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundInstance.h"
#include "framework/audio/SoundManager.h"
#include "framework/base/StringHelpers.h"
#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/SysFont.h"
#include "framework/resources/ImageLib.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/GlobalMemory.h"

namespace Vireo {

namespace {

// Used on both halves of a shared image's key, so "Images/Sun" and "IMAGES/SUN" find the same
// record. The cast to unsigned char is needed because toupper is undefined for negative values,
// which bytes above 127 become where char is signed.
std::string UpperCase(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// The clipboard takes its data as movable global memory and owns a block once SetClipboardData
// accepts it, so nothing here or in CopyToClipboard frees it. Null means the allocation failed,
// and the caller then leaves that format out.
HGLOBAL TextBlock(const void* data, std::size_t bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data, bytes);
  GlobalUnlock(block);
  return block;
}

}  // namespace

// Guards both mMemoryImageSet and mSharedImageMap. With a display it is the display's own critical
// section, which the drawing code holds too; without one, mNoDisplayLock lets the same methods
// work.
CriticalSection& VireoAppBase::ImageLock() { return mDDInterface ? mDDInterface->mCritSect : mNoDisplayLock; }

void VireoAppBase::AddMemoryImage(MemoryImage* image) {
  AutoCriticalSection lock(ImageLock());
  mMemoryImageSet.insert(image);
}

// The inner block ends the lock before the texture data is dropped, so it covers the set alone and
// is not held here during the call into the display interface.
void VireoAppBase::RemoveMemoryImage(MemoryImage* image) {
  {
    AutoCriticalSection lock(ImageLock());
    mMemoryImageSet.erase(image);
  }
  RemoveImageTextureData(image);
}

void VireoAppBase::RemoveImageTextureData(MemoryImage* image) {
  if (mDDInterface) mDDInterface->RemoveImageTextureData(image);
}

NativeDisplay* VireoAppBase::GetNativeDisplay() { return mDDInterface; }

// False when there is no display or no 3D interface, as well as when the recovery itself fails.
bool VireoAppBase::RecoverBits(MemoryImage* image) {
  return mDDInterface && mDDInterface->mD3DInterface && mDDInterface->mD3DInterface->RecoverBits(image);
}

// Null when the file cannot be loaded. The decoded image is only an intermediate and is deleted
// here; the DDImage belongs to the caller.
DDImage* VireoAppBase::GetImage(const std::string& path, bool commitBits) {
  ImageLib::Image* loaded = ImageLib::LoadImageFile(path, true);
  if (!loaded) return nullptr;
  auto* image = new DDImage(mDDInterface);
  image->mFilePath = path;
  image->SetBits(loaded->bits, loaded->width, loaded->height, commitBits);
  delete loaded;
  return image;
}

// Finds or creates the record under the lock, then loads outside it, so a slow file read does not
// hold up drawing. A failed load leaves its record in the map with a null mImage: later requests
// get that record with isNew false and do not try the file again while it stays there.
SharedImageHandle VireoAppBase::GetSharedImage(const std::string& name, const std::string& variant, bool* isNew) {
  std::pair<std::string, std::string> key(UpperCase(name), UpperCase(variant));
  SharedImageHandle handle;
  SharedImage* record = nullptr;
  bool created = false;
  {
    AutoCriticalSection lock(ImageLock());
    auto result = mSharedImageMap.try_emplace(key);
    record = &result.first->second;
    created = result.second;
    // Taken inside the lock, so CleanSharedImages cannot come in between and find the new record
    // without a reference.
    handle = record;
  }
  if (isNew) *isNew = created;
  // A name starting with '!' stands for no file: "!glow" gets a blank DDImage for the caller to
  // fill. Other names are loaded as spelled, since only the key is upper-cased.
  if (created) record->mImage = !name.empty() && name[0] == '!' ? new DDImage(mDDInterface) : GetImage(name, false);
  return handle;
}

void VireoAppBase::GetSharedImage(SharedImageHandle& handle, const std::string& path, const std::string& variant,
                                  bool* created) {
  handle = GetSharedImage(path, variant, created);
}

// Drops the caller's handle and frees the image at once if nobody else holds it, without waiting
// for CleanSharedImages. The path and variant must be those the handle was obtained with, or the
// record is not matched and stays.
void VireoAppBase::DiscardSharedImage(SharedImageHandle& handle, const std::string& path, const std::string& variant) {
  SharedImage* record = handle.GetSharedRecord();
  // Released before the count is tested, as the caller's own reference would otherwise keep the
  // record alive.
  handle.Release();
  if (record == nullptr) return;
  AutoCriticalSection lock(ImageLock());
  const auto it = mSharedImageMap.find(std::make_pair(UpperCase(path), UpperCase(variant)));
  // The address is compared before the count is read, so a record that was erased after the
  // release is never dereferenced.
  if (it == mSharedImageMap.end() || &it->second != record || record->mRefCount != 0) return;
  delete record->mImage;
  mSharedImageMap.erase(it);
}

// Runs at each update through UpdateFrames; the flag spares the walk over the map when no cleanup
// was asked for. Handles keep their records, since only those with a count of zero go.
void VireoAppBase::CleanSharedImages() {
  if (!mCleanupSharedImages) return;
  AutoCriticalSection lock(ImageLock());
  for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();) {
    if (it->second.mRefCount == 0) {
      delete it->second.mImage;
      it = mSharedImageMap.erase(it);
    } else {
      ++it;
    }
  }
  mCleanupSharedImages = false;
}

// Draws the source shifted by the rectangle's corner, so that the corner lands at 0,0. For a
// rectangle at 10,20 of 32 by 16, the source is drawn at -10,-20 into a 32 by 16 image, which cuts
// off the rest. The caller owns the copy.
DDImage* VireoAppBase::CopyImage(Image* image, const Rect& rect) {
  auto* copy = new DDImage(mDDInterface);
  copy->Create(rect.width, rect.height);
  Graphics g(copy);
  g.DrawImage(image, -rect.x, -rect.y);
  copy->CopyAttributes(*image);
  return copy;
}

DDImage* VireoAppBase::CopyImage(Image* image) { return CopyImage(image, Rect(0, 0, image->mWidth, image->mHeight)); }

// Does nothing during demo playback, so a replay leaves the user's clipboard alone. The text is
// offered in a narrow and a wide format, each with its closing zero.
void VireoAppBase::CopyToClipboard(const std::string& text) {
  if (mPlayingDemoBuffer || !OpenClipboard(mHWnd)) return;
  EmptyClipboard();
  if (HGLOBAL narrow = TextBlock(text.c_str(), text.size() + 1)) SetClipboardData(CF_TEXT, narrow);
  std::wstring wide = StringToWString(text);
  // Converted element by element, so the block holds WCHAR units whatever the width of wchar_t.
  std::vector<WCHAR> units(wide.begin(), wide.end());
  units.push_back(0);
  if (HGLOBAL block = TextBlock(units.data(), units.size() * sizeof(WCHAR))) SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

std::string VireoAppBase::GetClipboard() {
  std::string text;
  if (!mPlayingDemoBuffer && OpenClipboard(mHWnd)) {
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
        // The length is bounded by the block's size, as another program may have left out the
        // closing zero.
        text.assign(bytes, strnlen(bytes, GlobalSize(data)));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  // Every path ends here, also with an empty text, so that the demo has an entry for each call.
  // Playback skips the clipboard and relies on what this returns.
  return DemoSyncString(text);
}

void VireoAppBase::PlaySample(int id, int pan) {
  if (!mSoundManager) return;
  if (SoundInstance* instance = mSoundManager->GetSoundInstance(static_cast<unsigned>(id))) {
    // Set before Play, so the sound starts at the right position.
    instance->SetPan(pan);
    instance->Play(false, true);
  }
}

void VireoAppBase::PlaySample(int id) {
  if (!mSoundManager) return;
  if (SoundInstance* instance = mSoundManager->GetSoundInstance(static_cast<unsigned>(id))) instance->Play(false, true);
}

double VireoAppBase::GetMasterVolume() { return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0; }

void VireoAppBase::SetMasterVolume(double volume) {
  mSfxVolume = volume;
  if (mSoundManager) mSoundManager->SetMasterVolume(volume);
}

// Remembers the requested volume even while muted and applies zero instead. Mute and Unmute rely
// on this: they pass the stored value back in to have it applied again.
void VireoAppBase::SetMusicVolume(double volume) {
  mMusicVolume = volume;
  if (mMusicInterface) mMusicInterface->SetVolume(IsMuted() ? 0.0 : volume);
}

void VireoAppBase::SetSfxVolume(double volume) {
  mSfxVolume = volume;
  if (mSoundManager) mSoundManager->SetVolume(IsMuted() ? 0.0 : volume);
}

// Mutes are counted, so they nest. After Mute(false) by the user and Mute(true) on lost focus the
// counts are 2 and 1; Unmute(true) brings them to 1 and 0, and the user's mute still stands.
void VireoAppBase::Mute(bool automatic) {
  ++mMuteCount;
  if (automatic) ++mAutoMuteCount;
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

// An extra call at a count of zero leaves both counters alone and only reapplies the volumes. The
// automatic argument must match that of the Mute being undone, or mAutoMuteCount drifts.
void VireoAppBase::Unmute(bool automatic) {
  if (mMuteCount > 0) {
    --mMuteCount;
    if (automatic) --mAutoMuteCount;
  }
  SetMusicVolume(mMusicVolume);
  SetSfxVolume(mSfxVolume);
}

// Gives -1 when there is no sound manager.
int VireoAppBase::GetFreeSoundId() { return mSoundManager ? mSoundManager->GetFreeSoundId() : -1; }

bool VireoAppBase::LoadSoundInto(int id, const std::string& path) {
  return mSoundManager && mSoundManager->LoadSoundInto(static_cast<unsigned>(id), path);
}

bool VireoAppBase::SetSoundBaseVolume(int id, double volume) {
  return mSoundManager && mSoundManager->SetBaseVolume(static_cast<unsigned>(id), volume);
}

bool VireoAppBase::SetSoundBasePan(int id, int pan) {
  return mSoundManager && mSoundManager->SetBasePan(static_cast<unsigned>(id), pan);
}

void VireoAppBase::ReleaseSound(int id) {
  if (mSoundManager) mSoundManager->ReleaseSound(static_cast<unsigned>(id));
}

// The caller owns the font and can give it back through DeleteFont.
Font* VireoAppBase::CreateSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                                  bool shadow, bool simulatedBold) {
  auto* font = new SysFont(this, face, pointSize, ANSI_CHARSET, bold, italic, underline);
  font->mDrawShadow = shadow;
  font->mSimulateBold = simulatedBold;
  return font;
}

Font* VireoAppBase::CreateImageFont(const std::string& descriptorPath) {
  auto* font = new ImageFont(this, descriptorPath);
  // The constructor returns no result, so a descriptor that failed to load shows only in the font
  // data. Such a font is deleted and the caller gets null.
  if (font->mFontData && font->mFontData->mInitialized) return font;
  delete font;
  return nullptr;
}

Font* VireoAppBase::CreateImageFont(Image* fontImage, const std::string& widthFilePath) {
  auto* font = new ImageFont(fontImage, widthFilePath);
  if (font->mFontData && font->mFontData->mInitialized) return font;
  delete font;
  return nullptr;
}

// Fonts other than ImageFont, and null, are ignored. Prepare runs once, after all the tags are in.
void VireoAppBase::AddFontTags(Font* font, const std::vector<std::string>& tags) {
  auto* imageFont = dynamic_cast<ImageFont*>(font);
  if (!imageFont) return;
  for (const std::string& tag : tags) imageFont->AddTag(tag);
  imageFont->Prepare();
}

Font* VireoAppBase::DuplicateFont(Font* font) { return font ? font->Duplicate() : nullptr; }

void VireoAppBase::DeleteFont(Font* font) { delete font; }

}  // namespace Vireo
