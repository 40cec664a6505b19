/*
 * Drives ResourceManager with a fake host that keeps pictures, sounds and fonts as plain records,
 * so that parsing, loading, deleting and error texts can be checked without a device. A test
 * writes pictures and an XML manifest, has the manager parse it, loads a group by its id, then
 * looks at what the manager returns and at the host's maps. The manager works through a pointer to
 * its host, which therefore has to be created first and outlive it. Failures are brought about by
 * files left out, sizes that do not match, and switches on the host.
 */
#include <chrono>
#include <map>
#include <new>

#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceManager.h"
#include "tests/framework/resources/TestFolder.h"

namespace {

using Vireo::ResourceManager;

// Fonts of the fake host: a description in place of a real font.
struct FakeFont {
  // Tells how the font was made, such as "sys Arial 10 bold italic" or "copy of desc
  // fonts/small.txt", so a test can check the call and its arguments by one string.
  std::string what;
  std::vector<std::string> tags;
};
// The two casts change nothing but the pointer's type. They work as long as the manager hands the
// pointer on without looking into it, and DeleteFont must turn it back before deleting.
FakeFont* Fake(Vireo::Font* f) { return reinterpret_cast<FakeFont*>(f); }
Vireo::Font* AsFont(FakeFont* f) { return reinterpret_cast<Vireo::Font*>(f); }

// Takes over the decoded image and deletes it once its bits have been handed on; the caller owns
// the result. Null goes in and comes out, so a failed load stays visible to the caller.
Vireo::MemoryImage* ToMemoryImage(ImageLib::Image* img) {
  if (!img) return nullptr;
  auto* m = new Vireo::MemoryImage();
  m->SetBits(img->bits, img->width, img->height, false);
  delete img;
  return m;
}

// Shares pictures by path and variant, hands out sound ids and describes fonts in words. The
// members are public so that tests can inspect the stores and set the limits and failures.
class FakeHost : public Vireo::ResourceHost {
 public:
  // The records hold their picture by raw pointer, so it is deleted here by hand. Handles point
  // into these records and have to be gone before the host is.
  ~FakeHost() override {
    for (auto& [key, rec] : store) delete rec->mImage;
  }
  // Finds the record for path and variant or loads it on first use; two calls with the same pair
  // share one picture. A load that fails leaves the handle empty and no record behind, so the next
  // call tries again.
  void GetSharedImage(Vireo::SharedImageHandle& handle, const std::string& path, const std::string& variant,
                      bool* created) override {
    std::string key = path + "|" + variant;
    // The key ignores case: "images/a" without a variant becomes "IMAGES/A|". toupper is undefined
    // for negative values, hence the step through unsigned char.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Looking up an unknown key inserts an empty pointer. Each way out that has no picture must
    // erase it again, or the destructor would follow a null record or a later call take the failed
    // one as loaded.
    auto& rec = store[key];
    bool isNew = !rec;
    if (isNew) {
      if (throwOnLoad) {
        store.erase(key);
        throw std::bad_alloc();
      }
      rec = std::make_unique<Vireo::SharedImage>();
      // A path that begins with "!" names no file and gets an empty picture.
      rec->mImage = path[0] == '!' ? new Vireo::MemoryImage() : ToMemoryImage(ImageLib::LoadImageFile(path, true));
      // Counts attempts, so a file that is missing is counted too; a load that throws above is
      // not.
      ++imageLoads;
    }
    if (created) *created = isNew;
    if (!rec->mImage) {
      store.erase(key);  // nobody holds a failed entry
      handle.Release();
      return;
    }
    handle = rec.get();
  }
  // Undoes a GetSharedImage that the manager cannot use.
  void DiscardSharedImage(Vireo::SharedImageHandle& handle, const std::string& path,
                          const std::string& variant) override {
    std::string key = path + "|" + variant;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The caller's own reference goes first. What is left in mRefCount then belongs to other
    // holders, and while there are any the picture stays.
    handle.Release();
    const auto it = store.find(key);
    if (it == store.end() || it->second->mRefCount != 0) return;
    delete it->second->mImage;
    store.erase(it);
  }
  // Loads a picture outside the store, so no two callers share it and the caller owns it.
  Vireo::MemoryImage* GetImage(const std::string& path, bool) override {
    return ToMemoryImage(ImageLib::LoadImageFile(path, true));
  }
  bool Is3DAccelerated() override { return is3D; }
  // Gives the lowest unused id, or -1 when all are taken. With maxSounds at 0 there is no id to
  // give, which is how a test runs out of them.
  int GetFreeSoundId() override {
    for (int i = 0; i < maxSounds; ++i)
      if (!sounds.count(i)) return i;
    return -1;
  }
  bool LoadSoundInto(int id, const std::string& path) override {
    // The file need only exist; its content is not read, so a test's sound file may hold anything.
    if (!std::filesystem::exists(path)) return false;
    // A volume of -1 shows that none has been set yet.
    sounds[id] = {path, -1, 0};
    return true;
  }
  // The comma stores the value first and then yields true as the result. An id not yet in the map
  // would be added by the lookup.
  bool SetSoundBaseVolume(int id, double v) override { return sounds[id].volume = v, true; }
  bool SetSoundBasePan(int id, int pan) override { return sounds[id].pan = pan, true; }
  void ReleaseSound(int id) override { sounds.erase(id); }
  Vireo::Font* CreateSysFont(const std::string& face, int size, bool bold, bool italic, bool underline, bool shadow,
                             bool simBold) override {
    // The words are appended in a fixed order, bold, italic, underline, shadow, simbold, and the
    // expected strings in the tests have to follow it.
    return AsFont(new FakeFont{"sys " + face + " " + std::to_string(size) + (bold ? " bold" : "") +
                               (italic ? " italic" : "") + (underline ? " underline" : "") + (shadow ? " shadow" : "") +
                               (simBold ? " simbold" : "")});
  }
  Vireo::Font* CreateImageFont(const std::string& path) override {
    // Null for a missing file is what the manager has to report as a font that failed to load.
    return std::filesystem::exists(path) ? AsFont(new FakeFont{"desc " + path}) : nullptr;
  }
  Vireo::Font* CreateImageFont(Vireo::Image* image, const std::string& widths) override {
    // Keeps the picture's width, which shows that a real picture was loaded and passed, and the
    // path given for the widths: "image 8 fonts/big.txt".
    return AsFont(new FakeFont{"image " + std::to_string(image->mWidth) + " " + widths});
  }
  void AddFontTags(Vireo::Font* f, const std::vector<std::string>& tags) override { Fake(f)->tags = tags; }
  Vireo::Font* DuplicateFont(Vireo::Font* f) override { return AsFont(new FakeFont{"copy of " + Fake(f)->what}); }
  void DeleteFont(Vireo::Font* f) override { delete Fake(f); }

