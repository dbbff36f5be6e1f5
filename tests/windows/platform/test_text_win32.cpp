// Text between bytes and UTF-16: file names in the ANSI code page, the
// program's own texts in UTF-8; the folder of the running .exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text_win32.h"

namespace {

using sorvane::platform::internal::ExecutableFolder;
using sorvane::platform::internal::ExecutablePath;
using sorvane::platform::internal::FromWide;
using sorvane::platform::internal::ToWide;
using sorvane::platform::internal::Utf8ToWide;
using sorvane::platform::internal::WideToUtf8;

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

TEST(Utf8Texts, RoundTripWhateverTheCodePage) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"", L""},
      {"Selected Remailer (P:\\Mercury=mx1)", L"Selected Remailer (P:\\Mercury=mx1)"},
      {"caf\xc3\xa9 \xe2\x82\xac", L"caf\u00e9 \u20ac"},
      {"\xe4\xb8\xad\xf0\x9f\x98\x80", L"\u4e2d\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Utf8ToWide("a\xff"), L"a\ufffd");  // an invalid byte
}

TEST(ExecutableFolder, IsThePathLessItsFileName) {
  const std::wstring path = ExecutablePath();
  const std::wstring folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_LT(folder.size(), path.size());
  EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
  EXPECT_EQ(path[folder.size()], L'\\');
  EXPECT_EQ(path.find_first_of(L"\\/", folder.size() + 1), std::wstring::npos);
}

}  // namespace
