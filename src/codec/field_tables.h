#pragma once
// The bit-field tables of the program and mix dumps, one per kind of block, and the highest sound
// number of each voice group. Bit numbers are relative to the block each table describes.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "codec/bit_field.h"

namespace tonesmith {

// Keyboard voice groups 0..47 and drum voice groups 0..13.
inline constexpr std::array<std::int16_t, 48> kKeyboardHighestSound{
    32, 12, 20, 28, 33, 9, 7, 20, 29, 45, 10, 8, 17, 60, 34, 26,  // 0..15
    127, 127, 127, 127, 127, 127, 127, 127,                      // 16..23
    73,                                                          // 24
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,  // 25..36
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127};      // 37..47
inline constexpr std::array<std::int16_t, 14> kDrumHighestSound{7, 8, 14, 5, 36, 13, 61, 127, 127, 127, 127, 127, 127, 44};

// Program header: the ten name characters (fields 0..9 = ProgramName). Bit 79 is the model flag.
inline constexpr int kProgramModelFlagBit = 79;
inline constexpr std::array<BitField, 10> kProgramHeaderFields{
    NameChar(0, "Name 1", 8), NameChar(1, "Name 2", 15), NameChar(2, "Name 3", 22), NameChar(3, "Name 4", 29),
    NameChar(4, "Name 5", 36), NameChar(5, "Name 6", 43), NameChar(6, "Name 7", 50), NameChar(7, "Name 8", 57),
    NameChar(8, "Name 9", 64), NameChar(9, "Name 10", 71)};

inline constexpr int kSoundBlockFirstBit = 80;
inline constexpr int kSoundBlockBits = 680;

// The six modulation routings of a keyboard sound, four fields each from field 31: source,
// destination, level, gate. There are 25 sources (0..24) though their five bits could hold more.
inline constexpr int kModulationRoutes = 6;
inline constexpr int kFirstModulationField = 31;
inline constexpr int kModulationSourceCount = 25;
inline constexpr int kLastModulationSource = kModulationSourceCount - 1;
constexpr int ModulationSourceField(int route) { return kFirstModulationField + 4 * route; }
constexpr bool IsModulationSourceField(int field)
{
    return field >= kFirstModulationField && field < ModulationSourceField(kModulationRoutes) &&
           (field - kFirstModulationField) % 4 == 0;
}

// A keyboard sound's block: fields 0..120 of SoundParams. The validated maxima of fields 7, 17 and the
// LFO waves follow the choices the editor offers (bus 1..4, "1-PMONO", "RANDOM+"), and the modulation
// sources and destinations are limited to what their 5 bits can hold.
inline constexpr std::array<BitField, 121> kKeyboardSoundFields{{
    Field(0, "Mode>Kbd", 0, 0, 0, 0, 1, 0),
    Field(1, "Voice Group", 1, 6, 0, 0, 47),
    VoiceLimited(2, "Sound num", 7, 13, 1, VoiceTable::Keyboard),
    Field(3, "Level", 14, 20, 0, 0, 99),
    Field(4, "Pan", 21, 23, 0, 0, 6),
    Field(5, "Output", 24, 25, 0, 0, 2),
    Field(6, "FX Level", 26, 32, 0, 0, 99),
    Field(7, "FX Bus", 33, 34, 0, 0, 3),
    Field(8, "Pitch Semi", 35, 40, 24, -24, 24),
    Field(9, "Pitch Detune", 41, 48, 99, -99, 99),
    Field(10, "Pitch Det Typy", 49, 49, 0, 0, 1),
    Field(11, "Pitch Wheel Mod", 50, 53, 0, 0, 12),
    Field(12, "Pitch AfterTMod", 54, 61, 99, -99, 99),
    Field(13, "Pitch LFO Mod", 62, 69, 99, -99, 99),
    Field(14, "Pitch ENV Mod", 70, 77, 99, -99, 99),
    Field(15, "Porta Mode", 78, 79, 0, 0, 2),
    Field(16, "Porta Rate", 80, 86, 0, 0, 99),
    Field(17, "Key Mode", 87, 88, 0, 0, 3),
    Field(18, "Filter Frq", 89, 95, 0, 0, 99),
    Field(19, "Filter KbdTrk", 96, 96, 0, 0, 1),
    Field(20, "Filter VelMod", 97, 104, 99, -99, 99),
    Field(21, "Filter WhMod", 105, 112, 99, -99, 99),
    Field(22, "Filter AftMod", 113, 120, 99, -99, 99),
    Field(23, "Filter LfoMod", 121, 128, 99, -99, 99),
    Field(24, "Filter EnvMod", 129, 136, 99, -99, 99),
    Field(25, "AMP VelCur", 137, 140, 0, 0, 12),
    Field(26, "SAmpAftMod", 141, 148, 99, -99, 99),
    Field(27, "AMP AlfMod", 149, 156, 99, -99, 99),
    Field(28, "Low NoteLim", 157, 163, 0, 0, 127),
    Field(29, "Hi NoteLim", 164, 170, 0, 0, 127),
    Field(30, "Overlap", 171, 177, 0, 0, 99, 0),
    Field(31, "ModSour 1", 178, 182, 0, 0, 31, kLastModulationSource),
    Field(32, "ModDest 1", 183, 187, 0, 0, 31, 31),
    Field(33, "Mod Lev 1", 188, 195, 99, -99, 99),
    Field(34, "ModGate 1", 196, 196, 0, 0, 1),
    Field(35, "ModSour 2", 197, 201, 0, 0, 31, kLastModulationSource),
    Field(36, "ModDest 2", 202, 206, 0, 0, 31, 31),
    Field(37, "Mod Lev 2", 207, 214, 99, -99, 99),
    Field(38, "ModGate 2", 215, 215, 0, 0, 1),
    Field(39, "ModSour 3", 216, 220, 0, 0, 31, kLastModulationSource),
    Field(40, "ModDest 3", 221, 225, 0, 0, 31, 31),
    Field(41, "Mod Lev 3", 226, 233, 99, -99, 99),
    Field(42, "ModGate 3", 234, 234, 0, 0, 1),
    Field(43, "ModSour 4", 235, 239, 0, 0, 31, kLastModulationSource),
    Field(44, "ModDest 4", 240, 244, 0, 0, 31, 31),
    Field(45, "Mod Lev 4", 245, 252, 99, -99, 99),
    Field(46, "ModGate 4", 253, 253, 0, 0, 1),
    Field(47, "ModSour 5", 254, 258, 0, 0, 31, kLastModulationSource),
    Field(48, "ModDest 5", 259, 263, 0, 0, 31, 31),
    Field(49, "Mod Lev 5", 264, 271, 99, -99, 99),
    Field(50, "ModGate 5", 272, 272, 0, 0, 1),
    Field(51, "ModSour 6", 273, 277, 0, 0, 31, kLastModulationSource),
    Field(52, "ModDest 6", 278, 282, 0, 0, 31, 31),
    Field(53, "Mod Lev 6", 283, 290, 99, -99, 99),
    Field(54, "ModGate 6", 291, 291, 0, 0, 1),
    Field(55, "Pitch LFO Wave", 292, 294, 0, 0, 7),
    Field(56, "Pitch LFO Speed", 295, 301, 0, 0, 99),
    Field(57, "Pitch LFO Del", 302, 308, 0, 0, 99),
    Field(58, "Pitch LFO Trig", 309, 310, 0, 0, 3),
    Field(59, "Pitch LFO Lev", 311, 317, 0, 0, 99),
    Field(60, "Pitch LFO MWM", 318, 325, 99, -99, 99),
    Field(61, "Pitch LFO AftMod", 326, 333, 99, -99, 99),
    Field(62, "Filter LFO Wave", 334, 336, 0, 0, 7),
    Field(63, "Filter LFO Speed", 337, 343, 0, 0, 99),
    Field(64, "Filter LFO Del", 344, 350, 0, 0, 99),
    Field(65, "Filter LFO Trig", 351, 352, 0, 0, 3),
    Field(66, "Filter LFO Lev", 353, 359, 0, 0, 99),
    Field(67, "Filter LFO mwm", 360, 367, 99, -99, 99),
    Field(68, "Filter LFO AftMod", 368, 375, 99, -99, 99),
    Field(69, "AMP LFO Wave", 376, 378, 0, 0, 7),
    Field(70, "AMP LFO Speed", 379, 385, 0, 0, 99),
    Field(71, "AMP LFO Del", 386, 392, 0, 0, 99),
    Field(72, "AMP LFO Trig", 393, 394, 0, 0, 3),
    Field(73, "AMP LFO Lev", 395, 401, 0, 0, 99),
    Field(74, "AMP LFO mwm", 402, 409, 99, -99, 99),
    Field(75, "AMP LFO AftMod", 410, 417, 99, -99, 99),
    Field(76, "Pitch EnvAtt", 418, 424, 0, 0, 99),
    Field(77, "Pitch EnvDec", 425, 431, 0, 0, 100),
    Field(78, "Pitch EnvSus", 432, 438, 0, 0, 99),
    Field(79, "Pitch EnvRel", 439, 445, 0, 0, 99),
    Field(80, "Pitch EnvDel", 446, 452, 0, 0, 99),
    Field(81, "Pitch EnvSusDec", 453, 459, 0, 0, 99),
    Field(82, "Pitch EnvTrigTyp", 460, 461, 0, 0, 3),
    Field(83, "Pitch EnvTmTrk", 462, 462, 0, 0, 1),
    Field(84, "Pitch EnvSusPed", 463, 463, 0, 0, 1),
    Field(85, "Pitch EnvLev", 464, 470, 0, 0, 99),
    Field(86, "Pitch EnvVelMod", 471, 478, 99, -99, 99),
    Field(87, "Filter EnvAtt", 479, 485, 0, 0, 99),
    Field(88, "Filter EnvDec", 486, 492, 0, 0, 99),
    Field(89, "Filter EnvSus", 493, 499, 0, 0, 99),
    Field(90, "Filter EnvRel", 500, 506, 0, 0, 99),
    Field(91, "Filter EnvDel", 507, 513, 0, 0, 100),
    Field(92, "Filter EnvSusDec", 514, 520, 0, 0, 99),
    Field(93, "Filter EnvTrigTyp", 521, 522, 0, 0, 3),
    Field(94, "Filter EnvTmTrk", 523, 523, 0, 0, 1),
    Field(95, "Filter EnvSusPed", 524, 524, 0, 0, 1),
    Field(96, "Filter EnvLev", 525, 531, 0, 0, 99),
    Field(97, "Filter EnvVelMod", 532, 539, 99, -99, 99),
    Field(98, "AMP EnvAtt", 540, 546, 0, 0, 99),
    Field(99, "AMP EnvDec", 547, 553, 0, 0, 99),
    Field(100, "AMP EnvSus", 554, 560, 0, 0, 99),
    Field(101, "AMP EnvRel", 561, 567, 0, 0, 99),
    Field(102, "AMP EnvDel", 568, 574, 0, 0, 100),
    Field(103, "AMP EnvSusDec", 575, 581, 0, 0, 99),
    Field(104, "AMP EnvTrigTyp", 582, 583, 0, 0, 3),
    Field(105, "AMP EnvTmTrk", 584, 584, 0, 0, 1),
    Field(106, "AMP EnvSusPed", 585, 585, 0, 0, 1),
    Field(107, "AMP EnvLev", 586, 592, 0, 0, 99),
    Field(108, "Gen Trk Input", 593, 597, 0, 0, 22),
    Field(109, "GenPoint 0", 598, 604, 0, 0, 100),
    Field(110, "GenPoint 1", 605, 611, 0, 0, 100),
    Field(111, "GenPoint 2", 612, 618, 0, 0, 100),
    Field(112, "GenPoint 3", 619, 625, 0, 0, 100),
    Field(113, "GenPoint 4", 626, 632, 0, 0, 100),
    Field(114, "GenPoint 5", 633, 639, 0, 0, 100),
    Field(115, "GenPoint 6", 640, 646, 0, 0, 100),
    Field(116, "GenPoint 7", 647, 653, 0, 0, 100),
    Field(117, "GenPoint 8", 654, 660, 0, 0, 100),
    Field(118, "GenPoint 9", 661, 667, 0, 0, 100),
    Field(119, "GenPoint 10", 668, 674, 0, 0, 100),
    Field(120, "Sound Enable", 675, 675, 0, 0, 1),
}};
// SoundTail: block bits 676..679 of a keyboard sound, carried through unvalidated.
inline constexpr std::array<BitField, 1> kSoundTailFields{Field(0, "Sound Tail", 676, 679, 0, 0, 15)};

// A drum-set sound's own fields; the ten drums follow at block bit 8 + 64d.
inline constexpr std::array<BitField, 2> kDrumSoundFields{{
    Field(0, "Mode>Kbd", 0, 0, 0, 0, 1, 0),
    Field(120, "Sound Enable", 648, 648, 0, 0, 1),
}};
inline constexpr int kDrumFirstBit = 8;
inline constexpr int kDrumBits = 64;

// One drum of a drum set: entries 2..16 of DrumParams.
inline constexpr std::array<BitField, 15> kDrumEntryFields{{
    Field(2, "Voice Group", 0, 3, 0, 0, 15),
    VoiceLimited(3, "Sound num", 4, 10, 2, VoiceTable::Drum),
    Field(4, "Level", 11, 15, 0, 0, 31),
    Field(5, "Panning", 16, 18, 0, 0, 6),
    Field(6, "Output", 19, 20, 0, 0, 2),
    Field(7, "FX Level", 21, 26, 0, 0, 63),
    Field(8, "FX Bus", 27, 28, 0, 0, 3),
    Field(9, "Tune", 29, 35, 48, -48, 48),
    Field(10, "Pitch VelMod", 36, 38, 0, 0, 7),
    Field(11, "Filter VelMod", 39, 40, 0, 0, 3),
    Field(12, "Vel Curve", 41, 44, 0, 0, 12),
    Field(13, "Note", 45, 51, 0, 0, 127),
    Field(14, "Amp Decay", 52, 58, 0, 0, 127),
    Field(15, "Mute Group", 59, 60, 0, 0, 3),
    Field(16, "Note Range", 61, 62, 0, 0, 3),
}};

// Mix header: fields 0..9 the name characters, 10 the "FX Prg Channel" flag, 11 MixFxChannel.
inline constexpr int kMixHeaderValueCount = 12;
inline constexpr int kMixFlagValue = 10;
inline constexpr int kMixFxChannelValue = 11;
inline constexpr std::array<BitField, 12> kMixHeaderFields{
    Field(kMixFlagValue, "FX Prg Channel", 0, 0, 0, 0, 1), Field(kMixFxChannelValue, "FX Channel", 1, 4, 0, 0, 15),
    NameChar(0, "Name 1", 5), NameChar(1, "Name 2", 12), NameChar(2, "Name 3", 19), NameChar(3, "Name 4", 26),
    NameChar(4, "Name 5", 33), NameChar(5, "Name 6", 40), NameChar(6, "Name 7", 47), NameChar(7, "Name 8", 54),
    NameChar(8, "Name 9", 61), NameChar(9, "Name 10", 68)};

inline constexpr int kMixChannelFirstBit = 80;
inline constexpr int kMixChannelBits = 64;

// One mix channel: entries 13..31 of a MixChannel row.
inline constexpr std::array<BitField, 19> kMixChannelFields{{
    Field(13, "Program", 0, 6, 0, 0, 127),
    Field(14, "Bank", 7, 10, 0, 0, 4),
    Field(15, "Enable", 11, 11, 0, 0, 1),
    Field(16, "Volume", 12, 18, 0, 0, 127),
    Field(17, "Pan", 19, 21, 0, 0, 7),
    Field(18, "Output", 22, 23, 0, 0, 3),
    Field(19, "FX Level", 24, 30, 0, 0, 100),
    Field(20, "FX Bus", 31, 33, 0, 0, 4),
    Field(21, "Octave", 34, 36, 2, -2, 2),
    Field(22, "Semitone", 37, 41, 12, -12, 12),
    Field(23, "Low Note", 42, 48, 0, 0, 127),
    Field(24, "High Note", 49, 55, 0, 0, 127),
    Field(25, "MIDI In", 56, 56, 0, 0, 1),
    Field(26, "MIDI Out", 57, 57, 0, 0, 1),
    Field(27, "MIDI Group", 58, 58, 0, 0, 1),
    Field(28, "Wheels Rx", 59, 59, 0, 0, 1),
    Field(29, "Aftertouch Rx", 60, 60, 0, 0, 1),
    Field(30, "Sustain Rx", 61, 61, 0, 0, 1),
    Field(31, "Controllers Rx", 62, 62, 0, 0, 1),
}};

// Row i of these tables holds field first + i, so a field can be found by index.
constexpr bool RowsInFieldOrder(std::span<const BitField> table, int first)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].field != first + static_cast<int>(i))
            return false;
    return true;
}
static_assert(RowsInFieldOrder(kKeyboardSoundFields, 0));
static_assert(RowsInFieldOrder(kDrumEntryFields, 2));
static_assert(RowsInFieldOrder(kMixChannelFields, 13));