  struct Sound {
    std::string path;
    double volume;
    int pan;
  };
  // Owns the shared records under their upper-cased keys. Handles keep plain pointers to them, so
  // a record may be erased only when no handle refers to it.
  std::map<std::string, std::unique_ptr<Vireo::SharedImage>> store;
  std::map<int, Sound> sounds;
  int maxSounds = 256;
  int imageLoads = 0;
  bool is3D = false;
  bool throwOnLoad = false;  // a new image's load runs out of memory
};

class ResourceManagerTest : public TestFolder {
 protected:
  // Writes the manifest and parses it with the fixture's manager. Success gives "", failure the
  // error text, so one comparison covers both.
  std::string Parse(const std::string& body, const char* name = "m.xml") {
    WriteText(name, body);
    return mManager.ParseResourcesFile(name) ? "" : mManager.GetErrorText();
  }
  static void WritePNG(const std::string& path, int w, int h, std::uint32_t colour) {
    ImageLib::Image img;
    ASSERT_TRUE(img.Allocate(w, h));
    // Adds the pixel's index to the colour, so that neighbours differ and a shifted or swapped
    // pixel shows. A 4x2 picture of 0x10 holds 0x10 to 0x17.
    for (int i = 0; i < w * h; ++i) img.bits[i] = colour + static_cast<std::uint32_t>(i);
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(ImageLib::WritePNGImage(path, &img));
  }
  // Declared before the manager, so it is built first and destroyed last.
  FakeHost mHost;
  ResourceManager mManager{&mHost};
};

// Exposes the records for the checks below.
class OpenManager : public ResourceManager {
 public:
  using ResourceManager::mFontMap;
  using ResourceManager::mImageMap;
  using ResourceManager::mResGroupMap;
  using ResourceManager::mSoundMap;
  using ResourceManager::ResourceManager;
};

TEST_F(ResourceManagerTest, ParseErrorsCarryLineAndFile) {
  const std::string head = "<ResourceManifest>\n<Resources id=\"g\">\n";
  // An empty error means that the manifest must parse. Two limits on cels are at work: 32768 rows
  // are refused alone, and 5000 x 5000 = 25,000,000 cels are refused though neither side is that
  // long, while 32767 x 512 = 16,776,704 pass. For frame lists, 65534 commas part 65535 fields and
  // are refused; one comma fewer is accepted.
  struct Case {
    std::string xml, error;
  } cases[] = {
      {"", "Expecting ResourceManifest tag on Line 1 in File 'm.xml'"},
      {"<!-- only -->\n\n", "Expecting ResourceManifest tag on Line 3 in File 'm.xml'"},
      {"<Other/>", "Expecting ResourceManifest tag on Line 1 in File 'm.xml'"},
      {head + "<Image id=\"A\" path=\"a\"/>\n<Image id=\"A\" path=\"b\"/>",
       "Resource already defined. on Line 4 in File 'm.xml'"},
      {"<ResourceManifest>\n<Foo>", "Invalid Section 'Foo' on Line 2 in File 'm.xml'"},
      {"<ResourceManifest>hello<", "Element Not Expected 'hello' on Line 1 in File 'm.xml'"},
      {head + "  some text\n<Image/>", "Element Not Expected 'some text' on Line 4 in File 'm.xml'"},
      {head + "<Image path=\"a\"><Sound path=\"s\"/></Image>", "Unexpected element found. on Line 3 in File 'm.xml'"},
      {head + "<Image id=\"x\"/>", "No path specified. on Line 3 in File 'm.xml'"},
      {"<ResourceManifest><Resources>", "No id specified. on Line 1 in File 'm.xml'"},
      {head + "<Image path=\"a\" anim=\"sometimes\"/>", "Invalid animation type. on Line 3 in File 'm.xml'"},
      {head + "<Font path=\"!sys:Arial\"/>", "SysFont needs point size on Line 3 in File 'm.xml'"},
      {head + "<Font path=\"!sys:Arial\" size=\"0\"/>", "SysFont needs point size on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\"/>\n</Images>",
       "End 'Images' Doesn't Match Start 'Resources' on Line 4 in File 'm.xml'"},
      {head + "<Image path=\"../secret\"/>", "Invalid path specified. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"/etc/passwd\"/>", "Invalid path specified. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" alphaimage=\"x/../../b\"/>", "Invalid path specified. on Line 3 in File 'm.xml'"},
      {head + "<SetDefaults path=\"..\"/><Sound path=\"s\"/>", "Invalid path specified. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\"/><Image path=\"b\"/></Resources>\n<Resources id=\"h\"><Sound path=\"a\"/>", ""},
      {head + "<Group>\n<Image path=\"a\"/></Group><Group><Sound path=\"s\"/></Group>", ""},
      {head + "<Group>\n<Group><Image path=\"a\"/>", "Group Inside Group on Line 4 in File 'm.xml'"},
      // More cels than a picture has pixels, or frames than its longest strip there and back.
      {head + "<Image path=\"a\" rows=\"2000000000\" anim=\"loop\" enddelay=\"5\"/>",
       "Too many rows or columns. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" cols=\"400000000\" anim=\"pingpong\"/>",
       "Too many rows or columns. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" rows=\"32768\"/>", "Too many rows or columns. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" rows=\"5000\" cols=\"5000\"/>", "Too many rows or columns. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" rows=\"32767\" cols=\"512\" anim=\"pingpong\"/>", ""},
      {head + "<Image path=\"a\" anim=\"once\" framemap=\"" + std::string(2 * 32767, ',') + "\"/>",
       "Too many frames. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" anim=\"once\" perframedelay=\"" + std::string(2 * 32767, ',') + "\"/>",
       "Too many frames. on Line 3 in File 'm.xml'"},
      {head + "<Image path=\"a\" anim=\"once\" framemap=\"" + std::string(2 * 32767 - 1, ',') + "\"/>", ""},
  };
  for (const Case& c : cases) {
    // A new host and manager for each case, since ids already defined would otherwise collide with
    // those of the next manifest.
    FakeHost host;
    ResourceManager manager(&host);
    WriteText("m.xml", c.xml);
    EXPECT_EQ(manager.ParseResourcesFile("m.xml"), c.error.empty()) << c.xml;
    EXPECT_EQ(manager.GetErrorText(), c.error) << c.xml;
  }
  // 300,000 nested groups: refused at the second, in a moment.
  std::string deep = head;
  for (int i = 0; i < 300000; ++i) deep += "<Group>\n";
  WriteText("deep.xml", deep);
  {
    FakeHost host;
    ResourceManager manager(&host);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager.ParseResourcesFile("deep.xml"));
    // The time limit catches a parser that reads on through the remaining groups before it reports
    // the second one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(manager.GetErrorText(), "Group Inside Group on Line 4 in File 'deep.xml'");
  }
  ResourceManager manager(&mHost);
  EXPECT_FALSE(manager.ParseResourcesFile("missing.xml"));
  // Nothing has been read yet, so this message has no line number.
  EXPECT_EQ(manager.GetErrorText(), "Resource file not found: missing.xml");
}

