/*
 * Checks the thread, time and random-number functions on the real clock and with real threads.
 * Most checks that involve a second thread start a short-lived one and join it before reading its
 * result, so the outcome does not depend on scheduling. Priority and random state are kept per
 * thread, and the tests show this by comparing a fresh thread with one that has changed its own.
 * The time checks allow some slack, as a sleep may last longer than asked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win32/CRuntimeRandom.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

namespace {

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // the owner may enter again
  EXPECT_EQ(TryEnterCriticalSection(&cs), TRUE);

  std::atomic<int> otherGot{-1};
  // Tried from another thread, because the owner would be let in again.
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_EQ(otherGot, FALSE);

  // The section was entered three times, the successful try included, so two leaves still keep it
  // held.
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_EQ(otherGot, FALSE);  // still held once

  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGot = TryEnterCriticalSection(&cs);
    // Only the thread that entered may leave, and the section has to be free before it is deleted.
    if (otherGot) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_EQ(otherGot, TRUE);
  DeleteCriticalSection(&cs);
}

TEST(ThreadPriority, IsKeptPerThread) {
  HANDLE self = GetCurrentThread();
  EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(SetThreadPriority(self, THREAD_PRIORITY_HIGHEST), TRUE);
  EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_HIGHEST);
  int other = -99;
  std::thread([&] { other = GetThreadPriority(GetCurrentThread()); }).join();
  EXPECT_EQ(other, THREAD_PRIORITY_NORMAL);
  // 7 is not one of the priority levels, so it is refused.
  EXPECT_EQ(SetThreadPriority(self, 7), FALSE);
  // Set back for the tests that run later on this thread.
  EXPECT_EQ(SetThreadPriority(self, THREAD_PRIORITY_NORMAL), TRUE);
}

TEST(Time, CountersAreMonotonicAndAgree) {
  LARGE_INTEGER freq, a, b;
  ASSERT_EQ(QueryPerformanceFrequency(&freq), TRUE);
  EXPECT_GT(freq.QuadPart, 0);
  DWORD tick0 = GetTickCount();
  ASSERT_EQ(QueryPerformanceCounter(&a), TRUE);
  Sleep(20);
  ASSERT_EQ(QueryPerformanceCounter(&b), TRUE);
  DWORD tick1 = timeGetTime();
  double ms = static_cast<double>(b.QuadPart - a.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
  // One millisecond less than the sleep, to allow for rounding.
  EXPECT_GE(ms, 19.0);
  // Differences of the wrapping millisecond counters are taken unsigned.
  EXPECT_GE(static_cast<DWORD>(tick1 - tick0), 19u);
  EXPECT_LT(static_cast<DWORD>(tick1 - tick0), 5000u);
  EXPECT_EQ(QueryPerformanceCounter(nullptr), FALSE);
}

TEST(Time, TimerPeriod) {
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

TEST(CRuntimeRandom, KnownSequences) {
  crt::srand(1);
  const int seeded1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int expected : seeded1) EXPECT_EQ(crt::rand(), expected);

  // A second generator has its own state and the same sequence.
  crt::RandomGenerator game;
  // Seeding and drawing here must not touch game, which still starts at 41.
  crt::srand(12345);
  const int first = crt::rand();
  for (int expected : seeded1) EXPECT_EQ(game.Next(), expected);
  crt::srand(12345);
  EXPECT_EQ(crt::rand(), first);

  // Seed 0: state 2531011 after one step, bits 16 to 30 give 38.
  crt::srand(0);
  EXPECT_EQ(crt::rand(), 38);
  EXPECT_EQ(crt::GetRuntimeGenerator().GetState(), 2531011u);

  for (int i = 0; i < 10000; ++i) {
    int v = game.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, crt::kRandMax);
  }
}

TEST(CRuntimeRandom, EachThreadStartsAtOne) {
  crt::srand(777);
  // Moves this thread's state on; the new thread still begins with 41, the first number of seed 1.
  crt::rand();
  int fromThread = -1;
  std::thread([&] { fromThread = crt::rand(); }).join();
  EXPECT_EQ(fromThread, 41);
}

}  // namespace
