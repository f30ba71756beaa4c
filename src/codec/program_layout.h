#pragma once
// The program dump (408 bytes: header, 400 packed MIDI bytes carrying 350 data bytes, F7) and its
// decode into ProgramData and back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codec/bit_field.h"
#include "codec/program_data.h"
#include "codec/seven_bit_codec.h"
#include "codec/sysex_message.h"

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

// What every window and the command line show for a character that has no glyph: the control
// codes a name can hold (DEL, code 95 + 32, and 128..159 from codes 96..127) and stray control
// bytes in labels. One mark everywhere, so a name never shows a box or loses a letter. UTF-8.
inline constexpr std::string_view kNoGlyphMark = "\xC2\xB7";
// Latin-1 text (names, labels, a list of them) as UTF-8 for showing: printable characters, tabs
// and line breaks as they are, every other control code as kNoGlyphMark. Files and JSON keep the
// codes themselves.
std::string ShownText(std::string_view latin1);

// The displayed name of a dump whose `Header` table holds the name characters as fields 0..9, read
// from just the packed bytes the table reaches; empty when the message is too short to hold them.
template <const auto& Header>
std::string PeekNameText(const SysexMessage& message)
{
    constexpr std::size_t dataBytes = TableBytes(Header);
    constexpr std::size_t midiBytes = PackedSize(dataBytes);
    if (message.size() < kHeaderLength + midiBytes + 1)
        return {};
    std::array<std::uint8_t, dataBytes> data;
    UnpackBits(std::span(message.bytes()).subspan(kHeaderLength, midiBytes), data);
    std::array<std::int16_t, TableValues(Header)> values{};
    UnpackTable<Header>(data, 0, values);
    return NameText(std::span(values).first(kNameLength));
}
// Stored form of one name character: code - 32, 0 (blank) for codes outside 32..127.
constexpr std::int16_t NameCharValue(char c)
{
    const int code = static_cast<unsigned char>(c);
    return static_cast<std::int16_t>(code < 32 || code > 127 ? 0 : code - 32);
}

}  // namespace tonesmith