TEST_F(ResourceManagerTest, RecordsTakeDefaultsAndAttributes) {
  WriteText("m.xml",
            "<?xml version=\"1.0\"?>\n"
            "<ResourceManifest>\n"
            " <Resources id=\"Init\">\n"
            "  <SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>\n"
            "  <Image path=\"cursor\" id=\"CURSOR\" alphacolor=\"ff00ff\" rows=\"2\" cols=\"3\" anim=\"PingPong\"\n"
            "         framedelay=\"5\" nopal a8r8g8b8 variant=\"v1\" extra=\"kept\"/>\n"
            "  <Image path=\"cursor\" alphacolor=\"zz\"/>\n"
            "  <Group><Image path=\"!program\" id=\"PROG\"/></Group>\n"
            "  <Image path=\"!blank\" id=\"BLANK\"></Image>\n"
            "  <Sound path=\"click\" id=\"CURSOR\" volume=\"0\" pan=\"-300\"/>\n"
            "  <Font path=\"!sys:Arial\" size=\"12\" bold shadow />\n"
            "  <SetDefaults path=\"fonts/\" idprefix=\"FONT_\"/>\n"
            "  <Font path=\"main.txt\" image=\"fonts/main.png\" tags=\"a, b\tc\"/>\n"
            " </Resources>\n"
            " <Resources id=\"Init\"><Image path=\"late\"/></Resources>\n"
            "</ResourceManifest>\n");
  OpenManager m(&mHost);
  ASSERT_TRUE(m.ParseResourcesFile("m.xml")) << m.GetErrorText();
  // The id is the default prefix and the given id joined. The maps hold the records by their base
  // type, and the map a record is in tells which cast is right.
  auto* a = static_cast<ResourceManager::ImageRes*>(m.mImageMap.at("IMAGE_CURSOR"));
  // The default path was written with a backslash at its end and is joined with a slash.
  EXPECT_EQ(a->mPath, "images/cursor");
  EXPECT_EQ(a->mResGroup, "Init");
  EXPECT_EQ(a->mAlphaColor, 0xFF00FFu);
  EXPECT_FALSE(a->mPalletize);
  EXPECT_TRUE(a->mA8R8G8B8);
  EXPECT_EQ(a->mVariant, "v1");
  // An attribute the parser has no field for is kept with its text.
  EXPECT_EQ(a->mXMLAttributes.at(L"extra"), L"kept");
  EXPECT_EQ(a->mAnimInfo.mType, Vireo::ImageAnimation::AnimPingPong);
  EXPECT_EQ(a->mAnimInfo.mFrameDelay, 5);
  // Without an id, the path supplies it: "cursor" becomes IMAGE_cursor. Ids keep their case, so
  // this is no duplicate of IMAGE_CURSOR.
  auto* b = static_cast<ResourceManager::ImageRes*>(m.mImageMap.at("IMAGE_cursor"));
  // "zz" is no hexadecimal number, and the colour ends up as 0xFFFFFF.
  EXPECT_EQ(b->mAlphaColor, 0xFFFFFFu);
  EXPECT_TRUE(b->mPalletize);
  EXPECT_TRUE(m.mImageMap.at("IMAGE_PROG")->mFromProgram);
  // A path that begins with "!" does not get the default folder put before it.
  EXPECT_EQ(m.mImageMap.at("IMAGE_BLANK")->mPath, "!blank");
  // Sounds have a map of their own, so the id may be the same as a picture's.
  auto* s = static_cast<ResourceManager::SoundRes*>(m.mSoundMap.at("IMAGE_CURSOR"));
  EXPECT_EQ(s->mPath, "images/click");
  // A volume of 0 is a value that was given and must not be taken for a missing one.
  EXPECT_EQ(s->mVolume, 0.0);
  EXPECT_EQ(s->mPanning, -300);
  // The id comes from the path as written, while mPath has lost its "!sys:".
  auto* sys = static_cast<ResourceManager::FontRes*>(m.mFontMap.at("IMAGE_!sys:Arial"));
  EXPECT_TRUE(sys->mSysFont);
  EXPECT_EQ(sys->mPath, "Arial");
  EXPECT_EQ(sys->mSize, 12);
  EXPECT_TRUE(sys->mBold && sys->mShadow && !sys->mItalic);
  // The extension is left out of an id made from a path, so main.txt gives FONT_main. The image
  // attribute already carries its folder and is not given the default one as well.
  auto* img = static_cast<ResourceManager::FontRes*>(m.mFontMap.at("FONT_main"));
  EXPECT_EQ(img->mPath, "fonts/main.txt");
  EXPECT_EQ(img->mImagePath, "fonts/main.png");
  // Group order is manifest order, both "Init" elements together, "Group" transparent.
  std::vector<std::string> order;
  for (auto* r : m.mResGroupMap.at("Init")) order.push_back(r->mId);
  // Ids may repeat here, since IMAGE_CURSOR is both a picture and a sound. The picture "late" is
  // in the second element and still gets FONT_, so the defaults last beyond the element that set
  // them.
  EXPECT_EQ(order, (std::vector<std::string>{"IMAGE_CURSOR", "IMAGE_cursor", "IMAGE_PROG", "IMAGE_BLANK",
                                             "IMAGE_CURSOR", "IMAGE_!sys:Arial", "FONT_main", "FONT_late"}));
  // The manifest makes five images, one sound and two fonts. The counts for "Init" are one lower
  // than the totals, though the list above has all eight records in that group.
  EXPECT_EQ(m.GetNumImages("Init"), 4);
  EXPECT_EQ(m.GetNumImages(""), 5);
  EXPECT_EQ(m.GetNumResources("Init"), 7);
  EXPECT_EQ(m.GetNumResources(""), 8);
}

