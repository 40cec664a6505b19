// The debug keys with their overlays and statistics, screenshots and the
// image dump, on a test application with a display.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "framework/app/ImageMemory.h"
#include "framework/app/StatisticsOverlays.h"
#include "framework/base/FileHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

// The application-data folder as the disk sees it (it ends with a backslash).
std::string DataFolder() {
  std::string folder = GetAppDataFolder();
  // Only the separators change, so callers can append names such as "_dump/imagelist.html"
  // straight to the result.
  for (char& c : folder)
    if (c == '\\') c = '/';
  return folder;
}

std::string ReadAll(const std::string& path) {
  // Binary mode hands the bytes over untranslated, since the page checks match "\r\n" literally. A
  // file that can't be opened gives an empty string, which then fails those checks.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The display may hold 16-bit pixels: each channel within what 5 or 6 bits keep.
bool Near(std::uint32_t a, std::uint32_t b) {
  // Shifts 0, 8 and 16 compare the three colour channels; the top byte is ignored, so alpha may
  // differ. Cutting a channel to 5 bits loses at most 7: 0x33 (51) becomes 48, well within the
  // limit of 8.
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (x - y > 8 || y - x > 8) return false;
  }
  return true;
}

// Gives each test its own 320 x 240 application and a way to send it debug keys.
class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TestApp>(false);
    // The process id keeps the product names of test processes running at the same time apart.
    app->mProdName = "Diagnostics" + std::to_string(getpid());
    app->mCmdLineParsed = true;
    app->mWidth = 320;
    app->mHeight = 240;
    app->mNoSoundNeeded = true;
    app->Init();
    // A fatal failure in SetUp keeps the test body from running, so the tests use mDDInterface
    // without checking it again.
    ASSERT_NE(app->mDDInterface, nullptr);
  }
  void TearDown() override { app.reset(); }

  // A key with the modifiers the widget manager has down.
  bool Press(int key, bool shift = false, bool ctrl = false, bool alt = false) {
    bool* down = app->mWidgetManager->mKeyDown;
    down[VK_SHIFT] = shift;
    down[VK_CONTROL] = ctrl;
    down[VK_MENU] = alt;
    const bool result = app->DebugKeyDown(key);
    // Only the three modifiers are released, so they can't leak into the next press. Any other key
    // a test has marked as down stays as DebugKeyDown left it, which the Alt+R check relies on.
    down[VK_SHIFT] = down[VK_CONTROL] = down[VK_MENU] = false;
    return result;
  }

  std::unique_ptr<TestApp> app;
};

// Frames are scaled to one second: 60 frames in 1010 ms are 59.4, shown as 59. Demo time is
// updates times milliseconds per update: 372500 x 10 ms = 3725 s = 1 h 2 min 5 s. Part seconds are
// dropped, so 990 ms still reads 00:00:00.
TEST(StatisticsOverlays, Figures) {
  EXPECT_EQ(FrameRateOf(59, 1000.0), 59);
  EXPECT_EQ(FrameRateOf(60, 1010.0), 59);
  EXPECT_EQ(FrameRateOf(61, 1000.0), 61);
  EXPECT_EQ(FrameRateOf(30, 2000.0), 15);
  EXPECT_EQ(DemoTimeText(12000, 10), L"00:02:00");
  EXPECT_EQ(DemoTimeText(372500, 10), L"01:02:05");
  EXPECT_EQ(DemoTimeText(99, 10), L"00:00:00");
}

