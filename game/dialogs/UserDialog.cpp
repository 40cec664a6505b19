/*
 * Shows the profiles in a list and keeps the list's selection and the profile manager's current
 * index in step. ListClicked and the closing state write the selection to the manager, and
 * UpdateList carries the manager's index back to the list. Deleting takes two stages:
 * ButtonDepress opens a question and remembers it, then a later Update finds the answer in
 * mPendingAction and removes the profile if the question was this dialog's. The list, scroll bar
 * and link are owned here and enter and leave the widget manager with the dialog.
 */
#include "game/dialogs/UserDialog.h"

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MyListWidget.h"
#include "game/dialogs/MyScrollbarWidget.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kButtonPlaces = 82;                                 // int array: Delete x y, OK x y
constexpr int kLinkCentre = 32;                                   // point
constexpr int kListRect = 10;                                     // rect: the list's offset and size
constexpr int kTitlePlace = 61;                                   // point
constexpr int kTitleColour = 30;                                  // rect used as a colour
constexpr int kTitle = 52;                                        // string
constexpr int kDeleteLabel = 30, kOkLabel = 31, kLinkLabel = 53;  // strings
constexpr int kDeleteQuestion = 18;                               // string
constexpr int kLastProfile = 33;                                  // string: the last profile cannot be deleted
constexpr int kLinkColours = 899;                                 // int array: link colour, mouse-over colour

int Width(Vireo::Image* image) { return image ? image->GetWidth() : 0; }
int Height(Vireo::Image* image) { return image ? image->GetHeight() : 0; }

Vireo::Color LinkColour(int which) {
  const GameParams& params = GetParams();
  // Each colour takes four entries in a row, so colour 1 reads entries 4 to 7 as red, green, blue
  // and alpha.
  auto part = [&](int i) { return GameDialog::ClampAlpha(params.GetArrayElement<int>(kLinkColours, which * 4 + i)); };
  return Vireo::Color(part(0), part(1), part(2), part(3));
}
}  // namespace

// The scroll bar takes the list as its listener, so the list must be built first. The order of the
// members in the class decides that, not the order written here: keep mList declared ahead of
// mScrollbar.
UserDialog::UserDialog(const std::wstring& header, const std::wstring& lines)
    : GameDialog(nullptr, kDialogId, header, lines),
      mDeleteButton(AddPushButton(DELETE_BUTTON_ID, GetParams().GetString(kDeleteLabel))),
      mOkButton(AddPushButton(OK_BUTTON_ID, GetParams().GetString(kOkLabel))),
      mList(new MyListWidget(1, FONT_TEXT, this)),
      mScrollbar(new MyScrollbarWidget(1, mList)),
      mLink(new Vireo::HyperlinkWidget(NEW_PROFILE_LINK_ID, this)) {
  SetColor(0, Vireo::Color(255, 255, 255));
  SetColor(1, Vireo::Color(255, 255, 0));
  SetColor(3, Vireo::Color(255, 255, 0));
  SetColor(4, Vireo::Color(255, 255, 255));
  mList->mJustify = 1;
  for (int i = 0; i < 4; ++i) mScrollbar->SetColor(i, Vireo::Color(0, 0, 0));
  // The list needs the bar as well, and can be given it only now that both exist.
  mList->mScrollbar = mScrollbar;
  mScrollbar->SetHideWhenUnscrollable(true);
  mLink->mLabel = GetParams().GetString(kLinkLabel);
  mLink->SetFont(FONT_TEXT);
  mLink->mLinkColor = LinkColour(0);
  mLink->mOverColor = LinkColour(1);
  mLink->ShowHandCursor(true);
}

UserDialog::~UserDialog() {
  // Whatever is still in a manager is taken out before the first delete, so that no manager is
  // left with a pointer to a deleted widget.
  for (Vireo::Widget* w : {static_cast<Vireo::Widget*>(mList), static_cast<Vireo::Widget*>(mScrollbar),
                           static_cast<Vireo::Widget*>(mLink)})
    if (w->mWidgetManager) w->mWidgetManager->RemoveWidget(w);
  delete mLink;
  // The bar goes before the list that it reports to.
  delete mScrollbar;
  delete mList;
}

