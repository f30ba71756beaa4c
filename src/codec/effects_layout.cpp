/*
 * Decodes an effects dump into EffectsData, driven by one bit-layout table per configuration. Each
 * table lists parameter fields with the packed bit runs they occupy and how each run is coded.
 * Some fields change their bits, or drop out, depending on a type field decoded earlier in the
 * same table. DecodeEffects reads the configuration first, picks its table through EffectsLayout,
 * and walks that table in order. The tables are assembled at compile time from shared send blocks
 * with Join and are checked by a static_assert.
 */
#include "codec/effects_layout.h"

#include <algorithm>

#include "codec/packed_bits.h"

namespace tonesmith {

namespace {

// Short aliases for the table rows: kMinus99 stores value + 99, so a balance of 0 is stored as 99.
// kHorn reads a seven-bit two's complement value.
constexpr EffectCoding kMinus99 = EffectCoding::Minus99;
constexpr EffectCoding kHorn = EffectCoding::TwosComplement7;

// Builds a single contiguous run; the high run stays empty, so EffectValue reads only the low run.
constexpr EffectBits Bits(int first, int last, EffectCoding coding = EffectCoding::Plain)
{
    return EffectBits{BitRun{static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)}, BitRun{}, coding};
}

// Builds a value split over two runs. The low run supplies the low bits, and the high run is
// shifted above it by the low run's width.
constexpr EffectBits Split(int lowFirst, int lowLast, int highFirst, int highLast)
{
    return EffectBits{BitRun{static_cast<std::int16_t>(lowFirst), static_cast<std::int16_t>(lowLast)},
                      BitRun{static_cast<std::int16_t>(highFirst), static_cast<std::int16_t>(highLast)},
                      EffectCoding::Plain};
}

// Marks a field that the dump does not carry; EffectValue returns 0 for it.
constexpr EffectBits kAbsent{};

// Never sets typeField. DecodeEffects treats a zero typeField as "no type dependency" and looks up
// the bits with type 0.
constexpr EffectFieldLayout F(int field, EffectBits bits)
{
    EffectFieldLayout f;
    f.field = static_cast<std::int16_t>(field);
    f.bits = bits;
    return f;
}

// `f` with another layout while field `typeField` holds from..to.
constexpr EffectFieldLayout When(EffectFieldLayout f, int typeField, int from, int to, EffectBits bits)
{
    f.typeField = static_cast<std::int16_t>(typeField);
    f.variants[f.variantCount] = {static_cast<std::int16_t>(from), static_cast<std::int16_t>(to), bits};
    ++f.variantCount;
    return f;
}

// Concatenates the parts in argument order; the result size is the sum of their sizes. For
// example, configuration 0 is 15 + 15 + 19 + 21 + 6 = 76 rows.
template <std::size_t... N>
constexpr auto Join(const std::array<EffectFieldLayout, N>&... parts)
{
    // Starts from value-initialised rows, and the fold expression then copies each part at the
    // running offset i.
    std::array<EffectFieldLayout, (N + ...)> out{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
    return out;
}

// Send 1 of configurations 0 and 3: full pitch list, delay with stereo fields.
constexpr std::array<EffectFieldLayout, 15> kSend1PitchDelay{{
    F(11, Bits(74, 76)),
    When(F(12, Bits(77, 83)), 11, 4, 4, Bits(77, 84, kMinus99)),  // detune: eight bits
    When(F(13, Bits(84, 84)), 11, 4, 5, kAbsent),
    F(14, Bits(85, 91)),
    When(F(15, Bits(92, 98)), 11, 5, 5, kAbsent),
    F(16, Bits(99, 105)),
    F(17, Bits(106, 107)),
    F(18, Bits(108, 115, kMinus99)),
    F(19, Bits(116, 122)),
    F(20, Bits(123, 126)),
    When(F(21, kAbsent), 17, 1, 1, Bits(127, 132)),  // stereo delay only
    When(F(22, kAbsent), 17, 1, 1, Bits(133, 136)),
    F(23, Bits(137, 143)),
    When(F(24, kAbsent), 17, 1, 1, Bits(144, 150)),
    F(25, Bits(151, 157)),
}};

// The reverb of configurations 0, 2 and 3.
constexpr std::array<EffectFieldLayout, 15> kReverb{{
    F(26, Bits(158, 161)),
    F(27, Bits(162, 162)),
    F(28, Bits(163, 164)),
    F(29, Bits(165, 172, kMinus99)),
    F(30, Bits(173, 179)),
    F(31, Bits(180, 184)),
    F(32, Bits(185, 188)),
    F(33, Bits(189, 196, kMinus99)),
    F(34, Bits(197, 203)),
    F(35, Bits(204, 210)),
    F(36, Bits(211, 217)),
    F(37, Bits(218, 224)),
    F(38, Bits(225, 231)),
    F(39, Bits(232, 238)),
    F(40, Bits(239, 245)),
}};

// Send 2 of configurations 0, 2 and 3. Types 6 and 7 are no pitch effect: 42..46 stay 0.
constexpr std::array<EffectFieldLayout, 19> kSend2{{
    F(41, Bits(246, 248)),
    When(When(F(42, Bits(249, 255)), 41, 4, 4, Bits(249, 256, kMinus99)), 41, 6, 7, kAbsent),
    When(F(43, Bits(256, 256)), 41, 4, 7, kAbsent),
    When(When(F(44, Bits(257, 263)), 41, 4, 4, kAbsent), 41, 6, 7, kAbsent),
    When(F(45, Bits(264, 270)), 41, 4, 7, kAbsent),
    When(F(46, Bits(271, 277)), 41, 6, 7, kAbsent),
    F(47, Bits(278, 279)),
    F(48, Bits(280, 287, kMinus99)),
    F(49, Bits(288, 294)),
    F(50, Bits(295, 298)),
    When(F(51, kAbsent), 47, 1, 1, Bits(299, 304)),
    When(F(52, kAbsent), 47, 1, 1, Bits(305, 308)),
    F(53, Bits(309, 315)),
    When(F(54, kAbsent), 47, 1, 1, Bits(316, 322)),
    F(55, Bits(323, 329)),
    F(57, Bits(330, 330)),
    F(58, Bits(331, 332)),
    F(59, Bits(333, 340, kMinus99)),
    F(60, Bits(341, 347)),
}};

// Sends 3 and 4 of configurations 0 and 2.
constexpr std::array<EffectFieldLayout, 21> kSends3And4{{
    F(61, Bits(348, 349)),
    F(62, Bits(350, 356)),
    When(F(63, Bits(357, 357)), 61, 2, 2, kAbsent),
    F(64, Bits(358, 364)),
    When(F(65, Bits(365, 371)), 61, 2, 2, kAbsent),
    F(66, Bits(372, 378)),
    F(67, Bits(379, 386, kMinus99)),
    F(68, Bits(387, 393)),
    F(69, Bits(394, 397)),
    F(70, Bits(398, 404)),
    F(71, Bits(405, 411)),
    F(72, Bits(412, 412)),
    F(73, Bits(413, 414)),
    F(74, Bits(415, 422, kMinus99)),
    F(75, Bits(423, 429)),
    F(76, Bits(430, 436)),
    F(77, Bits(437, 440)),
    F(78, Bits(441, 447)),
    F(79, Bits(448, 454)),
    F(80, Bits(455, 462, kMinus99)),
    F(81, Bits(463, 469)),
}};

// The modulation routings at the end of the stream. Mod 2 level is as wide as mod 1 level:
// cut to the six bits 498..503 a level of 0 (stored 99) would read -64.
constexpr std::array<EffectFieldLayout, 6> kModulation{{
    F(82, Bits(470, 473)),
    F(83, Bits(474, 479)),
    F(84, Bits(480, 487, kMinus99)),
    F(85, Bits(488, 491)),
    F(86, Bits(492, 497)),
    F(87, Bits(498, 505, kMinus99)),
}};

// Replaces sends 3 and 4 in configurations 3 and 4. It reads narrower runs that start at the same
// bits as fields 62, 64, 66 and 68 of kSends3And4.
constexpr std::array<EffectFieldLayout, 4> kEqualizer{{
    F(62, Bits(350, 352)),
    F(64, Bits(358, 361)),
    F(66, Bits(365, 367)),
    F(68, Bits(372, 375)),
}};

// The row order matters for decoding. Each type field (11, 17, 41, 47, 61) comes before the fields
// that depend on it.
constexpr auto kConfiguration0 = Join(kSend1PitchDelay, kReverb, kSend2, kSends3And4, kModulation);

// Has no type-dependent rows. Here the modulation fields sit at bits 312..347 rather than
// 470..505.
constexpr std::array<EffectFieldLayout, 45> kConfiguration1{{
    F(11, Bits(74, 80)),   F(12, Bits(81, 84)),   F(13, Bits(85, 91)),   F(14, Bits(92, 98)),
    F(15, Bits(99, 105)),  F(16, Bits(106, 106)), F(17, Bits(107, 113)), F(18, Bits(114, 114)),
    F(19, Bits(115, 121)), F(20, Bits(122, 128)), F(21, Bits(129, 132)), F(22, Bits(133, 139)),
    F(23, Bits(140, 144)), F(24, Bits(145, 148)), F(25, Bits(149, 156, kMinus99)),
    F(26, Bits(157, 163)), F(27, Bits(164, 170)), F(28, Bits(171, 177)), F(29, Bits(178, 184)),
    F(30, Bits(185, 191)), F(31, Bits(192, 198)), F(32, Bits(199, 205)), F(33, Bits(206, 212)),
    F(34, Bits(213, 219)), F(35, Bits(220, 220)), F(36, Bits(221, 227)), F(37, Bits(228, 231)),
    F(38, Bits(232, 238)), F(39, Bits(239, 243)), F(40, Bits(244, 247)), F(41, Bits(248, 255, kMinus99)),
    F(42, Bits(256, 262)), F(43, Bits(263, 269)), F(44, Bits(270, 276)), F(45, Bits(277, 283)),
    F(46, Bits(284, 290)), F(47, Bits(291, 297)), F(48, Bits(298, 304)), F(49, Bits(305, 311)),
    F(82, Bits(312, 315)), F(83, Bits(316, 321)), F(84, Bits(322, 329, kMinus99)),
    F(85, Bits(330, 333)), F(86, Bits(334, 339)), F(87, Bits(340, 347, kMinus99)),
}};

// Send 1 of configuration 2: Lezlie and a mono delay. The delay input is a -99..+99 balance
// stored like configuration 0's (same bits); read raw, a centred input would show 99.
constexpr std::array<EffectFieldLayout, 10> kSend1Lezlie{{
    F(12, Bits(77, 83)),
    F(13, Bits(84, 84)),
    F(14, Bits(85, 91, kHorn)),
    F(16, Bits(99, 105)),
    F(17, Bits(106, 107)),
    F(18, Bits(108, 115, kMinus99)),
    F(19, Bits(116, 122)),
    F(20, Bits(123, 126)),
    F(23, Bits(137, 143)),
    F(25, Bits(151, 157)),
}};

// Matches configuration 0 except for send 1. Fields 11, 15, 21, 22 and 24 have no row here, so
// they decode as 0.
constexpr auto kConfiguration2 = Join(kSend1Lezlie, kReverb, kSend2, kSends3And4, kModulation);

constexpr auto kConfiguration3 = Join(kSend1PitchDelay, kReverb, kSend2, kEqualizer, kModulation);

// Rows are not in bit order and name fields in their own numbering for this configuration. Type
// field 11 must precede 15, 16 and 18, and type field 27 must precede 32, 33 and 35. Field 23 is
// split: low bits 285..287, high bits 304..309.
constexpr std::array<EffectFieldLayout, 45> kConfiguration4Body{{
    F(11, Bits(74, 75)),
    F(13, Bits(163, 164)),
    F(14, Bits(280, 287, kMinus99)),
    When(F(15, Bits(77, 83)), 11, 2, 2, Bits(77, 82)),
    When(F(16, Bits(84, 84)), 11, 2, 2, kAbsent),
    F(17, Bits(85, 91)),
    When(F(18, Bits(92, 98)), 11, 2, 2, kAbsent),
    F(19, Bits(99, 105)),
    F(20, Bits(331, 331)),
    F(21, Bits(323, 326)),
    F(22, Bits(333, 340, kMinus99)),
    F(23, Split(285, 287, 304, 309)),
    F(24, Bits(330, 330)),
    F(25, Bits(316, 322, kHorn)),
    F(26, Bits(249, 255)),
    F(27, Bits(106, 107)),
    F(28, Bits(108, 115, kMinus99)),
    F(29, Bits(288, 290)),
    F(30, Bits(116, 122)),
    F(31, Bits(123, 126)),
    When(F(32, kAbsent), 27, 1, 1, Bits(127, 132)),
    When(F(33, kAbsent), 27, 1, 1, Bits(133, 136)),
    F(34, Bits(137, 143)),
    When(F(35, kAbsent), 27, 1, 1, Bits(144, 150)),
    F(36, Bits(151, 157)),
    F(37, Bits(158, 161)),
    F(38, Bits(162, 162)),
    F(39, Bits(246, 248)),
    F(40, Bits(165, 172, kMinus99)),
    F(41, Bits(173, 179)),
    F(42, Bits(180, 184)),
    F(43, Bits(185, 188)),
    F(44, Bits(189, 196, kMinus99)),
    F(45, Bits(197, 203)),
    F(46, Bits(204, 210)),
    F(47, Bits(211, 217)),
    F(48, Bits(218, 224)),
    F(49, Bits(225, 231)),
    F(50, Bits(232, 238)),
    F(51, Bits(239, 245)),
    F(52, Bits(357, 357)),
    F(53, Bits(379, 386, kMinus99)),
    F(54, Bits(398, 404)),
    F(55, Bits(387, 393)),
    F(56, Bits(249, 255)),
}};

constexpr auto kConfiguration4 = Join(kConfiguration4Body, kEqualizer, kModulation);

// Every row names a parameter field and reads only bits the dump carries: a short array
// initialiser would leave a row for field 0.
template <std::size_t N>
constexpr bool WellFormed(const std::array<EffectFieldLayout, N>& rows)
{
    // An absent run passes. A present run must be ordered and must end before bit 525.
    auto runOk = [](const BitRun& r) { return !r.present() || (r.first <= r.last && r.last < 525); };
    for (const auto& f : rows) {
        // Catches rows left at field 0 by an array declared longer than its initialiser list.
        if (f.field < kEffectsFirstField || f.field > kEffectsLastField)
            return false;
        if (!runOk(f.bits.low) || !runOk(f.bits.high))
            return false;
        // Only the low run of each variant is checked.
        for (std::size_t i = 0; i < f.variantCount; ++i)
            if (!runOk(f.variants[i].bits.low))
                return false;
    }
    return true;
}
// Evaluated at compile time, so a malformed table stops the build.
static_assert(WellFormed(kConfiguration0) && WellFormed(kConfiguration1) && WellFormed(kConfiguration2) &&
              WellFormed(kConfiguration3) && WellFormed(kConfiguration4));

// Modulation destination names, indexed by the stored destination value. Configurations 0 and 3
// share this list.
constexpr std::array<std::string_view, 37> kDestinations03{
    "P1 SPEED",  "P1 DEPTH",   "P1 LEVEL",   "D1 IN BAL",  "D1 TIME",    "D1 FEEDBK",  "D1 LEVEL",  "R1 BALANCE",
    "R1 INPUT",  "P2 SPEED",   "P2 DEPTH",   "P2 LEVEL",   "D2 IN BAL",  "D2 TIME",    "D2 FEEDBK", "D2 LEVEL",
    "R2 BALANCE", "R2 INPUT",  "P3 SPEED",   "P3 DEPTH",   "P3 LEVEL",   "D3 IN BAL",  "D3 TIME",   "D3 FEEDBK",
    "D3 LEVEL",  "R3 BALANCE", "R3 INPUT",   "D4 TIME",    "D4 FEEDBK",  "D4 LEVEL",   "R4 BALANCE", "R4 INPUT",
    "REV DECAY", "REV LO DEC", "REV HI DEC", "REV DIFFS",  "REV LEVEL"};

constexpr std::array<std::string_view, 21> kDestinations1{
    "D1 TIME",    "D1 FEEDBK",  "D1 LEVEL",   "P1 DEL IN",  "P1 SPEED",  "P1 DEPTH", "P1 LEVEL",
    "R1 CHRS IN", "R1 DECAY",   "R1 LOW DEC", "R1 HIGH DEC", "R1 DEFFUS", "R1 LEVEL", "P3 SPEED",
    "P3 DEPTH",   "R3 CHRS IN", "R3 DECAY",   "R3 LOW DEC", "R3 HIGH DEC", "R3 DEFFUS", "R3 LEVEL"};

constexpr std::array<std::string_view, 37> kDestinations2{
    "P1 SPEED",  "P1 MOTOR",   "P1 LEVEL",    "D1 INPUT",   "D1 TIME",    "D1 FEEDBK",  "D1 LEVEL",  "R1 BALANCE",
    "R1 INPUT",  "P2 SPEED",   "P2 DEPTH",    "P2 LEVEL",   "D2 IN BAL",  "D2 TIME",    "D2 FEEDBK", "D2 LEVEL",
    "R2 BALANCE", "R2 INPUT",  "P3 SPEED",    "P3 DEPTH",   "P3 LEVEL",   "D3 IN BAL",  "D3 TIME",   "D3 FEEDBK",
    "D3 LEVEL",  "R3 BALANCE", "R3 INPUT",    "D4 TIME",    "D4 FEEDBK",  "D4 LEVEL",   "R4 BALANCE", "R4 INPUT",
    "REV DECAY", "REV LOW DEC", "REV HI DEC", "REV DIFFS",  "REV LEVEL"};

constexpr std::array<std::string_view, 23> kDestinations4{
    "OD THRESH",  "OD BRIGHT",  "OD BALANCE", "OD LEVEL",   "P1 IN BAL",  "P1 SPEED",   "P1 DEPTH",   "P1 LEVEL",
    "D1 IN BAL",  "D1 TIME",    "D1 FEEDBK",  "D1 LEVEL",   "REV IN BAL", "REV INPUT",  "REV DECAY",  "REV LO DEC",
    "REV HI DEC", "REV DIFFS",  "REV LEVEL",  "LEZ IN BAL", "LEZ LEVEL",  "LEZ SPEED",  "LEZ MOTOR"};

}  // namespace

// Joins the runs, then applies the coding. For example, a Split with low run value 5 and high run
// value 2 reads (2 << 3) | 5 = 21. A Minus99 raw value of 99 returns 0 and a raw 0 returns -99. A
// TwosComplement7 raw value of 70 returns -58, while 63 stays 63.
int EffectValue(std::span<const std::uint8_t> midi, const EffectBits& layout)
{
    if (!layout.present())
        return 0;
    std::uint32_t raw = ReadPackedBits(midi, layout.low.first, layout.low.last);
    if (layout.high.present())
        raw |= ReadPackedBits(midi, layout.high.first, layout.high.last) << layout.low.width();
    const int value = static_cast<int>(raw);
    switch (layout.coding) {
    case EffectCoding::Minus99:
        return value - 99;
    case EffectCoding::TwosComplement7:
        return value >= 64 ? value - 128 : value;
    case EffectCoding::Plain:
        break;
    }
    return value;
}

// Any configuration outside 0..4 gets an empty table.
std::span<const EffectFieldLayout> EffectsLayout(int configuration)
{
    switch (configuration) {
    case 0:
        return kConfiguration0;
    case 1:
        return kConfiguration1;
    case 2:
        return kConfiguration2;
    case 3:
        return kConfiguration3;
    case 4:
        return kConfiguration4;
    default:
        return {};
    }
}

// Any configuration outside 0..4 gets an empty list.
std::span<const std::string_view> ModulationDestinations(int configuration)
{
    switch (configuration) {
    case 0:
    case 3:
        return kDestinations03;
    case 1:
        return kDestinations1;
    case 2:
        return kDestinations2;
    case 4:
        return kDestinations4;
    default:
        return {};
    }
}

bool DecodeEffects(const SysexMessage& dump, EffectsData& out)
{
    // On a wrong length it returns false and leaves `out` untouched.
    if (dump.size() != kEffectsDumpLength)
        return false;
    const PackedBits bits(dump);
    // Clearing first means every field that this configuration's table does not name reads 0.
    out.fill(0);
    // The configuration is read from its own bits, before any table is chosen. A value with no
    // table still returns true, with only this index set.
    const int configuration =
        static_cast<int>(bits.read(kEffectsConfigurationBits.first, kEffectsConfigurationBits.last));
    out[kEffectsConfigurationIndex] = static_cast<std::int16_t>(configuration);
    for (const EffectFieldLayout& f : EffectsLayout(configuration)) {
        // Reads the type from a field already written in this pass. This is why a type field must
        // come earlier in the table than the fields that depend on it; otherwise it would still
        // read the cleared 0.
        const int type = f.typeField ? out[static_cast<std::size_t>(f.typeField)] : 0;
        // Uses bitsFor(type) to choose between the row's default bits and any variant given to
        // When. A row whose chosen layout is kAbsent stores 0.
        out[static_cast<std::size_t>(f.field)] = static_cast<std::int16_t>(EffectValue(bits.midi(), f.bitsFor(type)));
    }
    return true;
}

}  // namespace tonesmith
