#pragma once
// The program dump (408 bytes: header, 400 packed MIDI bytes carrying 350 data bytes, F7) and its
// decode into ProgramData and back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "codec/program_data.h"
#include "midi/sysex_message.h"

namespace tonesmith {

inline constexpr std::size_t kProgramDataBytes = 350;
inline constexpr std::size_t kProgramMidiBytes = 400;

// Fills `program` from a program dump. A message that is not exactly 408 bytes leaves `program`
// untouched and returns false. Fields a block's mode does not carry (keyboard fields 1..119 and the
// tail of a drum set, the drums of a keyboard sound) keep their previous values. Does not validate.
bool UnpackProgram(const SysexMessage& message, ProgramData& program);

// The 400 packed MIDI bytes of `program`. Model choice 2 or less sets bit 79.
void PackProgramData(const ProgramData& program, int modelChoice, std::span<std::uint8_t, kProgramMidiBytes> midi);
// A complete dump F0 00 00 0E 0E <opcode> <number> … F7.
SysexMessage PackProgram(const ProgramData& program, int opcode, int number, int modelChoice);

// Limits every field of every sound, by its mode, and every name character to its range.
void ValidateProgram(ProgramData& program);

// The ten displayed name characters (code + 32) read straight from the MIDI bytes, or an empty
// string when the message is too short to hold a name.
std::string PeekProgramName(const SysexMessage& message);

// Displayed text of a stored name (each code + 32; codes outside 0..127 are limited to it).
std::string NameText(std::span<const std::int16_t> name);

}  // namespace tonesmith
