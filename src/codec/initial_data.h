#pragma once
// The neutral program and mix the editor starts from, built from constants.

#include "codec/program_data.h"
#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr int kInitialProgramNumber = 109;  // 0x6D

// Name "__________", four identical keyboard sounds.
ProgramData InitialProgramData();
// User program dump F0 00 00 0E 0E 00 6D … F7 (408 bytes); bit 79 set whatever the model choice.
// Callers retarget the header when they need another opcode or number.
SysexMessage MakeInitialProgram();

// Name "__________", flag 1, effects channel 0, sixteen identical channels.
MixData InitialMixData();
// Edit mix dump F0 00 00 0E 0E 0E 64 … F7 (166 bytes).
SysexMessage MakeInitialMix();

}  // namespace tonesmith
