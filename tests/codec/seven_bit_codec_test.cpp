/*
 * Tests the codec that spreads 8-bit data bytes over MIDI bytes of seven bits each, as one stream
 * in which data bit i lands on bit i%7 of MIDI byte i/7. Packing goes through PackStream,
 * unpacking through UnpackBits, and UnpackStream reads from a SysEx message. ReadPackedBits and
 * WritePackedBits read and write runs of data bits directly in the packed bytes. The tests check
 * known groups, single bits, partial last groups, wide input values, stray high bits, message ends
 * and real dumps. Bit runs are also checked across byte edges and past the end of the bytes.
 */
#include "codec/seven_bit_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "codec_test_util.h"

namespace tonesmith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The group mapping written out byte by byte, as the module's documentation gives it.
Bytes ReferenceGroup(const std::array<int, 7>& a)
{
    // Data bit i lands on MIDI byte i/7, bit i%7. For example, bit 7 of a[0] is stream bit 7, the
    // low bit of MIDI byte 1. The shifted pieces never overlap, so + works as OR.
    return {std::uint8_t(a[0] & 0x7F),
            std::uint8_t((a[0] >> 7) + ((a[1] & 0x3F) << 1)),
            std::uint8_t((a[1] >> 6) + ((a[2] & 0x1F) << 2)),
            std::uint8_t((a[2] >> 5) + ((a[3] & 0x0F) << 3)),
            std::uint8_t((a[3] >> 4) + ((a[4] & 0x07) << 4)),
            std::uint8_t((a[4] >> 3) + ((a[5] & 0x03) << 5)),
            std::uint8_t((a[5] >> 2) + ((a[6] & 0x01) << 6)),
            std::uint8_t(a[6] >> 1)};
}

