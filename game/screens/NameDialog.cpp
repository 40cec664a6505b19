/*
 * Shows fixed texts over a single button; releasing it works on the shared profile manager, where
 * a negative index adds a profile before the save and any other index goes straight to it.
 */
#include "game/screens/NameDialog.h"

#include "framework/graphics/Color.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileManager.h"
#include "game/app/ResourceId.h"

NameDialog::NameDialog(int profileIndex)
    : Dialog(IMAGE_DIALOG_BOX_NAME, nullptr, kDialogId, true, L"Your name", L"A new player starts as \"Player\".",
             L"OK", BUTTONS_FOOTER),
      mProfileIndex(profileIndex) {
  SetHeaderFont(FONT_HEADER);
  SetLinesFont(FONT_TEXT);
  SetButtonFont(FONT_BUTTON);
  SetColor(0, Vireo::Color(0, 0, 0));
  SetColor(1, Vireo::Color(0, 0, 0));
  mContentInsets = Vireo::Insets{30, 30, 30, 30};
}

void NameDialog::ButtonDepress(int id) {
  if (id != ID_YES) return;
  ProfileManager& profiles = GetProfileManager();
  if (mProfileIndex < 0) {
    PlayerProfile profile;
    profile.name = kDefaultName;
    profiles.AddProfile(profile);
    // The last entry is taken as the new one: with three profiles after the addition, the index is
    // 2. It is set before the save below.
    profiles.currentIndex = static_cast<int>(profiles.profiles.size()) - 1;
  }
  profiles.SaveProfiles();
  if (Vireo::gAppBase) Vireo::gAppBase->KillDialog(this);
}
