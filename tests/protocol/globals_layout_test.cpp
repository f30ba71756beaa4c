#include <gtest/gtest.h>

#include <array>

#include "globals/globals_layout.h"
#include "midi/edit_messages.h"
#include "seven_bit_dump.h"

namespace tonesmith {
namespace {

// A 31-byte global dump carrying data bytes B[0..20], packed group by group.
SysexMessage GlobalDump(const std::array<int, 21>& b)
{
    return SevenBitDump(0x0A, b, kGlobalDumpLength);
}

TEST(GlobalsDecode, EntriesComeFromTheirBytes)
{
    std::array<int, 21> b{};
    for (int i = 0; i < 21; ++i)
        b[static_cast<std::size_t>(i)] = 0x55 ^ (i * 7);  // distinct, mixed bit patterns
    b[1] = 5;
    b[2] = 40;
    b[5] = 3;
    b[19] = 0xFF;  // unsigned entries keep all eight bits
    GlobalData g{};
    g[0] = 42;
    ASSERT_TRUE(DecodeGlobals(GlobalDump(b), g));
    EXPECT_EQ(g[0], 0);
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(g[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]) << i;
}

TEST(GlobalsDecode, SignedEntries)
{
    struct Case {
        int index, byte, value;
    } cases[] = {
        {1, 244, -12}, {1, 12, 12},  {1, 0, 0},     {1, 13, -243},  // master pitch: above 12 is negative
        {2, 157, -99}, {2, 99, 99},  {2, 100, -156}, {2, 255, -1},   // fine tune: 100 and up
        {5, 250, -6},  {5, 12, 12},                                  // keyboard transpose
        {3, 200, 200}, {7, 120, 120},                                // unsigned entries stay positive
    };
    for (const auto& c : cases) {
        std::array<int, 21> b{};
        b[static_cast<std::size_t>(c.index)] = c.byte;
        GlobalData g{};
        ASSERT_TRUE(DecodeGlobals(GlobalDump(b), g));
        EXPECT_EQ(g[static_cast<std::size_t>(c.index)], c.value) << "index " << c.index << " byte " << c.byte;
    }
}

TEST(GlobalsDecode, WrongLengthLeavesDataAlone)
{
    GlobalData g{};
    g[13] = 6;
    const GlobalData before = g;
    auto dump = GlobalDump({}).bytes();
    dump.insert(dump.begin() + 10, 0x00);
    EXPECT_FALSE(DecodeGlobals(SysexMessage(dump), g));
    dump.resize(kGlobalDumpLength - 1);
    EXPECT_FALSE(DecodeGlobals(SysexMessage(dump), g));
    EXPECT_FALSE(DecodeGlobals(SysexMessage{}, g));
    EXPECT_EQ(g, before);
}

TEST(GlobalsDecode, DecodedValuesGoBackOutSigned)
{
    // A decoded negative master pitch travels back as sign bit plus value + 128.
    std::array<int, 21> b{};
    b[1] = 253;
    GlobalData g{};
    ASSERT_TRUE(DecodeGlobals(GlobalDump(b), g));
    EXPECT_EQ(g[1], -3);
    EXPECT_EQ(GlobalParamMessage(1, g[1])->toHex(), "F0 00 00 0E 0E 10 00 00 05 7D F7");
}

}  // namespace
}  // namespace tonesmith