TEST_F(ResourceManagerTest, GroupsLoadUntilTheFirstFailure) {
  // a and c exist while b, which stands between them in the manifest, does not, so the load has to
  // stop with a loaded and c not reached.
  WritePNG("images/a.png", 4, 2, 0xFF000000);
  WritePNG("images/c.png", 4, 2, 0xFF100000);
  WriteText("sounds/s.wav", "RIFF");
  ASSERT_EQ(Parse("<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"images\"/>"
                  "<Image path=\"a\" id=\"A\" rows=\"2\" cols=\"2\" anim=\"loop\"/><Image path=\"a\" id=\"A2\" nopal />"
                  "<Sound path=\"../sounds/s.wav\" id=\"S\" volume=\"0.5\"/>"
                  "<Image path=\"b\" id=\"B\"/><Image path=\"c\" id=\"C\"/>"
                  "<Image path=\"!program\" id=\"P\"/></Resources></ResourceManifest>"),
            "Invalid path specified. on Line 1 in File 'm.xml'");
  // The manifest refused "..": a fresh one without it.
  FakeHost host;
  ResourceManager m(&host);
  WriteText("sounds.xml",
            "<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"images\"/>"
            "<Image path=\"a\" id=\"A\" rows=\"2\" cols=\"2\" anim=\"loop\"/><Image path=\"a\" id=\"A2\" nopal />"
            "<SetDefaults path=\"sounds\"/><Sound path=\"s.wav\" id=\"S\" volume=\"0.5\"/>"
            "<SetDefaults path=\"images\"/><Image path=\"b\" id=\"B\"/><Image path=\"c\" id=\"C\"/>"
            "<Image path=\"!program\" id=\"P\"/></Resources></ResourceManifest>");
  ASSERT_TRUE(m.ParseResourcesFile("sounds.xml")) << m.GetErrorText();
  EXPECT_FALSE(m.LoadResources("G"));
  EXPECT_EQ(m.GetErrorText(), "Failed to load image: images/b");
  // The group does not count as loaded, but what was loaded before the failure stays usable, as
  // the checks below show.
  EXPECT_FALSE(m.IsGroupLoaded("G"));
  Vireo::SharedImageHandle a = m.GetImageOrThrow("A");
  EXPECT_EQ(a.GetImage(), m.GetImageOrThrow("A2").GetImage());  // same path and variant: one image
  EXPECT_EQ(host.imageLoads, 2);                                // a and the failed b
  // A and A2 share one picture. A sets two rows, then A2, which names none, sets one; the
  // animation that A gave it is still there.
  EXPECT_EQ(a.GetImage()->GetNumRows(), 1);                     // the later record set the grid last
  EXPECT_NE(a.GetImage()->mAnimation, nullptr);
  EXPECT_EQ(host.sounds.at(m.GetSoundOrThrow("S")).volume, 0.5);
  EXPECT_THROW(m.GetImageOrThrow("C"), Vireo::ResourceManagerException);
  try {
    m.GetImageOrThrow("C");
  } catch (const Vireo::ResourceManagerException& e) {
    EXPECT_EQ(e.mMessage, "Failed to load image: images/b");  // the first error stands
  }
  // Loading again starts afresh; b now exists.
  WritePNG("images/b.png", 1, 1, 0xFF000000);
  // The message of the failed load does not carry over, and the pictures that stopped short before
  // are now loaded.
  EXPECT_TRUE(m.LoadResources("G")) << m.GetErrorText();
  EXPECT_TRUE(m.IsGroupLoaded("G"));
  EXPECT_NE(m.GetImageOrThrow("C").GetImage(), nullptr);
  // A "!program" picture is left for the program to supply. Its absence does not fail the group,
  // but asking for it throws unless missing ones are allowed.
  EXPECT_THROW(m.GetImageOrThrow("P"), Vireo::ResourceManagerException);
  m.SetAllowMissingProgramImages(true);
  EXPECT_EQ(m.GetImageOrThrow("P").GetImage(), nullptr);
  // Still the lowest id, so loading the group a second time has not used up another one.
  EXPECT_EQ(m.GetSoundOrThrow("S"), 0);
  m.SetAllowMissingProgramImages(false);

  m.DeleteResources("G");
  EXPECT_FALSE(m.IsGroupLoaded("G"));
  // Deleting the group has to hand each sound id back to the host, or ids would run out after
  // enough loads.
  EXPECT_TRUE(host.sounds.empty());
  EXPECT_THROW(m.GetSoundOrThrow("S"), Vireo::ResourceManagerException);
  // No manifest names this group. With no record there is nothing to fail, so it loads and counts
  // as loaded.
  EXPECT_TRUE(m.LoadResources("Nothing"));
  EXPECT_TRUE(m.IsGroupLoaded("Nothing"));
  host.maxSounds = 0;
  // The pictures in front of the sound load as before; the sound then gets -1 for an id and ends
  // the load.
  EXPECT_FALSE(m.LoadResources("G"));
  EXPECT_EQ(m.GetErrorText(), "Out of free sound ids");
}

