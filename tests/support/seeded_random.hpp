#pragma once
// A small deterministic random source (SplitMix64) whose draws are the same on every platform
// and standard library, unlike the distributions of <random>. A record is drawn from its own
// source, seeded from the data set's seed, its kind and its index, so that any record can be
// made again alone and in any order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovmcp::testsupport {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  SeededRandom(std::uint64_t seed, std::string_view kind, std::uint64_t index)
      : state_(Mix(Mix(seed ^ Hash(kind)) + index)) {}

  std::uint64_t Next() { return Mix(state_ += 0x9e3779b97f4a7c15ULL); }
  // A number in [0, n); 0 when n is 0.
  std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }
  bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }
  // A version-4 UUID in its usual text form.
  std::string Uuid();

  static std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  static std::uint64_t Hash(std::string_view text) {  // FNV-1a
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
  }

 private:
  std::uint64_t state_;
};

inline std::string SeededRandom::Uuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t halves[2] = {Next(), Next()};
  halves[0] = (halves[0] & ~0xf000ULL) | 0x4000ULL;                         // version 4
  halves[1] = (halves[1] & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // RFC 4122 variant
  std::string out;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    out += kHex[(halves[i / 16] >> (60 - 4 * (i % 16))) & 0xf];
  }
  return out;
}

}  // namespace ovmcp::testsupport
