/*
 * Checks the decoding of the 31-byte global settings dump against dumps packed by hand with
 * SevenBitDump. The tests cover which data byte feeds each entry, which entries turn signed and at
 * what byte, and that a dump of the wrong length leaves the data untouched. They also check that a
 * decoded negative value goes back out in the global edit message. Further tests cover the texts
 * the globals window shows for values and captions, and JudgeGlobalFile's fault for a bad file,
 * with a message naming the offending byte counted from one.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "codec/globals_layout.h"
#include "protocol/edit_messages.h"
#include "seven_bit_dump.h"

namespace tonesmith {
namespace {

// A 31-byte global dump carrying data bytes B[0..20], packed group by group.
SysexMessage GlobalDump(const std::array<int, 21>& b)
{
    // Opcode 0x0A is what JudgeGlobalFile expects at byte 6. The 21 data bytes pack as three
    // groups of eight, and 7 header bytes plus 24 packed bytes plus F7 would make 32. SevenBitDump
    // therefore drops the last packed byte, the top seven bits of B[20].
    return SevenBitDump(0x0A, b, kGlobalDumpLength);
}

TEST(GlobalsDecode, EntriesComeFromTheirBytes)
{
    // Every byte gets a different pattern, so an entry read from a neighbouring byte would show up
    // as a mismatch.
    std::array<int, 21> b{};
    for (int i = 0; i < 21; ++i)
        b[static_cast<std::size_t>(i)] = 0x55 ^ (i * 7);  // distinct, mixed bit patterns
    // The signed entries 1, 2 and 5 get small values that stay below the points where
    // SignedEntries shows them turning negative, so they read the same as the raw byte.
    b[1] = 5;
    b[2] = 40;
    b[5] = 3;
    b[19] = 0xFF;  // unsigned entries keep all eight bits
    GlobalData g{};
    // The preset 42 proves entry 0 is written by the decoder: it comes out 0 even though B[0]
    // holds 0x55.
    g[0] = 42;
    ASSERT_TRUE(DecodeGlobals(GlobalDump(b), g));
    EXPECT_EQ(g[0], 0);
    // B[20] is not compared, since the dump length cuts its top bits away.
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(g[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]) << i;
}

TEST(GlobalsDecode, SignedEntries)
{
    // Each signed entry is the byte less 256 once past its threshold. Master pitch 244 gives 244 -
    // 256 = -12, and 13 already gives -243. Fine tune 157 gives -99, and 255 gives -1. Transpose
    // 250 gives -6.
    struct Case {
        int index, byte, value;
    } cases[] = {
        {1, 244, -12}, {1, 12, 12},  {1, 0, 0},     {1, 13, -243},  // master pitch: above 12 is negative
        {2, 157, -99}, {2, 99, 99},  {2, 100, -156}, {2, 255, -1},   // fine tune: 100 and up
        {5, 250, -6},  {5, 12, 12},                                  // keyboard transpose
        {3, 200, 200}, {7, 120, 120},                                // unsigned entries stay positive
    };
    for (const auto& c : cases) {
        // A fresh zeroed dump per case leaves only the tested byte nonzero.
        std::array<int, 21> b{};
        b[static_cast<std::size_t>(c.index)] = c.byte;
        GlobalData g{};
        ASSERT_TRUE(DecodeGlobals(GlobalDump(b), g));
        EXPECT_EQ(g[static_cast<std::size_t>(c.index)], c.value) << "index " << c.index << " byte " << c.byte;
    }
}

TEST(GlobalsDecode, WrongLengthLeavesDataAlone)
{
    // The nonzero g[13] makes any clearing or rewriting by a failed decode visible in the final
    // comparison.
    GlobalData g{};
    g[13] = 6;
    const GlobalData before = g;
    auto dump = GlobalDump({}).bytes();
    // One byte inserted inside gives 32 bytes with F0 and F7 still at the ends, so only the length
    // is wrong.
    dump.insert(dump.begin() + 10, 0x00);
    EXPECT_FALSE(DecodeGlobals(SysexMessage(dump), g));
    // Cutting to 30 bytes also drops the F7.
    dump.resize(kGlobalDumpLength - 1);
    EXPECT_FALSE(DecodeGlobals(SysexMessage(dump), g));
    EXPECT_FALSE(DecodeGlobals(SysexMessage{}, g));
    EXPECT_EQ(g, before);
}

TEST(GlobalsDecode, DecodedValuesGoBackOutSigned)
{
    // A decoded negative master pitch travels back as sign bit plus value + 128.
    std::array<int, 21> b{};
    // As master pitch, 253 decodes to 253 - 256 = -3.
    b[1] = 253;
    GlobalData g{};
    ASSERT_TRUE(DecodeGlobals(GlobalDump(b), g));
    EXPECT_EQ(g[1], -3);
    // The value byte before F7 is -3 + 128 = 125, which is 0x7D.
    EXPECT_EQ(GlobalParamMessage(1, g[1])->toHex(), "F0 00 00 0E 0E 10 00 00 05 7D F7");
}


TEST(GlobalsWindowTexts, ValuesAsTheWindowShowsThem)
{
    // Program select counts channels from value 2, so 2 is Ch 1 and 17 is Ch 16. Mix group counts
    // from 1, so 17 shows Ch 17.
    struct Case {
        int entry, value;
        const char* shown;
    } cases[] = {
        {13, 0, "OFF"}, {13, 1, "ON"},   {13, 2, "Ch 1"},  {13, 6, "Ch 5"},  {13, 17, "Ch 16"},  // program select
        {16, 0, "OFF"}, {16, 1, "Ch 1"}, {16, 17, "Ch 17"},                                     // mix group
        {17, 1, "ON"},  {17, 0, "OFF"},  {17, 2, "OFF"},                                        // general MIDI: only 1 is on
        {19, 0, "OFF"}, {19, 1, "THRU"}, {19, 5, "THRU"},                                       // MIDI out: anything but 0
        {1, -12, "-12"}, {2, 99, "99"},  {7, 120, "120"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalValueText(c.entry, c.value), c.shown) << "entry " << c.entry << " value " << c.value;
    // Captions keep their spaces exactly, including the trailing one on entry 17. Entries 14 and
    // 20 have an empty caption.
    EXPECT_EQ(GlobalEntryCaption(1), " Master Pitch");
    EXPECT_EQ(GlobalEntryCaption(10), " Controller D");
    EXPECT_EQ(GlobalEntryCaption(17), " General Midi ");
    EXPECT_EQ(GlobalEntryCaption(14), "");
    EXPECT_EQ(GlobalEntryCaption(20), "");
}

TEST(GlobalsFileJudge, FirstFaultNamesItsByte)
{
    const std::vector<std::uint8_t> good = GlobalDump({}).bytes();
    // Copies the good dump and changes one byte, so each case carries a single fault.
    auto with = [&good](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        GlobalFileFault fault;
        std::string text;
    } cases[] = {
        {"a global dump", good, GlobalFileFault::None, ""},
        {"one byte short", {good.begin(), good.end() - 1}, GlobalFileFault::Length,
         "The file holds 30 bytes; a global settings file holds 31."},
        {"empty", {}, GlobalFileFault::Length, "The file holds 0 bytes; a global settings file holds 31."},
        {"another opcode", with(5, 0x0B), GlobalFileFault::Header, "Byte 6 is 0x0B where a global dump has 0x0A."},
        {"no F0", with(0, 0x00), GlobalFileFault::Header, "Byte 1 is 0x00 where a global dump has 0xF0."},
        {"no F7", with(30, 0x00), GlobalFileFault::End, "The last byte is 0x00 where a global dump ends with 0xF7."},
        {"a byte of 0x80", with(12, 0x80), GlobalFileFault::DataByte,
         "Byte 13 is 0x80; the data of a global dump stays below 0x80."},
        {"a second F7 inside", with(20, 0xF7), GlobalFileFault::DataByte,
         "Byte 21 is 0xF7; the data of a global dump stays below 0x80."},
    };
    // Byte numbers in the texts count from one: index 5 is Byte 6. An F7 inside the data counts as
    // a data byte fault, not as the end.
    for (const auto& c : cases) {
        const GlobalFileVerdict v = JudgeGlobalFile(c.bytes);
        EXPECT_EQ(v.fault, c.fault) << c.what;
        EXPECT_EQ(GlobalFileFaultText(v), c.text) << c.what;
    }
}

}  // namespace
}  // namespace tonesmith
