#pragma once
// Bit fields read and written straight in the 7-bit MIDI bytes of a dump. The unpacked 8-bit
// stream and the packed MIDI stream are the same bit sequence, so data bit i is bit (i mod 7)
// of MIDI byte (i div 7); no unpack/pack round trip is needed to touch one field.

#include <cstdint>
#include <span>

namespace tonesmith::sim {

// Unsigned value of data bits first..last (least significant bit first).
inline std::uint32_t ReadPackedBits(std::span<const std::uint8_t> midi, int first, int last)
{
    std::uint32_t value = 0;
    for (int bit = last; bit >= first; --bit) {
        const auto byte = static_cast<std::size_t>(bit / 7);
        const std::uint32_t b = byte < midi.size() ? (midi[byte] >> (bit % 7)) & 1u : 0u;
        value = (value << 1) | b;
    }
    return value;
}

// Stores the low (last - first + 1) bits of value; bits beyond the span are dropped.
inline void WritePackedBits(std::span<std::uint8_t> midi, int first, int last, std::uint32_t value)
{
    for (int bit = first; bit <= last; ++bit) {
        const auto byte = static_cast<std::size_t>(bit / 7);
        if (byte >= midi.size())
            return;
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 7));
        if (value & 1u)
            midi[byte] = static_cast<std::uint8_t>(midi[byte] | mask);
        else
            midi[byte] = static_cast<std::uint8_t>(midi[byte] & ~mask);
        value >>= 1;
    }
}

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
