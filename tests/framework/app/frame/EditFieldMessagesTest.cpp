// The edit field driven through the frame: each script becomes the window
// messages a keyboard sends (key down and up, characters), which the frame
// queues and hands to the focus widget; the clipboard is the application's.

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/graphics/Font.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

// Six pixels a character, 14 high.
class FixedFont : public Font {
 public:
  FixedFont() {
    mAscent = 10;
    mHeight = 14;
  }
  int StringWidth(const std::wstring& text) override { return static_cast<int>(text.size()) * 6; }
  Font* Duplicate() override { return new FixedFont(*this); }
};

// Writes each listener call down as a line of text, so a test can compare which calls came and in
// what order. Keys are always allowed; only AllowText can refuse, when mRefuseText is set.
class EditLog : public EditListener {
 public:
  std::vector<std::string> mCalls;
  bool mRefuseText = false;
  bool AllowKey(int id, int keyCode) override {
    mCalls.push_back("key " + std::to_string(keyCode));
    return true;
  }
  bool AllowText(int id, const std::wstring& text) override {
    mCalls.push_back("text " + std::string(text.begin(), text.end()));
    return !mRefuseText;
  }
  void EditTextEntered(int id, const std::wstring& text) override {
    mCalls.push_back("entered " + std::string(text.begin(), text.end()));
  }
};

// Cuts each wide character to a single char so that failures print readably. It suits ASCII text
// only, which is why the wide character test compares the wide strings directly.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Gives each test a running application with one focused edit field, number 5, whose listener is
// log_. The tests set the field's state directly and then drive it with Run.
class EditFieldMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = new TestApp(false);
    app_->mProdName = "EditFieldTest" + std::to_string(getpid());
    app_->mCmdLineParsed = true;
    app_->mWidth = 800;
    app_->mHeight = 600;
    app_->mNoSoundNeeded = true;
    app_->Init();
    ASSERT_NE(app_->mHWnd, nullptr);
    ShowWindow(app_->mHWnd, SW_SHOW);
    app_->mRunning = true;
    edit_ = new EditWidget(5, &log_);
    // This font lives only until SetUp returns, so the field must not depend on this very object
    // afterwards.
    FixedFont font;
    edit_->SetFont(&font);
    edit_->Resize(10, 10, 300, 20);
    app_->mWidgetManager->AddWidget(edit_);
    app_->mWidgetManager->SetFocus(edit_);
  }
  void TearDown() override {
    // The field leaves the widget manager before it is deleted, and the application goes last
    // because it owns the manager's side of that link.
    app_->mWidgetManager->RemoveWidget(edit_);
    delete edit_;
    delete app_;
    // Key state and message queue outlive the application object, so a Shift left held or a
    // message left waiting would otherwise reach the next test.
    win32::ClearKeyState();
    win32::ResetMessageQueue();
  }

  // WindowProc only queues the input. Processing the queue straight away means that the effect of
  // one message is complete before the next is sent.
  void Send(UINT message, WPARAM wParam) {
    VireoAppBase::WindowProc(app_->mHWnd, message, wParam, 0);
    app_->ProcessDeferredMessages(false);
  }
  // The key up keeps the key from counting as held during later tokens.
  void Key(int vk) {
    Send(WM_KEYDOWN, vk);
    Send(WM_KEYUP, vk);
  }
  // Tokens: 'text types the characters; S+ S- C+ C- hold and release Shift
  // and Ctrl; ^C ^V ^X ^Z are the control characters; <name> presses a key.
  void Run(const std::string& script) {
    // The numbers are Windows virtual key codes. <Z> and <A> press the letter's key without
    // sending its character, unlike 'z and 'a.
    static const std::pair<const char*, int> kKeys[] = {
        {"<L>", 37},   {"<R>", 39},   {"<BS>", 8}, {"<DEL>", 46}, {"<HOME>", 36},
        {"<END>", 35}, {"<RET>", 13}, {"<Z>", 90}, {"<A>", 65},
    };
    size_t pos = 0;
    while (pos < script.size()) {
      size_t end = script.find(' ', pos);
      if (end == std::string::npos) end = script.size();
      const std::string token = script.substr(pos, end - pos);
      // Skips the space as well. For the last token this puts pos one past the script's length,
      // which ends the loop.
      pos = end + 1;
      if (token.empty()) continue;
      if (token[0] == '\'') {
        // The cast keeps a byte above 127 from turning into a negative number. A space cannot be
        // typed this way because it ends the token.
        for (size_t i = 1; i < token.size(); ++i) Send(WM_CHAR, static_cast<unsigned char>(token[i]));
      } else if (token == "S+" || token == "S-") {
        // Code 16 is Shift and 17 below is Ctrl. They stay down until the matching minus token, so
        // each script has to release what it holds.
        Send(token[1] == '+' ? WM_KEYDOWN : WM_KEYUP, 16);
      } else if (token == "C+" || token == "C-") {
        Send(token[1] == '+' ? WM_KEYDOWN : WM_KEYUP, 17);
      } else if (token[0] == '^') {
        // A control character is the letter's place in the alphabet: C is 3, V is 22, X is 24 and
        // Z is 26. Any other letter is sent as 1, which is Ctrl+A.
        Send(WM_CHAR, token[1] == 'C' ? 3 : token[1] == 'V' ? 22 : token[1] == 'X' ? 24 : token[1] == 'Z' ? 26 : 1);
      } else if (token[0] == '#') {
        // Sends a character by its decimal code, for those that a script cannot hold as plain
        // text.
        Send(WM_CHAR, std::stoi(token.substr(1)));
      } else {
        bool found = false;
        for (auto [name, vk] : kKeys)
          if (token == name) {
            Key(vk);
            found = true;
          }
        // A mistyped token fails the test instead of quietly pressing nothing.
        if (!found) ADD_FAILURE() << token;
      }
    }
  }

  TestApp* app_ = nullptr;
  EditWidget* edit_ = nullptr;
  EditLog log_;
};

