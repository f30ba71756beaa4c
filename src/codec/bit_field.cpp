/*
 * Moves table-driven bit fields between packed data bytes and an array of signed values indexed by
 * each field's slot. placeOf locates a field's first byte, shift and reach and rejects any field
 * whose bytes or slot fall outside the buffers passed, so both UnpackFields and PackFields skip
 * such fields silently. ValidateFields clamps each value in place, with voice-table fields also
 * capped by HighestSound for the group read from another slot. FieldFitError turns a value that
 * does not fit its stored width into a message.
 */
#include "codec/bit_field.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "codec/field_tables.h"

namespace tonesmith {

int HighestSound(VoiceTable table, int group)
{
    if (table == VoiceTable::Keyboard && group >= 0 && group < static_cast<int>(kKeyboardHighestSound.size()))
        return kKeyboardHighestSound[static_cast<std::size_t>(group)];
    if (table == VoiceTable::Drum && group >= 0 && group < static_cast<int>(kDrumHighestSound.size()))
        return kDrumHighestSound[static_cast<std::size_t>(group)];
    // Any table other than Keyboard or Drum, and any group outside that table, yields 127.
    return 127;
}

namespace {

// Where a field sits in the data bytes: its first byte, the shift within it, and how far its bits
// reach from that byte's bit 0 (at most three bytes for a 16-bit field). Nothing when the field's
// bytes or value slot lie outside what the caller passed.
struct FieldPlace {
    std::size_t byte;
    int shift;
    int reach;
};

std::optional<FieldPlace> placeOf(const BitField& f, int blockBit, std::size_t dataSize, std::size_t valueCount)
{
    const int bit = blockBit + f.firstBit;
    // For example blockBit 0, firstBit 13, width 10: bit 13 gives byte 1, shift 5, reach 15, so
    // two bytes are touched.
    const FieldPlace p{static_cast<std::size_t>(bit >> 3), bit & 7, (bit & 7) + f.width};
    const auto bytes = static_cast<std::size_t>((p.reach + 7) >> 3);
    if (p.byte + bytes > dataSize || static_cast<std::size_t>(f.field) >= valueCount)
        return std::nullopt;
    return p;
}

}  // namespace

void UnpackFields(std::span<const BitField> table, std::span<const std::uint8_t> data, int blockBit,
                  std::span<std::int16_t> values)
{
    for (const BitField& f : table) {
        const auto place = placeOf(f, blockBit, data.size(), values.size());
        if (!place)
            continue;
        const auto [byte, shift, reach] = *place;
        unsigned word = data[byte];
        if (reach > 8) {
            word |= unsigned(data[byte + 1]) << 8;
            if (reach > 16)
                word |= unsigned(data[byte + 2]) << 16;
        }
        // storedMax() acts as the mask over the shifted word; subtracting bias below turns the
        // stored unsigned value back into the signed one.
        const int stored = static_cast<int>((word >> shift) & unsigned(f.storedMax()));
        values[static_cast<std::size_t>(f.field)] = static_cast<std::int16_t>(stored - f.bias);
    }
}

void PackFields(std::span<const BitField> table, std::span<const std::int16_t> values, std::span<std::uint8_t> data,
                int blockBit)
{
    // Bits are ORed into data, so bits already set stay set; the bytes need to start at zero for
    // the result to hold only these fields.
    for (const BitField& f : table) {
        const auto place = placeOf(f, blockBit, data.size(), values.size());
        if (!place)
            continue;
        const auto [byte, shift, reach] = *place;
        int value = values[static_cast<std::size_t>(f.field)];
        if (f.limitOnPack && value > f.maxValue)
            value = f.maxValue;
        // Adding bias and clamping to 0..storedMax() keeps an out-of-range value from spilling
        // into neighbouring fields.
        const unsigned stored = static_cast<unsigned>(std::clamp(value + f.bias, 0, f.storedMax())) << shift;
        data[byte] = static_cast<std::uint8_t>(data[byte] | stored);
        if (reach > 8) {
            data[byte + 1] = static_cast<std::uint8_t>(data[byte + 1] | (stored >> 8));
            if (reach > 16)
                data[byte + 2] = static_cast<std::uint8_t>(data[byte + 2] | (stored >> 16));
        }
    }
}

int ValidatedValue(const BitField& f, int value, std::span<const std::int16_t> values)
{
    int max = f.maxValue;
    int aboveMax = f.aboveMax;
    if (f.voiceTable != VoiceTable::None) {
        const auto g = static_cast<std::size_t>(f.groupField);
        // A group slot outside values passes -1, which makes HighestSound return 127.
        max = std::min(max, HighestSound(f.voiceTable, g < values.size() ? values[g] : -1));
        // For voice fields a value above the limit becomes the limit itself rather than aboveMax.
        aboveMax = max;
    }
    if (value > max)
        return aboveMax;
    if (value < f.minValue)
        return f.minValue;
    return value;
}

void ValidateFields(std::span<const BitField> table, std::span<std::int16_t> values)
{
    for (const BitField& f : table) {
        const auto i = static_cast<std::size_t>(f.field);
        if (i < values.size())
            values[i] = static_cast<std::int16_t>(ValidatedValue(f, values[i], values));
    }
}

std::string FieldFitError(const BitField& f, int value)
{
    // An empty string means the value fits.
    if (f.fits(value))
        return {};
    char text[160];
    std::snprintf(text, sizeof text, "\"%s\": %d does not fit its %d bits (allowed %d..%d)", f.name, value, int(f.width),
                  f.lowestFitting(), f.highestFitting());
    return text;
}

}  // namespace tonesmith