// The routing fields sit where the table names them.
constexpr bool ModulationFieldsNamed()
{
    for (int r = 0; r < kModulationRoutes; ++r) {
        const std::string_view source = kKeyboardSoundFields[static_cast<std::size_t>(ModulationSourceField(r))].name;
        if (!source.starts_with("ModSour ") || source.back() != '1' + r)
            return false;
    }
    return true;
}
static_assert(ModulationFieldsNamed());
static_assert(TableIsSound(kProgramHeaderFields, kSoundBlockFirstBit, 10));
static_assert(TableIsSound(kKeyboardSoundFields, kSoundBlockBits - 4, 121));
static_assert(TableIsSound(kDrumSoundFields, kSoundBlockBits, 121));
// The drum set's own fields sit outside the ten drums.
static_assert(kDrumSoundFields[0].lastBit() < kDrumFirstBit && kDrumSoundFields[1].firstBit >= kDrumFirstBit + 10 * kDrumBits);
static_assert(TableIsSound(kDrumEntryFields, kDrumBits - 1, 18));
static_assert(TableIsSound(kMixHeaderFields, 75, kMixHeaderValueCount));
static_assert(TableIsSound(kMixChannelFields, kMixChannelBits - 1, 32));

// The tables by name, for components that look fields up (command-line tools, editors).
enum class FieldTable { ProgramHeader, KeyboardSound, DrumSound, DrumEntry, MixHeader, MixChannel };

std::span<const BitField> FieldsOf(FieldTable table);
// The row of `field` in `table`, or nullptr.
const BitField* FindField(FieldTable table, int field);
// The row named `name` (exact match), or nullptr.
const BitField* FindFieldByName(FieldTable table, std::string_view name);
// The field's name, or an empty view when the table has no such field.
std::string_view FieldName(FieldTable table, int field);

}  // namespace tonesmith
