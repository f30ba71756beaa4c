/*
 * Maps each effect-data field to its edit address in each of the five effect configurations, and
 * builds the effect-edit messages from those addresses. The address maps are assembled at compile
 * time, one per configuration, from runs of rows that several configurations share. Fields without
 * a row stay empty. EffectFieldAddress indexes the maps. EffectFieldMessage and
 * EffectConfigMessage pass their addresses to ParameterEditMessage in Effects mode, which does the
 * final range checks and encoding.
 */
#include "protocol/effect_addresses.h"

#include <array>
#include <initializer_list>
#include <span>

#include "codec/effects_data.h"
#include "protocol/edit_messages.h"

namespace tonesmith {

namespace {

// One row of a run: an EffectsData field index and the address that field is edited at.
struct AddressRow {
    int field;
    EffectAddress address;
};

// The configuration selector is function 2. Group, page and pot are all zero; only the channel
// varies.
constexpr int kConfigFunction = 2;

// The configurations share whole sends, so each is put together from runs of rows.
// Send 1 pitch and delay of configurations 0 and 3.
constexpr AddressRow kSend1PitchDelay[]{
    {11, {0, 0, 0, 0}},
    {12, {0, 0, 1, 1}},
    {13, {0, 0, 1, 0}},
    {14, {0, 0, 1, 2}},
    {15, {0, 0, 1, 3}},
    {16, {0, 5, 0, 0}},
    {17, {0, 4, 0, 0}},
    {18, {0, 4, 1, 0}},
    {19, {0, 4, 1, 1}},
    {20, {0, 4, 1, 2}},
    {21, {0, 4, 2, 1}},
    {22, {0, 4, 2, 2}},
    {23, {0, 4, 1, 3}},
    {24, {0, 4, 2, 3}},
    {25, {0, 5, 0, 1}},
};

// Send 1 reverb (reverb 1) of configurations 0, 2 and 3.
constexpr AddressRow kSend1Reverb[]{
    {26, {0, 3, 1, 0}},
    {27, {0, 3, 0, 0}},
    {28, {0, 3, 0, 1}},
    {29, {0, 3, 0, 2}},
    {30, {0, 3, 0, 3}},
    {31, {0, 3, 1, 1}},
    {32, {0, 3, 1, 2}},
    {33, {0, 3, 1, 3}},
    {34, {0, 3, 2, 0}},
    {35, {0, 3, 2, 1}},
    {36, {0, 3, 3, 2}},
    {37, {0, 3, 3, 0}},
    {38, {0, 3, 2, 2}},
    {39, {0, 3, 2, 3}},
    {40, {0, 5, 0, 2}},
};

// Send 2 of configurations 0, 2 and 3.
constexpr AddressRow kSend2[]{
    {41, {1, 0, 0, 0}},
    {42, {1, 0, 1, 1}},
    {43, {1, 0, 1, 0}},
    {44, {1, 0, 1, 2}},
    {45, {1, 0, 1, 3}},
    {46, {1, 5, 0, 0}},
    {47, {1, 4, 0, 0}},
    {48, {1, 4, 1, 0}},
    {49, {1, 4, 1, 1}},
    {50, {1, 4, 1, 2}},
    {51, {1, 4, 2, 1}},
    {52, {1, 4, 2, 2}},
    {53, {1, 4, 1, 3}},
    {54, {1, 4, 2, 3}},
    {55, {1, 5, 0, 1}},
    {57, {1, 3, 0, 0}},
    {58, {1, 3, 0, 1}},
    {59, {1, 3, 0, 2}},
    {60, {1, 3, 0, 3}},
};

// Sends 3 and 4 of configurations 0 and 2.
constexpr AddressRow kSends3And4[]{
    {61, {2, 0, 0, 0}},
    {62, {2, 0, 1, 1}},
    {63, {2, 0, 0, 2}},
    {64, {2, 0, 1, 2}},
    {65, {2, 0, 1, 3}},
    {66, {2, 5, 0, 0}},
    {67, {2, 4, 0, 0}},
    {68, {2, 4, 0, 1}},
    {69, {2, 4, 0, 2}},
    {70, {2, 4, 0, 3}},
    {71, {2, 5, 0, 1}},
    {72, {2, 3, 0, 0}},
    {73, {2, 3, 0, 1}},
    {74, {2, 3, 0, 2}},
    {75, {2, 3, 0, 3}},
    {76, {3, 4, 0, 1}},
    {77, {3, 4, 0, 2}},
    {78, {3, 4, 0, 3}},
    {79, {3, 5, 0, 0}},
    {80, {3, 3, 0, 0}},
    {81, {3, 3, 0, 2}},
};

// The modulation rows every configuration shares.
constexpr AddressRow kModulation[]{
    {82, {0, 1, 0, 0}},
    {83, {0, 1, 0, 1}},
    {84, {0, 1, 0, 2}},
    {85, {0, 1, 1, 0}},
    {86, {0, 1, 1, 1}},
    {87, {0, 1, 1, 2}},
};

// Configuration 1 apart from the modulation rows.
constexpr AddressRow kConfiguration1Own[]{
    {11, {0, 4, 0, 1}},
    {12, {0, 4, 0, 2}},
    {13, {0, 4, 0, 3}},
    {14, {0, 5, 0, 0}},
    {15, {0, 0, 0, 2}},
    {16, {0, 0, 0, 0}},
    {17, {0, 0, 1, 1}},
    {18, {0, 0, 1, 0}},
    {19, {0, 0, 1, 2}},
    {20, {0, 5, 0, 1}},
    {21, {0, 3, 1, 0}},
    {22, {0, 3, 0, 0}},
    {23, {0, 3, 1, 1}},
    {24, {0, 3, 1, 2}},
    {25, {0, 3, 1, 3}},
    {26, {0, 3, 2, 0}},
    {27, {0, 3, 2, 1}},
    {28, {0, 3, 3, 2}},
    {29, {0, 3, 3, 0}},
    {30, {0, 3, 2, 2}},
    {31, {0, 3, 2, 3}},
    {32, {0, 5, 0, 2}},
    {33, {1, 3, 0, 0}},
    {34, {2, 0, 0, 1}},
    {35, {2, 0, 0, 0}},
    {36, {2, 0, 0, 2}},
    {37, {2, 3, 1, 0}},
    {38, {2, 3, 0, 0}},
    {39, {2, 3, 1, 1}},
    {40, {2, 3, 1, 2}},
    {41, {2, 3, 1, 3}},
    {42, {2, 3, 2, 0}},
    {43, {2, 3, 2, 1}},
    {44, {2, 3, 3, 2}},
    {45, {2, 3, 3, 0}},
    {46, {2, 3, 2, 2}},
    {47, {2, 3, 2, 3}},
    {48, {2, 5, 0, 0}},
    {49, {3, 3, 0, 0}},
};

// Send 1 pitch and delay of configuration 2.
constexpr AddressRow kConfiguration2Own[]{
    {12, {0, 0, 0, 1}},
    {13, {0, 0, 0, 0}},
    {14, {0, 0, 0, 2}},
    {16, {0, 5, 0, 0}},
    {18, {0, 4, 0, 0}},
    {19, {0, 4, 0, 1}},
    {20, {0, 4, 0, 2}},
    {23, {0, 4, 0, 3}},
};

// The equalizer of configuration 3.
constexpr AddressRow kConfiguration3Own[]{
    {62, {0, 6, 0, 0}},
    {64, {0, 6, 0, 1}},
    {66, {0, 6, 0, 2}},
    {68, {0, 6, 0, 3}},
};

// Configuration 4 apart from the modulation rows.
constexpr AddressRow kConfiguration4Own[]{
    {11, {0, 0, 0, 0}},
    {13, {0, 0, 0, 1}},
    {14, {0, 0, 0, 2}},
    {15, {0, 0, 1, 1}},
    {16, {0, 0, 1, 0}},
    {17, {0, 0, 1, 2}},
    {18, {0, 0, 1, 3}},
    {19, {0, 5, 0, 2}},
    {20, {0, 0, 2, 0}},
    {21, {0, 0, 2, 1}},
    {22, {0, 0, 2, 2}},
    {23, {0, 0, 3, 1}},
    {24, {0, 0, 3, 0}},
    {25, {0, 0, 3, 2}},
    {26, {0, 5, 1, 3}},
    {27, {0, 4, 0, 0}},
    {28, {0, 4, 0, 2}},
    {29, {0, 4, 0, 1}},
    {30, {0, 4, 1, 1}},
    {31, {0, 4, 1, 2}},
    {32, {0, 4, 2, 1}},
    {33, {0, 4, 2, 2}},
    {34, {0, 4, 1, 3}},
    {35, {0, 4, 2, 3}},
    {36, {0, 5, 0, 3}},
    {37, {0, 3, 1, 0}},
    {38, {0, 3, 0, 0}},
    {39, {0, 3, 0, 1}},
    {40, {0, 3, 0, 2}},
    {41, {0, 3, 0, 3}},
    {42, {0, 3, 1, 1}},
    {43, {0, 3, 1, 2}},
    {44, {0, 3, 1, 3}},
    {45, {0, 3, 2, 0}},
    {46, {0, 3, 2, 1}},
    {47, {0, 3, 3, 2}},
    {48, {0, 3, 3, 0}},
    {49, {0, 3, 2, 2}},
    {50, {0, 3, 2, 3}},
    {51, {0, 5, 1, 0}},
    {52, {0, 6, 0, 0}},
    {53, {0, 6, 1, 2}},
    {54, {0, 6, 0, 2}},
    {55, {0, 6, 1, 0}},
    {56, {0, 5, 0, 0}},
    {62, {0, 6, 2, 0}},
    {64, {0, 6, 2, 1}},
    {66, {0, 6, 2, 2}},
    {68, {0, 6, 2, 3}},
};

using AddressMap = std::array<std::optional<EffectAddress>, std::tuple_size_v<EffectsData>>;

// Writes each run's rows, in order, into an empty map, so a field listed by two runs keeps the
// later run's address. Every row's field must be a valid index below the EffectsData size.
constexpr AddressMap Dense(std::initializer_list<std::span<const AddressRow>> runs)
{
    // Value-initialised, so every field that no row names stays std::nullopt.
    AddressMap map{};
    for (const auto run : runs)
        for (const AddressRow& r : run)
            map[static_cast<std::size_t>(r.field)] = r.address;
    return map;
}

// One map per configuration, 0..4 in that order; this array's size sets the configuration range
// the functions below accept. Configuration 3 is configuration 0 with the equaliser rows in place
// of sends 3 and 4. As a result its fields 61, 63 and 65 have no address, while 62, 64, 66 and 68
// address function 6. Configuration 2 lacks the shared send-1 pitch and delay run, so fields 11,
// 15, 17, 21, 22, 24 and 25 have no address there.
constexpr std::array<AddressMap, 5> kAddresses{
    Dense({kSend1PitchDelay, kSend1Reverb, kSend2, kSends3And4, kModulation}),
    Dense({kConfiguration1Own, kModulation}),
    Dense({kConfiguration2Own, kSend1Reverb, kSend2, kSends3And4, kModulation}),
    Dense({kSend1PitchDelay, kSend1Reverb, kSend2, kConfiguration3Own, kModulation}),
    Dense({kConfiguration4Own, kModulation}),
};

}  // namespace

std::optional<EffectAddress> EffectFieldAddress(int configuration, int field)
{
    // Out-of-range arguments give nothing. An in-range field without a row also gives nothing, for
    // example field 56 in configuration 0 or field 50 in configuration 1.
    if (configuration < 0 || configuration >= static_cast<int>(kAddresses.size()) || field < 0 ||
        field >= static_cast<int>(std::tuple_size_v<EffectsData>))
        return std::nullopt;
    return kAddresses[static_cast<std::size_t>(configuration)][static_cast<std::size_t>(field)];
}

std::optional<SysexMessage> EffectParamMessage(const EffectAddress& a, int value)
{
    // Effects mode is 3, so b1 = 96 + function and b2 = send·32 + page, and the channel bits are
    // always 0. For example, configuration 0 field 27 at {send 0, function 3, page 0, pot 0} gives
    // b1 = 99, b2 = 0. A hand-built address with a part outside its bit field yields nothing.
    return ParameterEditMessage({EditMode::Effects, a.function, a.send, a.page, 0, a.pot, value});
}

std::optional<SysexMessage> EffectFieldMessage(int configuration, int field, int value)
{
    const auto a = EffectFieldAddress(configuration, field);
    if (!a)
        return std::nullopt;
    return EffectParamMessage(*a, value);
}

std::optional<SysexMessage> EffectConfigMessage(int channel, int configuration)
{
    // Only the five configurations that have a map can be selected. The configuration rides in the
    // value byte, so b1 = 98 and b3 = channel·8; ParameterEditMessage checks the channel range.
    if (configuration < 0 || configuration >= static_cast<int>(kAddresses.size()))
        return std::nullopt;
    return ParameterEditMessage({EditMode::Effects, kConfigFunction, 0, 0, channel, 0, configuration});
}

}  // namespace tonesmith
