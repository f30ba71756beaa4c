/*
 * Packs one sound of a program into a fixed-length byte record and reads it back, with two layouts
 * chosen by the type byte. A type-1 record holds the type, then entries 2..16 of each drum's
 * parameters for that sound, 15 bytes per drum; any other record copies the sound's fields byte
 * for byte. The last byte always carries the enable field, and unused bytes are 0x20.
 */
#include "program_editor/sound_record.h"

namespace tonesmith {
namespace {

constexpr int kDrumFirstEntry = 2;
constexpr int kDrumLastEntry = 16;
constexpr int kDrumBytes = kDrumLastEntry - kDrumFirstEntry + 1;
constexpr int kSoundEnableField = 120;

std::uint8_t ToByte(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::int16_t FromByte(std::uint8_t byte)
{
    // Two's complement: byte 200 reads back as -56, byte 127 as 127.
    return static_cast<std::int16_t>(byte >= 128 ? byte - 256 : byte);
}

}  // namespace

SoundRecord MakeSoundRecord(const ProgramData& program, int sound)
{
    SoundRecord record;
    record.fill(0x20);
    const auto& params = program.SoundParams.at(static_cast<std::size_t>(sound));
    if (params[0] == 1) {
        record[0] = ToByte(params[0]);
        std::size_t pos = 1;
        for (const auto& drum : program.DrumParams)
            for (int e = kDrumFirstEntry; e <= kDrumLastEntry; ++e)
                record[pos++] = ToByte(drum[static_cast<std::size_t>(sound)][static_cast<std::size_t>(e)]);
    } else {
        for (std::size_t f = 0; f < params.size(); ++f) record[f] = ToByte(params[f]);
    }
    // Written last, so it overwrites whatever either layout put in that final byte.
    record[kSoundRecordLength - 1] = ToByte(params[kSoundEnableField]);
    return record;
}

bool IsDrumSoundRecord(std::span<const std::uint8_t> record)
{
    return !record.empty() && record[0] == 1;
}

bool ReadSoundRecord(std::span<const std::uint8_t> record, ProgramData& program, int sound)
{
    // A wrong size or a sound outside 0..kSoundCount-1 returns false and leaves the program
    // untouched.
    if (record.size() != kSoundRecordLength || sound < 0 || sound >= kSoundCount) return false;
    const auto s = static_cast<std::size_t>(sound);
    auto& params = program.SoundParams[s];
    params[0] = FromByte(record[0]);
    if (IsDrumSoundRecord(record)) {
        for (std::size_t d = 0; d < kDrumCount; ++d)
            for (int e = kDrumFirstEntry; e <= kDrumLastEntry; ++e)
                program.DrumParams[d][s][static_cast<std::size_t>(e)] =
                    FromByte(record[1 + d * kDrumBytes + static_cast<std::size_t>(e - kDrumFirstEntry)]);
        params[kSoundEnableField] = FromByte(record[kSoundRecordLength - 1]);
    } else {
        // Starts at 1 because the type byte is already stored.
        for (std::size_t f = 1; f < params.size(); ++f) params[f] = FromByte(record[f]);
    }
    return true;
}

}  // namespace tonesmith
