/*
 * Feeds the saver's message filter made-up messages and its idle rule made-up tick counts, then
 * reads the global state they leave. The fixture resets both states before a test and sends
 * WM_CREATE first, so tests do not depend on their order. Send tells whether the filter took a
 * message and Ending reads mClosing; the two differ, since a message that ends the saver is itself
 * passed on unhandled.
 */
#include <gtest/gtest.h>

#include "framework/app/ScreenSaver.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"

namespace Vireo {
namespace {

class ScreenSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gScreenSaverFilterState = ScreenSaverFilterState{};
    gScreenSaverIdleState = ScreenSaverIdleState{};
    // The last power change must look old: a recent one keeps mouse moves, deactivation and
    // WM_CLOSE from ending the saver.
    gLastMonitorPowerTick = GetTickCount() - 5000;
    LRESULT r = 0;
    ScreenSaverFilterMessage(kWindow, true, WM_CREATE, 0, 0, &r);
    // Gives the mouse a known start, so that a first move to (1, 1) counts as a change of
    // position.
    gScreenSaverFilterState.mLastMouse = POINT{0, 0};
  }
  // Handled, and whether the saver is ending.
  bool Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    // Starts at 1 so that the check for 0 shows the filter itself wrote the result.
    LRESULT r = 1;
    const bool handled = ScreenSaverFilterMessage(kWindow, true, message, wParam, lParam, &r);
    if (handled) {
      EXPECT_EQ(r, 0);
    }
    return handled;
  }
  bool Ending() const { return gScreenSaverFilterState.mClosing; }
  // A window handle no window has: the posted WM_CLOSE goes nowhere.
  HWND kWindow = reinterpret_cast<HWND>(0x7777);
};

TEST_F(ScreenSaverTest, FourthChangeOfMousePositionEnds) {
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, MAKELPARAM(i, i)));
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 0, MAKELPARAM(i, i)));  // the same position again
    EXPECT_FALSE(Ending());
  }
  EXPECT_FALSE(Send(WM_MOUSEMOVE, 0, MAKELPARAM(9, 9)));
  EXPECT_TRUE(Ending());
  EXPECT_FALSE(Send(WM_SYSCOMMAND, SC_CLOSE));  // nothing handled once closing
}

TEST_F(ScreenSaverTest, KeysButtonsCloseAndDeactivationEnd) {
  struct Case {
    UINT message;
    WPARAM wParam;
    bool ends;
  };
  const Case cases[] = {{WM_KEYDOWN, 'A', true},    {WM_SYSKEYDOWN, VK_MENU, true}, {WM_LBUTTONDOWN, 0, true},
                        {WM_RBUTTONDOWN, 0, true},  {WM_MBUTTONDOWN, 0, true},      {WM_CLOSE, 0, true},
                        {WM_ACTIVATEAPP, 0, true},  {WM_ACTIVATE, 0, true},         {0x0086, 0, true},
                        {WM_ACTIVATEAPP, 1, false}, {WM_KEYUP, 'A', false},         {WM_PAINT, 0, false}};
  for (const Case& c : cases) {
    // Left set by the row before, mClosing would make Ending true for the rows that must not end.
    gScreenSaverFilterState.mClosing = false;
    EXPECT_FALSE(Send(c.message, c.wParam)) << std::hex << c.message;
    EXPECT_EQ(Ending(), c.ends) << std::hex << c.message;
  }
}

TEST_F(ScreenSaverTest, SwitchingCommandsAreSwallowed) {
  for (WPARAM command : {SC_SCREENSAVE, SC_CLOSE, WPARAM{0xF040}, WPARAM{0xF050}})
    EXPECT_TRUE(Send(WM_SYSCOMMAND, command));
  EXPECT_FALSE(Send(WM_SYSCOMMAND, SC_MINIMIZE));
  EXPECT_FALSE(Ending());
}

TEST_F(ScreenSaverTest, MonitorPowerChangeDoesNotEndForAWhile) {
  gLastMonitorPowerTick = GetTickCount();
  // Already past the fourth change that normally ends the saver, so only the fresh power tick
  // holds this move back.
  gScreenSaverFilterState.mMouseMoves = 10;
  EXPECT_FALSE(Send(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50)));
  EXPECT_FALSE(Send(WM_ACTIVATEAPP, 0));
  EXPECT_FALSE(Send(WM_CLOSE));
  EXPECT_FALSE(Ending());
  EXPECT_FALSE(Send(WM_KEYDOWN, 'A'));  // a key still ends it
  EXPECT_TRUE(Ending());
}

TEST_F(ScreenSaverTest, OnlyTheMainWindowEnds) {
  LRESULT r = 0;
  EXPECT_FALSE(ScreenSaverFilterMessage(kWindow, false, WM_KEYDOWN, 'A', 0, &r));
  EXPECT_FALSE(Ending());
}

TEST_F(ScreenSaverTest, IdleThreshold) {
  // 600 s gives 600000 - 2000 = 598000 ms; for 1 and 0 the same sum would be negative, and the
  // result is 1000.
  EXPECT_EQ(ScreenSaverIdleThreshold(1), 1000u);
  EXPECT_EQ(ScreenSaverIdleThreshold(0), 1000u);
  EXPECT_EQ(ScreenSaverIdleThreshold(600), 598000u);
}

TEST_F(ScreenSaverTest, IdleRuleBlanksAndWakesOnInput) {
  ScreenSaverIdleState& s = gScreenSaverIdleState;
  win32::NoteInput();
  DWORD lastInput = 0;
  const DWORD now = GetTickCount();
  s.mLastCheck = now;  // no settings check: the system saver counts as active
  s.mThreshold = 1000;
  // 500 ms without input is under the threshold of 1000, 1500 ms is over it; going idle returns
  // false, and only the waking below returns true.
  EXPECT_FALSE(UpdateScreenSaverIdle(now + 500, &lastInput));
  EXPECT_FALSE(s.mIdle);
  EXPECT_FALSE(UpdateScreenSaverIdle(now + 1500, &lastInput));
  EXPECT_TRUE(s.mIdle);
  win32::NoteInput();
  EXPECT_TRUE(UpdateScreenSaverIdle(GetTickCount() + 10, &lastInput));  // redraw everything
  EXPECT_FALSE(s.mIdle);
  // The settings check finds no system screen saver here: the rule stays off.
  EXPECT_FALSE(UpdateScreenSaverIdle(now + 20000, &lastInput));
  EXPECT_FALSE(s.mSystemSaverActive);
  EXPECT_FALSE(s.mIdle);
}

}  // namespace
}  // namespace Vireo
