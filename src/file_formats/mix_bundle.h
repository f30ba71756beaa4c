#pragma once
// The mix bundle file (".qmp"): a mix, the programs of its sixteen channels and its effects, as
// plain SysEx records back to back, 6777 bytes with no header of its own. A file is taken only when
// every record sits at its offset, framed F0 .. F7 with the family header and its kind's opcode, so
// nothing unframed can reach the module.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr int kBundleChannels = 16;
inline constexpr std::size_t kBundleProgramOffset = kMixDumpLength;
inline constexpr std::size_t kBundleEffectsOffset = kBundleProgramOffset + kBundleChannels * kProgramDumpLength;
inline constexpr std::size_t kMixBundleLength = kBundleEffectsOffset + kEffectsDumpLength;
static_assert(kMixBundleLength == 6777);

struct MixBundle {
    SysexMessage mix;
    std::array<SysexMessage, kBundleChannels> programs;
    SysexMessage effects;

    // Every record present with its dump length.
    bool complete() const;
    // What the file would hold: the records as they are, whatever is missing.
    std::vector<std::uint8_t> bytes() const;
};

// Why a file was refused; Fine when it was taken.
enum class BundleFault { Fine, WrongLength, BadRecord };

struct BundleRead {
    BundleFault fault = BundleFault::Fine;
    std::optional<MixBundle> bundle;
    // The first refused record: -1 the mix, 0..15 a program, 16 the effects.
    int badRecord = -1;
    // Why the file is no bundle, for a message after its path; empty when it is one.
    std::string refusal;
};

BundleRead ReadMixBundle(std::span<const std::uint8_t> bytes);
// The refusal of a file of `size` bytes, when that is not a bundle's size; else empty.
std::string BundleSizeRefusal(std::uintmax_t size);

// The mix record under the edit-mix header with `name` (ten characters of codes 32..127, as the
// module stores them) and, when given, the effects channel and per-channel bank and program.
struct MixRewrite {
    std::string name;
    std::optional<int> fxChannel;
    // Channels whose program moves: bank and program per channel, nothing for the others.
    std::array<std::optional<std::pair<int, int>>, kBundleChannels> programs {};
};
// The number is the mix's header number: 100 for the edit mix, 0..99 for a user location.
std::optional<SysexMessage> RewriteMix(const SysexMessage& mix, const MixRewrite& change, int number);

} // namespace tonesmith