// The presses build on each other: each one starts from the overlay, speed and step state the one
// before left behind, so their order matters. The returned value doesn't tell whether a key did
// something: F3 returns false although it toggles the overlay.
TEST_F(Diagnostics, KeysAndTheirResults) {
  // The overlays: F3 toggles, Shift+F3 turns them on and steps the mode.
  EXPECT_FALSE(Press(VK_F3));
  EXPECT_TRUE(app->mShowFPS);
  EXPECT_EQ(app->mShowFPSMode, 0);
  DrawFPS();  // the reset request: 0 at once
  EXPECT_EQ(GetShownFrameRate(), 0);
  ASSERT_NE(GetStatisticsImage(), nullptr);
  EXPECT_EQ(GetStatisticsImage()->GetWidth(), 50);
  EXPECT_FALSE(Press(VK_F3));
  EXPECT_FALSE(app->mShowFPS);
  // The overlay is off with mode 0 here, so one press must both show it and step to mode 1. The
  // next press wraps to mode 0 and leaves it shown.
  EXPECT_FALSE(Press(VK_F3, true));
  EXPECT_TRUE(app->mShowFPS);
  EXPECT_EQ(app->mShowFPSMode, 1);
  EXPECT_FALSE(Press(VK_F3, true));
  EXPECT_TRUE(app->mShowFPS);
  EXPECT_EQ(app->mShowFPSMode, 0);

  // Slow motion and single steps; Ctrl wins over Shift.
  app->mUpdateMultiplier = 1.5;
  // The multiplier starts at 1.5, which is neither expected result, so both presses must really
  // set it. The step mode is still Off after them, which shows that Ctrl+F10 doesn't step.
  EXPECT_TRUE(Press(VK_F10, false, true));
  EXPECT_EQ(app->mUpdateMultiplier, 0.25);
  EXPECT_TRUE(Press(VK_F10, true, true));
  EXPECT_EQ(app->mUpdateMultiplier, 1.0);
  EXPECT_EQ(app->mStepMode, StepMode::Off);
  EXPECT_TRUE(Press(VK_F10));
  EXPECT_EQ(app->mStepMode, StepMode::StepOnce);
  EXPECT_TRUE(Press(VK_F10, true));
  EXPECT_EQ(app->mStepMode, StepMode::Off);

  // Keys that do nothing.
  EXPECT_FALSE(Press('R'));
  EXPECT_FALSE(Press('Q', true, true, true));

  // Alt+R without live constants: the warning, and the keys are let go.
  app->mWidgetManager->mKeyDown['A'] = true;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Press('R', false, false, true));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("MODVAL WARNING!"), std::string::npos);
  // Press doesn't touch 'A', so it was the Alt+R handler that let it go.
  EXPECT_FALSE(app->mWidgetManager->mKeyDown['A']);

  // The boxes: video statistics, the 3D switch, the profiler.
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(Press(VK_F8));
  EXPECT_TRUE(Press(VK_F8, true));
  EXPECT_TRUE(Press(VK_F8, true));
  EXPECT_FALSE(Press(VK_F2));
  EXPECT_FALSE(Press(VK_F2));
  // One capture collects the text of all five presses, so the patterns below search within it
  // instead of matching it whole.
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("Video Stats"), std::string::npos) << boxes;
  // Mode, support level and memory figures are left open because they depend on the machine; the
  // layout, the line ends and the sound count of 0 are fixed.
  EXPECT_TRUE(std::regex_search(boxes, std::regex("3D-Mode is (On|Off) \\(3D is (Recommended|Supported|Unsupported) on "
                                                  "this system\\)\r\n\r\nNum Images: [0-9]+\r\nNum Sounds: 0\r\n"
                                                  "Video Memory: [0-9,]+/[0-9,]+ KB\r\nTexture Memory: [0-9,]+ KB\r\n"
                                                  "A8R8G8B8: [0-9]+ - [0-9,]+ KB\r\nA4R4G4B4: [0-9]+ - [0-9,]+ KB\r\n"
                                                  "R5G6B5: [0-9]+ - [0-9,]+ KB\r\nPalette8: [0-9]+ - [0-9,]+ KB\r\n")))
      << boxes;
  EXPECT_NE(boxes.find("Mode Switch"), std::string::npos);
  EXPECT_TRUE(std::regex_search(boxes, std::regex("3D-Mode: (ON|OFF)")));
  EXPECT_NE(boxes.find("Perf Results"), std::string::npos);
}

