/*
 * Checks the lookup from DirectX result codes to names, first with picked codes and then against
 * the list in DDrawErrors.inc, which is included inside a test with macros that turn its entries
 * into set insertions and checks. A code without a name comes back as hex digits, with no prefix
 * or padding.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/base/DirectXErrorString.h"
#include "platform/ddraw/DDrawErrors.h"

namespace Vireo {
namespace {

TEST(DirectXErrorString, NamesAndFallback) {
  struct Case {
    unsigned code;
    const char* text;
  } cases[] = {
      {0x887601C2u, "DDERR_SURFACELOST"},
      {0x88780096u, "DSERR_BUFFERLOST"},
      {0x88760835u, "D3DERR_INBEGINSTATEBLOCK"},
      {0x80004005u, "DSERR_GENERIC"},
      {0x80004001u, "DDERR_UNSUPPORTED"},
      {0x80070057u, "DDERR_INVALIDPARAMS"},
      {0x8007000Eu, "E_OUTOFMEMORY"},
      {0x88760005u, "DDERR_ALREADYINITIALIZED"},
      {0x88780082u, "DSERR_ALREADYINITIALIZED"},
      {0u, "0"},
      {0x88760002u, "88760002"},
      {0x88760242u, "88760242"},  // a header name left out of the table
      {0x1u, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetDirectXErrorString(static_cast<HRESULT>(c.code)), c.text) << std::hex << c.code;
}

TEST(DirectXErrorString, TableHas193DistinctNames) {
  std::set<std::string> names;
  std::set<HRESULT> codes;
#define VIREO_DX_RESULT(name, value) names.insert(#name), codes.insert(name);
// An alias shares its code with another name, and the lookup must not answer with the alias.
#define VIREO_DX_ALIAS(name, value) EXPECT_NE(GetDirectXErrorString(name), #name);
#define VIREO_DX_NAMED(name) names.insert(#name), codes.insert(name);
#include "platform/ddraw/DDrawErrors.inc"
#undef VIREO_DX_RESULT
#undef VIREO_DX_ALIAS
#undef VIREO_DX_NAMED
  EXPECT_EQ(names.size(), 193u);
  EXPECT_EQ(codes.size(), 193u);
  // The fallback text of an unnamed code such as 88760002 starts with 8, so no listed code may
  // give that.
  for (HRESULT code : codes) EXPECT_NE(GetDirectXErrorString(code).rfind("8", 0), 0u);
  EXPECT_EQ(DSERR_OUTOFMEMORY, E_OUTOFMEMORY);
  EXPECT_EQ(DDERR_GENERIC, E_FAIL);
}

}  // namespace
}  // namespace Vireo
