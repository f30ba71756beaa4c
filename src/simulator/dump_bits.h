#pragma once
// Bit fields read and written straight in the 7-bit MIDI bytes of a dump (the codec's packed-bit
// access), and the simulator's deterministic generator.

#include <cstdint>
#include <span>

#include "codec/seven_bit_codec.h"

namespace tonesmith::sim {

using tonesmith::ReadPackedBits;
using tonesmith::WritePackedBits;

// Small deterministic generator: the same seed gives the same module content on every platform,
// which the standard distributions do not promise.
class SimRandom {
public:
    // The seed is scrambled first: splitmix streams of neighbouring raw seeds are shifted copies.
    explicit SimRandom(std::uint64_t seed) : state_(mix(seed + 0x632BE59BD9B4E019ull)) {}
    std::uint64_t next() { return mix(state_ += 0x9E3779B97F4A7C15ull); }
    // Uniform in lo..hi inclusive.
    int range(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // True with the given probability (0..1).
    bool chance(double p)
    {
        if (p <= 0.0)
            return false;
        if (p >= 1.0)
            return true;
        return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) < p;
    }

private:
    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

}  // namespace tonesmith::sim
