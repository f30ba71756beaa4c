/*
 * Converts one sound of a program to and from a fixed 160-byte record, and builds the clipboard
 * text and "Paste From" field lists around it. MakeSoundRecord and ReadSoundRecord mirror each
 * other. Both branch on field 0 being 1, the drum-set case, where the record carries each drum's
 * entries 2..16 packed back to back instead of the sound's own fields. ToByte and FromByte let a
 * value in −128..127 survive the round trip as one byte. SoundLabel and SoundClipboardEntry pad
 * the label to a fixed width, so the record always starts at character 80.
 */
#include "file_formats/sound_record.h"

#include "codec/wave_names.h"

namespace tonesmith {
namespace {

constexpr int kDrumFirstEntry = 2;
constexpr int kDrumLastEntry = 16;
// Each drum takes 16 − 2 + 1 = 15 bytes, so drum d's entry e sits at byte 1 + d*15 + (e − 2). For
// example, drum 3, entry 5 is at byte 49.
constexpr int kDrumBytes = kDrumLastEntry - kDrumFirstEntry + 1;
constexpr int kSoundEnableField = 120;

// Keeps only the low byte, so −3 becomes 253. A value above 255 wraps.
std::uint8_t ToByte(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::int16_t FromByte(std::uint8_t byte)
{
    // Undoes ToByte: 253 reads back as −3 and 127 stays 127. Every byte from 128 to 255 comes back
    // negative.
    return static_cast<std::int16_t>(byte >= 128 ? byte - 256 : byte);
}

}  // namespace

SoundRecord MakeSoundRecord(const ProgramData& program, int sound)
{
    SoundRecord record;
    // Bytes that neither branch writes stay blanks (0x20), which gives the gap before the last
    // byte.
    record.fill(0x20);
    const auto& params = program.SoundParams.at(static_cast<std::size_t>(sound));
    if (params[0] == 1) {
        record[0] = ToByte(params[0]);
        std::size_t pos = 1;
        // Drums are written in DrumParams order, 15 bytes each, starting at byte 1. The count
        // written follows the size of DrumParams.
        for (const auto& drum : program.DrumParams)
            for (int e = kDrumFirstEntry; e <= kDrumLastEntry; ++e)
                record[pos++] = ToByte(drum[static_cast<std::size_t>(sound)][static_cast<std::size_t>(e)]);
    } else {
        // Keyboard sound: field f goes into byte f.
        for (std::size_t f = 0; f < params.size(); ++f) record[f] = ToByte(params[f]);
    }
    // Both layouts end with field 120, so a drum record also keeps the sound's enable value.
    record[kSoundRecordLength - 1] = ToByte(params[kSoundEnableField]);
    return record;
}

bool IsDrumSoundRecord(std::span<const std::uint8_t> record)
{
    // An empty span counts as a keyboard record instead of reading a byte that is not there.
    return !record.empty() && record[0] == 1;
}

bool ReadSoundRecord(std::span<const std::uint8_t> record, ProgramData& program, int sound)
{
    // The checks come before any write, so a false return leaves the program untouched.
    if (record.size() != kSoundRecordLength || sound < 0 || sound >= kSoundCount) return false;
    const auto s = static_cast<std::size_t>(sound);
    auto& params = program.SoundParams[s];
    params[0] = FromByte(record[0]);
    if (IsDrumSoundRecord(record)) {
        // This is the inverse of MakeSoundRecord's packing. The drum sound's own fields 1..119
        // keep whatever values they had before.
        for (std::size_t d = 0; d < kDrumCount; ++d)
            for (int e = kDrumFirstEntry; e <= kDrumLastEntry; ++e)
                program.DrumParams[d][s][static_cast<std::size_t>(e)] =
                    FromByte(record[1 + d * kDrumBytes + static_cast<std::size_t>(e - kDrumFirstEntry)]);
        // Only the drum branch reads the last byte. The keyboard loop below already takes field
        // 120 from byte 120.
        params[kSoundEnableField] = FromByte(record[kSoundRecordLength - 1]);
    } else {
        // Starts at 1 because field 0 was set above for both kinds.
        for (std::size_t f = 1; f < params.size(); ++f) params[f] = FromByte(record[f]);
    }
    return true;
}

std::string SoundLabel(const ProgramData& program, int sound)
{
    const auto& params = program.SoundParams.at(static_cast<std::size_t>(sound));
    // The strip's captions: a drum set shows " Drums " in both.
    const bool drum = params[0] == 1;
    const std::string wave = drum ? " Drums " : KeyboardVoiceName(params[1], params[2]) + " ";
    const std::string group = drum ? " Drums " : KeyboardGroupName(params[1]) + " ";
    std::string label = wave + " (" + group + ")";
    // Pads with blanks or cuts to exactly 80 characters.
    label.resize(kSoundLabelLength, ' ');
    return label;
}

std::string SoundClipboardEntry(const std::string& label, const SoundRecord& record)
{
    std::string entry = label;
    // Forcing the label to 80 characters puts the record at a fixed offset. The record bytes are
    // then appended raw, including any control bytes.
    entry.resize(kSoundLabelLength, ' ');
    entry.append(record.begin(), record.end());
    return entry;
}

std::string PasteSoundCaption(const std::string& label)
{
    // substr takes fewer characters when the label is shorter than 15.
    return "&Paste Sound " + label.substr(0, 15) + "...";
}

// Each case is an inclusive range of field numbers. For example, section 3 gives fields 76..86,
// which is eleven fields. Sections 2 and 22 share one range, and any other number gives an empty
// list.
std::vector<int> SectionFields(int section)
{
    auto range = [](int first, int last) {
        std::vector<int> fields;
        for (int f = first; f <= last; ++f) fields.push_back(f);
        return fields;
    };
    switch (section) {
    case 0: return range(8, 14);
    case 1: return range(18, 24);
    case 2: case 22: return range(25, 27);
    case 3: return range(76, 86);
    case 4: return range(87, 97);
    case 5: return range(98, 107);
    case 6: return range(55, 61);
    case 7: return range(62, 68);
    case 8: return range(69, 75);
    case 11: return range(108, 119);
    default: return {};
    }
}

}  // namespace tonesmith
