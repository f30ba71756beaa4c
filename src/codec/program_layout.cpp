/*
 * Converts a program between its sysex dump and ProgramData, and limits its values. The packed
 * MIDI bytes are unpacked into data bytes, and the name table is read at byte 0. Each of the four
 * sound blocks is then read with the drum tables or the keyboard tables, chosen by the block's bit
 * 0. Packing chooses the layout from the stored mode instead, and ValidateProgram clamps by that
 * same choice. The text helpers turn stored name codes and Latin-1 text into display strings.
 */
#include "codec/program_layout.h"

#include <algorithm>
#include <array>

#include "codec/bit_field.h"
#include "codec/field_tables.h"
#include "codec/seven_bit_codec.h"

namespace tonesmith {

namespace {

using DataBytes = std::array<std::uint8_t, kProgramDataBytes>;

static_assert(PackedSize(kProgramDataBytes) == kProgramMidiBytes);
// The name fields must end before the model flag bit, so setting the flag cannot overwrite a name
// bit.
static_assert(kProgramHeaderFields.back().lastBit() < kProgramModelFlagBit - 1);
// The mode is keyboard field 0 at block bit 0, which is the bit UnpackProgram tests directly.
static_assert(kKeyboardSoundFields[0].field == 0 && kKeyboardSoundFields[0].firstBit == 0);
static_assert(kSoundBlockFirstBit + kSoundCount * kSoundBlockBits == kProgramDataBytes * 8);

// Sound blocks and drums start on byte boundaries, so the tables address whole bytes.
static_assert(kSoundBlockFirstBit % 8 == 0 && kSoundBlockBits % 8 == 0 && kDrumFirstBit % 8 == 0 && kDrumBits % 8 == 0);

// Sound s starts at byte (first block bit + s × block bits) / 8.
constexpr std::size_t BlockByte(int sound)
{
    return static_cast<std::size_t>((kSoundBlockFirstBit + sound * kSoundBlockBits) / 8);
}
// Drum d of sound s lies inside that sound's block, offset from the block's first byte.
constexpr std::size_t DrumByte(int sound, int drum)
{
    return BlockByte(sound) + static_cast<std::size_t>((kDrumFirstBit + drum * kDrumBits) / 8);
}

// Only mode 1 counts as a drum set; every other value is treated as a keyboard sound.
bool IsDrumSet(const ProgramData& program, int sound)
{
    return program.SoundParams[static_cast<std::size_t>(sound)][0] == 1;
}

}  // namespace

bool UnpackProgram(const SysexMessage& message, ProgramData& program)
{
    if (message.size() != kProgramDumpLength)
        return false;
    DataBytes data;
    UnpackBits(std::span(message.bytes()).subspan(kHeaderLength, kProgramMidiBytes), data);

    UnpackTable<kProgramHeaderFields>(data, 0, program.ProgramName);
    for (int s = 0; s < kSoundCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        auto& sound = program.SoundParams[si];
        // Tests the mode bit in the raw data before any table is unpacked, because the bit decides
        // which tables to use.
        if ((data[BlockByte(s)] & 1) != 0) {
            UnpackTable<kDrumSoundFields>(data, BlockByte(s), sound);
            for (int d = 0; d < kDrumCount; ++d)
                UnpackTable<kDrumEntryFields>(data, DrumByte(s, d), program.DrumParams[static_cast<std::size_t>(d)][si]);
        } else {
            UnpackTable<kKeyboardSoundFields>(data, BlockByte(s), sound);
            // The sound's tail value is read by its own table into a one-element span at this
            // sound's slot.
            UnpackTable<kSoundTailFields>(data, BlockByte(s), std::span(&program.SoundTail[si], 1));
        }
    }
    return true;
}

void PackProgramData(const ProgramData& program, int modelChoice, std::span<std::uint8_t, kProgramMidiBytes> midi)
{
    DataBytes data{};
    PackTable<kProgramHeaderFields>(program.ProgramName, data, 0);
    // A modelChoice of 2 or less sets the model flag bit; larger choices leave it 0 from the
    // zeroed buffer.
    if (modelChoice <= 2)
        data[kProgramModelFlagBit / 8] |= std::uint8_t(1u << (kProgramModelFlagBit % 8));
    for (int s = 0; s < kSoundCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        const auto& sound = program.SoundParams[si];
        if (IsDrumSet(program, s)) {
            PackTable<kDrumSoundFields>(sound, data, BlockByte(s));
            for (int d = 0; d < kDrumCount; ++d)
                PackTable<kDrumEntryFields>(program.DrumParams[static_cast<std::size_t>(d)][si], data, DrumByte(s, d));
        } else {
            // Block bit 0 stays 0: any mode other than 1 is packed as a keyboard sound.
            PackTable<kKeyboardSoundFields, 1>(sound, data, BlockByte(s));
            // The tail value goes into the same block after the keyboard fields.
            PackTable<kSoundTailFields>(std::span(&program.SoundTail[si], 1), data, BlockByte(s));
        }
    }
    PackBits(data, midi);
}

SysexMessage PackProgram(const ProgramData& program, int opcode, int number, int modelChoice)
{
    std::vector<std::uint8_t> bytes(kProgramDumpLength);
    bytes[0] = 0xF0;
    bytes[3] = 0x0E;
    bytes[4] = 0x0E;
    // The opcode and number are masked to seven bits so they stay MIDI data bytes.
    bytes[5] = static_cast<std::uint8_t>(opcode & 0x7F);
    bytes[6] = static_cast<std::uint8_t>(number & 0x7F);
    PackProgramData(program, modelChoice, std::span(bytes).subspan<kHeaderLength, kProgramMidiBytes>());
    bytes.back() = 0xF7;
    return SysexMessage(std::move(bytes));
}

void ValidateProgram(ProgramData& program)
{
    for (int s = 0; s < kSoundCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        auto& sound = program.SoundParams[si];
        // Mode first: it decides which layout the rest is limited by.
        sound[0] = static_cast<std::int16_t>(ValidatedValue(kKeyboardSoundFields[0], sound[0], sound));
        if (IsDrumSet(program, s)) {
            ValidateFields(kDrumSoundFields, sound);
            for (int d = 0; d < kDrumCount; ++d)
                ValidateFields(kDrumEntryFields, program.DrumParams[static_cast<std::size_t>(d)][si]);
        } else {
            ValidateFields(kKeyboardSoundFields, sound);
        }
    }
    // The name is limited last, independent of any sound's mode.
    ValidateFields(kProgramHeaderFields, program.ProgramName);
}

std::string PeekProgramName(const SysexMessage& message) { return PeekNameText<kProgramHeaderFields>(message); }

// Each code is clamped to 0..127 and shifted up by 32, so 33 gives 'A' and a negative code gives a
// blank.
std::string NameText(std::span<const std::int16_t> name)
{
    std::string text(name.size(), ' ');
    for (std::size_t j = 0; j < name.size(); ++j)
        text[j] = static_cast<char>(std::clamp<int>(name[j], 0, 127) + 32);
    return text;
}

// Re-encodes Latin-1 text as UTF-8 for display, marking control codes that have no glyph.
std::string ShownText(std::string_view latin1)
{
    std::string text;
    text.reserve(latin1.size());
    for (const char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        // Line breaks and tabs lay out a text of many names (the patch view); they stay.
        const bool layout = code == '\t' || code == '\n' || code == '\r';
        // C0 controls other than tab and line breaks, and codes 0x7F..0x9F, are each replaced by
        // kNoGlyphMark.
        if ((code < 0x20 && !layout) || (code >= 0x7F && code < 0xA0)) {
            text += kNoGlyphMark;
        } else if (code < 0x80) {
            text.push_back(c);
        } else {
            // Codes 0xA0..0xFF become two UTF-8 bytes; for example, 0xE9 gives C3 A9.
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return text;
}

}  // namespace tonesmith