void UserDialog::LayOut() {
  const GameParams& params = GetParams();
  const int w = Width(IMAGE_MAIN_BTN_NORMAL_SHORT), h = Height(IMAGE_MAIN_BTN_NORMAL_SHORT);
  auto at = [&](int i) { return params.GetArrayElement<int>(kButtonPlaces, i); };
  mDeleteButton->Resize(mX + at(0), mY + at(1), w, h);
  mOkButton->Resize(mX + at(2), mY + at(3), w, h);
  const Vireo::Point& centre = params.GetPoint(kLinkCentre);
  const int linkWidth = (FONT_TEXT ? FONT_TEXT->StringWidth(mLink->mLabel) : 0) + 20;
  // The point is the link's centre only across; its y is the top edge. A label 100 wide gives a
  // link 120 wide that starts 60 to the left of the point.
  mLink->Resize(mX + centre.x - linkWidth / 2, mY + centre.y, linkWidth, 40);
  const Vireo::Rect& list = params.GetRect(kListRect);
  mList->Resize(mX + list.x, mY + list.y, list.width, list.height);
  const int thumb = Width(IMAGE_SLIDER_THUMB);
  // Reads the list's new place, so it must follow the list's Resize. With a list at x 50, 300
  // wide, and a thumb 20 wide, the bar starts at 329 and ends one pixel inside the list's right
  // edge.
  mScrollbar->ResizeScrollbar(mList->mX + mList->mWidth - thumb - 1, mList->mY + 1, thumb, mList->mHeight - 2);
  // The arrow buttons are shrunk to nothing after ResizeScrollbar, so that any size it gives them
  // does not last.
  mScrollbar->mUpButton->Resize(0, 0, 0, 0);
  mScrollbar->mDownButton->Resize(0, 0, 0, 0);
  UpdateList();
}

void UserDialog::UpdateList() {
  const std::vector<PlayerProfile>& profiles = GetProfileManager().profiles;
  if (mList->GetLineCount() != static_cast<int>(profiles.size())) {
    while (mList->GetLineCount() > 0) mList->RemoveLine(0);
    for (const PlayerProfile& p : profiles) mList->AddLine(p.name, false);
  }
  // An empty list selects -1, no line, whatever the current index holds.
  mList->SetSelected(profiles.empty() ? -1 : GetProfileManager().currentIndex);
}

void UserDialog::AddedToManager(Vireo::WidgetManager* manager) {
  GameDialog::AddedToManager(manager);
  manager->AddWidget(mList);
  manager->AddWidget(mScrollbar);
  manager->SetFocus(mList);
  manager->AddWidget(mLink);
}

void UserDialog::RemovedFromManager(Vireo::WidgetManager* manager) {
  GameDialog::RemovedFromManager(manager);
  manager->RemoveWidget(mList);
  manager->RemoveWidget(mScrollbar);
  manager->RemoveWidget(mLink);
}

// Keys and the wheel that reach the dialog itself are passed on, so the list scrolls and selects
// without being the widget they were sent to.
void UserDialog::KeyDown(int key) { mList->KeyDown(key); }
void UserDialog::MouseWheel(int delta) { mList->MouseWheel(delta); }

void UserDialog::ListClicked(int id, int lineIndex, int) {
  // A negative line index leaves both the selection and the current profile as they were.
  if (id != 1 || lineIndex < 0) return;
  mList->SetSelected(lineIndex);
  GetProfileManager().currentIndex = lineIndex;
}

bool UserDialog::AnswerIsOurs() {
  // The stored pointer may outlive its dialog, so it serves only as an identity. The id alone
  // would not do, since other dialogs such as the name dialog also use 3. The answer has to be
  // read while the question is still among the open dialogs; later the match fails and the answer
  // is ignored.
  const bool ours = mQuestion && Vireo::gAppBase && Vireo::gAppBase->GetDialog(SureDialog::kDialogId) == mQuestion;
  if (!ours) mQuestion = nullptr;
  return ours;
}

