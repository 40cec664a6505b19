// Every effect type as its recipe builds it from the sample data (its
// parameter file and its particle pictures), drawn into the display's draw
// surface the game's 3D way: the frame checksums at three moments are the
// same on every run. The middle frame of each is presented, captured from the
// window and laid into a contact sheet of all 44 (recipes.png in the test's
// screenshot folder; under a real X server too: "effect_scenes_xvfb").

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/bar/CDrink.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/framework/directx/DisplayFixture.h"
#include "tools/metawriter/MetaSource.h"

namespace effects_test {
namespace {

namespace fs = std::filesystem;
using Vireo::test::DisplayFixture;
using Vireo::test::TestWindow;

// A font that writes each character as a filled cell in the current colour.
class CellFont : public Vireo::Font {
 public:
  // The ascent of 16 is the same 16 that DrawString takes off y, so a cell stands on the baseline
  // and reaches exactly as high as the metrics say.
  CellFont() {
    mHeight = 20;
    mAscent = 16;
  }
  // Uses the 14 pixel advance of DrawString, so the two must change together: three characters
  // measure 42, though the last filled cell ends at 28 + 11 = 39.
  int StringWidth(const std::wstring& text) override { return 14 * static_cast<int>(text.size()); }
  void DrawString(Vireo::Graphics* g, int x, int y, const std::wstring& text, const Vireo::Color& color,
                  const Vireo::Rect&) override {
    g->SetColor(color);
    for (std::size_t i = 0; i < text.size(); ++i) g->FillRect(x + 14 * static_cast<int>(i), y - 16, 11, 16);
  }
  Vireo::Font* Duplicate() override { return new CellFont(*this); }
};

// The order of the pixels counts, as each step multiplies the sum so far; the multiplication is
// unsigned and simply wraps at 64 bits. No pixels at all give the starting value.
std::uint64_t Checksum(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

class EffectRecipeScenes : public DisplayFixture {
 protected:
  void SetUp() override {
#if !defined(VIREO_SAMPLE_DIR) || !defined(VIREO_SAMPLE_SOURCES)
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does, with
    // mPictures empty.
    GTEST_SKIP() << "the sample installation is not built";
#else
    DisplayFixture::SetUp();
    Vireo::InitTriangleRasterTable();
    std::ifstream in(fs::path(VIREO_SAMPLE_SOURCES) / "meta.txt", std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is read. A file that
    // could not be opened gives an empty text, which goes on to the parser.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    MetaSource::Table table;
    std::string error;
    ASSERT_TRUE(MetaSource::Parse(text, &table, &error)) << error;
    // The parsed table is turned into bytes and loaded from them, so the parameters pass through
    // the loader's own format. A failed assertion on the way ends SetUp and keeps the test body
    // from running.
    const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
    ASSERT_TRUE(GetParams().LoadFromBytes(bytes.data(), bytes.size(), &error)) << error;
    BindPictures();
    *static_cast<Vireo::Font**>(GetResourceRefById(FONT_HEADER_ID)) = &mFont;
    *static_cast<Vireo::Font**>(GetResourceRefById(FONT_TEXT_ID)) = &mFont;
    // Run only hands AddEffect a type, a position and values; this factory is what turns them into
    // an effect, so it has to be set before the first Run.
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
#endif
  }
  void TearDown() override {
    // The resource variables hold bare pointers to the images in mPictures and to mFont. They are
    // cleared here because the fixture's members are destroyed after TearDown, which would leave
    // them dangling.
    for (const auto& [id, image] : mPictures) ClearResourceVariable(id);
    ClearResourceVariable(FONT_HEADER_ID);
    ClearResourceVariable(FONT_TEXT_ID);
    GetEffectManager().RemoveAll();
    GetParams().Clear();
    DisplayFixture::TearDown();
  }

  // The sample pictures of every image resource whose file is there, as the
  // table describes them (their cel grids too).
  void BindPictures() {
#ifdef VIREO_SAMPLE_DIR
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
      const ResourceInfo* info = GetResourceInfo(id);
      if (!info || info->kind != ResourceKind::Image) continue;
      const std::string name = info->name;
      // rfind with position 0 can only match at the start, so this is a prefix test; images of
      // other groups are left unbound.
      if (name.rfind("IMAGE_EFFECT_", 0) != 0 && name.rfind("IMAGE_MG1_", 0) != 0) continue;
      // Cuts off the six characters of "IMAGE_": IMAGE_EFFECT_STAR_SQUARE becomes
      // effect_star_square.png once lowered.
      std::string file = name.substr(6);
      // The cast to unsigned char matters because tolower is undefined for negative values other
      // than EOF.
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const fs::path path = fs::path(VIREO_SAMPLE_DIR) / "images" / (file + ".png");
      if (!fs::exists(path)) continue;
      std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path.string()));
      if (!loaded) continue;
      auto image = std::make_unique<Vireo::MemoryImage>();
      image->Create(loaded->width, loaded->height);
      // The pixels are copied because the loaded image is freed at the end of this pass, while the
      // bound one has to last until TearDown.
      std::copy(loaded->bits, loaded->bits + loaded->width * loaded->height, image->GetBits());
      // The first number is the rows and the second the columns, so this picture is four cels
      // stacked on top of each other.
      if (name == "IMAGE_MG1_BUBBLE_01") image->SetCelGrid(4, 1);
      image->BitsChanged();
      *static_cast<Vireo::Image**>(GetResourceRefById(id)) = image.get();
      // Moving the unique_ptr does not move the image itself, so the address just stored in the
      // resource variable stays valid.
      mPictures[id] = std::move(image);
    }
#endif
  }

