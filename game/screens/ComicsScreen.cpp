/*
 * Plays a story as a timed sequence: the page fades in, its captions appear one after another, and
 * the page fades out, with credits rolling before that in the ending. SetStory resets the shared
 * state and must run before the updates mean anything. UpdateF then moves captions, page, fade
 * state and credits in that order, while Update only tends the voice. Clicks and the skip link
 * change the same caption index and state that UpdateF reads, so a click takes effect at the next
 * fractional update. Draw changes nothing in the story's timing.
 */
#include "game/screens/ComicsScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/app/VireoAppBase.h"
#include "framework/audio/SoundInstance.h"
#include "framework/audio/SoundManager.h"
#include "framework/base/FormatString.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/resources/TextHelpers.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/objects/CBaseClass.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Parameters of the screen.
constexpr int kSkipLabel = 56;             // string
constexpr int kSkipMargin = 312;           // int
constexpr int kLinkColours = 890;          // rect array: link, over
constexpr int kCaptionFade = 106;          // point: fade-in, fade-out per hundredth
constexpr int kCaptionBox = 48;            // rect
constexpr int kCreditsColour = 27;         // rect
constexpr int kPauseDim = 384;             // float
constexpr int kVoiceFall = 385;            // float
constexpr int kVoiceVolume = 386;          // float
constexpr int kCaptionTimePerPixel = 387;  // float
constexpr int kFadeInSeconds = 388;        // float
constexpr int kFadeOutSeconds = 389;       // float
constexpr int kPuffPlace = 100;            // fpoint
constexpr int kLetterbox = 951;            // int array: top, bottom
constexpr int kCreditsSpacing = 952;       // float array: new indent, continued paragraph
constexpr int kStoryLength = 953;          // float array: seconds by story
// Indexed by story number. The sizes of the first two arrays also decide the voice numbers in
// PlayVoice, so adding a caption to an early story renumbers the voices of the later ones.
constexpr int kCaptionArrays[3] = {683, 684, 685};
constexpr int kCreditsLines = 695;

int ClampByte(int v) { return std::clamp(v, 0, 255); }

// Colours are stored in the parameter table as rectangles: x, y and width hold red, green and
// blue. The height is not read here; a caller that wants it as alpha passes it in, as DrawCredits
// does.
Vireo::Color ColourOf(const Vireo::Rect& r, int alpha) {
  return Vireo::Color(ClampByte(r.x), ClampByte(r.y), ClampByte(r.width), ClampByte(alpha));
}

int FontHeight() { return FONT_TEXT ? FONT_TEXT->GetHeight() : 0; }
int TextWidth(const std::wstring& text) { return FONT_TEXT ? FONT_TEXT->StringWidth(text) : 0; }

}  // namespace

int ComicsScreen::LetterboxTop() { return GetParams().GetArrayElement<int>(kLetterbox, 0, 0); }
int ComicsScreen::LetterboxBottom() { return GetParams().GetArrayElement<int>(kLetterbox, 1, 0); }

ComicsScreen::ComicsScreen(GameAppFace* app) : mApp(app) {}

ComicsScreen::~ComicsScreen() {
  ReleaseVoice();
  // The link must leave its manager before it is deleted, or the manager would keep a dangling
  // pointer.
  if (mSkipLink && mSkipLink->mWidgetManager) mSkipLink->mWidgetManager->RemoveWidget(mSkipLink);
  delete mSkipLink;
  delete mPuffAnchor;
}

std::vector<std::wstring> ComicsScreen::StringArray(int array) {
  std::vector<std::wstring> lines;
  const ParamArrayDesc* desc = GetParams().GetArrayDesc(array);
  if (!desc || desc->type != PARAM_STRING) return lines;
  const int n = GetParams().GetArraySize(array);
  for (int i = 0; i < n; ++i) lines.push_back(GetParams().GetArrayElement<std::wstring>(array, i, L""));
  return lines;
}

// The result is in the units of dt, hundredths of a second. With a parameter of 0.5, a caption 400
// pixels wide stays 200 units, or two seconds. Without a font the width is 0, and a caption
// without a voice passes as soon as it is fully shown.
float ComicsScreen::CaptionDisplayTime(int index) const {
  if (index < 0 || index >= CaptionCount()) return 0.0f;
  return GetParams().GetFloat(kCaptionTimePerPixel) * static_cast<float>(TextWidth(mCaptions[index]));
}

