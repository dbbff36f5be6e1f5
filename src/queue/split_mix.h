// splitmix64, the mixer behind every fixed-seed sequence of the program (the
// collision names, the demo queues): the same numbers on every platform and
// with every compiler for a given start state. A pure function of `state`:
// safe from any thread, each with its own state.
#pragma once

#include <cstdint>

namespace sorvane::queue {

// Advances `state` by one step and returns the next 64-bit output.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace sorvane::queue
