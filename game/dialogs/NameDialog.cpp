/*
 * Runs the entry of a name, for a new profile when the index is -1 or for the existing profile at
 * that index. The field and both buttons join the widget manager with the dialog and leave with
 * it, and Update ties OK to the field having text. OK and Return both end in AcceptName, which
 * either opens a message and leaves the dialog up, or changes the profile list, refreshes an open
 * user list and kills this dialog. Cancel goes through the fade-out state instead.
 */
#include "game/dialogs/NameDialog.h"

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MyEditWidget.h"
#include "game/dialogs/UserDialog.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/PlayerProfile.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kFieldPlace = 35;    // point: the name field, in the dialog's coordinates
constexpr int kButtonPlaces = 89;  // int array: OK x y, Cancel x y
constexpr int kPromptBox = 11;     // rect: the prompt, offset from the dialog's place where it draws
constexpr int kPromptColour = 29;  // rect used as a colour
constexpr int kPrompt = 45;        // string
constexpr int kCancelLabel = 43;   // string
constexpr int kOkLabel = 44;       // string
constexpr int kEmptyName = 14;     // string: message for an empty name
constexpr int kTakenName = 15;     // string: message for a name another profile has
constexpr int kDefaultName = 48;   // string
constexpr int kFieldHeight = 34;

int Width(Vireo::Image* image) { return image ? image->GetWidth() : 0; }
int Height(Vireo::Image* image) { return image ? image->GetHeight() : 0; }

// A new profile starts at level 1 of episode 1; its other fields keep the values PlayerProfile
// gives them.
PlayerProfile NewProfile(const std::wstring& name) {
  PlayerProfile profile;
  profile.level = 1;
  profile.episode = 1;
  profile.name = name;
  return profile;
}
}  // namespace

NameDialog::NameDialog(int profileIndex)
    : GameDialog(IMAGE_DIALOG_BOX_NAME, kDialogId, L"", L""),
      mNameField(new MyEditWidget(1, this, profileIndex)),
      mProfileIndex(profileIndex),
      mCancelButton(AddPushButton(CANCEL_BUTTON_ID, GetParams().GetString(kCancelLabel))),
      mOkButton(AddPushButton(OK_BUTTON_ID, GetParams().GetString(kOkLabel))) {
  mContentInsets = Vireo::Insets{60, 40, 60, 20};
  SetColor(0, TextColor(0));
  SetColor(3, TextColor(0));
  SetColor(1, TextColor(1));
  SetColor(4, TextColor(1));
  mCancelButton->SetFont(FONT_TEXT);
  mOkButton->SetFont(FONT_TEXT);
  mNameField->SetFont(FONT_TEXT);
  mNameField->mMaxChars = kMaxNameChars;
  const std::vector<PlayerProfile>& profiles = GetProfileManager().profiles;
  // An index of -1, or one past the end of the list, leaves the field empty.
  if (profileIndex >= 0 && profileIndex < static_cast<int>(profiles.size())) {
    mNameField->SetText(profiles[static_cast<std::size_t>(profileIndex)].name);
    mNameField->mCursorPos = static_cast<int>(mNameField->mText.size());
    // With the anchor at 0 and the cursor at the end, the whole old name lies between them: 0 and
    // 4 for a name of four letters.
    mNameField->mAnchorPos = 0;
  }
}

NameDialog::~NameDialog() {
  // A manager that still holds the field must let go of it before the delete, or it would keep a
  // dangling pointer.
  if (mNameField->mWidgetManager) mNameField->mWidgetManager->RemoveWidget(mNameField);
  delete mNameField;
}

void NameDialog::OpenNew() { Open(new NameDialog(-1), IMAGE_DIALOG_BOX_NAME); }

void NameDialog::LayOut() {
  const GameParams& params = GetParams();
  const Vireo::Point& field = params.GetPoint(kFieldPlace);
  // The field starts 25 to the right of its place and is 50 narrower than the edit picture, which
  // leaves 25 free on either side: a picture 300 wide gives a field 250 wide.
  mNameField->Resize(mX + field.x + 25, mY + field.y, Width(IMAGE_EDIT_NAME) - 50, kFieldHeight);
  const int w = Width(IMAGE_MAIN_BTN_NORMAL_SHORT), h = Height(IMAGE_MAIN_BTN_NORMAL_SHORT);
  auto at = [&](int i) { return params.GetArrayElement<int>(kButtonPlaces, i); };
  mOkButton->Resize(mX + at(0), mY + at(1), w, h);
  mCancelButton->Resize(mX + at(2), mY + at(3), w, h);
}

void NameDialog::AddedToManager(Vireo::WidgetManager* manager) {
  Dialog::AddedToManager(manager);
  manager->AddWidget(mNameField);
  manager->AddWidget(mCancelButton);
  manager->AddWidget(mOkButton);
  // The focus is set once the field is in the manager, so that typing can start without a click.
  manager->SetFocus(mNameField);
}

void NameDialog::RemovedFromManager(Vireo::WidgetManager* manager) {
  Dialog::RemovedFromManager(manager);
  manager->RemoveWidget(mNameField);
  manager->RemoveWidget(mCancelButton);
  manager->RemoveWidget(mOkButton);
}

