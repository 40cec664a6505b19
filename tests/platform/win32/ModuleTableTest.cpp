/*
 * Registers one lookup function as a module and drives loading, symbol lookup and freeing through
 * the Win32 calls. Registration and hiding go through free functions with no table object, so the
 * tests share that state and use different module names. Each successful load is paired with a
 * free, which the last checks depend on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/ModuleTable.h"

namespace {

int Seven() { return 7; }

void* TestLookup(const char* name) {
  return std::strcmp(name, "Seven") == 0 ? reinterpret_cast<void*>(&Seven) : nullptr;
}

TEST(ModuleTable, LoadsByFoldedNameAndResolvesExports) {
  win32::RegisterModule("Test-Module.dll", &TestLookup);
  for (const char* name :
       {"test-module.dll", "TEST-MODULE", "C:\\Windows\\System32\\Test-Module.DLL", "dir/test-module.dll"}) {
    HMODULE m = LoadLibraryA(name);
    ASSERT_NE(m, nullptr) << name;
    auto seven = reinterpret_cast<int (*)()>(GetProcAddress(m, "Seven"));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven(), 7);
    EXPECT_EQ(GetProcAddress(m, "Eight"), nullptr);
    EXPECT_EQ(win32::ModuleLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(m));
  }
  EXPECT_EQ(LoadLibraryA("other.dll"), nullptr);
  EXPECT_EQ(win32::ModuleLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleTable, HiddenModulesAndExportsFailUntilShown) {
  win32::RegisterModule("hide-me.dll", &TestLookup);
  // Hidden under one spelling and shown again under another, so hiding must fold names as loading
  // does.
  win32::HideModule("HIDE-ME.DLL", true);
  EXPECT_EQ(LoadLibraryA("hide-me.dll"), nullptr);
  win32::HideModule("hide-me.dll", false);
  HMODULE m = LoadLibraryA("hide-me.dll");
  ASSERT_NE(m, nullptr);
  win32::HideExport("hide-me.dll", "Seven", true);
  EXPECT_EQ(GetProcAddress(m, "Seven"), nullptr);
  // The handle from before the hiding resolves again without a reload, so hiding acts at lookup
  // time.
  win32::ShowAllModules();
  EXPECT_NE(GetProcAddress(m, "Seven"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
  // A module freed as often as it was loaded resolves nothing more.
  EXPECT_EQ(GetProcAddress(m, "Seven"), nullptr);
  EXPECT_FALSE(FreeLibrary(m));
}

}  // namespace
