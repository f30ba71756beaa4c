#pragma once
// The global data dump: 31 bytes whose data bytes B[1..19] are the global entries.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codec/global_data.h"
#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr int kGlobalMasterPitch = 1;
inline constexpr int kGlobalFineTune = 2;
inline constexpr int kGlobalKeyboardTranspose = 5;
inline constexpr int kGlobalFirstController = 7; // 7..10: controllers A..D
inline constexpr int kGlobalFirstPedal = 11; // 11, 12: pedals 1 and 2
inline constexpr int kGlobalProgramSelect = 13;
inline constexpr int kGlobalMixGroupChannel = 16;
inline constexpr int kGlobalGeneralMidi = 17;
inline constexpr int kGlobalMidiOut = 19;

// Fills entries 1..19 from a 31-byte global dump (index 0 is set to 0). Master pitch and
// keyboard transpose read above 12, fine tune from 100 on, as negative (byte - 256).
// Any other length: false, and `out` is left as it was.
bool DecodeGlobals(const SysexMessage& dump, GlobalData& out);

// What the settings window calls an entry (" Master Pitch", " Controller B"); empty for the
// entries that carry no parameter.
std::string_view GlobalEntryCaption(int entry);

// The value as the window shows it: program select "OFF", "ON", "Ch " + (value - 1); mix group
// "OFF", "Ch " + value; general MIDI "ON"/"OFF"; MIDI out "THRU"/"OFF"; anything else the number.
std::string GlobalValueText(int entry, int value);

// A global settings file is one global dump and nothing else: exactly 31 bytes, the header
// F0 00 00 0E 0E 0A, data bytes below 0x80 and a final F7. The first fault found is reported.
enum class GlobalFileFault { None, Length, Header, DataByte, End };
struct GlobalFileVerdict {
    GlobalFileFault fault = GlobalFileFault::None;
    std::size_t offset = 0; // the byte at fault (0-based)
    int found = 0; // its value
    std::size_t length = 0; // the file's length
    bool ok() const { return fault == GlobalFileFault::None; }
};
GlobalFileVerdict JudgeGlobalFile(std::span<const std::uint8_t> bytes);
// One line saying why a file was refused, for the message under " - Not OX Global File!".
std::string GlobalFileFaultText(const GlobalFileVerdict& verdict);

} // namespace tonesmith