  EffectArgs ArgsFor(int type) {
    // 24 points on a circle of radius 150 about (512, 384). The step of 0.2618 is a 24th of a
    // turn, so the ring closes evenly: point 6 lies at about (512, 534).
    const std::vector<Vireo::FPoint> ring = [] {
      std::vector<Vireo::FPoint> p;
      for (int i = 0; i < 24; ++i) p.emplace_back(512 + 150 * std::cos(i * 0.2618), 384 + 150 * std::sin(i * 0.2618));
      return p;
    }();
    // 16 points 20 apart, from x = -160 to -160 + 20 * 15 = 140. They lie around the origin,
    // unlike the ring, which is in screen coordinates.
    const std::vector<Vireo::FPoint> row = [] {
      std::vector<Vireo::FPoint> p;
      for (int i = 0; i < 16; ++i) p.emplace_back(-160 + 20 * i, 0);
      return p;
    }();
    // One colour for each of the 24 ring points. The last has green 120 + 115 = 235 and blue 255 -
    // 184 = 71, so the channels stay in range; a longer ring would need smaller steps.
    std::vector<Vireo::Color> colours;
    for (int i = 0; i < 24; ++i) colours.emplace_back(255, 120 + 5 * i, 255 - 8 * i, 255);
    CBaseClass* drink = &mDrink;
    switch (type) {
      case EFFECT_MONEY_GAIN: return {25, 5};
      case EFFECT_MONEY_LOSS: return {7};
      case EFFECT_PUFF: return {drink, true, false};
      case EFFECT_MG1_BUBBLES: return {6};
      case EFFECT_ANIMAL: return {0};
      case EFFECT_MG1_INGREDIENT_TRAIL: return {static_cast<CBaseClass*>(&mIngredient)};
      case EFFECT_MG1_CLOUD_TRAIL: return {280, 120, drink};
      case EFFECT_MG1_CLOUD_BURST: return {120, 120};
      case EFFECT_BIG_POWDER: return {0};
      case EFFECT_MONEY_SPARKLE: return {60.0, 20.0};
      case EFFECT_MONEY_SPARKLE_TRAIL:
      case EFFECT_SAMOVAR: return {1, drink};
      case EFFECT_TRIPLE: return {0, drink};
      case EFFECT_SLICE_TRAIL: return {row, row, drink};
      case EFFECT_PUZZLE_SOLVED: return {ring, ring};
      case EFFECT_CLIENT_CLOUD: return {ring, colours};
      case EFFECT_PLANT_CLOUDS: return {2};
      case EFFECT_FIREWORKS_1: return {1};
      default: break;
    }
    // Types without a case of their own get the drink if their row asks for anything, and no
    // values if the row is empty.
    if (!EffectRow(type).empty()) return {drink};
    return {};
  }

