// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104), for the seal a writer
// puts on its own journal lines with a key only its user holds: a line
// copied or made up on a shared journal folder does not carry it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::journal {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view bytes);
Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// HmacSha256 under one key for many messages: the key's two padded blocks
// are hashed once, when it is made, not once per message.
class HmacSha256Key {
 public:
  explicit HmacSha256Key(std::string_view key);
  // HmacSha256(key, message).
  Sha256Digest Of(std::string_view message) const;

 private:
  std::array<std::uint32_t, 8> inner_{}, outer_{};  // after the padded key's block
};

// The digest as 64 lower-case hex digits.
std::string HexOf(const Sha256Digest& digest);

// Compares two texts in a time that depends on their lengths only.
bool SameText(std::string_view a, std::string_view b);

}  // namespace sorvane::journal
