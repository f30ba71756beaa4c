/*
 * Checks the program dump layout and ValidateProgram. The stream holds ten 7-bit name codes from
 * bit 8 and the model flag in bit 79, then one 680-bit block per sound from bit 80. A keyboard
 * sound fills its block from the keyboard table and a tail. A drum set stores a mode bit, 64-bit
 * drum entries from block bit 8 and an enable bit at block bit 648. Tests compare exact stream
 * bits for single fields, round-trip every table row, and check biases, clamping, mode handling,
 * length rejection and name peeking.
 */
#include "codec/program_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "codec/field_tables.h"
#include "codec_test_util.h"

namespace tonesmith {
namespace {

using testing::Bits;
using testing::DataOf;
using testing::Range;
using testing::SetBits;

constexpr int kNoModelFlag = 3;  // model choice that leaves bit 79 clear

// A program whose every stored bit is 0: biased fields at minus their bias.
ProgramData ZeroProgram(bool drums = false)
{
    ProgramData p;
    for (auto& sound : p.SoundParams) {
        for (const BitField& f : kKeyboardSoundFields)
            sound[static_cast<std::size_t>(f.field)] = static_cast<std::int16_t>(-f.bias);
        // Mode 1 makes a sound a drum set; it is the one stored bit set here, so drum cases expect
        // bit 0 of each block.
        sound[0] = drums ? 1 : 0;
    }
    // Drum tune carries bias 48, so -48 stores as 0.
    for (auto& drum : p.DrumParams)
        for (auto& sound : drum)
            sound[9] = -48;
    return p;
}

// Model 3 by default, so bit 79 stays clear and stays out of the set-bit lists.
std::vector<std::uint8_t> PackedData(const ProgramData& p, int model = kNoModelFlag)
{
    return DataOf(PackProgram(p, opcode::EditProgramDump, 0, model), kProgramDataBytes);
}

// One field set to the highest value its bits hold; exactly its stream bits must be set.
struct LayoutCase {
    const char* what;
    int sound;
    int drum;  // -1: a keyboard field
    int field;
    int value;
    int firstBit;  // absolute stream bits, worked out by hand from the dump layout
    int lastBit;
};

// Sound s's block starts at 80 + 680 * s, and drum d's entry at block bit 8 + 64 * d. Maxima fill
// their bits after bias: Pitch Semi 39 + 24 = 63 in 6 bits, Detune 156 + 99 = 255 in 8, drum tune
// 79 + 48 = 127 in 7.
const LayoutCase kLayoutCases[] = {
    {"Voice Group", 0, -1, 1, 63, 81, 86},
    {"Sound num", 0, -1, 2, 127, 87, 93},
    {"Pan (3 bits across a byte)", 0, -1, 4, 7, 101, 103},
    {"Pitch Semi (+24)", 1, -1, 8, 39, 80 + 680 + 35, 80 + 680 + 40},
    {"Pitch Detune (+99)", 0, -1, 9, 156, 121, 128},
    {"Key Mode", 2, -1, 17, 3, 80 + 1360 + 87, 80 + 1360 + 88},
    {"Overlap", 0, -1, 30, 127, 251, 257},
    {"ModSour 1", 0, -1, 31, 31, 258, 262},
    {"ModDest 6", 3, -1, 52, 31, 80 + 2040 + 278, 80 + 2040 + 282},
    {"AMP EnvTrigTyp", 0, -1, 104, 3, 662, 663},
    {"GenPoint 10", 0, -1, 119, 127, 748, 754},
    {"Sound Enable", 3, -1, 120, 1, 80 + 2040 + 675, 80 + 2040 + 675},
    {"drum 0 group", 0, 0, 2, 15, 88, 91},
    {"drum 0 sound", 0, 0, 3, 127, 92, 98},
    {"drum 0 level", 0, 0, 4, 31, 99, 103},
    {"drum 3 tune (+48)", 1, 3, 9, 79, 80 + 680 + 8 + 192 + 29, 80 + 680 + 8 + 192 + 35},
    {"drum 9 note range", 3, 9, 16, 3, 80 + 2040 + 8 + 576 + 61, 80 + 2040 + 8 + 576 + 62},
};

TEST(ProgramLayout, OneFieldAtMaximumSetsExactlyItsBits)
{
    for (const auto& c : kLayoutCases) {
        ProgramData p = ZeroProgram(c.drum >= 0);
        const auto s = static_cast<std::size_t>(c.sound);
        if (c.drum < 0)
            p.SoundParams[s][static_cast<std::size_t>(c.field)] = static_cast<std::int16_t>(c.value);
        else
            p.DrumParams[static_cast<std::size_t>(c.drum)][s][static_cast<std::size_t>(c.field)] =
                static_cast<std::int16_t>(c.value);
        std::vector<int> expected;
        // In a drum set every sound's block bit 0 is set as well, so those bits join the expected
        // list.
        if (c.drum >= 0)
            for (int t = 0; t < kSoundCount; ++t)
                expected.push_back(80 + 680 * t);  // every sound is a drum set: block bit 0
        for (int b : Range(c.firstBit, c.lastBit))
            expected.push_back(b);
        std::sort(expected.begin(), expected.end());
        const auto data = PackedData(p);
        EXPECT_EQ(SetBits(data), expected) << c.what;

        // The target starts in the opposite mode, so the checked value can only come from the
        // dump.
        ProgramData back = ZeroProgram(!(c.drum >= 0));
        ASSERT_TRUE(UnpackProgram(PackProgram(p, 2, 0, kNoModelFlag), back));
        if (c.drum < 0)
            EXPECT_EQ(back.SoundParams[s][static_cast<std::size_t>(c.field)], c.value) << c.what;
        else
            EXPECT_EQ(back.DrumParams[static_cast<std::size_t>(c.drum)][s][static_cast<std::size_t>(c.field)], c.value)
                << c.what;
    }
}

// Keyboard field numbers equal their row index and the rows run end to end. The tail follows
// directly and ends at block bit 679, filling the 680-bit block.
TEST(ProgramLayout, KeyboardFieldsFollowEachOtherWithoutGaps)
{
    int next = 0;
    for (std::size_t i = 0; i < kKeyboardSoundFields.size(); ++i) {
        EXPECT_EQ(kKeyboardSoundFields[i].field, static_cast<int>(i));
        EXPECT_EQ(kKeyboardSoundFields[i].firstBit, next) << kKeyboardSoundFields[i].name;
        next = kKeyboardSoundFields[i].lastBit() + 1;
    }
    EXPECT_EQ(next, kSoundTailFields[0].firstBit);
    EXPECT_EQ(kSoundTailFields[0].lastBit(), 679);
    next = 0;
    for (const BitField& f : kDrumEntryFields) {
        EXPECT_EQ(f.firstBit, next) << f.name;
        next = f.lastBit() + 1;
    }
    EXPECT_EQ(next, 63);  // bit 63 of a drum is 0
}

TEST(ProgramLayout, BiasedKeyboardFields)
{
    // The signed parameters: stored + 99 in 8 bits, except the semitone tune, + 24 in 6 bits.
    const std::set<int> plus99 = {9,  12, 13, 14, 20, 21, 22, 23, 24, 26, 27, 33, 37, 41,
                                  45, 49, 53, 60, 61, 67, 68, 74, 75, 86, 97};
    for (const BitField& f : kKeyboardSoundFields) {
        // Every keyboard field not listed has no bias.
        const int expected = plus99.count(f.field) ? 99 : f.field == 8 ? 24 : 0;
        EXPECT_EQ(f.bias, expected) << f.name;
        if (expected == 99) {
            // A +99 field needs 8 bits to store -99..99 as 0..198.
            EXPECT_EQ(f.width, 8) << f.name;
        }
    }
}

TEST(ProgramLayout, EveryTableFieldRoundTripsAlone)
{
    // Sweeps every row of the tables at its lowest and highest fitting value in every sound.
    for (int s = 0; s < kSoundCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        for (const BitField& f : kKeyboardSoundFields) {
            // Field 0 is skipped: changing the mode would switch the block to the drum layout.
            if (f.field == 0)
                continue;
            for (int v : {f.lowestFitting(), f.highestFitting()}) {
                ProgramData p = ZeroProgram();
                p.SoundParams[si][static_cast<std::size_t>(f.field)] = static_cast<std::int16_t>(v);
                ProgramData back;
                ASSERT_TRUE(UnpackProgram(PackProgram(p, 2, 0, 2), back));
                EXPECT_EQ(back.SoundParams, p.SoundParams) << f.name << " sound " << s;
            }
        }
        for (const BitField& f : kDrumEntryFields) {
            ProgramData p = ZeroProgram(true);
            // Alternating the highest value and one below it between drums makes a shifted or
            // swapped entry show in the comparison.
            for (int d = 0; d < kDrumCount; ++d)
                p.DrumParams[static_cast<std::size_t>(d)][si][static_cast<std::size_t>(f.field)] =
                    static_cast<std::int16_t>(f.highestFitting() - d % 2);
            ProgramData back = ZeroProgram(true);
            ASSERT_TRUE(UnpackProgram(PackProgram(p, 2, 0, 2), back));
            EXPECT_EQ(back.DrumParams, p.DrumParams) << f.name << " sound " << s;
        }
    }
}

TEST(ProgramLayout, BiasesAtTheirEnds)
{
    ProgramData p = ZeroProgram();
    // Detune at bits 121..128 stores -99 as 0 and 99 as 198; Pitch Semi at bits 115..120 stores
    // -24 as 0 and 24 as 48.
    p.SoundParams[0][9] = -99;
    EXPECT_EQ(Bits(PackedData(p), 121, 128), 0);
    p.SoundParams[0][9] = 99;
    EXPECT_EQ(Bits(PackedData(p), 121, 128), 198);
    p.SoundParams[0][8] = -24;
    EXPECT_EQ(Bits(PackedData(p), 115, 120), 0);
    p.SoundParams[0][8] = 24;
    EXPECT_EQ(Bits(PackedData(p), 115, 120), 48);

    ProgramData d = ZeroProgram(true);
    // Drum 0's entry starts at stream bit 88, and its tune stores 48 + 48 = 96.
    d.DrumParams[0][0][9] = 48;
    EXPECT_EQ(Bits(PackedData(d), 88 + 29, 88 + 35), 96);
}

TEST(ProgramLayout, KeyModeUsesBothBits)
{
    ProgramData p = ZeroProgram();
    // Mode 2 is binary 10, so the lower bit 80 + 87 is clear and the upper bit 80 + 88 is set;
    // both 2 and 3 must come back.
    p.SoundParams[0][17] = 2;
    const auto data = PackedData(p);
    EXPECT_EQ(testing::Bit(data, 80 + 87), 0);
    EXPECT_EQ(testing::Bit(data, 80 + 88), 1);
    for (int mode : {2, 3}) {
        p.SoundParams[0][17] = static_cast<std::int16_t>(mode);
        ProgramData back;
        ASSERT_TRUE(UnpackProgram(PackProgram(p, 2, 0, 2), back));
        EXPECT_EQ(back.SoundParams[0][17], mode);
    }
}

TEST(ProgramLayout, SoundTailTravelsInTheTopBitsOfTheLastBlockByte)
{
    ProgramData p = ZeroProgram();
    // Stream bits 752..759 form data byte 94. GenPoint 10 ends at bit 754 and Sound Enable is bit
    // 755, so the four-bit tail fills 756..759 and data[94] >> 4 is the tail.
    p.SoundParams[0][119] = 100;
    p.SoundParams[0][120] = 1;
    p.SoundTail[0] = 5;
    const auto data = PackedData(p);
    EXPECT_EQ(data[94] >> 4, 5);
    ProgramData back;
    ASSERT_TRUE(UnpackProgram(PackProgram(p, 2, 0, 2), back));
    EXPECT_EQ(back.SoundTail[0], 5);
    EXPECT_EQ(back.SoundParams[0][119], 100);
    EXPECT_EQ(back.SoundParams[0][120], 1);
}

TEST(ProgramLayout, DrumSetWritesOnlyDrumsModeAndEnable)
{
    ProgramData p = ZeroProgram(true);
    // Every keyboard field and the tail are filled, yet sound 1 as a drum set writes only its mode
    // bit and enable bit.
    for (int f = 1; f < 120; ++f)
        p.SoundParams[1][static_cast<std::size_t>(f)] = 127;
    p.SoundTail[1] = 15;
    p.SoundParams[1][120] = 1;
    const auto data = PackedData(p);
    // Sound 1's block starts at stream bit 760, data byte 95: ten header bytes plus sound 0's 85
    // bytes.
    const std::size_t block = 10 + 85;
    EXPECT_EQ(data[block], 0x01);
    EXPECT_EQ(data[block + 81], 0x01);  // Sound Enable, block bit 648
    EXPECT_EQ(data[block + 82], 0);
    EXPECT_EQ(data[block + 83], 0);
    EXPECT_EQ(data[block + 84], 0);
}

TEST(ProgramLayout, DrumSetUnpackKeepsKeyboardFieldsAndKeyboardKeepsDrums)
{
    ProgramData source = ZeroProgram();
    // In the dump sound 2 is a drum set, while the target holds keyboard values for it.
    source.SoundParams[2][0] = 1;
    const SysexMessage dump = PackProgram(source, 2, 0, 2);

    ProgramData target = ZeroProgram();
    target.SoundParams[2][3] = 77;
    target.SoundTail[2] = 9;
    target.DrumParams[4][0][5] = 6;
    // Unpacking writes only the layout a sound uses. Sound 2's keyboard field and tail keep 77 and
    // 9, and drum 4 of sound 0, a keyboard sound in the dump, keeps its entry.
    ASSERT_TRUE(UnpackProgram(dump, target));
    EXPECT_EQ(target.SoundParams[2][0], 1);
    EXPECT_EQ(target.SoundParams[2][3], 77);
    EXPECT_EQ(target.SoundTail[2], 9);
    EXPECT_EQ(target.DrumParams[4][0][5], 6);
}

TEST(ProgramLayout, ModelChoiceDrivesBit79)
{
    const ProgramData p = ZeroProgram();
    for (int model : {0, 1, 2})
        EXPECT_EQ(PackedData(p, model)[9], 0x80) << model;
    for (int model : {3, 4})
        EXPECT_EQ(PackedData(p, model)[9], 0x00) << model;
}

TEST(ProgramLayout, NameCharactersAreLimitedTo95)
{
    ProgramData p = ZeroProgram();
    // Codes above 95 (96, 100, 200) store as 95 while 0..95 pass through; code k occupies bits 8 +
    // 7k to 14 + 7k.
    p.ProgramName = {127 - 32, 100, 96, 95, 0, 1, 2, 3, 4, 200};
    const auto data = PackedData(p);
    const int expected[] = {95, 95, 95, 95, 0, 1, 2, 3, 4, 95};
    for (int k = 0; k < kNameLength; ++k)
        EXPECT_EQ(Bits(data, 8 + 7 * k, 14 + 7 * k), expected[k]) << k;
    EXPECT_EQ(Bits(data, 78, 79), 0);
}

TEST(ProgramLayout, ValuesOutsideTheirBitsNeverSpillIntoNeighbours)
{
    ProgramData p = ZeroProgram();
    p.SoundParams[0][3] = 200;   // Level, 7 bits
    p.SoundParams[0][4] = -3;    // Pan, 3 bits
    p.SoundParams[0][9] = 500;   // Detune, 8 bits after +99
    p.SoundParams[0][0] = 5;     // not a drum set
    // Out-of-range values go to the nearest end of their stored range rather than to their low
    // bits. Level 200 reads 127, not 200's low seven bits, 72. Detune 500 reads 156, and Pan -3
    // reads 0. A mode other than 1 reads back as keyboard.
    ProgramData back;
    ASSERT_TRUE(UnpackProgram(PackProgram(p, 2, 0, 2), back));
    EXPECT_EQ(back.SoundParams[0][0], 0);
    // Neighbouring fields still decode as their zero-bit values, 0 and, for Pitch Semi, -24.
    EXPECT_EQ(back.SoundParams[0][2], 0);
    EXPECT_EQ(back.SoundParams[0][3], 127);
    EXPECT_EQ(back.SoundParams[0][4], 0);
    EXPECT_EQ(back.SoundParams[0][5], 0);
    EXPECT_EQ(back.SoundParams[0][8], -24);
    EXPECT_EQ(back.SoundParams[0][9], 156);
    EXPECT_EQ(back.SoundParams[0][10], 0);
}

TEST(ProgramLayout, WrongLengthLeavesBufferUntouched)
{
    const SysexMessage good = testing::LoadDump(testing::kRealDumps[0]);
    ProgramData p = ZeroProgram();
    p.SoundParams[3][50] = 1;
    const ProgramData before = p;
    // Lengths one short and one over the real dump, and very short ones, are all rejected and
    // leave the target untouched.
    for (std::size_t len : {std::size_t{0}, std::size_t{8}, std::size_t{407}, std::size_t{409}}) {
        std::vector<std::uint8_t> bytes = good.bytes();
        bytes.resize(len, 0x00);
        EXPECT_FALSE(UnpackProgram(SysexMessage(bytes), p)) << len;
        EXPECT_EQ(p, before) << len;
    }
}

TEST(ProgramLayout, RealDumpsRoundTripByteForByte)
{
    const char* names[] = {"PureStereo", "Rave Knave", "AntiquePno", "4Draw Rock"};
    // Each real dump repacks to the same bytes with its own opcode and number and model 2, and
    // both decoders give its name.
    for (int i = 0; i < 4; ++i) {
        const SysexMessage dump = testing::LoadDump(testing::kRealDumps[i]);
        ProgramData p;
        ASSERT_TRUE(UnpackProgram(dump, p)) << names[i];
        EXPECT_EQ(PackProgram(p, dump.opcode(), dump.number(), 2), dump) << names[i];
        EXPECT_EQ(NameText(p.ProgramName), names[i]);
        EXPECT_EQ(PeekProgramName(dump), names[i]);
    }
}

TEST(ProgramLayout, PeekAgreesWithFullDecodeForEveryCode)
{
    ProgramData p = ZeroProgram();
    // Ten codes per pass from 0 upward, capped at 95, so the passes together cover every code
    // 0..95.
    for (int start = 0; start < 96; start += kNameLength) {
        for (int k = 0; k < kNameLength; ++k)
            p.ProgramName[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::min(95, start + k));
        const SysexMessage dump = PackProgram(p, 0, 5, 2);
        ProgramData back;
        ASSERT_TRUE(UnpackProgram(dump, back));
        EXPECT_EQ(PeekProgramName(dump), NameText(back.ProgramName));
        EXPECT_EQ(back.ProgramName, p.ProgramName);
    }
    // Nineteen bytes that are not a dump give an empty name.
    std::vector<std::uint8_t> shortBytes(19, 0x01);
    EXPECT_EQ(PeekProgramName(SysexMessage(shortBytes)), "");
}

struct ValidationCase {
    int field;
    int value;
    int expected;
};

TEST(ProgramValidation, KeyboardLimitsAndReplacements)
{
    // Out-of-range values mostly go to the nearest limit, which can lie below what the bits hold:
    // Level 150 becomes 99. Some fields get a replacement instead: Overlap 100 becomes 0 while 99
    // stays, and mode 2 becomes 0. Limits differ by field, so field 77 stops at 100 and field 80
    // at 99.
    const ValidationCase cases[] = {
        {0, 2, 0},      {0, -1, 0},     {3, 150, 99},   {3, -5, 0},      {8, -30, -24}, {8, 30, 24},
        {9, -120, -99}, {9, 120, 99},   {30, 100, 0},   {30, 99, 99},    {31, 32, 24},  {31, 20, 20},
        {32, 40, 31},   {17, 3, 3},     {17, 4, 3},     {55, 7, 7},      {7, 3, 3},     {11, 13, 12},
        {77, 101, 100}, {80, 100, 99},  {91, 100, 100}, {88, 100, 99},   {102, 101, 100}, {109, 101, 100},
        {108, 23, 22},  {120, 2, 1},    {28, 128, 127}, {25, 13, 12},
    };
    for (const auto& c : cases) {
        ProgramData p = ZeroProgram();
        p.SoundParams[1][static_cast<std::size_t>(c.field)] = static_cast<std::int16_t>(c.value);
        ValidateProgram(p);
        EXPECT_EQ(p.SoundParams[1][static_cast<std::size_t>(c.field)], c.expected)
            << kKeyboardSoundFields[static_cast<std::size_t>(c.field)].name << " " << c.value;
    }
}

TEST(ProgramValidation, SoundNumberLimitedByItsVoiceGroup)
{
    struct Case {
        int group, sound, expectedGroup, expectedSound;
    };
    // The voice group is limited to 0..47 first, then the sound number to HighestSound of the
    // resulting group. Group -4 becomes 0, so sound 40 drops to 32; group 60 becomes 47, which
    // allows 127.
    const Case cases[] = {
        {0, 33, 0, 32}, {0, 32, 0, 32}, {9, 46, 9, 45}, {13, 61, 13, 60}, {15, 27, 15, 26},
        {24, 80, 24, 73}, {23, 127, 23, 127}, {47, 127, 47, 127}, {60, 127, 47, 127}, {-4, 40, 0, 32},
    };
    for (const auto& c : cases) {
        ProgramData p = ZeroProgram();
        p.SoundParams[2][1] = static_cast<std::int16_t>(c.group);
        p.SoundParams[2][2] = static_cast<std::int16_t>(c.sound);
        ValidateProgram(p);
        EXPECT_EQ(p.SoundParams[2][1], c.expectedGroup) << c.group << "/" << c.sound;
        EXPECT_EQ(p.SoundParams[2][2], c.expectedSound) << c.group << "/" << c.sound;
    }
}

TEST(ProgramValidation, DrumEntries)
{
    struct Case {
        int entry, value, expected;
        int group = 0;  // entry 2, for the sound-number cases
    };
    // Entry 3, the drum sound number, is limited by the group in entry 2 through the drum table:
    // group 6 allows 61, group 13 allows 44, and group 14 lets 100 stay. Tune (entry 9) is held to
    // -48..48.
    const Case cases[] = {
        {2, 20, 15},  {3, 9, 7, 0},   {3, 9, 5, 3},   {3, 62, 61, 6},  {3, 127, 127, 7}, {3, 50, 44, 13},
        {3, 100, 100, 14}, {4, 40, 31}, {5, 7, 6},   {6, 3, 2},       {7, 64, 63},       {8, 4, 3},
        {9, -60, -48}, {9, 60, 48},   {10, 8, 7},    {12, 13, 12},     {13, 128, 127},    {16, -1, 0},
    };
    for (const auto& c : cases) {
        ProgramData p = ZeroProgram(true);
        // Drum 7 of sound 3, in a program whose sounds are all drum sets.
        auto& drum = p.DrumParams[7][3];
        if (c.entry == 3)
            drum[2] = static_cast<std::int16_t>(c.group);
        drum[static_cast<std::size_t>(c.entry)] = static_cast<std::int16_t>(c.value);
        ValidateProgram(p);
        EXPECT_EQ(drum[static_cast<std::size_t>(c.entry)], c.expected) << "entry " << c.entry << " = " << c.value;
    }
}

TEST(ProgramValidation, ModeDecidesWhichLayoutIsLimited)
{
    ProgramData p = ZeroProgram(true);
    p.SoundParams[0][3] = 500;       // a keyboard field of a drum set: left alone
    p.DrumParams[0][0][4] = 99;      // a drum entry of a drum set: limited
    p.SoundParams[1][0] = 0;
    p.SoundParams[1][3] = 500;       // a keyboard field of a keyboard sound: limited
    p.DrumParams[0][1][4] = 99;      // a drum entry of a keyboard sound: left alone
    p.SoundParams[2][0] = 7;         // becomes a keyboard sound
    p.ProgramName[4] = 120;
    ValidateProgram(p);
    EXPECT_EQ(p.SoundParams[0][3], 500);
    EXPECT_EQ(p.DrumParams[0][0][4], 31);
    EXPECT_EQ(p.SoundParams[1][3], 99);
    EXPECT_EQ(p.DrumParams[0][1][4], 99);
    EXPECT_EQ(p.SoundParams[2][0], 0);
    // Name codes above 95 are capped to 95 as well.
    EXPECT_EQ(p.ProgramName[4], 95);
}

TEST(ProgramValidation, RealDumpsPassValidationExceptOneOrganVoice)
{
    for (const char* file : testing::kRealDumps) {
        ProgramData p;
        ASSERT_TRUE(UnpackProgram(testing::LoadDump(file), p));
        // Validation runs on a copy, so the decoded original can serve as the expected result.
        ProgramData validated = p;
        ValidateProgram(validated);
        if (std::string(file) == "edit-program-4drawrock.syx") {
            // Sound 2 plays organ voice 22, past the 20 voices the organ group lists.
            ASSERT_EQ(p.SoundParams[1][1], 2);
            EXPECT_EQ(p.SoundParams[1][2], 22);
            // With the one expected cap applied by hand, the validated copy must equal the decoded
            // values exactly.
            p.SoundParams[1][2] = 20;
        }
        EXPECT_EQ(validated, p) << file;
    }
}

}  // namespace
}  // namespace tonesmith