TEST_F(Diagnostics, TheOverlaysArePlacedInTheCorner) {
  EXPECT_FALSE(Press(VK_F3));
  DrawFPS();
  DDImage* stats = GetStatisticsImage();
  ASSERT_NE(stats, nullptr);
  Graphics g(app->mDDInterface->GetScreenImage());
  // Everything is painted green first, so a black pixel afterwards can only come from the overlay.
  g.SetColor(Color(0x00FF00));
  g.FillRect(0, 0, 320, 240);
  PlaceStatisticsOverlays(app.get());
  // The overlay's black background now lies 10 pixels from the corner.
  std::uint32_t* bits = app->mDDInterface->GetScreenImage()->GetBits();
  ASSERT_NE(bits, nullptr);
  // This is (309, 229), the overlay's bottom right pixel. The checks after it take (315, 235) in
  // the margin and the pixel one row above the overlay's top edge; both must still be green.
  const int x = 320 - 10 - 1, y = 240 - 10 - 1;
  EXPECT_TRUE(Near(bits[y * 320 + x], 0u));
  EXPECT_TRUE(Near(bits[(240 - 5) * 320 + (320 - 5)], 0x00FF00u));
  EXPECT_TRUE(Near(bits[(y - stats->GetHeight()) * 320 + x], 0x00FF00u));
}

TEST_F(Diagnostics, ScreenshotsAreNumbered) {
  const std::string folder = DataFolder() + "_screenshots/";
  // Screenshots left by an earlier run would shift the numbering, and the first one here must be
  // image1.png.
  Deltree(GetAppDataFolder() + "_screenshots");
  Graphics g(app->mDDInterface->GetScreenImage());
  g.SetColor(Color(0x336699));
  g.FillRect(0, 0, 320, 240);
  app->TakeScreenshot();
  std::unique_ptr<ImageLib::Image> shot(ImageLib::ReadPNGImage(folder + "image1.png"));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width, 320);
  EXPECT_EQ(shot->height, 240);
  EXPECT_TRUE(Near(shot->bits[100 * 320 + 100], 0x336699u));
  EXPECT_NE(app->mDDInterface->mDrawSurface, nullptr);  // given back
  // Only image3.png and image10.png fit the numbering. Counting other99.png or image50.jpg would
  // make the next number 100 or 51, and imagex.png has no number at all.
  for (const char* name : {"image3.png", "image10.png", "other99.png", "imagex.png", "image50.jpg"})
    std::ofstream(folder + name) << "x";
  app->TakeScreenshot();
  // The next number is the highest plus one, 10 + 1 = 11; the gap at 2 isn't filled.
  EXPECT_TRUE(FileExists(folder + "image11.png"));
  EXPECT_FALSE(FileExists(folder + "image2.png"));
}

TEST_F(Diagnostics, TheDumpOfNoImages) {
  std::set<MemoryImage*> kept;
  // The swap leaves the application with an empty set for the dump, and the second swap gives its
  // own images back.
  std::swap(kept, app->mMemoryImageSet);
  app->DumpImages();
  std::swap(kept, app->mMemoryImageSet);
  const std::string page = ReadAll(DataFolder() + "_dump/imagelist.html");
  // The date pads a one-digit day with a space, hence the [ 1-3] before the last digit.
  const std::regex expected(
      "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=\\+2><B>[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] "
      "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\r\n</B></FONT><BR>\r\n"
      "Total Image Allocation: 0 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"
      "<TR>\r\n<TD>Totals</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n"
      "<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n"
      "<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>&nbsp;</TD>\r\n</TR>\r\n"
      "</TABLE></CENTER></BODY></HTML>\r\n");
  // regex_match must cover the whole page, so a stray image row would fail it.
  EXPECT_TRUE(std::regex_match(page, expected)) << page;
}