void ComicsScreen::AddPuffTrail() {
  const Vireo::FPoint& at = GetParams().GetFPoint(kPuffPlace);
  GetEffectManager().AddEffect(EFFECT_COMICS_PUFF_TRAIL, at.x, at.y, mPuffAnchor);
}

void ComicsScreen::SetStory(int story) {
  // Effects go first because the puff trail was given the pointer to mPuffAnchor, which is deleted
  // a few lines below.
  GetEffectManager().RemoveAll();
  mLayers.clear();
  mCaptionAlpha = 0.0f;
  mStoryTime = 0.0f;
  mStory = story;
  mCaptionFadingIn = true;
  mNextCaption = mCurrentCaption = 0;

  delete mPuffAnchor;
  mPuffAnchor = new CBaseClass();
  mPuffAnchor->LoadImages();
  const Vireo::FPoint& puff = GetParams().GetFPoint(kPuffPlace);
  mPuffAnchor->SetPosition(puff.x, puff.y - static_cast<float>(LetterboxBottom()));
  mPuffAnchor->Update();
  mPuffAnchor->Hide();

  mCaptions.clear();
  mCaptionArray = -1;
  if (story >= 0 && story <= 2) {
    BuildPage(story);
    mCaptionArray = kCaptionArrays[story];
    mCaptions = StringArray(mCaptionArray);
    if (story == 0) {
      ProfileManager& profiles = GetProfileManager();
      // Saved when the story starts and not when it ends, so a player who skips it has still seen
      // it.
      profiles.GetCurrentProfile().introSeen = true;
      profiles.SaveProfiles();
    } else if (story == 2) {
      mPuffAnchor->Show();
      AddPuffTrail();
      // The roll is drawn at half this offset, so the first line starts in the middle of the lower
      // band, hidden by it, and comes into view as it rises.
      mCreditsOffset = static_cast<float>(LetterboxBottom());
      // Twice the real distance, as DrawCredits halves the offset: 2 x 768 lifts a line by a whole
      // screen and 60 by one row of 30 pixels. Ten lines without extra spacing give 2136, at which
      // the last line stands at 768 - 1068 + 270 = -30, just above the screen.
      mCreditsPeriod = static_cast<float>(2 * kScreenHeight + 60 * static_cast<int>(StringArray(kCreditsLines).size()));
    }
  }

  mFade = 255.0f;
  mState = kFadingIn;
  mStorySeconds = 0.0f;
  mPageTime = 0.0f;
  // A story without captions measures nothing: it ends (or rolls its
  // credits) on its first fractional update.
  mDisplayTime = CaptionDisplayTime(0);
  mCaptionElapsed = 0.0f;
  mCreditsRolling = false;
  mVoiceSoundId = 0;
  // Voice numbers start at 1, so -1 matches none and every voice of the new story gets its first
  // look.
  mVoiceFailed = -1;
  ReleaseVoice();
}

void ComicsScreen::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  // RemovedFromManager takes the link off without deleting it, so a screen that is added again
  // reuses the same one.
  if (!mSkipLink) mSkipLink = new Vireo::HyperlinkWidget(kSkipLinkId, this);
  const GameParams& params = GetParams();
  const Vireo::Color link = ColourOf(params.GetArrayElement<Vireo::Rect>(kLinkColours, 0), 255);
  const Vireo::Color over = ColourOf(params.GetArrayElement<Vireo::Rect>(kLinkColours, 1), 255);
  mSkipLink->SetFont(FONT_TEXT);
  mSkipLink->mLabel = params.GetString(kSkipLabel);
  mSkipLink->mLinkColor = link;
  mSkipLink->mOverColor = over;
  mSkipLink->SetColor(0, link);
  mSkipLink->SetColor(1, over);
  mSkipLink->SetColor(2, over);
  mSkipLink->mUnderlineSize = 1;
  const int w = TextWidth(mSkipLink->mLabel), h = FontHeight();
  // Held to the screen's width so that an extreme parameter cannot overflow the sums below.
  const int margin = std::clamp(params.GetInt(kSkipMargin), -kScreenWidth, kScreenWidth);
  // The link is 10 pixels wider than its label on both sides. A label of 60 pixels with a margin
  // of 20 starts at 934 and is 80 wide, ending at 1014.
  mSkipLink->Resize(kScreenWidth - w - margin - 10, kScreenHeight - h - margin, w + 20, h);
  mSkipLink->ShowHandCursor(true);
  manager->AddWidget(mSkipLink);
  manager->AddWidget(&mOverlay);
  if (mStory == 2 && mPuffAnchor) {
    mPuffAnchor->Show();
    AddPuffTrail();
  }
}

void ComicsScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  if (mSkipLink && mSkipLink->mWidgetManager) manager->RemoveWidget(mSkipLink);
  Widget::RemovedFromManager(manager);
  if (mOverlay.mWidgetManager) manager->RemoveWidget(&mOverlay);
  GetEffectManager().RemoveAll();
}

void ComicsScreen::Close() {
  if (mSkipLink) {
    if (mSkipLink->mWidgetManager) mSkipLink->mWidgetManager->RemoveWidget(mSkipLink);
    delete mSkipLink;
    // The link is gone at once while the screen itself is deleted later; the null keeps
    // RemovedFromManager and the destructor from touching it again.
    mSkipLink = nullptr;
  }
  if (mWidgetManager) mWidgetManager->RemoveWidget(this);
  mApp->SafeDeleteWidget(this);
}

void ComicsScreen::Pause() {
  if (mApp->GetDialogCount() == 0) mPaused = true;
  if (mSkipLink) mSkipLink->SetDisabled(true);
  // mVoiceStarted stays set, so a caption whose voice was cut off here counts as spoken, and the
  // first update after the pause moves on to the next one.
  ReleaseVoice();
}

void ComicsScreen::ButtonDepress(int id) {
  if (id != kSkipLinkId || mPaused) return;
  mState = kFadingOut;
  // More than looks: Finish reads the link's visibility to tell a skipped story 0, which closes
  // the screen, from one that ran out, which goes on into story 1.
  if (mSkipLink) mSkipLink->SetVisible(false);
  mCaptionFadingIn = false;
  GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
  GetAudioManager().FadeOutMusic();
}

// May be called with no voice held. It leaves mVoiceStarted alone, because started but no longer
// playing is how UpdateF recognises a voice that has ended.
void ComicsScreen::ReleaseVoice() {
  if (mVoice) mVoice->Release();
  mVoice = nullptr;
  mVoicePlaying = false;
}

// In the ending this only sets the roll going; the fade-out then comes from EndRollWhenRisen or a
// click. The check for kFinished keeps a finished story from fading out, and so finishing, a
// second time.
void ComicsScreen::StartCreditsOrFadeOut() {
  if (mStory == 2)
    mCreditsRolling = true;
  else if (mState != kFinished)
    mState = kFadingOut;
}

// Moves only the index of the caption wanted next. The one on show follows in UpdateF after it has
// faded out.
void ComicsScreen::AdvanceCaption() {
  if (mNextCaption < CaptionCount()) {
    ++mNextCaption;
    // Clearing the flag lets the next caption start its voice and makes UpdateVoice turn down one
    // still playing. Past the last caption there is no next voice, so the flag stays and the last
    // voice keeps its volume until the screen fades out.
    if (mNextCaption != CaptionCount()) mVoiceStarted = false;
  }
}

void ComicsScreen::MouseDown(int, int, int) {
  // The click that ends a pause does nothing else, so it cannot also skip a caption.
  if (mPaused) {
    mPaused = false;
    if (mSkipLink) mSkipLink->SetDisabled(false);
    return;
  }
  if (mNextCaption < CaptionCount()) {
    // A click advances only a caption that is fully shown; clicks during its fades do not skip it.
    if (mCaptionFadingIn && mCaptionAlpha == 255.0f) AdvanceCaption();
  } else if (mStory == 2 && !mCreditsRolling) {
    mCreditsRolling = true;
  } else if (mState != kFinished) {
    mState = kFadingOut;
  }
  // Past the last caption the index is out of range and the time becomes 0.
  mDisplayTime = CaptionDisplayTime(mNextCaption);
  mCaptionElapsed = 0.0f;
}