TEST_F(EditFieldMessages, ScriptsLeaveTextCursorAnchorUndoAndClipboard) {
  // One case: the field's state and clipboard before the script, the script, and what both must be
  // afterwards. An anchor of -1 means that nothing is selected; otherwise the selection runs
  // between anchor and cursor, whichever is larger.
  struct Row {
    const char* what;
    const wchar_t* text;
    int cursor;
    int anchor;
    const char* clipboard;
    const char* script;
    const wchar_t* wantText;
    int wantCursor;
    int wantAnchor;
    const wchar_t* wantUndo;  // null: not checked
    const char* wantClipboard;
  };
  // In the cut row, cursor 5 and anchor 2 on "abcdefg" select "cde", which leaves "abfg" with the
  // cursor at 2. Undo swaps the text with the undo text, so in the deletes row one ^Z brings
  // "abcdef" back and keeps "aef" for the next ^Z.
  const Row rows[] = {
      {"shift+left anchors at the old cursor", L"abcdef", 3, -1, "", "S+ <L> S-", L"abcdef", 2, 3, nullptr, ""},
      {"left on a selection goes to its left end", L"abcdef", 5, 2, "", "<L>", L"abcdef", 2, -1, nullptr, ""},
      {"ctrl+right from 0 stops at the second word", L"abc def", 0, -1, "", "C+ <R> C-", L"abc def", 4, -1, nullptr,
       ""},
      {"ctrl+left from 7 stops at 4", L"abc def", 7, -1, "", "C+ <L> C-", L"abc def", 4, -1, nullptr, ""},
      {"ctrl+right on a selection takes the larger end", L"abc def", 2, 0, "", "C+ <R> C-", L"abc def", 3, -1, nullptr,
       ""},
      {"three letters undone at once", L"", 0, -1, "", "'abc ^Z", L"", 0, -1, L"abc", ""},
      {"and done again", L"", 0, -1, "", "'abc ^Z ^Z", L"abc", 3, -1, L"", ""},
      {"after an undo typing at 0 is a step of its own", L"", 0, -1, "", "'abc ^Z ^Z ^Z 'x ^Z", L"", 0, -1, L"x", ""},
      {"backspace at 0 changes nothing", L"abc", 0, -1, "", "<BS>", L"abc", 0, -1, nullptr, ""},
      {"a backspace joins the typing's step", L"", 0, -1, "", "'ab <BS> ^Z", L"", 0, -1, nullptr, ""},
      {"deletes at one place are one step", L"abcdef", 1, -1, "", "<DEL> <DEL> <DEL> ^Z", L"abcdef", 1, -1, L"aef", ""},
      {"copy takes the three selected characters", L"abcdefg", 5, 2, "", "^C", L"abcdefg", 5, 2, nullptr, "cde"},
      {"cut removes them", L"abcdefg", 5, 2, "", "^X", L"abfg", 2, -1, L"abcdefg", "cde"},
      {"paste stops at a line break", L"ab", 1, -1, "xy\r\nz", "^V", L"axyb", 3, -1, L"ab", "xy\r\nz"},
      {"paste replaces the selection", L"abcdef", 1, 4, "Q", "^V", L"aQef", 2, -1, nullptr, "Q"},
      {"an empty clipboard does nothing", L"ab", 1, -1, "", "^V", L"ab", 1, -1, nullptr, ""},
      {"characters below 32 keep the selection", L"abc", 3, 0, "", "#1 #31", L"abc", 3, 0, nullptr, ""},
      {"typing replaces the selection", L"abcdef", 4, 1, "", "'X", L"aXef", 2, -1, L"abcdef", ""},
      {"home and end", L"abc", 1, -1, "", "<END> 'x <HOME> 'y", L"yabcx", 1, -1, nullptr, ""},
      {"shift+end selects to the end", L"abc", 1, -1, "", "S+ <END> S-", L"abc", 3, 1, nullptr, ""},
      {"a letter's key code is no edit", L"abc", 1, -1, "", "<A> <Z>", L"abc", 1, -1, nullptr, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    app_->CopyToClipboard(row.clipboard);
    // The fields are set directly because SetText would select the text and so disturb the
    // starting cursor and anchor.
    edit_->mText = row.text;
    edit_->mCursorPos = row.cursor;
    edit_->mAnchorPos = row.anchor;
    // The dash is a marker that matches no expected undo text, so a row that checks the undo text
    // passes only if the script really stored one.
    edit_->mUndoText = L"-";
    edit_->mLastModifyIdx = 0;
    Run(row.script);
    EXPECT_EQ(Narrow(edit_->mText), Narrow(row.wantText));
    EXPECT_EQ(edit_->mCursorPos, row.wantCursor);
    EXPECT_EQ(edit_->mAnchorPos, row.wantAnchor);
    if (row.wantUndo) {
      EXPECT_EQ(Narrow(edit_->mUndoText), Narrow(row.wantUndo));
    }
    EXPECT_EQ(app_->GetClipboard(), row.wantClipboard);
  }
}

// The frame takes wide characters from the start, so a player can type the
// Cyrillic a profile name may hold; above 65535 there is nothing to type.
TEST_F(EditFieldMessages, WideCharactersAreTypedFromTheStart) {
  ASSERT_TRUE(app_->mWideTextInput);
  edit_->mText = L"";
  edit_->mCursorPos = 0;
  // In hexadecimal these codes are 416, FF and 80, the three characters expected below.
  Run("#1046 #255 #128");
  EXPECT_EQ(edit_->mText, std::wstring(L"\x0416\x00FF\x0080"));
  app_->mWideTextInput = false;
  // With wide input off, 1046 is dropped while the plain letter still arrives.
  Run("#1046 'a");
  // The literal is split before the last letter because "a" is a hexadecimal digit and would be
  // read as part of the escape.
  EXPECT_EQ(edit_->mText, std::wstring(L"\x0416\x00FF\x0080" L"a"));
}

TEST_F(EditFieldMessages, PasswordCopyLimitsAndVetoes) {
  // A password field copies its password characters.
  edit_->mPasswordChar = L'*';
  edit_->mText = L"secret";
  edit_->mCursorPos = 5;
  edit_->mAnchorPos = 2;
  // Cursor 5 and anchor 2 select three characters, so three stars are copied and none of the real
  // text.
  Run("^C");
  EXPECT_EQ(app_->GetClipboard(), "***");
  edit_->mPasswordChar = 0;

  // SetText selects the whole text: the next character replaces it.
  edit_->SetText(L"hello", true);
  Run("'x");
  EXPECT_EQ(Narrow(edit_->mText), "x");

  // With 17 characters at most, an 18th drops the text's last one.
  edit_->mMaxChars = 17;
  edit_->mText = L"ABCDEFGHIJKLMNOPQ";
  edit_->mCursorPos = 5;
  edit_->mAnchorPos = -1;
  // The z goes in at 5 and makes 18 characters, so the final Q falls off and the cursor moves on
  // to 6.
  Run("'z");
  EXPECT_EQ(Narrow(edit_->mText), "ABCDEzFGHIJKLMNOP");
  EXPECT_EQ(edit_->mCursorPos, 6);
  // -1 lifts the limit again for the steps that follow.
  edit_->mMaxChars = -1;

  // 'Z' is offered and runs the finishing steps; 'A' is neither offered nor processed.
  log_.mCalls.clear();
  Run("<Z> <A>");
  EXPECT_EQ(log_.mCalls, (std::vector<std::string>{"key 90", "text ABCDEzFGHIJKLMNOP"}));
  // Return tells the text; a refused text leaves no trace but the scroll.
  log_.mCalls.clear();
  Run("<RET>");
  EXPECT_EQ(log_.mCalls, (std::vector<std::string>{"key 13", "entered ABCDEzFGHIJKLMNOP", "text ABCDEzFGHIJKLMNOP"}));
  log_.mRefuseText = true;
  edit_->mUndoText = L"u";
  // Both an insertion and a deletion are refused, and each has to put back text, cursor and undo
  // text. The "u" set above would show an undo text that was overwritten.
  Run("'q <BS>");
  EXPECT_EQ(Narrow(edit_->mText), "ABCDEzFGHIJKLMNOP");
  EXPECT_EQ(edit_->mCursorPos, 6);
  EXPECT_EQ(Narrow(edit_->mUndoText), "u");
  log_.mRefuseText = false;

  // While a recorded demo runs the copy is dropped.
  app_->CopyToClipboard("before");
  // With the cursor still at 6 this selects six characters, so an empty selection cannot be the
  // reason why the clipboard stays as it was.
  edit_->mAnchorPos = 0;
  app_->mPlayingDemoBuffer = true;
  Run("^C");
  app_->mPlayingDemoBuffer = false;
  EXPECT_EQ(app_->GetClipboard(), "before");
}

}  // namespace
}  // namespace Vireo::test
