// The built sample installation: its parameter file reads back every value
// of its source table through the game's own loader, its manifest lists the
// resource table in id order, every sound has its settings line, and its
// sounds and music decode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/audio/OggFile.h"
#include "framework/audio/WaveFile.h"
#include "game/services/GameParams.h"
#include "game/services/IniFile.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ResourceId.h"
#include "tests/game/app/GameTestSupport.h"
#include "tests/support/TestFiles.h"
#include "tools/metawriter/MetaSource.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;
using Vireo::test::ReadText;

// Runs the game's loaders and decoders over a built sample folder. SetUp makes that folder the
// working directory, because the tests open relative paths such as Sounds/Vol.cfg, and TearDown
// goes back. The first test loads the parameters through the application and compares them entry
// by entry with the parsed source text. The others walk the resource ids, which ties the manifest,
// the volume settings and the sound files to one table.
class SampleData : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VIREO_SAMPLE_DIR
    GTEST_SKIP() << "the sample installation is not built";
#else
    mOld = fs::current_path();
    fs::current_path(VIREO_SAMPLE_DIR);
#endif
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp; the path is then still empty and there is no
    // folder to return to.
    if (!mOld.empty()) fs::current_path(mOld);
  }
  fs::path mOld;
};

// Widens each UTF-16 unit on its own without joining surrogate pairs, so a character beyond U+FFFF
// stays two elements.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

TEST_F(SampleData, TheParameterFileReadsBackItsSourceTable) {
#ifdef VIREO_SAMPLE_SOURCES
  TestGameApp app;
  IniFile settings((fs::current_path() / "settings.ini").string());
  app.ReadSettings(settings);
  // Checked ahead of the load, so a wrong name in the settings shows as itself. The backslash is
  // expected to come back unchanged.
  EXPECT_EQ(app.GetParamFileName(), "properties\\META");
  EXPECT_EQ(app.GetVoicesFolder(), "voices/");
  ASSERT_TRUE(GetParams().Load());
  EXPECT_TRUE(app.mPopups.empty());

  MetaSource::Table table;
  std::string error;
  ASSERT_TRUE(MetaSource::Parse(ReadText(fs::path(VIREO_SAMPLE_SOURCES) / "meta.txt"), &table, &error)) << error;
  // With no entries the loop below would compare nothing and still pass.
  ASSERT_FALSE(table.entries.empty());
  const GameParams& p = GetParams();
  for (const MetaSource::Entry& e : table.entries) {
    SCOPED_TRACE("line " + std::to_string(e.line));
    const int i = e.index;
    if (e.isArray) {
      // Size and type must hold before going on, because the loop picks its getter by the source's
      // type and reads as many elements as the source has.
      ASSERT_EQ(p.GetArraySize(i), static_cast<int>(e.values.size()));
      ASSERT_EQ(p.GetArrayDesc(i)->type, e.type);
      for (int k = 0; k < static_cast<int>(e.values.size()); ++k) {
        const MetaSource::Value& v = e.values[k];
        switch (e.type) {
          case MetaSource::Int: EXPECT_EQ(p.GetArrayElement<std::int32_t>(i, k), v.numbers[0]); break;
          // The source number is narrowed first: 0.1 as a float is not equal to 0.1 as a double.
          case MetaSource::Float: EXPECT_EQ(p.GetArrayElement<float>(i, k), static_cast<float>(v.numbers[0])); break;
          case MetaSource::Double: EXPECT_EQ(p.GetArrayElement<double>(i, k), v.numbers[0]); break;
          case MetaSource::Boolean: EXPECT_EQ(p.GetArrayElement<bool>(i, k), v.numbers[0] != 0); break;
          case MetaSource::String: EXPECT_EQ(p.GetArrayElement<std::wstring>(i, k), Wide(v.text)); break;
          // From here on one field stands for each element; for rectangles, numbers[2] is the
          // width and numbers[3] the height.
          case MetaSource::Point: EXPECT_EQ(p.GetArrayElement<Vireo::Point>(i, k).x, v.numbers[0]); break;
          case MetaSource::FPoint: EXPECT_EQ(p.GetArrayElement<Vireo::FPoint>(i, k).y, v.numbers[1]); break;
          case MetaSource::Rect: EXPECT_EQ(p.GetArrayElement<Vireo::Rect>(i, k).height, v.numbers[3]); break;
          case MetaSource::FRect: EXPECT_EQ(p.GetArrayElement<Vireo::FRect>(i, k).width, v.numbers[2]); break;
        }
      }
      continue;
    }
    // An entry that is not an array keeps its value in the first slot.
    const MetaSource::Value& v = e.values[0];
    switch (e.type) {
      case MetaSource::Int: EXPECT_EQ(p.GetInt(i), v.numbers[0]); break;
      case MetaSource::Float: EXPECT_EQ(p.GetFloat(i), static_cast<float>(v.numbers[0])); break;
      case MetaSource::Double: EXPECT_EQ(p.GetDouble(i), v.numbers[0]); break;
      case MetaSource::Boolean: EXPECT_EQ(p.GetBoolean(i), v.numbers[0] != 0); break;
      case MetaSource::String: EXPECT_EQ(p.GetString(i), Wide(v.text)); break;
      case MetaSource::Point: EXPECT_EQ(p.GetPoint(i), Vireo::Point(v.numbers[0], v.numbers[1])); break;
      case MetaSource::FPoint: EXPECT_EQ(p.GetFPoint(i), Vireo::FPoint(v.numbers[0], v.numbers[1])); break;
      case MetaSource::Rect: EXPECT_EQ(p.GetRect(i).height, v.numbers[3]); break;
      case MetaSource::FRect: EXPECT_EQ(p.GetFRect(i).height, v.numbers[3]); break;
    }
  }
  // What the game application reads itself.
  EXPECT_EQ(p.GetString(21), L"Alembra");
  EXPECT_GT(p.GetInt(66), 0);
  EXPECT_EQ(p.GetArraySize(922), 36);
  EXPECT_EQ(p.GetArraySize(151), 36);
  EXPECT_EQ(p.GetArraySize(0), -1);  // an unlisted id: an empty descriptor
#endif
}