  // The frames at updates 15, 50 and 120 (fewer once the effect is gone);
  // the one at 50 is presented and captured when shot is given.
  std::vector<std::uint64_t> Run(int type, std::vector<std::uint32_t>* shot, int* w, int* h) {
    // All three generators are restarted. If one were left out, the second run would go on where
    // the first stopped and its checksums could differ.
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    // The id is looked up with count first, since operator[] would add an empty entry to
    // mPictures. Without that picture the drink simply has no image.
    mDrink.SetImage(mPictures.count(IMAGE_EFFECT_STAR_SQUARE_ID) ? mPictures[IMAGE_EFFECT_STAR_SQUARE_ID].get()
                                                                 : nullptr);
    mDrink.SetPosition(512, 384);
    mDrink.Show();
    mIngredient.SetImage(mDrink.mImage);
    mIngredient.SetPosition(512, 384);
    EffectManager& m = GetEffectManager();
    m.RemoveAll();
    EXPECT_NE(m.AddEffect(type, 512, 384, ArgsFor(type)), -1);
    Vireo::DDImage* screen = Display().GetScreenImage();
    std::vector<std::uint64_t> sums;
    for (int update = 1; update <= 120; ++update) {
      // Followed objects wander, so trails show.
      mDrink.SetPosition(512 + 120 * std::sin(update * 0.05f), 384 + 60 * std::cos(update * 0.07f));
      m.UpdateF(1.0f);
      // Every update is run, but only three are drawn; both runs of a type draw at the same ones.
      if (update != 15 && update != 50 && update != 120) continue;
      Vireo::Graphics g(screen);
      g.mIs3D = true;
      g.SetColor(Vireo::Color(24, 20, 48));
      // Covers the whole frame, so nothing of the frame before gets into the checksum.
      g.FillRect(0, 0, 1024, 768);
      // Goes from the highest layer down, so layer 0 is drawn last and ends up on top.
      for (int layer = 14; layer >= 0; --layer) m.DrawLayer(&g, layer, -1);
      sums.push_back(Checksum(SurfacePixels(Display().mDrawSurface)));
      // The checksum is taken before the frame is presented. Whoever passes shot must pass w and h
      // too, as they are written through here.
      if (shot && update == 50) {
        EXPECT_TRUE(Display().Redraw(nullptr)) << Display().mErrorString;
        // A width of 0 tells the caller that there is no picture; the test then leaves that cell
        // of the sheet black.
        if (!DDrawCaptureWindow(TestWindow(), shot, w, h)) *w = 0;
      }
    }
    m.RemoveAll();
    return sums;
  }

  std::map<int, std::unique_ptr<Vireo::MemoryImage>> mPictures;
  CellFont mFont;
  CDrink mDrink{2};
  CMG1Ingredient mIngredient{12};
};

TEST_F(EffectRecipeScenes, EveryTypeDrawsTheSameFramesOnEveryRun) {
  // The desktop format is chosen before Init, which sets the display up on that desktop.
  DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
  ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  // The contact sheet: each type's middle frame at a quarter size, eight a row.
  constexpr int kCellW = 256, kCellH = 192, kColumns = 8;
  ImageLib::Image sheet;
  // The row count is rounded up: 44 types give (44 + 7) / 8 = 6 rows, a sheet of 2048 x 1152 with
  // four cells used in the last row.
  ASSERT_TRUE(sheet.Allocate(kCellW * kColumns, kCellH * ((EFFECT_TYPE_COUNT + kColumns - 1) / kColumns)));
  std::fill(sheet.bits, sheet.bits + sheet.width * sheet.height, 0xFF000000u);
  bool captured = false;
  for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    const std::vector<std::uint64_t> first = Run(type, nullptr, nullptr, nullptr);
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    // Only the second run is captured. Its frame at update 120 comes after the capture, so the
    // comparison also shows that presenting does not disturb later frames.
    const std::vector<std::uint64_t> second = Run(type, &shot, &w, &h);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The sampling below reads up to row 191 * 4 = 764 and column 255 * 4 = 1020, so a smaller
    // capture would be read past its end.
    if (w >= 1024 && h >= 768) {
      captured = true;
      // Type 10, for example, goes to column 2 of row 1, with its corner at (512, 192).
      const int cx = (type % kColumns) * kCellW, cy = (type / kColumns) * kCellH;
      for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCellW; ++x)
          sheet.bits[(cy + y) * sheet.width + cx + x] = shot[static_cast<std::size_t>(y * 4) * w + x * 4] | 0xFF000000u;
    }
  }
  // Without a single capture no sheet is written, and that alone does not fail the test.
  if (captured) {
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    const fs::path folder = fs::path(out ? out : fs::temp_directory_path().string()) / "effect-scenes";
    fs::create_directories(folder);
    EXPECT_TRUE(ImageLib::WritePNGImage((folder / "recipes.png").string(), &sheet));
  }
}

}  // namespace
}  // namespace effects_test
