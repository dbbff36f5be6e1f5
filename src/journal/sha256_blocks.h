// The SHA-256 compression function (FIPS 180-4) over whole 64-byte blocks:
// with the processor's SHA instructions where it has them (x86 SHA
// extensions), else in portable C++. Both give the same state for the
// same blocks. Safe from several threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sorvane::journal {

using Sha256Words = std::array<std::uint32_t, 8>;

// The state before any block.
inline constexpr Sha256Words kSha256Start = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline constexpr std::size_t kSha256Block = 64;

// Folds `count` blocks of 64 bytes at `blocks` into `state`.
void Sha256Blocks(Sha256Words& state, const std::uint8_t* blocks, std::size_t count);

namespace internal {
// True when Sha256Blocks uses the processor's SHA instructions.
bool Sha256InHardware();
// Every later Sha256Blocks in portable C++ (true) or as chosen at the start
// (false), so that tests cover both.
void UsePortableSha256ForTests(bool portable);
}  // namespace internal

}  // namespace sorvane::journal