void NameDialog::Update() {
  Dialog::Update();
  if (mNameField->mText.empty()) {
    // The over and down flags are cleared by hand, because a button that stops taking the mouse
    // under the pointer could otherwise keep them. Return does not pass through the button, so an
    // empty name can still reach AcceptName, which refuses it.
    mOkButton->mMouseVisible = false;
    mOkButton->mIsOver = false;
    mOkButton->mIsDown = false;
  } else {
    mOkButton->mMouseVisible = true;
  }
  MarkDirty();
}

void NameDialog::Close() {
  GameDialog::Close();
  if (GameAppFace* app = Game()) app->FocusBoard();
}

void NameDialog::SetAlpha(int a) {
  // The shared copy is faded before either button is given it.
  FadeCopy(mButtonCopy.get(), IMAGE_MAIN_BTN_NORMAL_SHORT, a);
  FadeButton(mOkButton, mButtonCopy.get(), a);
  FadeButton(mCancelButton, mButtonCopy.get(), a);
  mNameField->mAlpha = a;
}

void NameDialog::Draw(Vireo::Graphics* g) {
  Resize(mX, mY, mWidth, mHeight);
  GameDialog::Draw(g);
}

void NameDialog::DrawTexts(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  const Vireo::Rect& colour = params.GetRect(kPromptColour);
  const Vireo::Rect& box = params.GetRect(kPromptBox);
  g->SetFont(FONT_TEXT);
  // The rect's x, y and width serve as red, green and blue and its height is not read; the alpha
  // is the dialog's own, so the prompt fades with it.
  g->SetColor(Vireo::Color(ClampAlpha(colour.x), ClampAlpha(colour.y), ClampAlpha(colour.width), mAlpha));
  // The dialog draws translated to its place, and the box is offset by that
  // place once more: the data's rect 11 is written for that reading.
  g->WriteWordWrapped(Vireo::Rect(mX + box.x, mY + box.y, box.width, box.height), params.GetString(kPrompt), 0, 0);
}

void NameDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  if (id == OK_BUTTON_ID) {
    // On success AcceptName has already had this dialog killed, so what follows uses the local
    // result and no field of the dialog.
    const bool taken = AcceptName();
    GetAudioManager().PlaySound(taken ? SOUND_UI_CLICK : SOUND_UI_CANT_USE, false);
  } else if (id == CANCEL_BUTTON_ID) {
    ProfileManager& profiles = GetProfileManager();
    if (profiles.profiles.empty()) {
      profiles.AddProfile(NewProfile(GetParams().GetString(kDefaultName)));
      profiles.SaveProfiles();
    }
    // Both buttons stay out of use during the fade, so that a second press cannot act on a dialog
    // that is already going.
    for (Vireo::ButtonWidget* b : {mCancelButton, mOkButton}) {
      b->SetDisabled(true);
      b->mMouseVisible = false;
    }
    SetState(STATE_FADING_OUT);
    PlayClick();
  }
}

// Takes the same path as OK but drops the result, so neither of the two sounds in ButtonDepress is
// played here.
void NameDialog::EditTextEntered(int, const std::wstring&) { AcceptName(); }

bool NameDialog::AllowChar(int, wchar_t c) {
  // An underscore is refused even if the field counts it as part of a word, and a space needs text
  // already in the field: a space typed into an empty field is dropped, one typed after three
  // letters is taken.
  if (c != L'_' && mNameField->IsPartOfWord(c)) return true;
  return c == L' ' && !mNameField->mText.empty();
}

bool NameDialog::AcceptName() {
  std::wstring name = mNameField->mText;
  const GameParams& params = GetParams();
  if (mNameField->IsBadName(name)) {
    // The choice looks only at emptiness: whatever other reason IsBadName has, a name with text in
    // it gets the message for a taken name.
    Open(new InfoDialog(L"", params.GetString(name.empty() ? kEmptyName : kTakenName)), IMAGE_DIALOG_BOX_RESTART);
    return false;
  }
  ProfileManager& profiles = GetProfileManager();
  // An index at or beyond the list's size matches neither branch: with three profiles, index 3
  // changes nothing, yet the dialog still closes and the result is true.
  if (mProfileIndex >= 0 && mProfileIndex < static_cast<int>(profiles.profiles.size())) {
    profiles.profiles[static_cast<std::size_t>(mProfileIndex)].name = name;
  } else if (mProfileIndex < 0) {
    profiles.AddProfile(NewProfile(name));
    // Saved before the new profile is made current: the file still names
    // the profile that was current.
    profiles.SaveProfiles();
    // Relies on AddProfile putting the new profile last: after a fourth one is added the index
    // becomes 3.
    profiles.currentIndex = static_cast<int>(profiles.profiles.size()) - 1;
  }
  if (Vireo::gAppBase) {
    // Must follow the change of the current index, because UpdateList selects the line of the
    // current profile. The cast gives null when no user list is open, and the step is skipped.
    if (auto* list = dynamic_cast<UserDialog*>(Vireo::gAppBase->GetDialog(UserDialog::kDialogId))) list->UpdateList();
    Vireo::gAppBase->KillDialog(this);
  }
  if (GameAppFace* app = Game()) app->FocusBoard();
  return true;
}
