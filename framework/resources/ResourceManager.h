#pragma once
// The resource manager: reads the XML manifest that declares every image,
// sound and font with its group, loads groups whole or one resource at a
// time, hands loaded resources out by id and releases groups again. Only
// the first error of a parse or a load is kept.

#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/graphics/ImageAnimation.h"
#include "framework/graphics/SharedImageHandle.h"
#include "framework/resources/ResourceHost.h"
#include "framework/resources/XMLParser.h"

namespace Vireo {

class ResourceManagerException : public std::exception {
 public:
  explicit ResourceManagerException(std::string message) : mMessage(std::move(message)) {}
  const char* what() const noexcept override { return mMessage.c_str(); }
  std::string mMessage;
};

class ResourceManager {
 public:
  enum ResType { RESTYPE_IMAGE = 0, RESTYPE_SOUND = 1, RESTYPE_FONT = 2 };

  struct BaseRes {
    int mType = RESTYPE_IMAGE;
    std::string mId;
    std::string mResGroup;
    std::string mPath;
    XMLAttributeMap mXMLAttributes;
    bool mFromProgram = false;

    virtual ~BaseRes() = default;
    virtual void DeleteResource() {}
  };

  // The pixel memory of the pictures the managers have loaded is held to a
  // total (kMaxHeldPictureBytes): a picture past it fails to load like a
  // damaged one, so a folder of huge pictures cannot take all memory.
  static constexpr std::int64_t kMaxHeldPictureBytes = std::int64_t{1} << 30;
  // The pixel bytes one loaded picture counts against the total, given back
  // when the resource is deleted.
  struct PictureCharge {
    std::int64_t bytes = 0;
    PictureCharge() = default;
    PictureCharge(const PictureCharge&) = delete;
    PictureCharge& operator=(const PictureCharge&) = delete;
    ~PictureCharge() { Release(); }
    // False (nothing counted) when the total would pass its limit.
    bool Take(std::int64_t amount);
    void Release();
  };
  // The total counted now; tests lower the limit to reach it (0 restores it).
  static std::int64_t HeldPictureBytes();
  static void SetHeldPictureLimitForTests(std::int64_t limit);

  struct ImageRes : BaseRes {
    SharedImageHandle mImage;
    PictureCharge mCharge;
    std::string mAlphaImage;
    std::string mAlphaGridImage;
    std::string mVariant;
    bool mAutoFindAlpha = true;
    bool mPalletize = true;
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mDDSurface = false;
    bool mPurgeBits = false;
    bool mMinimizeSubdivisions = false;
    int mRows = 1;
    int mCols = 1;
    std::uint32_t mAlphaColor = 0xFFFFFF;
    ImageAnimation mAnimInfo;

    ImageRes() { mType = RESTYPE_IMAGE; }
    void DeleteResource() override;
  };

  struct SoundRes : BaseRes {
    int mSoundId = -1;
    double mVolume = -1;
    int mPanning = 0;
    ResourceHost* mHost = nullptr;

    SoundRes() { mType = RESTYPE_SOUND; }
    void DeleteResource() override;
  };

  struct FontRes : BaseRes {
    Font* mFont = nullptr;
    Image* mImage = nullptr;
    std::string mImagePath;
    std::string mTags;
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int mSize = 0;
    ResourceHost* mHost = nullptr;

    FontRes() { mType = RESTYPE_FONT; }
    ~FontRes() override;
    void DeleteResource() override;
  };

  using ResMap = std::map<std::string, BaseRes*>;
  using ResList = std::list<BaseRes*>;

  explicit ResourceManager(ResourceHost* host);
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  bool ParseResourcesFile(const std::string& fileName);
  bool HadError() const { return mHasFailed; }
  std::string GetErrorText() const { return mError; }
  bool Fail(const std::string& text);

  void SetAllowMissingProgramImages(bool allow) { mAllowMissingProgramResources = allow; }
  int GetNumImages(const std::string& group);
  int GetNumSounds(const std::string& group);
  int GetNumFonts(const std::string& group);
  int GetNumResources(const std::string& group);
  Font* GetFont(const std::string& id);
  bool IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) > 0; }

  // Virtual slots, in this order.
  virtual bool ParseCommonResource(XMLItem* item, BaseRes* res, ResMap& map);
  virtual bool ParseSoundResource(XMLItem* item);
  virtual bool ParseImageResource(XMLItem* item);
  virtual bool ParseFontResource(XMLItem* item);
  virtual bool ParseSetDefaults(XMLItem* item);
  virtual bool ParseResources();
  virtual void DeleteResources(const std::string& group);
  virtual void DeleteResourcesFromMap(ResMap& map, const std::string& group);
  virtual bool LoadImageResource(ImageRes* res);
  virtual bool LoadFontResource(FontRes* res);
  virtual bool LoadSoundResource(SoundRes* res);
  virtual ~ResourceManager();
  virtual bool LoadNextResource();
  virtual void OnResourceLoaded(BaseRes* res) {}
  virtual void StartLoadResources(const std::string& group);
  virtual bool LoadResources(const std::string& group);
  virtual SharedImageHandle GetImageOrThrow(const std::string& id);
  virtual int GetSoundOrThrow(const std::string& id);
  virtual Font* GetFontOrThrow(const std::string& id);

 protected:
  bool ParseResourceManifest();
  bool MergeAlphaImage(ImageRes* res, MemoryImage* image);
  bool MergeAlphaGrid(ImageRes* res, MemoryImage* image);
  // Records the message when no error is recorded yet, then throws the
  // recorded text.
  [[noreturn]] void FailAndThrow(const std::string& text);

  std::set<std::string> mLoadedGroups;
  ResMap mImageMap;
  ResMap mSoundMap;
  ResMap mFontMap;
  std::unique_ptr<XMLParser> mXMLParser;
  std::string mError;
  bool mHasFailed = false;
  ResourceHost* mHost;
  std::string mCurResGroup;
  std::string mDefaultPath;
  std::string mDefaultIdPrefix;
  bool mAllowMissingProgramResources = false;
  std::map<std::string, ResList> mResGroupMap;
  ResList* mCurResGroupList = nullptr;
  ResList::iterator mCurResGroupListItr;
};

}  // namespace Vireo
