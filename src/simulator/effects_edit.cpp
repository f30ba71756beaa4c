/*
 * Reads and rewrites fields of a packed effects dump in place. The configuration number sits in a
 * fixed bit run, and each field's bits come from that configuration's layout; a field with a type
 * field uses the bits that the type's current value selects. An edit finds its field by comparing
 * the front-panel address with every field of the configuration, then encodes the value by the
 * field's coding and writes its low run and, when the field is split, its high run. Filling clears
 * the data, sets the configuration and walks the layout in order.
 */
#include "simulator/effects_edit.h"

#include <algorithm>

#include "protocol/effect_addresses.h"

namespace tonesmith::sim {

namespace {

// Linear search of the configuration's layout; returns the first entry with that field number, or
// null when the configuration has none.
const EffectFieldLayout* layoutOf(int configuration, int field)
{
    for (const auto& f : EffectsLayout(configuration))
        if (f.field == field)
            return &f;
    return nullptr;
}

// An absent run reads as 0, so a type field that has no bits selects the variant for type 0.
std::uint32_t readRun(std::span<const std::uint8_t> midi, const BitRun& run)
{
    return run.present() ? ReadPackedBits(midi, run.first, run.last) : 0u;
}

// The bits in force for `layout`, given the type field's current value.
const EffectBits& bitsInForce(std::span<const std::uint8_t> midi, int configuration, const EffectFieldLayout& layout)
{
    // With typeField 0 the layout's own bits apply. Otherwise the type field's low run is read and
    // its value picks the variant, with 0 used when this configuration lacks the type field.
    if (layout.typeField == 0)
        return layout.bits;
    const EffectFieldLayout* type = layoutOf(configuration, layout.typeField);
    const int typeValue = type ? static_cast<int>(readRun(midi, type->bits.low)) : 0;
    return layout.bitsFor(typeValue);
}

int widthOf(const EffectBits& bits) { return bits.low.width() + bits.high.width(); }

// Clamps into what the coding can store. With Minus99, value -5 is stored as 94 and 150 clamps to
// 198, or to 127 when the field is only 7 bits wide. TwosComplement7 keeps -6..6 and masks to
// seven bits, so -1 is stored as 0x7F. Plain clamps to 0..2^width-1.
std::uint32_t encode(const EffectBits& bits, int value)
{
    const int width = widthOf(bits);
    const int maxRaw = (1 << width) - 1;
    switch (bits.coding) {
    case EffectCoding::Minus99:
        return static_cast<std::uint32_t>(std::clamp(value + 99, 0, std::min(198, maxRaw)));
    case EffectCoding::TwosComplement7:
        return static_cast<std::uint32_t>(std::clamp(value, -6, 6) & 0x7F);  // the horn's range
    case EffectCoding::Plain:
        break;
    }
    return static_cast<std::uint32_t>(std::clamp(value, 0, maxRaw));
}

// The encoded value goes to the low run first; when the field has a high run, the bits above the
// low run's width go there.
void writeValue(std::span<std::uint8_t> midi, const EffectBits& bits, int value)
{
    const std::uint32_t raw = encode(bits, value);
    WritePackedBits(midi, bits.low.first, bits.low.last, raw);
    if (bits.high.present())
        WritePackedBits(midi, bits.high.first, bits.high.last, raw >> bits.low.width());
}

}  // namespace

int EffectsConfiguration(std::span<const std::uint8_t> midi)
{
    return static_cast<int>(readRun(midi, kEffectsConfigurationBits));
}

bool SetEffectsConfiguration(std::span<std::uint8_t> midi, int configuration)
{
    // An out-of-range number leaves the dump untouched.
    if (configuration < 0 || configuration >= kEffectsConfigurations)
        return false;
    WritePackedBits(midi, kEffectsConfigurationBits.first, kEffectsConfigurationBits.last,
                    static_cast<std::uint32_t>(configuration));
    return true;
}

std::optional<int> EffectFieldValue(std::span<const std::uint8_t> midi, int field)
{
    const int configuration = EffectsConfiguration(midi);
    const EffectFieldLayout* layout = layoutOf(configuration, field);
    if (!layout)
        return std::nullopt;
    const EffectBits& bits = bitsInForce(midi, configuration, *layout);
    // Returns nothing both when the configuration lacks the field and when the selected type's
    // variant gives it no bits.
    if (!bits.present())
        return std::nullopt;
    return EffectValue(midi, bits);
}

bool ApplyEffectEdit(std::span<std::uint8_t> midi, int group, int function, int page, int pot, int value)
{
    const int configuration = EffectsConfiguration(midi);
    const EffectAddress wanted{static_cast<std::int16_t>(group), static_cast<std::int16_t>(function),
                               static_cast<std::int16_t>(page), static_cast<std::int16_t>(pot)};
    // Fields are scanned in number order and the first one whose address matches in the current
    // configuration is edited. A match with no layout, or with no bits for the current type, is
    // skipped and the scan goes on.
    for (int field = kEffectsFirstField; field <= kEffectsLastField; ++field) {
        if (EffectFieldAddress(configuration, field) != wanted)
            continue;
        const EffectFieldLayout* layout = layoutOf(configuration, field);
        if (!layout)
            continue;
        const EffectBits& bits = bitsInForce(midi, configuration, *layout);
        if (!bits.present())
            continue;
        writeValue(midi, bits, value);
        return true;
    }
    return false;
}

void FillEffects(SimRandom& random, std::span<std::uint8_t> midi, int configuration)
{
    // Zeroing first means that bits no field covers stay 0, and each type field reads 0 until its
    // own turn in the loop.
    std::fill(midi.begin(), midi.end(), std::uint8_t{0});
    // An invalid configuration leaves the whole span zeroed.
    if (!SetEffectsConfiguration(midi, configuration))
        return;
    // In decode order, so each type field is settled before the fields whose place it decides.
    for (const auto& layout : EffectsLayout(configuration)) {
        const EffectBits& bits = bitsInForce(midi, configuration, layout);
        if (!bits.present())
            continue;
        // Draws stay inside what each coding and width can hold, so writeValue's clamp does not
        // change them.
        const int width = widthOf(bits);
        int value = 0;
        if (bits.coding == EffectCoding::Minus99)
            value = random.range(-50, 50);
        else if (bits.coding == EffectCoding::TwosComplement7)
            value = random.range(-6, 6);
        else if (width == 1)
            value = random.range(0, 1);
        else if (width <= 4)
            value = random.range(0, 2);  // every choice list and unit digit has at least three entries
        else if (width <= 6)
            value = random.range(0, 20);
        else
            value = random.range(10, 90);
        writeValue(midi, bits, value);
    }
}

}  // namespace tonesmith::sim
