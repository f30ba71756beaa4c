#pragma once
// Plausible module content made from a seed: the same seed always gives the same programs,
// mixes, effects and globals.

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "codec/program_data.h"
#include "simulator/dump_bits.h"

namespace tonesmith::sim {

// Hands out names that were not handed out before (10 characters at most).
class NameSource {
public:
    std::string programName(SimRandom& random);
    std::string kitName(SimRandom& random);
    std::string mixName(SimRandom& random);

private:
    std::string unique(std::string name);
    std::set<std::string> used_;
};

void SetName(std::array<std::int16_t, kNameLength>& name, const std::string& text);

void FillKeyboardSound(SimRandom& random, ProgramData& program, int sound);
void FillDrumSet(SimRandom& random, ProgramData& program, int sound);
// Four sounds; with `drumKit` sound 0 is a drum set, otherwise drum sets are rare.
ProgramData MakeProgram(SimRandom& random, const std::string& name, bool drumKit);
// Sixteen channels playing programs of every bank, the first few enabled.
MixData MakeMix(SimRandom& random, const std::string& name);
// The 21 global bytes B[0..20] (entries 1..19 at B[1..19]), signed entries as 8-bit two's complement.
std::array<std::uint8_t, 21> MakeGlobalBytes(SimRandom& random);

}  // namespace tonesmith::sim