void ComicsScreen::PlayVoice() {
  const int storyCount[2] = {static_cast<int>(StringArray(kCaptionArrays[0]).size()),
                             static_cast<int>(StringArray(kCaptionArrays[1]).size())};
  // Voices are numbered from 1 through all the stories. If story 0 has five captions, the first
  // caption of story 1 looks for qv_story_6.
  int n = mNextCaption + 1;
  if (mStory >= 1) n += storyCount[0];
  if (mStory == 2) n += storyCount[1];
  // The folder comes from settings.ini: one that leaves the installation
  // folder plays nothing.
  const std::string folder = mApp->GetStoryFolder();
  if (!Vireo::TextHelpers::IsSafeDataPath(folder)) return;
  // One look for each voice that is missing or could not be played, not one
  // per update.
  if (n == mVoiceFailed) return;
  // Marked as failed before the attempt, so that every early return below leaves the mark; only a
  // voice that really plays clears it.
  mVoiceFailed = n;
  const std::string name = folder + Vireo::FormatString("qv_story_%d", n);
  if (!mApp->FileExists(name + ".ogg")) return;
  ReleaseVoice();
  Vireo::SoundManager* sounds = mApp->mSoundManager;
  const int id = sounds ? sounds->LoadSound(name) : -1;
  if (id >= 0) {
    mVoiceSoundId = id;
    mVoice = sounds->GetSoundInstance(static_cast<unsigned>(id));
    sounds->ReleaseSound(static_cast<unsigned>(id));
  }
  if (mVoice) {
    const float volume = GetParams().GetFloat(kVoiceVolume);
    // The test for not a number is needed because std::clamp would pass such a value through.
    mVoice->SetVolume(std::isnan(volume) ? 0.0 : std::clamp(static_cast<double>(volume), 0.0, 1.0));
  }
  // Whether the voice plays, and later whether it still plays, comes from
  // the sound device, outside the game: a demo keeps the answers so that its
  // replay holds the captions for the same updates.
  bool playing = mVoice && mVoice->Play(false, false);
  mApp->DemoSyncBool(&playing);
  // A voice that cannot be played (no sound device) leaves the caption on
  // its display time, as a missing file does, instead of letting it pass at
  // once as if the voice had ended.
  if (!playing) {
    ReleaseVoice();
    return;
  }
  mVoiceFailed = -1;
  mVoiceStarted = true;
  mVoicePlaying = true;
}

void ComicsScreen::UpdateVoice() {
  if (!mVoicePlaying) return;
  bool playing = mVoice && mVoice->IsPlaying();
  mApp->DemoSyncBool(&playing);
  if (!playing) {
    ReleaseVoice();
    return;
  }
  // The volume falls in two cases: the player has moved on from the caption being spoken, or the
  // screen is fading out. The fall is taken once per update, so 0.02 silences a full voice in 50
  // updates.
  if (mVoice && (!mVoiceStarted || mState == kFadingOut)) {
    const double fall = GetParams().GetFloat(kVoiceFall);
    const double volume = mVoice->GetVolume() - (std::isnan(fall) ? 0.0 : fall);
    mVoice->SetVolume(std::clamp(volume, 0.0, 1.0));
  }
}

void ComicsScreen::Update() {
  Widget::Update();
  MarkDirty();
  if (!mPaused) UpdateVoice();
}

void ComicsScreen::UpdateF(float dt) {
  if (mPaused) return;
  const GameParams& params = GetParams();
  const int count = CaptionCount();
  // The caption on show fades out before the next one fades in.
  if (mNextCaption > mCurrentCaption) {
    mCaptionFadingIn = false;
    // The exact comparison works because the fade-out below is cut off at exactly 0; the same
    // holds for 255 at the other end.
    if (mCaptionAlpha == 0.0f) {
      mCurrentCaption = mNextCaption;
      mCaptionFadingIn = true;
    }
  }
  const Vireo::Point& fade = params.GetPoint(kCaptionFade);
  if (mCaptionFadingIn) {
    mCaptionAlpha += static_cast<float>(fade.x) * dt;
    if (mCaptionAlpha > 255.0f) {
      // Reached on every update while a caption is held at full, since alpha is pushed past 255
      // and cut back each time. That lets a caption shown during the opening fade start its voice
      // once the state is kRunning, and it is why PlayVoice remembers failures.
      if (!mVoiceStarted && mNextCaption != count && mState == kRunning) PlayVoice();
      mCaptionAlpha = 255.0f;
    }
  } else {
    mCaptionAlpha = std::max(mCaptionAlpha - static_cast<float>(fade.y) * dt, 0.0f);
  }
  // Not a number would hold the caption half shown for ever.
  if (std::isnan(mCaptionAlpha)) mCaptionAlpha = 0.0f;
  if (mCaptionAlpha == 255.0f) mCaptionElapsed += dt;
  // A story without captions has none to fade out: it ends (or rolls its
  // credits) at once.
  if ((mCaptionAlpha == 0.0f || count == 0) && mNextCaption >= count) StartCreditsOrFadeOut();
  // A voiced caption lasts as long as its voice, any other as long as its display time. A voice
  // still playing blocks both.
  if (!mVoicePlaying && (mCaptionElapsed > mDisplayTime || mVoiceStarted)) {
    AdvanceCaption();
    mDisplayTime = CaptionDisplayTime(mNextCaption);
    mCaptionElapsed = 0.0f;
  }
  mStoryTime += dt;
  if (mStory == 0)
    UpdatePage0(dt);
  else if (mStory == 1 && mStoryTime > params.GetFloat(377) * 100.0f)
    UpdatePage1(dt);
  else if (mStory == 2)
    UpdatePage2(dt);
  UpdateState(dt);
  // The roll ends once its last line has risen through: checked here, not
  // when a frame is drawn, as how many frames are drawn depends on the
  // machine's pace (a replay would end the roll at another update).
  EndRollWhenRisen();
  GetEffectManager().UpdateF(dt);
}

