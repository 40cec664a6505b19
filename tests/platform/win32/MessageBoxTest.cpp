// Headless message boxes: the text goes to standard error and the answer
// comes from ALEMBRA_MSGBOX_ANSWER, or the default button.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win32/MessageBox.h"

namespace {

struct Case {
  const char* answer;  // null: unset
  UINT type;
  int expected;
};

TEST(MessageBox, HeadlessAnswersComeFromTheEnvironmentOrTheDefaultButton) {
  const Case cases[] = {
      {nullptr, MB_OK | MB_ICONERROR, IDOK},
      {nullptr, MB_YESNO | MB_ICONQUESTION, IDYES},
      {nullptr, MB_YESNO | MB_DEFBUTTON2, IDNO},
      {nullptr, MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {"NO", MB_YESNO | 0x20, IDNO},
      {"no", MB_YESNO, IDNO},
      {"IDNO", MB_YESNO, IDNO},
      {"7", MB_YESNO, IDNO},
      {"cancel", MB_OKCANCEL, IDCANCEL},
      {"retry", MB_ABORTRETRYIGNORE, IDRETRY},
      {"NO", MB_OK, IDOK},  // not a button of the box: the default
      {"YES", MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {"banana", MB_YESNO, IDYES},
      {"", MB_YESNO | MB_DEFBUTTON2, IDNO},
  };
  for (const Case& c : cases) {
    if (c.answer == nullptr)
      unsetenv("ALEMBRA_MSGBOX_ANSWER");
    else
      setenv("ALEMBRA_MSGBOX_ANSWER", c.answer, 1);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.expected)
        << (c.answer ? c.answer : "(unset)") << " type " << c.type;
  }
  unsetenv("ALEMBRA_MSGBOX_ANSWER");
}

TEST(MessageBox, HeadlessBoxesPrintCaptionAndText) {
  setenv("ALEMBRA_MSGBOX_ANSWER", "yes", 1);
  testing::internal::CaptureStderr();
  // Narrow texts are in the ANSI code page: 0xE9 is e with an acute accent.
  const int answer =
      MessageBoxA(nullptr, "Keep Hardware Acceleration caf\xE9?", "BrinMoor Confirmation", MB_YESNO | 0x20);
  const int wide =
      MessageBoxW(nullptr, L"Failed to initialize DirectDraw: \x20AC", L"FATAL ERROR", MB_OK | MB_ICONERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("ALEMBRA_MSGBOX_ANSWER");
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(wide, IDOK);
  EXPECT_NE(err.find("BrinMoor Confirmation: Keep Hardware Acceleration caf\xC3\xA9?"), std::string::npos) << err;
  EXPECT_NE(err.find("FATAL ERROR: Failed to initialize DirectDraw: \xE2\x82\xAC"), std::string::npos) << err;
}

}  // namespace