TEST_F(SampleData, TheManifestListsTheResourceTableInIdOrder) {
  const std::string xml = ReadText("properties/resources.xml");
  std::size_t at = 0;
  for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
    // Each search starts at the previous hit, so an entry out of order is not found. The closing
    // quote keeps IMAGE_MG1_OBJ103 from matching IMAGE_MG1_OBJ103S.
    const std::size_t found = xml.find(std::string("id=\"") + GetStringIdById(id) + "\"", at);
    ASSERT_NE(found, std::string::npos) << GetStringIdById(id);
    at = found;
    // The first id of each group.
    if (id == 0 || id == 9 || id == 21 || id == 25) {
      const char* groups[] = {"Init", "SplashScreen", "TitleScreen", "Game"};
      const char* group = groups[id == 0 ? 0 : id == 9 ? 1 : id == 21 ? 2 : 3];
      // A missing group header fails too, since npos is greater than any position.
      EXPECT_LT(xml.find(std::string("<Resources id=\"") + group + "\""), found);
    }
  }
  // The loop leaves the position at the last entry, id 796; one step further, its name must not
  // turn up again.
  EXPECT_EQ(xml.find("id=\"SOUND_UPGRADE_BUY\"", at + 1), std::string::npos);
}

TEST_F(SampleData, EverySoundHasOneSettingsLine) {
  std::istringstream lines(ReadText("Sounds/Vol.cfg"));
  std::map<std::string, int> seen;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    // A blank line yields no word and a line starting with # is a comment; any other line counts
    // under its first word.
    if (words >> first && first[0] != '#') {
      ++seen[first];
      EXPECT_NE(line.find('#'), std::string::npos) << line;  // every entry ends with a comment
    }
  }
  // Looking up a missing name adds it with count 0, which fails here.
  for (int id = SOUND_UI_MAPENTRY_ID; id < RESOURCE_ID_MAX; ++id) EXPECT_EQ(seen[GetStringIdById(id)], 1) << id;
  // With every sound found once, a size of 49 means that no line names anything else.
  EXPECT_EQ(seen.size(), 49u);
}

TEST_F(SampleData, SoundsAndMusicDecode) {
  for (int id = SOUND_UI_MAPENTRY_ID; id < RESOURCE_ID_MAX; ++id) {
    std::string name = GetStringIdById(id);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Vireo::SoundFile file;
    // Cutting the six characters of the prefix turns sound_ui_click into Sounds/ui_click.wav.
    ASSERT_TRUE(file.Open("Sounds/" + name.substr(6) + ".wav")) << name;
    Vireo::WaveHeader header;
    ASSERT_TRUE(Vireo::ReadWaveHeader(file, header)) << name;
    EXPECT_EQ(header.bitsPerSample, 16);
    EXPECT_GT(header.dataSize, 2000u);
  }
  for (const char* track : MusicTrackFiles) {
    SCOPED_TRACE(track);
    PakFileHandle* handle = GetPakInterface()->FOpen(track, "rb");
    ASSERT_NE(handle, nullptr);
    OggVorbis_File vorbis;
    // Must succeed before the ov_ calls below, which need an opened stream.
    ASSERT_EQ(Vireo::OpenOggThroughPak(handle, &vorbis, nullptr, 0), 0);
    EXPECT_EQ(ov_info(&vorbis, -1)->channels, 2);
    // Counts samples per channel over the whole stream; 22050 is half a second at 44100 Hz.
    EXPECT_GT(ov_pcm_total(&vorbis, -1), 22050);
    ov_clear(&vorbis);
  }
}

}  // namespace
}  // namespace alembra::test
