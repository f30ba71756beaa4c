#pragma once
// Table-driven bit fields: one row per parameter says where it sits in the unpacked data stream,
// how it is biased and how validation limits it. Pack, unpack and validation all walk these rows.

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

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

// The same walk expanded at compile time for one constexpr table, so every shift and mask is a
// constant: used by the dump layouts on their hot paths. The block starts on a byte boundary.
constexpr std::size_t TableBytes(std::span<const BitField> table)
{
    int last = -1;
    for (const BitField& f : table)
        last = std::max(last, f.lastBit());
    return static_cast<std::size_t>(last / 8 + 1);
}

constexpr std::size_t TableValues(std::span<const BitField> table)
{
    int most = -1;
    for (const BitField& f : table)
        most = std::max(most, int(f.field));
    return static_cast<std::size_t>(most + 1);
}

namespace fixed_fields {

// A block is held in 64-bit words while its fields are moved, so that neighbouring fields sharing a
// byte do not chain through memory.
template <const auto& Table>
inline constexpr std::size_t kWords = (TableBytes(Table) + 7) / 8 + 1;

template <std::size_t Bytes, std::size_t Words>
[[gnu::always_inline]] inline void LoadWords(const std::uint8_t* block, std::uint64_t (&w)[Words])
{
    static_assert(Bytes <= Words * 8);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(w, block, Bytes);
    } else {
        for (std::size_t i = 0; i < Bytes; ++i)
            w[i / 8] |= std::uint64_t(block[i]) << (8 * (i % 8));
    }
}

template <std::size_t Bytes, std::size_t Words>
[[gnu::always_inline]] inline void OrWords(const std::uint64_t (&w)[Words], std::uint8_t* block)
{
    static_assert(Bytes <= Words * 8);
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= Bytes; i += 8) {
            std::uint64_t old;
            std::memcpy(&old, block + i, 8);
            old |= w[i / 8];
            std::memcpy(block + i, &old, 8);
        }
    }
    for (; i < Bytes; ++i)
        block[i] = static_cast<std::uint8_t>(block[i] | std::uint8_t(w[i / 8] >> (8 * (i % 8))));
}

template <const auto& Table, std::size_t I, std::size_t Words>
[[gnu::always_inline]] inline void UnpackOne(const std::uint64_t (&w)[Words], std::int16_t* values)
{
    constexpr BitField f = Table[I];
    constexpr int word = f.firstBit / 64;
    constexpr int shift = f.firstBit % 64;
    std::uint64_t v = w[word] >> shift;
    if constexpr (shift + f.width > 64)
        v |= w[word + 1] << (64 - shift);
    values[f.field] = static_cast<std::int16_t>(int(v & std::uint64_t(f.storedMax())) - f.bias);
}

template <const auto& Table, std::size_t I, std::size_t Words>
[[gnu::always_inline]] inline void PackOne(const std::int16_t* values, std::uint64_t (&w)[Words])
{
    constexpr BitField f = Table[I];
    constexpr int word = f.firstBit / 64;
    constexpr int shift = f.firstBit % 64;
    int value = values[f.field];
    if constexpr (f.limitOnPack)
        value = std::min(value, int(f.maxValue));
    int biased = value + f.bias;
    if (static_cast<unsigned>(biased) > unsigned(f.storedMax())) [[unlikely]]
        biased = biased < 0 ? 0 : f.storedMax();
    const auto stored = static_cast<std::uint64_t>(biased);
    w[word] |= stored << shift;
    if constexpr (shift + f.width > 64)
        w[word + 1] |= stored >> (64 - shift);
}

template <const auto& Table, std::size_t Words, std::size_t... I>
inline void Unpack(const std::uint64_t (&w)[Words], std::int16_t* values, std::index_sequence<I...>)
{
    (UnpackOne<Table, I>(w, values), ...);
}

template <const auto& Table, std::size_t Words, std::size_t... I>
inline void Pack(const std::int16_t* values, std::uint64_t (&w)[Words], std::index_sequence<I...>)
{
    (PackOne<Table, I>(values, w), ...);
}

template <std::size_t Skip, std::size_t... I>
constexpr auto Shifted(std::index_sequence<I...>)
{
    return std::index_sequence<(I + Skip)...>{};
}

}  // namespace fixed_fields

// Unpacks constexpr table `Table` from the block starting at data byte `firstByte`.
template <const auto& Table>
inline void UnpackTable(std::span<const std::uint8_t> data, std::size_t firstByte, std::span<std::int16_t> values)
{
    constexpr std::size_t bytes = TableBytes(Table);
    if (firstByte + bytes > data.size() || TableValues(Table) > values.size())
        return;
    std::uint64_t w[fixed_fields::kWords<Table>] = {};
    fixed_fields::LoadWords<bytes>(data.data() + firstByte, w);
    fixed_fields::Unpack<Table>(w, values.data(), std::make_index_sequence<Table.size()>{});
}

// Packs constexpr table `Table` (its rows from `Skip` on) into the block at data byte `firstByte`,
// ORed over what the block already holds.
template <const auto& Table, std::size_t Skip = 0>
inline void PackTable(std::span<const std::int16_t> values, std::span<std::uint8_t> data, std::size_t firstByte)
{
    static_assert(Skip <= Table.size());
    constexpr std::size_t bytes = TableBytes(Table);
    if (firstByte + bytes > data.size() || TableValues(Table) > values.size())
        return;
    std::uint64_t w[fixed_fields::kWords<Table>] = {};
    fixed_fields::Pack<Table>(values.data(), w,
                              fixed_fields::Shifted<Skip>(std::make_index_sequence<Table.size() - Skip>{}));
    fixed_fields::OrWords<bytes>(w, data.data() + firstByte);
}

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
