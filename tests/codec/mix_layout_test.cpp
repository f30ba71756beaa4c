/*
 * Checks the mix dump layout bit by bit. The header holds a flag, an effects channel and ten 7-bit
 * name codes, followed by one 64-bit block per channel from stream bit 80. Tests set single fields
 * in an all-zero mix and compare the exact stream bits. They also check biased octave and semitone
 * storage, clamping of name codes, round trips through PackMix and UnpackMix, rejection of wrong
 * lengths, and reading the name from the dump's first bytes alone.
 */
#include "codec/mix_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/field_tables.h"
#include "codec/program_layout.h"
#include "codec_test_util.h"

namespace tonesmith {
namespace {

using testing::Bits;
using testing::DataOf;
using testing::Range;
using testing::SetBits;

// Every stored bit 0: octave −2, semitone −12.
MixData ZeroMix()
{
    MixData m;
    for (int c = 0; c < kMixChannelCount; ++c) {
        m.MixChannel[static_cast<std::size_t>(c)][21] = -2;
        m.MixChannel[static_cast<std::size_t>(c)][22] = -12;
    }
    return m;
}

// Packs as the edit mix and returns only the unpacked data stream.
std::vector<std::uint8_t> PackedData(const MixData& m) { return DataOf(PackMix(m, kEditMixNumber), kMixDataBytes); }

struct LayoutCase {
    const char* what;
    int channel;  // -1: header
    int entry;    // channel entry, or 0..9 name character, 10 flag, 11 effects channel
    int value;
    // Absolute stream bits; channel c's block starts at 80 + 64 * c.
    int firstBit;
    int lastBit;
};

// Each value is the top of its field, so every bit in firstBit..lastBit is set; for example,
// octave 5 + 2 = 7 fills 3 bits and semitone 19 + 12 = 31 fills 5. Name code k sits at bits 5 + 7k
// to 11 + 7k, so name 9 at 64 sets only bit 74.
const LayoutCase kLayoutCases[] = {
    {"flag", -1, 10, 1, 0, 0},
    {"effects channel", -1, 11, 15, 1, 4},
    {"name 0", -1, 0, 95, 5, 11},  // 95 = 1011111b: bits 5..9 and 11
    {"name 9", -1, 9, 64, 74, 74},
    {"program", 0, 13, 127, 80, 86},
    {"bank", 0, 14, 15, 87, 90},
    {"enable", 1, 15, 1, 144 + 11, 144 + 11},
    {"effect bus", 2, 20, 7, 208 + 31, 208 + 33},
    {"octave (+2)", 3, 21, 5, 272 + 34, 272 + 36},
    {"semitone (+12)", 4, 22, 19, 336 + 37, 336 + 41},
    {"high note", 5, 24, 127, 400 + 49, 400 + 55},
    {"controllers", 15, 31, 1, 1040 + 62, 1040 + 62},
};

TEST(MixLayout, OneFieldAtMaximumSetsExactlyItsBits)
{
    for (const auto& c : kLayoutCases) {
        MixData m = ZeroMix();
        if (c.channel < 0) {
            if (c.entry < 10)
                m.MixName[static_cast<std::size_t>(c.entry)] = static_cast<std::int16_t>(c.value);
            else if (c.entry == 10)
                m.FxPrgChannel = static_cast<std::int16_t>(c.value);
            else
                m.MixFxChannel = static_cast<std::int16_t>(c.value);
        } else {
            m.MixChannel[static_cast<std::size_t>(c.channel)][static_cast<std::size_t>(c.entry)] =
                static_cast<std::int16_t>(c.value);
        }
        std::vector<int> expected = Range(c.firstBit, c.lastBit);
        // Name code 95 is not all ones, so its set bits are listed instead of a range.
        if (c.entry == 0 && c.channel < 0)
            expected = {5, 6, 7, 8, 9, 11};
        EXPECT_EQ(SetBits(PackedData(m)), expected) << c.what;

        MixData back;
        // Repacking under another mix number must not change the decoded fields.
        ASSERT_TRUE(UnpackMix(PackMix(m, 3), back));
        EXPECT_EQ(back, m) << c.what;
    }
}

// Channel fields lie end to end from bit 0 and use 63 bits, one less than the 64-bit stride
// between channels.
TEST(MixLayout, ChannelFieldsFollowEachOtherWithoutGaps)
{
    int next = 0;
    for (const BitField& f : kMixChannelFields) {
        EXPECT_EQ(f.firstBit, next) << f.name;
        next = f.lastBit() + 1;
    }
    EXPECT_EQ(next, 63);
}

TEST(MixLayout, LowestOctaveAndSemitonePackAsZero)
{
    MixData m = ZeroMix();
    // With entry 23 at 127, the octave and semitone bits must still read 0.
    m.MixChannel[0][23] = 127;
    const auto data = PackedData(m);
    EXPECT_EQ(Bits(data, 80 + 34, 80 + 41), 0);
    m.MixChannel[0][21] = 2;
    m.MixChannel[0][22] = 12;
    // The highest octave, 2, stores 2 + 2 = 4, and the highest semitone, 12, stores 12 + 12 = 24.
    EXPECT_EQ(Bits(PackedData(m), 80 + 34, 80 + 36), 4);
    EXPECT_EQ(Bits(PackedData(m), 80 + 37, 80 + 41), 24);
}

TEST(MixLayout, FirstDataByteHoldsFlagChannelAndNameStart)
{
    MixData m = ZeroMix();
    m.FxPrgChannel = 1;
    m.MixFxChannel = 15;
    m.MixName[0] = 'M' - 32;  // 45 = 101101b: low three bits 101
    // Bit 0 is the flag and bits 1..4 hold channel 15, giving 0x1F; bits 5..7 take the low three
    // bits of the first name code, making 0xBF.
    EXPECT_EQ(PackedData(m)[0], 0x1F + (5 << 5));
}

TEST(MixLayout, EveryNameCharacterIsLimited)
{
    MixData m = ZeroMix();
    // Codes 96 and 127 both come back as 95, and nothing spills past the name's bits 5..74 into
    // bits 75..79.
    m.MixName.fill(96);
    m.MixName[3] = 127;
    MixData back;
    ASSERT_TRUE(UnpackMix(PackMix(m, 0), back));
    for (auto c : back.MixName)
        EXPECT_EQ(c, 95);
    EXPECT_EQ(Bits(PackedData(m), 75, 79), 0);
}

TEST(MixLayout, ValidMixesRoundTrip)
{
    MixData m;
    m.FxPrgChannel = 1;
    m.MixFxChannel = 9;
    const std::string name = "Split Bass";
    for (std::size_t k = 0; k < kNameLength; ++k)
        m.MixName[k] = static_cast<std::int16_t>(name[k] - 32);
    for (int c = 0; c < kMixChannelCount; ++c) {
        auto& row = m.MixChannel[static_cast<std::size_t>(c)];
        // Walk each field through its range, differently per channel.
        for (const BitField& f : kMixChannelFields) {
            // Values step through each field's range so channels differ. For example, octave
            // (field 21, min -2, span 8) in channel 1 gets -2 + (7 + 21) % 8 = 2.
            const int span = f.maxValue - f.minValue + 1;
            row[static_cast<std::size_t>(f.field)] = static_cast<std::int16_t>(f.minValue + (c * 7 + f.field) % span);
        }
    }
    // The clipboard row is set on both sides, so the whole-struct comparison does not depend on
    // it.
    m.MixChannel[kMixClipboardRow][20] = 3;
    const SysexMessage dump = PackMix(m, 42);
    ASSERT_EQ(dump.size(), kMixDumpLength);
    // Header byte 5 is 0x0E, as in the initial mix, and byte 6 carries the mix number.
    EXPECT_EQ(dump[5], 0x0E);
    EXPECT_EQ(dump[6], 42);
    EXPECT_EQ(dump.bytes().back(), 0xF7);

    MixData back;
    back.MixChannel[kMixClipboardRow][20] = 3;  // the clipboard row is not part of the dump
    ASSERT_TRUE(UnpackMix(dump, back));
    EXPECT_EQ(back, m);
    EXPECT_EQ(PeekMixName(dump), name);
    EXPECT_EQ(NameText(back.MixName), name);
    // Re-packing the decoded mix reproduces the dump.
    EXPECT_EQ(PackMix(back, 42), dump);
}

TEST(MixLayout, WrongLengthLeavesBufferUntouched)
{
    const SysexMessage good = PackMix(ZeroMix(), 1);
    MixData m = ZeroMix();
    m.MixChannel[5][16] = 64;
    const MixData before = m;
    // None of these lengths is accepted, and a rejected dump leaves the target mix exactly as it
    // was.
    for (std::size_t len : {std::size_t{0}, std::size_t{20}, std::size_t{165}, std::size_t{167}, std::size_t{408}}) {
        std::vector<std::uint8_t> bytes = good.bytes();
        bytes.resize(len, 0);
        EXPECT_FALSE(UnpackMix(SysexMessage(bytes), m)) << len;
        EXPECT_EQ(m, before);
    }
}

TEST(MixLayout, PeekNeedsOnlyTheFirstTwelveMidiBytes)
{
    MixData m = ZeroMix();
    const std::string name = "~Tilde Mix";
    for (std::size_t k = 0; k < kNameLength; ++k)
        m.MixName[k] = static_cast<std::int16_t>(name[k] - 32);
    const SysexMessage dump = PackMix(m, 7);
    // Seven header bytes plus twelve data bytes, closed by 0xF7, hold the whole name. Dropping one
    // data byte makes the peek return an empty name.
    std::vector<std::uint8_t> head(dump.bytes().begin(), dump.bytes().begin() + 19);
    head.push_back(0xF7);
    EXPECT_EQ(PeekMixName(SysexMessage(head)), name);
    head.erase(head.end() - 2);
    EXPECT_EQ(PeekMixName(SysexMessage(head)), "");
}

}  // namespace
}  // namespace tonesmith
