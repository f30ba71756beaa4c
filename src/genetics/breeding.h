#pragma once
// Breeding programs: a litter of 128 keyboard programs from two parents by Mix, Morph or Mutate,
// and the "Do" litter that sets one parameter in a list of programs. Every draw comes from one
// seeded generator in a fixed order, so equal parents, switches, operation and seed give the same
// litter byte for byte anywhere. Kids are built from the parents' own decoded values; the edit
// buffer is never touched.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "codec/program_data.h"
#include "codec/sysex_message.h"

namespace tonesmith::genetics {

inline constexpr int kLitterSize = 128;
// Entries of a bred sound: 0..120 the sound parameters, 121..130 the name codes (sound 1 only).
inline constexpr int kGeneCount = 131;
inline constexpr int kFirstNameGene = 121;
inline constexpr int kSoundEnableParam = 120;

using SoundGenes = std::array<std::int16_t, kGeneCount>;
using GeneSlot = std::array<SoundGenes, kSoundCount>;

enum class Operation { Mix = 0, Morph = 1, Mutate = 2 };

struct GeneSwitches {
    bool protectMomsVoice = false; // Gene 0
    bool momsEnabledOnly = false; // Gene 1
    bool alcoholicDaddy = false; // Gene 2: keep semitone tune and detune
    bool chaos = false; // RandomGene
    std::array<bool, kSoundCount> exclude {};
    friend bool operator==(const GeneSwitches&, const GeneSwitches&) = default;
};

// Round to the nearest integer, halves to even.
int Nearest(double value);
// The largest integer not above num / den (den > 0), also for negative num.
int FloorDiv(int num, int den);

// Uniform draws in [0, 1): the top 53 bits of std::mt19937_64, no library distribution.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) { }
    double next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // Mix's choice of parent: 1 only when the draw is above one half.
    int parent() { return Nearest(next()) == 0 ? 0 : 1; }

private:
    std::mt19937_64 engine_;
};

// A parent's values: the dump decoded into a fresh, zeroed program; nothing for any record that is
// not a 408-byte program dump.
std::optional<ProgramData> DecodeParent(const SysexMessage& dump);
// The breeding slot of a program: entry 0 kept 0, parameters 1..120 of every sound, the name codes
// in entries 121..130 of sound 1.
GeneSlot LoadSlot(const ProgramData& program);

// The sounds of every kid as bred, before limits and gene rules.
std::vector<GeneSlot> BreedSlots(
    const GeneSlot& mom, const GeneSlot& dad, Operation op, const GeneSwitches& genes, std::uint64_t seed);

// The breeding range limits of keyboard sounds (voice group, voice number per group included).
void ApplyBreedingLimits(SoundGenes& sound);

// The kid before validation: mom's program with every sound from `kid` made a keyboard sound, the
// name from the last bred sound (none bred: mom's), limits and gene rules applied.
ProgramData AssembleKid(
    const ProgramData& mom, const GeneSlot& momSlot, const GeneSlot& kid, const GeneSwitches& genes);
// The assembled kid, validated.
ProgramData FinishKid(const ProgramData& mom, const GeneSlot& momSlot, const GeneSlot& kid, const GeneSwitches& genes);

// The litter as 408-byte edit-program dumps F0 00 00 0E 0E 02 00 … F7.
std::vector<SysexMessage> Breed(const ProgramData& mom, const ProgramData& dad, Operation op, const GeneSwitches& genes,
    std::uint64_t seed, int modelChoice);

// ---- "Change Mom's Parameter" --------------------------------------------------------------------

struct ParamRange {
    int lower = 0;
    int upper = 0;
};
// The new-value range of a parameter; nothing for 0, 1, 2 (voice and mode are not set this way).
std::optional<ParamRange> ChangeRange(int param);
// The range before any parameter was chosen.
inline constexpr ParamRange kUnchosenRange {-99, 127};

// One kid per program dump: a program with a drum sound comes back unchanged, the others get
// `value` in `param` of every sound not excluded, validated. Records that are not programs give no kid.
std::vector<SysexMessage> ChangeParameter(std::span<const SysexMessage> mommies, int param, int value,
    const std::array<bool, kSoundCount>& exclude, int modelChoice);

// Displayed name of a kid (each code + 32).
std::string KidName(const SysexMessage& dump);

} // namespace tonesmith::genetics
