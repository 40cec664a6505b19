// The virtual clock: it stands still while the program works and moves on
// by exactly the waits of its thread; other threads read it, never move it.

#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace {

ULONGLONG LocalUnits() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME file{};
  EXPECT_TRUE(SystemTimeToFileTime(&now, &file));
  return (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

LONGLONG Counter() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

class VirtualClock : public ::testing::Test {
 protected:
  void SetUp() override { win32::UseVirtualClock(true); }
  void TearDown() override {
    win32::UseVirtualClock(false);
    win32::ResetMessageQueue();
  }
};

TEST_F(VirtualClock, StandsStillWhileWorkingAndMovesByTheWaitsOfItsThread) {
  ASSERT_TRUE(win32::VirtualClockOn());
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  const DWORD tick = GetTickCount();
  const LONGLONG count = Counter();
  const ULONGLONG local = LocalUnits();
  // Real time passes (a wait for another thread, and the other thread's own
  // sleep), the clock does not.
  win32::SleepForOtherThread(30);
  std::thread([] { Sleep(30); }).join();
  EXPECT_EQ(GetTickCount(), tick);
  EXPECT_EQ(Counter(), count);

  Sleep(250);
  EXPECT_EQ(GetTickCount() - tick, 250u);
  EXPECT_EQ(timeGetTime() - tick, 250u);
  EXPECT_EQ(Counter() - count, frequency.QuadPart / 4);
  // The local time moves with it, in 100-nanosecond units.
  EXPECT_EQ(LocalUnits() - local, 2500000u);
  // Other threads read the same clock.
  DWORD seen = 0;
  std::thread([&] { seen = GetTickCount(); }).join();
  EXPECT_EQ(seen, tick + 250);
}

TEST_F(VirtualClock, GoesOnFromWhereTheOtherClockStood) {
  Sleep(5000);  // far ahead of real time
  const DWORD virtualTick = GetTickCount();
  const LONGLONG virtualCount = Counter();
  win32::UseVirtualClock(false);
  EXPECT_FALSE(win32::VirtualClockOn());
  EXPECT_GE(static_cast<LONG>(GetTickCount() - virtualTick), 0);
  EXPECT_GE(Counter(), virtualCount);
  const LONGLONG realCount = Counter();
  win32::UseVirtualClock(true);
  EXPECT_GE(Counter(), realCount);
}

// A timer message on the virtual clock comes at exactly its due time, and the
// wait for it moves the clock there.
TEST_F(VirtualClock, MessageWaitsMoveItToTheTimersDueTime) {
  const DWORD start = GetTickCount();
  const UINT_PTR id = SetTimer(nullptr, 0, 120, nullptr);
  ASSERT_NE(id, 0u);
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.time - start, 120u);
  EXPECT_EQ(GetTickCount() - start, 120u);
  win32::WaitForMessages(40);
  EXPECT_EQ(GetTickCount() - start, 160u);
  KillTimer(nullptr, id);
}

}  // namespace