TEST(SevenBitCodec, KnownGroups)
{
    struct Case {
        Bytes data;
        Bytes midi;
    };
    // Each row is checked both ways. 0x80 in data byte 0 is stream bit 7, which is 0x01 in MIDI
    // byte 1. 0x80 in data byte 6 is bit 55, which is 0x40 in MIDI byte 7.
    const Case cases[] = {
        {Bytes(7, 0xFF), Bytes(8, 0x7F)},
        {Bytes(7, 0x00), Bytes(8, 0x00)},
        {{0x01, 0, 0, 0, 0, 0, 0}, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {{0x80, 0, 0, 0, 0, 0, 0}, {0x00, 0x01, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0, 0, 0x40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackStream(c.data, 7), c.midi);
        Bytes back(7);
        UnpackBits(c.midi, back);
        EXPECT_EQ(back, c.data);
    }
}

TEST(SevenBitCodec, EveryDataBitLandsOnTheSameStreamBit)
{
    // Each single bit is checked against both the byte-wise formula and the direct bit rule. For
    // example, i = 13 sets 0x20 in data byte 1 and expects 0x40 in MIDI byte 1.
    for (int i = 0; i < 56; ++i) {
        std::array<int, 7> a{};
        a[static_cast<std::size_t>(i / 8)] = 1 << (i % 8);
        Bytes data(a.begin(), a.end());
        const Bytes midi = PackStream(data, 7);
        EXPECT_EQ(midi, ReferenceGroup(a)) << "data bit " << i;
        Bytes expected(8, 0);
        expected[static_cast<std::size_t>(i / 7)] = std::uint8_t(1 << (i % 7));
        EXPECT_EQ(midi, expected) << "data bit " << i;
    }
}

TEST(SevenBitCodec, MixSizedStreamEndsWithPartialGroup)
{
    // 138 bytes are 1104 bits, which need ceil(1104/7) = 158 MIDI bytes. The first 157 carry 1099
    // bits, so the last carries five bits.
    const Bytes data(138, 0xFF);
    const Bytes midi = PackStream(data, 138);
    ASSERT_EQ(midi.size(), 158u);
    // The last MIDI byte holds data bits 1099..1103 only.
    EXPECT_EQ(midi.back(), 0x1F);
    EXPECT_EQ(midi[156], 0x7F);

    Bytes back(138);
    UnpackBits(midi, back);
    EXPECT_EQ(back, data);
}

TEST(SevenBitCodec, PackStreamKeepsLowEightBitsOfWideValues)
{
    // The 16-bit overload keeps only the low eight bits of each value: 0x1FF and -1 pack as 0xFF,
    // and 0x100 packs as 0x00.
    const std::vector<std::int16_t> wide = {0x1FF, 0x100, 0x7F, -1, 0, 0, 0};
    const std::vector<std::uint8_t> narrow = {0xFF, 0x00, 0x7F, 0xFF, 0, 0, 0};
    EXPECT_EQ(PackStream(std::span<const std::int16_t>(wide), 7), PackStream(narrow, 7));
}

TEST(SevenBitCodec, UnpackIgnoresHighBitOfMidiBytes)
{
    const Bytes clean = {0x00, 0x7F, 0, 0, 0, 0, 0, 0};
    Bytes dirty = clean;
    dirty[0] = 0x80;  // a stray high bit must not reach data byte 1
    // Only the seven low bits of each MIDI byte feed the stream, so both inputs must unpack alike.
    Bytes a(7), b(7);
    UnpackBits(clean, a);
    UnpackBits(dirty, b);
    EXPECT_EQ(a, b);
}

TEST(SevenBitCodec, UnpackStreamStopsBeforeTheFinalF7)
{
    // Header, three MIDI bytes of a short last group, F7.
    const SysexMessage m{0xF0, 0, 0, 0x0E, 0x0E, 0x0E, 0x00, 0x7F, 0x7F, 0x01, 0xF7};
    // Reading 7F 7F 01 sets stream bits 0..14. Data byte 0 gets bits 0..7 (0xFF), and data byte 1
    // gets bits 8..14 (0x7F). Its bit 15 would come from the F7. The last argument counts
    // seven-byte groups: 1 gives 7 bytes, 50 gives 350, and an empty message asked for 2 gives 14
    // zeros.
    const Bytes data = UnpackStream(m, kDumpDataPosition, 1);
    ASSERT_EQ(data.size(), 7u);
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0x7F);
    EXPECT_EQ(data[2], 0x00);  // F7 is not read as data
    // Asking for more than the message holds reads nothing outside it.
    EXPECT_EQ(UnpackStream(m, kDumpDataPosition, 50).size(), 350u);
    EXPECT_EQ(UnpackStream(SysexMessage{}, kDumpDataPosition, 2), Bytes(14, 0));
}

TEST(SevenBitCodec, RealDumpsReencodeExactly)
{
    for (const char* file : testing::kRealDumps) {
        const SysexMessage dump = testing::LoadDump(file);
        ASSERT_EQ(dump.size(), kProgramDumpLength) << file;
        const Bytes data = testing::DataOf(dump, 350);
        // The packed part skips the seven header bytes and the final F7. 350 data bytes pack to
        // 400 MIDI bytes.
        const Bytes midi(dump.bytes().begin() + 7, dump.bytes().end() - 1);
        EXPECT_EQ(PackStream(data, 350), midi) << file;
    }
}

TEST(SevenBitCodec, PackedFieldsAreTheUnpackedStreamBits)
{
    const SysexMessage dump = testing::LoadDump(testing::kRealDumps[0]);
    const Bytes data = testing::DataOf(dump, 350);
    const Bytes midi(dump.bytes().begin() + 7, dump.bytes().end() - 1);
    struct Run {
        int first;
        int last;
    };
    // Single bits, runs across MIDI-byte and data-byte edges, the last bits of the stream.
    const Run runs[] = {{0, 0}, {5, 9}, {6, 7}, {13, 20}, {70, 73}, {79, 79}, {100, 115}, {2790, 2799}};
    for (const Run& r : runs) {
        EXPECT_EQ(ReadPackedBits(midi, r.first, r.last), std::uint32_t(testing::Bits(data, r.first, r.last)))
            << r.first << ".." << r.last;

        // Writing the complement changes exactly that run of the unpacked stream.
        Bytes edited = midi;
        // One mask bit per bit in the run, e.g. 0x1F for 5..9 and 0xFFFF for 100..115.
        const std::uint32_t mask = (1u << (r.last - r.first + 1)) - 1;
        const std::uint32_t flipped = ~ReadPackedBits(midi, r.first, r.last) & mask;
        WritePackedBits(edited, r.first, r.last, flipped);
        Bytes after(350);
        UnpackBits(edited, after);
        EXPECT_EQ(std::uint32_t(testing::Bits(after, r.first, r.last)), flipped);
        Bytes restored = edited;
        WritePackedBits(restored, r.first, r.last, ~flipped & mask);
        EXPECT_EQ(restored, midi) << "only the run's bits were touched";
    }
}

TEST(SevenBitCodec, PackedFieldsOutsideTheBytesReadZeroAndAreNotWritten)
{
    Bytes midi = {0x7F, 0x7F};  // 14 bits
    // Only bits 12 and 13 exist in this run, so 12..15 reads 0x3. Run 14..20 lies wholly past the
    // 14 bits and reads 0.
    EXPECT_EQ(ReadPackedBits(midi, 12, 15), 0x3u);
    EXPECT_EQ(ReadPackedBits(midi, 14, 20), 0u);
    // Clearing bits 12 and 13 clears bits 5 and 6 of the second byte, turning 0x7F into 0x1F. A
    // run past the end changes nothing and adds no bytes.
    WritePackedBits(midi, 12, 15, 0);
    EXPECT_EQ(midi, (Bytes{0x7F, 0x1F}));
    WritePackedBits(midi, 20, 30, 0x7FF);
    EXPECT_EQ(midi, (Bytes{0x7F, 0x1F}));
}

}  // namespace
}  // namespace tonesmith
