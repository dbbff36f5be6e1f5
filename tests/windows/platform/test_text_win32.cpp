// File names between bytes and UTF-16: the ANSI code page, one rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text_win32.h"

namespace {

using sorvane::platform::internal::FromWide;
using sorvane::platform::internal::ToWide;

TEST(AnsiNames, AsciiAndEmptyPassThrough) {
  EXPECT_EQ(ToWide("P:\\Mercury\\Queue\\AB.QDF"), L"P:\\Mercury\\Queue\\AB.QDF");
  EXPECT_EQ(FromWide(L"P:\\Mercury\\Queue\\AB.QDF"), "P:\\Mercury\\Queue\\AB.QDF");
  EXPECT_EQ(ToWide(""), L"");
  EXPECT_EQ(FromWide(L""), "");
}

TEST(AnsiNames, Windows1252BytesRoundTrip) {
  if (::GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << ::GetACP();
  EXPECT_EQ(ToWide("caf\xe9 \x80"), L"caf\u00e9 \u20ac");
  EXPECT_EQ(FromWide(L"caf\u00e9 \u20ac"), "caf\xe9 \x80");
  // What the code page lacks comes out as "?", as from the "...A" calls.
  EXPECT_EQ(FromWide(L"\u4e2d.QDF"), "?.QDF");
}

}  // namespace
