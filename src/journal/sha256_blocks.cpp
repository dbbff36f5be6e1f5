/*
 * Folds whole 64-byte blocks into a SHA-256 state by one of two paths that give the same state: a
 * portable loop of 64 rounds per block, or the x86 SHA instructions when the compiler can emit
 * them and the processor reports them. Sha256Blocks chooses the path on every call from
 * Hardware(), which asks the processor once and keeps the answer, and from forcePortable, which
 * tests set through internal::UsePortableSha256ForTests. Where the instructions cannot be
 * compiled, HardwareBlocks runs the portable loop and HasShaInstructions answers false. The caller
 * keeps the state between calls and starts it from kSha256Start; padding and length are not added
 * here.
 */
#include "journal/sha256_blocks.h"

#include <atomic>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define SORVANE_SHA_NI 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace sorvane::journal {
namespace {

alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

// n must lie in 1..31, since n = 0 would shift by 32, which C++ leaves undefined; every caller
// here passes 2 to 25.
std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void PortableBlock(Sha256Words& state, const std::uint8_t* block) {
  std::uint32_t w[64];
  // Words are read big-endian: bytes 01 02 03 04 give 0x01020304.
  for (std::size_t i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[i * 4]} << 24) | (std::uint32_t{block[i * 4 + 1]} << 16) |
           (std::uint32_t{block[i * 4 + 2]} << 8) | std::uint32_t{block[i * 4 + 3]};
  // Extends the 16 words of the block to the 64 the rounds use, each from four earlier ones.
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4],
                f = state[5], g = state[6], h = state[7];
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 =
        (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adding the working variables back onto the incoming state is what chains one block to the
  // next.
  const std::uint32_t add[8] = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) state[i] += add[i];
}

// The blocks lie one after another, count * 64 bytes in all; a count of 0 leaves the state as it
// was.
void PortableBlocks(Sha256Words& state, const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) PortableBlock(state, blocks + i * kSha256Block);
}

#ifdef SORVANE_SHA_NI

// The SHA extensions keep the state as ABEF and CDGH and take four rounds'
// words and constants at a time; each step below makes the words four
// rounds ahead from the last sixteen.
__attribute__((target("sha,sse4.1"))) void HardwareBlocks(Sha256Words& state,
                                                          const std::uint8_t* blocks,
                                                          std::size_t count) {
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])),
                                   0xB1);
  __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])),
                                   0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint8_t* block = blocks + n * kSha256Block;
    // Kept so that they can be added back after the 64 rounds, as PortableBlock does.
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), byteSwap);
    for (int i = 0; i < 16; ++i) {
      __m128i k = _mm_add_epi32(w[i & 3],
                                _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
      // Each rnds2 runs two rounds from the low two lanes of k, so the shuffle brings the upper
      // two down for the next pair.
      abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(k, 0x0E));
      // Groups 12 to 15 use the last words already made, so no further schedule is needed.
      if (i >= 12) continue;
      // W[t..t+3] = W[t-16] + s0(W[t-15]) + W[t-7] + s1(W[t-2]), t = 4 * (i + 4).
      __m128i next = _mm_sha256msg1_epu32(w[i & 3], w[(i + 1) & 3]);
      next = _mm_add_epi32(next, _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4));
      w[i & 3] = _mm_sha256msg2_epu32(next, w[(i + 3) & 3]);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

// Asked of the processor itself: clang's __builtin_cpu_supports knows no
// "sha". Leaf 1 ECX bit 19 is SSE4.1, leaf 7 EBX bit 29 the SHA extensions.
bool HasShaInstructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & (1u << 19)) == 0) return false;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & (1u << 29)) != 0;
}

#else

void HardwareBlocks(Sha256Words& state, const std::uint8_t* blocks, std::size_t count) {
  PortableBlocks(state, blocks, count);
}

bool HasShaInstructions() { return false; }

#endif

// Read on every call and written by tests from any thread, hence atomic.
std::atomic<bool> forcePortable{false};

bool Hardware() {
  // A function-local static is initialised once even under concurrent first calls, so cpuid runs
  // only once.
  static const bool has = HasShaInstructions();
  return has;
}

}  // namespace

void Sha256Blocks(Sha256Words& state, const std::uint8_t* blocks, std::size_t count) {
  // Relaxed is enough: the flag publishes no other data, and either path gives the same state.
  if (Hardware() && !forcePortable.load(std::memory_order_relaxed)) {
    HardwareBlocks(state, blocks, count);
  } else {
    PortableBlocks(state, blocks, count);
  }
}

namespace internal {

bool Sha256InHardware() { return Hardware() && !forcePortable.load(); }

void UsePortableSha256ForTests(bool portable) { forcePortable.store(portable); }

}  // namespace internal

}  // namespace sorvane::journal
