/*
 * Checks the string and variant calls on short literal text, handing one string over to a variant
 * and freeing the others directly.
 */
#include <gtest/gtest.h>

#include "platform/flash/Ole.h"

namespace {

TEST(OleTest, StringsKeepTheirLengthAndVariantsFreeThem) {
  BSTR s = SysAllocString(L"Transparent");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 11u);
  EXPECT_EQ(s[11], 0);
  // A length holds embedded zeros; null text gives zeros.
  const OLECHAR parts[] = {L'a', 0, L'b'};
  BSTR z = SysAllocStringLen(parts, 3);
  EXPECT_EQ(SysStringLen(z), 3u);
  EXPECT_EQ(z[2], L'b');
  BSTR blank = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(blank[0], 0);
  EXPECT_EQ(SysStringLen(blank), 2u);
  SysFreeString(blank);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_BSTR;
  // The variant owns s from here on, so VariantClear frees it and s gets no SysFreeString of its
  // own; doing both would free one string twice.
  v.bstrVal = s;
  EXPECT_EQ(VariantClear(&v), S_OK);  // frees the string (the sanitizer run checks)
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  SysFreeString(z);
}

}  // namespace
