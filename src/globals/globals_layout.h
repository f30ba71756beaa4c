#pragma once
// The global data dump: 31 bytes whose data bytes B[1..19] are the global entries.

#include "globals/global_data.h"
#include "midi/sysex_message.h"

namespace tonesmith {

inline constexpr int kGlobalMasterPitch = 1;
inline constexpr int kGlobalFineTune = 2;
inline constexpr int kGlobalKeyboardTranspose = 5;
inline constexpr int kGlobalProgramSelect = 13;
inline constexpr int kGlobalMixGroupChannel = 16;
inline constexpr int kGlobalGeneralMidi = 17;
inline constexpr int kGlobalMidiOut = 19;

// Fills entries 1..19 from a 31-byte global dump (index 0 is set to 0). Master pitch and
// keyboard transpose read above 12, fine tune from 100 on, as negative (byte - 256).
// Any other length: false, and `out` is left as it was.
bool DecodeGlobals(const SysexMessage& dump, GlobalData& out);

}  // namespace tonesmith