void ComicsScreen::UpdateState(float dt) {
  const GameParams& params = GetParams();
  switch (mState) {
    case kFadingIn:
      // dt is in hundredths of a second, so 2.55 per unit covers 255 in one second. With a
      // parameter of 2 the fade takes 200 units.
      mFade -= dt * 2.55f / params.GetFloat(kFadeInSeconds);
      if (mFade <= 0.0f) {
        mFade = 0.0f;
        mState = kRunning;
        mStorySeconds = 0.0f;
      }
      break;
    case kRunning:
      mStorySeconds += dt / 100.0f;
      // Both conditions must hold, so a story never ends here with captions still to come, however
      // short its set length.
      if (mStorySeconds > params.GetArrayElement<float>(kStoryLength, mStory, 0.0f) && mNextCaption >= CaptionCount())
        StartCreditsOrFadeOut();
      break;
    case kFadingOut:
      // Story 0 is left out so that its music carries on into story 1; a skip fades the music in
      // ButtonDepress instead.
      if (mStory == 1 || mStory == 2) GetAudioManager().FadeOutMusic();
      mFade += dt * 2.55f / params.GetFloat(kFadeOutSeconds);
      if (mFade >= 255.0f) {
        mFade = 255.0f;
        // Set before Finish, because Finish may start story 1 through SetStory, whose kFadingIn
        // must not be overwritten.
        mState = kFinished;
        Finish(mStory);
      }
      break;
    default: break;
  }
}

void ComicsScreen::Finish(int story) {
  if (story == 0 && mSkipLink && mSkipLink->mVisible) {
    SetStory(1);
    return;
  }
  if (story == 2) {
    ProfileManager& profiles = GetProfileManager();
    profiles.GetCurrentProfile().gameFinished = true;
    profiles.GetCurrentProfile().finishedNotice = true;
    profiles.SaveProfiles();
  }
  mApp->CloseComicsScreen();
}

void ComicsScreen::Draw(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  if (mPaused) {
    mOverlay.mPauseText = true;
    mOverlay.Open(params.GetFloat(kPauseDim));
  }
  ClearUncoveredPage(g);
  switch (mStory) {
    case 0: DrawPage0(g); break;
    case 1: DrawPage1(g); break;
    case 2: DrawPage2(g); break;
    default: break;
  }
  GetEffectManager().DrawLayer(g, 0, -1);
  DrawCredits(g);
  g->SetColorizeImages(false);
  g->SetColor(Vireo::Color(0, 0, 0, 255));
  const int bottom = LetterboxBottom();
  // The bands are painted after the page, effects and credits, and so cut off whatever reaches
  // into them. The caption comes after the fade and stays readable over black.
  g->FillRect(0, 0, kScreenWidth, LetterboxTop());
  g->FillRect(0, kScreenHeight - bottom, kScreenWidth, bottom);
  DrawFade(g);
  if (mCurrentCaption < CaptionCount() && FONT_TEXT) {
    const std::wstring& caption = mCaptions[mCurrentCaption];
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 255, ClampByte(HoldToInt(mCaptionAlpha))));
    g->SetFont(FONT_TEXT);
    const Vireo::Rect& r = params.GetRect(kCaptionBox);
    const int fh = FontHeight();
    const int h = g->GetWordWrappedHeight(r.width, caption);
    // A caption that wraps is raised by half a line. With a band of 100, a font height of 20 and a
    // box y of 0, one line starts at 708 and two lines at 698, both centred on 718.
    const int s = h > fh ? fh / 2 : 0;
    const int y = HoldToInt(static_cast<double>(r.y) + kScreenHeight - bottom / 2 - fh / 2 - s);
    g->WriteWordWrapped(Vireo::Rect(r.x, y, r.width, r.height), caption, -1, 0);
    g->SetColorizeImages(false);
  }
}

