/*
 * Exercises two small pieces of per-program state: COM initialisation with its table of registered
 * classes, and the text caret. The COM tests register a factory that lives on the stack, create
 * its object through CoCreateInstance and take the factory out again before it goes away. The
 * caret test is one long sequence in which each result depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/Caret.h"
#include "platform/win32/Com.h"

namespace {

// {11111111-2222-3333-4444-555555555555}
constexpr GUID kClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Counts its references but never deletes itself. A successful query adds one reference; an
// unknown interface gives null and leaves the count alone.
struct Object : IUnknown {
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID riid, void** out) override {
    *out = IsEqualGUID(riid, IID_IUnknown) ? this : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
};

// Hands out its one embedded object on every call, so the test can tell by the address that
// creation went through this factory. The count starts at 1 for the test's own hold.
struct Factory : IClassFactory {
  ULONG refs = 1;
  Object object;
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return object.QueryInterface(riid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST(ComTest, InitialisationCountsAndModels) {
  // Initialisation belongs to a thread, so a new one starts from nothing and leaves the test's own
  // thread unchanged.
  std::thread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // S_FALSE still counts, while the refused change of model does not. That makes 2, and two
    // calls to CoUninitialize are needed before another model can be chosen.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(win32::ComInitCount(), 2);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  }).join();
}

TEST(ComTest, OnlyRegisteredClassesAreMade) {
  // Starts as a non-null value, so that the check below proves a failed call clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  Factory factory;
  win32::RegisterComClass(kClass, &factory);
  // The table takes a reference of its own, 1 to 2, and gives it back when the class is registered
  // again with null.
  EXPECT_EQ(factory.refs, 2u);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, &factory.object);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, 0x4, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);  // out of process
  EXPECT_EQ(CoCreateInstance(kClass, &factory.object, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
  win32::RegisterComClass(kClass, nullptr);
  EXPECT_EQ(factory.refs, 1u);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
}

TEST(CaretTest, StateFollowsTheCalls) {
  const HWND window = reinterpret_cast<HWND>(0x10);
  const HWND other = reinterpret_cast<HWND>(0x20);
  POINT p{};
  EXPECT_FALSE(ShowCaret(window));  // none yet
  EXPECT_FALSE(SetCaretPos(3, 4));
  EXPECT_FALSE(CreateCaret(nullptr, nullptr, 0, 0));
  ASSERT_TRUE(CreateCaret(window, nullptr, 2, 14));
  // The count runs 1 when made, 0 once shown, then 2 after two calls to HideCaret. Showing
  // succeeds only while it is above 0.
  EXPECT_EQ(win32::GetCaretState().hideCount, 1);  // made hidden
  EXPECT_FALSE(ShowCaret(other));
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_FALSE(ShowCaret(window));  // already shown
  EXPECT_TRUE(SetCaretPos(30, 40));
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  EXPECT_TRUE(HideCaret(window));
  EXPECT_TRUE(HideCaret(window));
  EXPECT_EQ(win32::GetCaretState().hideCount, 2);
  // Taken before the caret is destroyed, so owner and size can still be checked.
  const win32::CaretState s = win32::GetCaretState();
  EXPECT_EQ(s.owner, window);
  EXPECT_EQ(s.height, 14);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(win32::GetCaretState().exists);
}

}  // namespace