// Loaded pictures share one total of pixel memory: the picture that would
// pass it fails as a damaged one does, and deleting a group gives its share
// back. Memory running out during a load is that load's failure.
TEST_F(ResourceManagerTest, PicturesPastTheMemoryTotalOrOutOfMemoryFailToLoad) {
  WritePNG("images/a.png", 16, 16, 0xFF000000);
  WritePNG("images/b.png", 16, 8, 0xFF000000);
  WritePNG("images/c.png", 8, 8, 0xFF000000);
  WritePNG("images/d.png", 8, 8, 0xFF000000);
  ASSERT_EQ(Parse("<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"images\"/>"
                  "<Image path=\"a\" id=\"A\"/><Image path=\"a\" id=\"A2\"/><Image path=\"b\" id=\"B\"/>"
                  "</Resources><Resources id=\"H\"><SetDefaults path=\"images\"/><Image path=\"c\" id=\"C\"/>"
                  "</Resources><Resources id=\"I\"><SetDefaults path=\"images\"/><Image path=\"d\" id=\"D\"/>"
                  "</Resources></ResourceManifest>"),
            "");
  // The total belongs to the whole process, so the checks compare with what was held at the start
  // and not with zero.
  const std::int64_t before = ResourceManager::HeldPictureBytes();
  // A failed ASSERT returns from the test at once. The destructor still lifts the limit then, so
  // it cannot reach into later tests.
  struct LimitGuard {
    ~LimitGuard() { ResourceManager::SetHeldPictureLimitForTests(0); }
  } guard;
  // Room for a (1 KB, counted for each of its two records) and c, not b as well.
  ResourceManager::SetHeldPictureLimitForTests(before + 2 * 16 * 16 * 4 + 8 * 8 * 4 + 100);
  EXPECT_FALSE(mManager.LoadResources("G"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: images/b");
  // The refused picture adds nothing, and the two records loaded before it still count.
  EXPECT_EQ(ResourceManager::HeldPictureBytes(), before + 2 * 16 * 16 * 4);
  EXPECT_TRUE(mManager.LoadResources("H")) << mManager.GetErrorText();
  mManager.DeleteResources("G");
  // The 2048 bytes of G are given back and the 256 of c remain.
  EXPECT_EQ(ResourceManager::HeldPictureBytes(), before + 8 * 8 * 4);
  mManager.DeleteResources("H");
  ResourceManager::SetHeldPictureLimitForTests(0);
  EXPECT_EQ(ResourceManager::HeldPictureBytes(), before);
  EXPECT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  mManager.DeleteResources("G");

  // The host now throws bad_alloc for a new picture. The manager must turn that into an ordinary
  // load failure and leave the total as it was.
  mHost.throwOnLoad = true;
  EXPECT_FALSE(mManager.LoadResources("I"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: images/d");
  EXPECT_EQ(ResourceManager::HeldPictureBytes(), before);
  mHost.throwOnLoad = false;
  // The failed attempt left no record behind, so the same group loads once memory is there again.
  EXPECT_TRUE(mManager.LoadResources("I")) << mManager.GetErrorText();
}

TEST_F(ResourceManagerTest, AlphaImagesAndGridsMerge) {
  // The sizes matter: alpha fits pic, small fits neither strip nor its cels, and cel is exactly
  // one cel of strip, since 6 / 3 columns by 2 / 2 rows gives 2x1.
  WritePNG("i/pic.png", 4, 2, 0xFF336600);
  WritePNG("i/alpha.png", 4, 2, 0x00000010);
  WritePNG("i/small.png", 2, 2, 0);
  WritePNG("i/strip.png", 6, 2, 0xFF000000);
  WritePNG("i/cel.png", 2, 1, 0x00000080);
  ASSERT_EQ(Parse("<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"i\"/>"
                  "<Image path=\"pic\" id=\"A\" alphaimage=\"alpha\" nopal />"
                  "<Image path=\"pic\" id=\"A2\" alphaimage=\"missing\" nopal />"
                  "<Image path=\"strip\" id=\"G3\" cols=\"3\" rows=\"2\" alphagrid=\"cel\" nopal />"
                  "</Resources>"
                  "<Resources id=\"Bad\"><SetDefaults path=\"i\"/><Image id=\"X\" path=\"strip\" variant=\"x\" "
                  "alphaimage=\"small\"/></Resources>"
                  "<Resources id=\"Bad2\"><SetDefaults path=\"i\"/><Image id=\"Y\" path=\"strip\" variant=\"y\" "
                  "alphagrid=\"small\" cols=\"3\" rows=\"2\"/></Resources>"
                  "<Resources id=\"Bad3\"><SetDefaults path=\"i\"/><Image id=\"Z\" path=\"strip\" variant=\"z\" "
                  "alphagrid=\"cel\" cols=\"0\"/></Resources>"
                  "</ResourceManifest>"),
            "");
  // A2 names an alpha picture that does not exist, yet the group loads: A has the same path and
  // variant and has already put pic in the store.
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  auto* a = static_cast<Vireo::MemoryImage*>(mManager.GetImageOrThrow("A").GetImage());
  const std::uint32_t* bits = a->GetBits();
  // The colour comes from pic and the alpha from the lowest byte of the alpha picture, whatever
  // that picture's own alpha is. Pixel 3 becomes 0x13336603.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bits[i], (0x336600u + i) | (0x10u + i) << 24) << i;
  auto* g = static_cast<Vireo::MemoryImage*>(mManager.GetImageOrThrow("G3").GetImage());
  bits = g->GetBits();
  // Each 2x1 cel takes the grid's alpha 0x80, 0x81.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(bits[y * 6 + x] >> 24, 0x80u + x % 2) << x << "," << y;
  EXPECT_EQ(g->GetNumCols(), 3);

  // A failed merge leaves nothing in the store: loading the group again
  // fails again rather than finding the picture without its alpha.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The variants x, y and z give these groups store records of their own. Without them they
    // would find the strip that G has already loaded and merged.
    EXPECT_FALSE(mManager.LoadResources("Bad")) << attempt;
    EXPECT_EQ(mManager.GetErrorText(), "AlphaImage size mismatch between i/strip and i/small");
    EXPECT_FALSE(mManager.LoadResources("Bad2")) << attempt;
    EXPECT_EQ(mManager.GetErrorText(), "GridAlphaImage size mismatch between i/strip and i/small");
  }
  EXPECT_FALSE(mManager.LoadResources("Bad3"));  // no cel size: refused, not divided by zero
  EXPECT_EQ(mManager.GetErrorText(), "GridAlphaImage size mismatch between i/strip and i/cel");
}

TEST_F(ResourceManagerTest, FontsOfEveryKind) {
  // The width of 8 comes back in the description of the font made from this picture.
  WritePNG("fonts/big.png", 8, 8, 0xFF000000);
  WriteText("fonts/small.txt", "desc");
  ASSERT_EQ(Parse("<ResourceManifest><Resources id=\"F\">"
                  "<Font id=\"SYS\" path=\"!sys:Arial\" size=\"10\" bold italic />"
                  "<Font id=\"IMG\" path=\"fonts/big.txt\" image=\"fonts/big.png\" tags=\"one, two\"/>"
                  "<Font id=\"DESC\" path=\"fonts/small.txt\"/>"
                  "<Font id=\"REF\" path=\"!ref:DESC\"/>"
                  "</Resources>"
                  "<Resources id=\"Early\"><Font id=\"EARLY\" path=\"!ref:LATER\"/><Font id=\"LATER\" "
                  "path=\"fonts/small.txt\"/></Resources>"
                  "<Resources id=\"Missing\"><Font id=\"GONE\" path=\"fonts/none.txt\"/></Resources>"
                  "</ResourceManifest>"),
            "");
  ASSERT_TRUE(mManager.LoadResources("F")) << mManager.GetErrorText();
  EXPECT_EQ(Fake(mManager.GetFontOrThrow("SYS"))->what, "sys Arial 10 bold italic");
  EXPECT_EQ(Fake(mManager.GetFontOrThrow("IMG"))->what, "image 8 fonts/big.txt");
  // The tag list is split at the comma and the space, with no empty tag between them.
  EXPECT_EQ(Fake(mManager.GetFontOrThrow("IMG"))->tags, (std::vector<std::string>{"one", "two"}));
  // The reference gets a copy of its own and not the pointer held by DESC, so each font can be
  // deleted once.
  EXPECT_EQ(Fake(mManager.GetFontOrThrow("REF"))->what, "copy of desc fonts/small.txt");
  // Before its group is loaded a font is simply null here; GetFontOrThrow is the call that throws.
  EXPECT_EQ(mManager.GetFont("EARLY"), nullptr);
  // Fonts load in manifest order, and LATER stands behind the font that refers to it. A reference
  // works only when its target is already loaded.
  EXPECT_FALSE(mManager.LoadResources("Early"));
  EXPECT_EQ(mManager.GetErrorText(), "Ref font not found: LATER");
  EXPECT_FALSE(mManager.LoadResources("Missing"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load font: fonts/none.txt");
  EXPECT_THROW(mManager.GetFontOrThrow("GONE"), Vireo::ResourceManagerException);
  // An empty group name deletes the resources of every group.
  mManager.DeleteResources("");
  EXPECT_EQ(mManager.GetFont("SYS"), nullptr);
}

}  // namespace
