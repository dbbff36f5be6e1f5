// SHA-256 against the FIPS 180 examples and HMAC-SHA-256 against the
// RFC 4231 test cases (case 5, a truncated output, left out).
#include "journal/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "journal/sha256_blocks.h"

namespace {

namespace q = sorvane::journal;

std::string Bytes(std::size_t n, char c) { return std::string(n, c); }

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Each test runs with the processor's SHA instructions (where it has them)
// and in portable C++.
class Sha256 : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { sorvane::journal::internal::UsePortableSha256ForTests(GetParam()); }
  void TearDown() override { sorvane::journal::internal::UsePortableSha256ForTests(false); }
};
using HmacSha256 = Sha256;

INSTANTIATE_TEST_SUITE_P(Ways, Sha256, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "AsChosen"; });
INSTANTIATE_TEST_SUITE_P(Ways, HmacSha256, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "AsChosen"; });

TEST_P(Sha256, FipsExamples) {
  const struct {
    std::string message, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {Bytes(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55, 56 and 64 bytes: the length just fits, just does not, a whole block.
      {Bytes(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {Bytes(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {Bytes(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(q::HexOf(q::Sha256(c.message)), c.digest) << c.message.size() << " bytes";
}

TEST_P(HmacSha256, Rfc4231Cases) {
  const struct {
    std::string key, data, mac;
  } cases[] = {
      {Bytes(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, '\xaa'), Bytes(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, '\xcd'),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Bytes(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. "
       "The key needs to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(q::HexOf(q::HmacSha256(c.key, c.data)), c.mac) << c.data;
    EXPECT_EQ(q::HexOf(q::HmacSha256Key(c.key).Of(c.data)), c.mac) << c.data;
  }
}

// One key kept for many messages seals each as a fresh HMAC would, at
// every length around the block boundaries.
TEST_P(HmacSha256, KeptKeyAnswersAsAFreshOne) {
  const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  const q::HmacSha256Key kept(key);
  std::string message;
  for (int n = 0; n < 200; ++n) {
    EXPECT_EQ(kept.Of(message), q::HmacSha256(key, message)) << n << " bytes";
    message += static_cast<char>('a' + n % 26);
  }
}

// The two ways give the same digest for every length over three blocks
// and odd bytes, so a machine with SHA instructions seals as one without.
TEST(Sha256Ways, AgreeOnEveryLength) {
  std::string message;
  for (int n = 0; n < 3 * 64 + 2; ++n) {
    sorvane::journal::internal::UsePortableSha256ForTests(true);
    const q::Sha256Digest portable = q::Sha256(message);
    sorvane::journal::internal::UsePortableSha256ForTests(false);
    EXPECT_EQ(q::Sha256(message), portable) << n << " bytes";
    message += static_cast<char>(n * 37 + 11);
  }
}

TEST(SameText, ComparesWholeTexts) {
  EXPECT_TRUE(q::SameText("abc", "abc"));
  EXPECT_FALSE(q::SameText("abc", "abd"));
  EXPECT_FALSE(q::SameText("abc", "ab"));
  EXPECT_TRUE(q::SameText("", ""));
}

}  // namespace
