#pragma once
// One whole sound as the 160-byte record used by the sound clipboard and the sound library.
// One byte per value, negative values stored as value + 256.
//   keyboard sound: bytes 0..120 fields 0..120, blanks, byte 159 field 120 again
//   drum sound:     byte 0 field 0 (1), bytes 1..150 drums 0..9 entries 2..16, blanks, byte 159 field 120

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codec/program_data.h"

namespace tonesmith {

inline constexpr std::size_t kSoundRecordLength = 160;
using SoundRecord = std::array<std::uint8_t, kSoundRecordLength>;

// Sound 0..3 of the program.
SoundRecord MakeSoundRecord(const ProgramData& program, int sound);

// True for a drum-set record (first byte 1).
bool IsDrumSoundRecord(std::span<const std::uint8_t> record);

// Stores the record's values into sound 0..3 of the program: field 0 from the first byte, then
// fields 1..120 (keyboard) or the ten drums' entries 2..16 and field 120 (drum set). Values the
// record does not carry are left as they are. A record of any other length than 160 bytes is
// ignored and false returned.
bool ReadSoundRecord(std::span<const std::uint8_t> record, ProgramData& program, int sound);

// The sound clipboard's entry (also the sound library's record): an 80-character label, then the
// 160-byte record, 240 characters in all.
inline constexpr std::size_t kSoundLabelLength = 80;
inline constexpr std::size_t kSoundClipboardLength = kSoundLabelLength + kSoundRecordLength;
// The label as the program strip captions the sound: wave caption + " (" + group caption + ")",
// padded with blanks or cut to 80 characters.
std::string SoundLabel(const ProgramData& program, int sound);
std::string SoundClipboardEntry(const std::string& label, const SoundRecord& record);
// The paste item's caption for a clipboard label: its first 15 characters and "...".
std::string PasteSoundCaption(const std::string& label);

// "Paste From": the fields a section copies (sections 0..8, 11 and 22); empty for no section.
std::vector<int> SectionFields(int section);

}  // namespace tonesmith