void ComicsScreen::DrawFade(Vireo::Graphics* g) {
  if (mFade == 0.0f) return;
  g->SetColor(Vireo::Color(0, 0, 0, ClampByte(HoldToInt(mFade))));
  g->FillRect(0, 0, kScreenWidth, kScreenHeight);
}

namespace {

// The credits lines with their leading spaces taken off, each with the extra
// space of the paragraph breaks above it, in pixels (held in a double so
// that huge spacings cannot overflow).
struct CreditsLine {
  std::wstring text;
  double extra = 0.0;
};

// Leading spaces mark indented paragraphs, and the extra space adds up from line to line. With a
// font height of 20 and spacings 0.5 and 1.5, the lines "A", "B", " C", " D" get 0, 30, 40 and 40:
// an unindented line adds 30, the first indented one 10, a further indented one nothing. Blank
// lines, and lines right after an empty one, add nothing.
std::vector<CreditsLine> CreditsLayout() {
  const GameParams& params = GetParams();
  const std::vector<std::wstring> lines = ComicsScreen::StringArray(kCreditsLines);
  const int fh = FontHeight();
  const float spacing[2] = {params.GetArrayElement<float>(kCreditsSpacing, 0, 0.0f),
                            params.GetArrayElement<float>(kCreditsSpacing, 1, 0.0f)};
  std::vector<CreditsLine> layout;
  layout.reserve(lines.size());
  double extra = 0.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    const std::size_t first = line.find_first_not_of(L' ');
    std::wstring trimmed = first == std::wstring::npos ? std::wstring() : line.substr(first);
    const std::size_t removed = line.size() - trimmed.size();
    bool continued = false, newIndent = false;
    if (removed > 0 && i >= 2) {
      const std::wstring& previous = lines[i - 1];
      if (!previous.empty() && previous[0] == L' ')
        continued = true;
      else
        newIndent = true;
    }
    if (i >= 1 && !lines[i - 1].empty() && !continued && !trimmed.empty())
      extra += std::trunc(static_cast<double>(fh) * (newIndent ? spacing[0] : spacing[1]));
    // Not a number would otherwise spread to every later line through the running sum.
    if (std::isnan(extra)) extra = 0.0;
    layout.push_back(CreditsLine{std::move(trimmed), extra});
  }
  return layout;
}

}  // namespace

void ComicsScreen::EndRollWhenRisen() {
  // Without the check for kFinished, a roll past its end would go back to fading out and finish
  // the story again.
  if (!mCreditsRolling || mStory != 2 || mState == kFinished) return;
  const std::vector<CreditsLine> layout = CreditsLayout();
  const double extra = layout.empty() ? 0.0 : layout.back().extra;
  if (static_cast<double>(mCreditsOffset) > static_cast<double>(mCreditsPeriod) + extra) mState = kFadingOut;
}

void ComicsScreen::DrawCredits(Vireo::Graphics* g) {
  if (!mCreditsRolling || mStory != 2) return;
  const GameParams& params = GetParams();
  const Vireo::Color colour = ColourOf(params.GetRect(kCreditsColour), params.GetRect(kCreditsColour).height);
  g->SetFont(FONT_TEXT);
  g->SetColorizeImages(true);
  // Lines rise one pixel for every two units of offset; mCreditsPeriod is scaled to match.
  const double top = kScreenHeight - std::trunc(static_cast<double>(mCreditsOffset) * 0.5);
  const std::vector<CreditsLine> layout = CreditsLayout();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const int y = HoldToInt(top + layout[i].extra + 30.0 * static_cast<double>(i));
    // Lines wholly off the screen are not written.
    if (!FONT_TEXT || y > kScreenHeight || y < -1000) continue;
    // A black copy one pixel to the right and below goes first, as a shadow under the coloured
    // text.
    g->SetColor(Vireo::Color(0, 0, 0, 255));
    g->WriteWordWrapped(Vireo::Rect(kScreenWidth / 2 - 219, y + 1, 500, 1000), layout[i].text, -1, 0);
    g->SetColor(colour);
    g->WriteWordWrapped(Vireo::Rect(kScreenWidth / 2 - 220, y, 500, 1000), layout[i].text, -1, 0);
  }
  g->SetColorizeImages(false);
}
