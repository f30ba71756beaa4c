/*
 * Checks the freshly made program and mix dumps: their length, the first seven header bytes, the
 * end byte and well-formedness. It also checks the values they decode to, and that packing the
 * decoded data gives the same bytes back. The initial program must pass ValidateProgram unchanged,
 * and retargeting it must change only header bytes 5 and 6.
 */
#include "codec/initial_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "codec/field_tables.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "codec_test_util.h"

namespace tonesmith {
namespace {

TEST(InitialData, ProgramDumpHeaderAndFields)
{
    const SysexMessage dump = MakeInitialProgram();
    ASSERT_EQ(dump.size(), kProgramDumpLength);
    EXPECT_EQ(std::vector<std::uint8_t>(dump.bytes().begin(), dump.bytes().begin() + 7),
              (std::vector<std::uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x6D}));
    EXPECT_EQ(dump.bytes().back(), 0xF7);
    EXPECT_TRUE(dump.isWellFormed());

    // Keyboard field numbers with a nonzero initial value; every other field of every sound
    // decodes as 0.
    const std::map<int, int> listed = {
        {1, 9},   {2, 1},   {3, 99},  {4, 3},   {11, 2},  {13, 99},  {17, 1},  {19, 1},   {24, 99},
        {29, 127}, {30, 20}, {56, 47}, {60, 20}, {63, 47}, {70, 47},  {77, 50}, {78, 99},  {79, 10},
        {81, 99}, {84, 1},  {85, 99}, {88, 50}, {89, 99}, {90, 10},  {92, 99}, {95, 1},   {96, 99},
        {99, 50}, {100, 99}, {101, 10}, {103, 99}, {106, 1}, {107, 99}, {109, 0}, {110, 10}, {111, 20},
        {112, 30}, {113, 40}, {114, 50}, {115, 60}, {116, 70}, {117, 80}, {118, 90}, {119, 100}, {120, 1},
    };
    ProgramData p;
    ASSERT_TRUE(UnpackProgram(dump, p));
    for (const auto code : p.ProgramName)
        EXPECT_EQ(code, 95);
    // Each name code is 95, which the peek turns into character 127 (95 + 32).
    EXPECT_EQ(PeekProgramName(dump), std::string(10, '\x7f'));
    for (int s = 0; s < kSoundCount; ++s) {
        for (int f = 0; f < kSoundFieldCount; ++f) {
            const auto it = listed.find(f);
            EXPECT_EQ(p.SoundParams[static_cast<std::size_t>(s)][static_cast<std::size_t>(f)],
                      it == listed.end() ? 0 : it->second)
                << "sound " << s << " field " << f;
        }
        EXPECT_EQ(p.SoundTail[static_cast<std::size_t>(s)], 0);
    }
    // The raw stream shows stored, biased values directly; sound 0's Detune occupies stream bits
    // 80 + 41 to 80 + 48.
    const auto data = testing::DataOf(dump, kProgramDataBytes);
    EXPECT_EQ(data[0], 0);
    // Bit 78 stays clear and the model flag, bit 79, is set, matching the model 2 used to repack
    // below.
    EXPECT_EQ(testing::Bit(data, 78), 0);
    EXPECT_EQ(testing::Bit(data, 79), 1);
    // A biased field left at 0 is stored as 99.
    EXPECT_EQ(testing::Bits(data, 80 + 41, 80 + 48), 99);

    // Opcode 0x00, kInitialProgramNumber and model 2 rebuild the exact dump.
    EXPECT_EQ(PackProgram(p, 0x00, kInitialProgramNumber, 2), dump);
}

TEST(InitialData, ProgramIsAlreadyValid)
{
    // The initial values already lie inside every limit ValidateProgram enforces, so it changes
    // nothing.
    ProgramData p = InitialProgramData();
    const ProgramData before = p;
    ValidateProgram(p);
    EXPECT_EQ(p, before);
}

TEST(InitialData, MixDumpHeaderAndChannels)
{
    const SysexMessage dump = MakeInitialMix();
    ASSERT_EQ(dump.size(), kMixDumpLength);
    EXPECT_EQ(std::vector<std::uint8_t>(dump.bytes().begin(), dump.bytes().begin() + 7),
              (std::vector<std::uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0E, 0x64}));
    EXPECT_TRUE(dump.isWellFormed());

    MixData m;
    ASSERT_TRUE(UnpackMix(dump, m));
    EXPECT_EQ(m.FxPrgChannel, 1);
    EXPECT_EQ(m.MixFxChannel, 0);
    EXPECT_EQ(NameText(m.MixName), "__________");
    EXPECT_EQ(PeekMixName(dump), "__________");
    // Initial values of channel entries 13..31, indexed by entry minus 13, the same in every
    // channel.
    const std::int16_t expected[] = {0, 1, 0, 99, 3, 3, 0, 4, 0, 0, 0, 127, 1, 0, 0, 1, 1, 1, 1};
    for (int c = 0; c < kMixChannelCount; ++c)
        for (int e = 13; e <= 31; ++e)
            EXPECT_EQ(m.MixChannel[static_cast<std::size_t>(c)][static_cast<std::size_t>(e)], expected[e - 13])
                << "channel " << c << " entry " << e;
    // Bits 75..79 follow the last name character and stay 0.
    EXPECT_EQ(testing::Bits(testing::DataOf(dump, kMixDataBytes), 75, 79), 0);
    EXPECT_EQ(PackMix(m, kEditMixNumber), dump);
}

TEST(InitialData, RetargetedForChannelThree)
{
    // Retargeting to EditProgramDump with number 3 rewrites header bytes 5 and 6 to 0x02 and 0x03.
    // Every byte from 7 on, the end byte included, stays the same.
    const SysexMessage sent = MakeInitialProgram().retargeted(opcode::EditProgramDump, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(sent.bytes().begin(), sent.bytes().begin() + 7),
              (std::vector<std::uint8_t>{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x02, 0x03}));
    EXPECT_TRUE(std::equal(sent.bytes().begin() + 7, sent.bytes().end(), MakeInitialProgram().bytes().begin() + 7));
}

}  // namespace
}  // namespace tonesmith
