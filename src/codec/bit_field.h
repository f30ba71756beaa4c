#pragma once
// Table-driven bit fields: one row per parameter says where it sits in the unpacked data stream,
// how it is biased and how validation limits it. Pack, unpack and validation all walk these rows.

#include <cstdint>
#include <span>
#include <string>

namespace tonesmith {

// Where the maximum of a sound-number field comes from.
enum class VoiceTable : std::uint8_t { None, Keyboard, Drum };

struct BitField {
    std::int16_t field = 0;     // index into the destination value array
    std::int16_t firstBit = 0;  // relative to the start of the block the table describes
    std::int8_t width = 1;      // 1..16 bits, least significant bit first
    std::int16_t bias = 0;      // stored = value + bias
    std::int16_t minValue = 0;  // validation limits of the value (bias removed)
    std::int16_t maxValue = 0;
    std::int16_t aboveMax = 0;  // what validation puts in place of a value above the maximum
    VoiceTable voiceTable = VoiceTable::None;
    std::int8_t groupField = -1;  // with voiceTable: the field holding the voice group
    bool limitOnPack = false;     // the packer itself limits the value to maxValue (name characters)
    const char* name = "";

    constexpr int lastBit() const { return firstBit + width - 1; }
    constexpr int storedMax() const { return (1 << width) - 1; }
    // Lowest and highest value that fits the field's bits once the bias is added.
    constexpr int lowestFitting() const { return -bias; }
    constexpr int highestFitting() const { return storedMax() - bias; }
    constexpr bool fits(int value) const { return value + bias >= 0 && value + bias <= storedMax(); }
};

// A plain field: value range min..max, a value above max becomes `aboveMax`.
constexpr BitField Field(int field, const char* name, int first, int last, int bias, int min, int max, int aboveMax)
{
    BitField f;
    f.field = static_cast<std::int16_t>(field);
    f.firstBit = static_cast<std::int16_t>(first);
    f.width = static_cast<std::int8_t>(last - first + 1);
    f.bias = static_cast<std::int16_t>(bias);
    f.minValue = static_cast<std::int16_t>(min);
    f.maxValue = static_cast<std::int16_t>(max);
    f.aboveMax = static_cast<std::int16_t>(aboveMax);
    f.name = name;
    return f;
}

constexpr BitField Field(int field, const char* name, int first, int last, int bias, int min, int max)
{
    return Field(field, name, first, last, bias, min, max, max);
}

// A sound number limited by the highest sound of the voice group held in `groupField`.
constexpr BitField VoiceLimited(int field, const char* name, int first, int last, int groupField, VoiceTable table)
{
    BitField f = Field(field, name, first, last, 0, 0, (1 << (last - first + 1)) - 1);
    f.voiceTable = table;
    f.groupField = static_cast<std::int8_t>(groupField);
    return f;
}

// A name character (code − 32); the packer limits it to 95.
constexpr BitField NameChar(int field, const char* name, int first)
{
    BitField f = Field(field, name, first, first + 6, 0, 0, 95);
    f.limitOnPack = true;
    return f;
}

// Highest sound number of a voice group; groups outside the table allow the whole 7-bit range.
int HighestSound(VoiceTable table, int group);

// Reads every field of `table` from `data`, block starting at stream bit `blockBit`, into values[field].
void UnpackFields(std::span<const BitField> table, std::span<const std::uint8_t> data, int blockBit,
                  std::span<std::int16_t> values);
// ORs every field into `data` (which the caller has cleared). A value that does not fit is limited to
// its field's bits, so it can never spill into a neighbour.
void PackFields(std::span<const BitField> table, std::span<const std::int16_t> values, std::span<std::uint8_t> data,
                int blockBit);
// Limits every field in table order (so a voice group is settled before its sound number).
void ValidateFields(std::span<const BitField> table, std::span<std::int16_t> values);
// The value validation would leave in place of `value`; `values` supplies the voice group.
int ValidatedValue(const BitField& field, int value, std::span<const std::int16_t> values);

// Empty when `value` fits the field's bits after the bias; otherwise a message naming the field.
std::string FieldFitError(const BitField& field, int value);

// Compile-time checks of a table: widths in range, no two fields overlapping, validation limits
// that fit the bits, fields inside `blockBits` and `valueCount`.
constexpr bool TableIsSound(std::span<const BitField> table, int blockBits, int valueCount)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        const BitField& f = table[i];
        if (f.width < 1 || f.width > 16 || f.firstBit < 0 || f.lastBit() >= blockBits)
            return false;
        if (f.field < 0 || f.field >= valueCount)
            return false;
        if (!f.fits(f.minValue) || !f.fits(f.maxValue) || !f.fits(f.aboveMax) || f.minValue > f.maxValue)
            return false;
        if (f.voiceTable != VoiceTable::None && (f.groupField < 0 || f.groupField >= valueCount))
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            const BitField& g = table[j];
            if (f.firstBit <= g.lastBit() && g.firstBit <= f.lastBit())
                return false;
            if (f.field == g.field)
                return false;
        }
    }
    return true;
}

}  // namespace tonesmith
