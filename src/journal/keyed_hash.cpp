/*
 * Computes SHA-256 by feeding whole blocks of input straight into Sha256Blocks and keeping only a
 * tail shorter than a block until Finish pads it. HMAC-SHA-256 reuses that state: HmacSha256Key
 * hashes the key's inner and outer padded blocks once and keeps their state words, and Of resumes
 * from them, so each message costs only its own blocks plus the short outer hash. HexOf turns a
 * digest into the seal's text, and SameText compares such texts.
 */
#include "journal/keyed_hash.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "journal/sha256_blocks.h"

namespace sorvane::journal {
namespace {

constexpr std::size_t kBlock = kSha256Block;

// A hash under way: whole blocks go straight from the input into the state,
// only a tail shorter than a block is kept.
class Sha256State {
 public:
  Sha256State() = default;
  // The state after `length` bytes (whole blocks) that gave `words`.
  Sha256State(const Sha256Words& words, std::uint64_t length) : h_(words), length_(length) {}

  void Add(std::string_view bytes) {
    if (bytes.empty()) return;
    length_ += bytes.size();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    // A tail left by an earlier Add is filled first; if this input cannot complete it, the bytes
    // are only kept and nothing is hashed yet.
    if (used_ > 0) {
      const std::size_t take = std::min(left, kBlock - used_);
      std::memcpy(block_ + used_, p, take);
      used_ += take;
      p += take;
      left -= take;
      if (used_ < kBlock) return;
      Sha256Blocks(h_, block_, 1);
      used_ = 0;
    }
    // For SHA-256's 64-byte block, 150 bytes with no tail hash 2 blocks in place and keep the last
    // 22.
    const std::size_t whole = left / kBlock;
    if (whole > 0) Sha256Blocks(h_, p, whole);
    p += whole * kBlock;
    left -= whole * kBlock;
    if (left > 0) std::memcpy(block_, p, left);
    used_ = left;
  }

  Sha256Digest Finish() {
    const std::uint64_t bits = length_ * 8;
    // Padding is one 0x80 byte, zeros, and the length in bits as a big-endian 64-bit number in the
    // block's last 8 bytes; a 56-byte tail becomes 57 after 0x80, leaving no room, so an extra
    // block carries the length, while a 55-byte tail fits in one.
    block_[used_++] = 0x80;
    if (used_ > kBlock - 8) {
      std::memset(block_ + used_, 0, kBlock - used_);
      Sha256Blocks(h_, block_, 1);
      used_ = 0;
    }
    std::memset(block_ + used_, 0, kBlock - 8 - used_);
    for (int i = 0; i < 8; ++i) block_[kBlock - 1 - i] = static_cast<std::uint8_t>(bits >> (i * 8));
    Sha256Blocks(h_, block_, 1);
    Sha256Digest digest;
    // The eight state words go out big-endian, four bytes each, making the 32-byte digest.
    for (std::size_t i = 0; i < 8; ++i)
      for (std::size_t k = 0; k < 4; ++k)
        digest[i * 4 + k] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * k));
    return digest;
  }

  const Sha256Words& Words() const { return h_; }

 private:
  Sha256Words h_ = kSha256Start;
  std::uint8_t block_[kBlock] = {};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

std::string_view AsText(const Sha256Digest& d) {
  return {reinterpret_cast<const char*>(d.data()), d.size()};
}

// The state after the key's block padded and masked with `mask`.
Sha256Words KeyBlockState(std::string_view key, char mask) {
  std::string padded(kBlock, '\0');
  // As HMAC requires, a key longer than a block is replaced by its SHA-256 digest; the rest of the
  // block stays zero before masking.
  if (key.size() > kBlock) {
    const Sha256Digest shortKey = Sha256(key);
    padded.replace(0, shortKey.size(), AsText(shortKey));
  } else {
    padded.replace(0, key.size(), key);
  }
  for (char& c : padded) c = static_cast<char>(c ^ mask);
  // Only the state words after this one block are kept, not a finished digest: Of resumes from
  // them.
  Sha256State state;
  state.Add(padded);
  return state.Words();
}

}  // namespace

Sha256Digest Sha256(std::string_view bytes) {
  Sha256State state;
  state.Add(bytes);
  return state.Finish();
}

HmacSha256Key::HmacSha256Key(std::string_view key)
    : inner_(KeyBlockState(key, 0x36)), outer_(KeyBlockState(key, 0x5c)) {}

Sha256Digest HmacSha256Key::Of(std::string_view message) const {
  // The saved words already cover one key block, so the length starts at kBlock for the final
  // padding to count it.
  Sha256State in(inner_, kBlock);
  in.Add(message);
  const Sha256Digest innerDigest = in.Finish();
  Sha256State out(outer_, kBlock);
  out.Add(AsText(innerDigest));
  return out.Finish();
}

Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  return HmacSha256Key(key).Of(message);
}

std::string HexOf(const Sha256Digest& digest) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const std::uint8_t b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 0xF];
  }
  return text;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Differences are ORed with no early exit, so the time does not reveal how many leading bytes
  // match; only a length difference returns early.
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace sorvane::journal