TEST_F(Diagnostics, TheDumpListsImagesByMemoryWithThumbnails) {
  std::set<MemoryImage*> kept;
  std::swap(kept, app->mMemoryImageSet);
  auto* wide = new MemoryImage;  // registers itself in the (now empty) set
  ASSERT_TRUE(wide->Create(100, 30));
  wide->GetBits()[0] = 0xFFFF0000;
  wide->mFilePath = "images/wide";
  auto* small = new MemoryImage;
  ASSERT_TRUE(small->Create(10, 10));
  ASSERT_NE(small->GetBits(), nullptr);
  small->mPalette = std::make_unique<std::uint32_t[]>(256);
  small->mNativeAlphaData = std::make_unique<std::uint32_t[]>(256);
  // Bits take 10 x 10 x 4 = 400 bytes. The palletized form takes one byte a pixel plus 256
  // four-byte colours, 100 + 1024 = 1124, and the alpha table another 1024. The total of 2548 is
  // the figure the page shows for this image.
  const ImageMemory m = ImageMemoryOf(small);
  EXPECT_EQ(m.bits, 400);
  EXPECT_EQ(m.palletized, 100 + 1024);
  EXPECT_EQ(m.nativeAlpha, 1024);
  EXPECT_EQ(m.Total(), 400 + 1124 + 1024);
  app->DumpImages();
  const std::string page = ReadAll(DataFolder() + "_dump/imagelist.html");
  // The larger first: 100 x 30 x 4 = 12,000 bytes.
  const std::size_t first = page.find("<TD ALIGN=RIGHT>100 x 30<BR>12,000 bytes</TD>");
  const std::size_t second = page.find("<TD ALIGN=RIGHT>10 x 10<BR>2,548 bytes</TD>");
  EXPECT_NE(first, std::string::npos) << page;
  EXPECT_LT(first, second);
  // Files are numbered in the order of the list, so 0000 belongs to the larger image, the 100 x 30
  // one.
  EXPECT_NE(page.find("<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>"),
            std::string::npos);
  EXPECT_NE(page.find("<TD>Palletized<BR>1,124</TD>"), std::string::npos);
  EXPECT_NE(page.find("<TD>NativeAlpha<BR>1,024</TD>"), std::string::npos);
  EXPECT_NE(page.find("<TD>images/wide</TD>"), std::string::npos);
  // 12,000 + 2,548 = 14,548.
  EXPECT_NE(page.find("Total Image Allocation: 14,548 bytes"), std::string::npos);
  std::unique_ptr<ImageLib::Image> full(ImageLib::ReadPNGImage(DataFolder() + "_dump/img0000.png"));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->width, 100);
  EXPECT_EQ(full->height, 30);
  EXPECT_EQ(full->bits[0], 0xFFFF0000u);
  std::unique_ptr<ImageLib::Image> thumb(ImageLib::ReadJPEGImage(DataFolder() + "_dump/thumb0000.jpg"));
  ASSERT_NE(thumb, nullptr);
  // The thumbnail is 64 x 64 whatever the shape of the image, here 100 x 30. Its pixels aren't
  // compared, since JPEG is lossy.
  EXPECT_EQ(thumb->width, 64);
  EXPECT_EQ(thumb->height, 64);
  // Both images go while the set they registered in is still the application's; only then does the
  // original set return.
  delete wide;
  delete small;
  std::swap(kept, app->mMemoryImageSet);
}

TEST(VideoStats, WithoutADisplayNoVideoMemory) {
  // Init is never called, so there is no display to ask and the figures must fall back to Off,
  // Unsupported and 0/0.
  TestApp app;
  ::testing::internal::CaptureStderr();
  app.ShowVideoStats();
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("3D-Mode is Off (3D is Unsupported on this system)"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Video Memory: 0/0 KB\r\n"), std::string::npos) << boxes;
}

}  // namespace
}  // namespace Vireo::test