void UserDialog::Update() {
  GameDialog::Update();
  // -1 stands for no answer, 0 for no and 1 for yes.
  if (mPendingAction == -1) return;
  // Any yes/no dialog answers dialog 5; only this list's own question counts.
  const bool ours = AnswerIsOurs();
  const int answer = mPendingAction;
  // The answer and the question are cleared before anything is done with them, so one answer acts
  // at most once, and a foreign one is used up without effect.
  mPendingAction = -1;
  mQuestion = nullptr;
  if (!ours || answer != 1) return;
  const int selected = mList->mSelectIdx;
  if (selected < 0 || selected >= mList->GetLineCount()) return;
  // The line and the profile go by the same index, so line numbers and profile indices go on
  // matching. UpdateList then has only to move the selection, unless the two counts differ.
  mList->RemoveLine(selected);
  GetProfileManager().DeleteProfile(selected);
  PlayClick();
  UpdateList();
}

void UserDialog::UpdateF(float t) {
  // Taken over before FadeStates can move the closing on, so that the line selected last, by key
  // as well as by click, becomes the current profile.
  if (mState == STATE_CLOSING && mList->mSelectIdx >= 0) GetProfileManager().currentIndex = mList->mSelectIdx;
  FadeStates(t);
}

void UserDialog::Close() {
  GameDialog::Close();
  if (GameAppFace* app = Game()) app->FocusBoard();
}

void UserDialog::SetAlpha(int a) {
  FadeCopy(mButtonCopy.get(), IMAGE_MAIN_BTN_NORMAL_SHORT, a);
  FadeButton(mOkButton, mButtonCopy.get(), a);
  FadeButton(mDeleteButton, mButtonCopy.get(), a);
}

void UserDialog::Draw(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  // Switched on for this method alone and off again at its end, so that later drawing is not
  // tinted.
  g->SetColorizeImages(true);
  mAlpha = ClampAlpha(mAlpha);
  const Vireo::Rect& colour = params.GetRect(kTitleColour);
  const Vireo::Point& title = params.GetPoint(kTitlePlace);
  g->SetFont(FONT_HEADER);
  g->SetColor(Vireo::Color(ClampAlpha(colour.x), ClampAlpha(colour.y), ClampAlpha(colour.width), mAlpha));
  g->WriteWordWrapped(Vireo::Rect(title.x, title.y, 170, 0), params.GetString(kTitle), -1, 0);
  // The list's screen place, drawn in the dialog's own coordinates: the
  // frame surrounds the list where the dialog lies at (0, 0).
  g->SetColor(Vireo::Color(255, 0, 0));
  g->DrawRect(mList->mX, mList->mY, mList->mWidth, mList->mHeight);
  g->SetColorizeImages(false);
}

void UserDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  ProfileManager& profiles = GetProfileManager();
  switch (id) {
    case OK_BUTTON_ID:
      SetButtonsDisabled(true);
      SetState(STATE_FADING_OUT);
      break;
    case DELETE_BUTTON_ID:
      // With nothing selected it returns early, past the save and the click sound at the end.
      if (mList->mSelectIdx < 0) {
        GetAudioManager().PlaySound(SOUND_UI_CANT_USE, false);
        return;
      }
      if (profiles.profiles.size() > 1) {
        auto* question = new SureDialog(L"", GetParams().GetString(kDeleteQuestion));
        mQuestion = question;
        // An older answer still waiting must go before the new question opens, or Update would
        // take it for the answer to this one.
        mPendingAction = -1;
        Open(question, IMAGE_DIALOG_BOX_RESTART);
      } else {
        GetAudioManager().PlaySound(SOUND_UI_CANT_USE, false);
        Open(new InfoDialog(L"", GetParams().GetString(kLastProfile)), IMAGE_DIALOG_BOX_RESTART);
      }
      UpdateList();
      break;
    case NEW_PROFILE_LINK_ID: NameDialog::OpenNew(); break;
    default: break;
  }
  // For Delete this saves the list as it is before the answer, since the removal comes later, in
  // Update. An id that matches no case also ends here.
  profiles.SaveProfiles();
  PlayClick();
}
