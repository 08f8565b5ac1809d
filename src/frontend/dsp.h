// Small pieces the sound makers share: white noise and note pitches.
#pragma once

#include <cmath>
#include <cstdint>

namespace brawl::fe::dsp {

inline constexpr double kTau = 6.283185307179586;

// Xorshift white noise in [-1, 1]; the same seed gives the same noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ & 0xFFFFFF) / 8388607.5f - 1.0f;
  }

 private:
  std::uint32_t s_;
};

// Equal-tempered pitch of a MIDI note (69 is A 440 Hz).
inline double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

}  // namespace brawl::fe::dsp
