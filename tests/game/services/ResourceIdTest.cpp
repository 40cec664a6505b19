// The resource id table: names and numbers both ways, the kinds and groups by
// id, the families game code indexes by arithmetic, and ids outside the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/services/ResourceId.h"

namespace {

// Holds the resource table to fixed numbers, so a row added, dropped or moved shows up as a
// shifted id. The first two tests pin names and ids, many of them at the borders of kinds and
// groups. The third walks the whole table, and the last goes through the ids to the global
// variables behind them. Those variables are shared by the whole program, so the last test clears
// what it wrote before it ends.
TEST(ResourceId, NamesByNumber) {
  struct Case {
    int id;
    const char* name;
  };
  // clang-format off
  const Case cases[] = {
      {0, "FONT_HO"}, {7, "FONT_NOTE"}, {8, "IMAGE_CUSTOM_POINTER"}, {9, "IMAGE_POINTER_X"},
      {20, "IMAGE_SPLASH_10"}, {24, "IMAGE_LOADING_SUBSTANCEUP"}, {25, "IMAGE_CHECKBOX"},
      {285, "IMAGE_INGREDIENTS_GROUP_02"}, {286, "IMAGE_INGREDIENTS_GROUP_01"},
      {747, "IMAGE_EFFECT_PLAYBTN"}, {748, "SOUND_UI_MAPENTRY"}, {796, "SOUND_UPGRADE_BUY"},
      {797, ""}, {-1, ""}, {INT32_MIN, ""}, {INT32_MAX, ""},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_STREQ(GetStringIdById(c.id), c.name) << c.id;
}

// A name must match exactly: another case, a trailing blank or a null pointer gives 797, the value
// of RESOURCE_ID_MAX, and not a negative number.
TEST(ResourceId, NumbersByName) {
  struct Case {
    const char* name;
    int id;
  };
  // clang-format off
  const Case cases[] = {
      {"SOUND_UPGRADE_BUY", 796}, {"IMAGE_MG1_OBJ103", 620}, {"IMAGE_AMULET_04", 101},
      {"FONT_HO", 0}, {"IMAGE_GATES04_PART_35", 517}, {"IMAGE_MG1_OBJ103S", 684},
      {"image_amulet_04", 797}, {"Sound_Upgrade_Buy", 797}, {"", 797}, {"IMAGE_AMULET_05", 797},
      {"IMAGE_AMULET_04 ", 797}, {nullptr, 797},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(GetIdByStringId(c.name), c.id) << (c.name ? c.name : "null");
  // Adding to a family's first id works only while its ids are consecutive: 518 + 102 = 620 for
  // OBJ103.
  EXPECT_EQ(IMAGE_MG1_OBJ001_ID + 102, IMAGE_MG1_OBJ103_ID);
  EXPECT_EQ(IMAGE_AMULET_01_ID + 3, IMAGE_AMULET_04_ID);
  EXPECT_EQ(RESOURCE_ID_MAX, 797);
}

TEST(ResourceId, EveryIdRoundTripsAndSitsInItsKindAndGroup) {
  int kinds[3] = {}, groups[4] = {};
  for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
    const std::string name = GetStringIdById(id);
    // Two rows with the same name would fail here, since the name can lead back to only one of
    // their ids.
    ASSERT_EQ(GetIdByStringId(name.c_str()), id) << name;
    const ResourceInfo* info = GetResourceInfo(id);
    ASSERT_NE(info, nullptr);
    const ResourceKind kind = id < 8 ? ResourceKind::Font : id < 748 ? ResourceKind::Image : ResourceKind::Sound;
    // Groups do not follow kinds: image 8 is in Init with the fonts, and the sounds share Game
    // with the images from 25 on.
    const ResourceGroup group = id <= 8    ? ResourceGroup::Init
                                : id <= 20 ? ResourceGroup::SplashScreen
                                : id <= 24 ? ResourceGroup::TitleScreen
                                           : ResourceGroup::Game;
    EXPECT_EQ(info->kind, kind) << name;
    EXPECT_EQ(info->group, group) << name;
    const char* prefix = kind == ResourceKind::Font ? "FONT_" : kind == ResourceKind::Image ? "IMAGE_" : "SOUND_";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    ++kinds[static_cast<int>(kind)];
    ++groups[static_cast<int>(group)];
  }
  EXPECT_EQ(kinds[0], 8);
  EXPECT_EQ(kinds[1], 740);
  EXPECT_EQ(kinds[2], 49);
  // Ids 25 to 796: 723 images and 49 sounds.
  EXPECT_EQ(groups[3], 772);
  EXPECT_EQ(GetResourceInfo(RESOURCE_ID_MAX), nullptr);
}

TEST(ResourceId, VariablesReadAndWrittenByNumber) {
  // Nothing is bound in this program: every variable starts null or 0.
  for (int id = 0; id < RESOURCE_ID_MAX; ++id) ASSERT_EQ(GetResourceById(id), nullptr) << id;
  // A made-up address that is only stored and compared, never followed.
  auto* fake = reinterpret_cast<Vireo::Image*>(std::uintptr_t{0x1230});
  *static_cast<Vireo::Image**>(GetResourceRefById(IMAGE_AMULET_04_ID)) = fake;
  EXPECT_EQ(IMAGE_AMULET_04, fake);
  EXPECT_EQ(GetResourceById(IMAGE_AMULET_04_ID), fake);
  SOUND_UI_CLICK = 17;
  // A sound's variable holds a number, which comes back here in the form of a pointer.
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(GetResourceById(SOUND_UI_CLICK_ID)), 17);
  EXPECT_EQ(GetResourceRefById(SOUND_UI_CLICK_ID), &SOUND_UI_CLICK);
  EXPECT_EQ(GetResourceRefById(FONT_HO_ID), &FONT_HO);
  ClearResourceVariable(IMAGE_AMULET_04_ID);
  ClearResourceVariable(SOUND_UI_CLICK_ID);
  EXPECT_EQ(IMAGE_AMULET_04, nullptr);
  EXPECT_EQ(SOUND_UI_CLICK, 0);
  // Outside the table there is no variable to read or write.
  for (int id : {-1, 797, 100000}) {
    EXPECT_EQ(GetResourceById(id), nullptr);
    EXPECT_EQ(GetResourceRefById(id), nullptr);
  }
}

}  // namespace
