// The drum module's messages and file without a window: requests, where each value sits, the
// checksums, pad notes, names, the ".dms" checks and DMedit.ini.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codec/dm_layout.h"

using namespace tonesmith;

namespace {

// Turns bytes into upper-case hex pairs separated by single spaces, so expectations read like "F0
// 00 F7". An empty buffer gives an empty string.
std::string Hex(const dm::Bytes& b)
{
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t x : b) {
        if (!out.empty()) out += ' ';
        // High nibble first, then low nibble: 0x41 gives '4' then '1'.
        out += d[x >> 4];
        out += d[x & 15];
    }
    return out;
}

// Builds a buffer of the given length filled with one value and framed by F0 first and F7 last.
// The length must be at least 1, because front() and back() on an empty vector are undefined.
dm::Bytes Message(std::size_t length, std::uint8_t fill)
{
    dm::Bytes m(length, fill);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

} // namespace

// The expected requests differ in three places: the fifth byte follows the model, the sixth is the
// channel (9 gives 09, 15 gives 0F), and the seventh follows the opcode. Models 1 and 2 both give
// 13.
TEST(DmRequests, CarryModelChannelAndOpcode)
{
    struct Case {
        int model, channel, opcode;
        const char* bytes;
    } cases[] = {
        {0, 0, dm::kGetProgram, "F0 00 00 0E 06 00 41 F7"}, {1, 9, dm::kGetSetup, "F0 00 00 0E 13 09 45 F7"},
        {2, 15, dm::kGetProgram, "F0 00 00 0E 13 0F 41 F7"}, // DM PRO speaks as a DM5
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(dm::Request(c.model, c.channel, c.opcode)), c.bytes);
}

TEST(DmLayout, TriggerPositionsAreTheDocumentedOnes)
{
    // 1-based: gain t + 8, then curve, cross talk, noise floor and decay at 4t + 20 .. 4t + 23.
    EXPECT_EQ(dm::TriggerPosition(0, 0), 8);
    // Gain sits at t + 8, so trigger 11 gives 11 + 8 = 19.
    EXPECT_EQ(dm::TriggerPosition(11, 0), 19);
    EXPECT_EQ(dm::TriggerPosition(0, 1), 20);
    // Kind k of 1 to 4 sits at 4t + 19 + k, so (2, 2) gives 8 + 19 + 2 = 29 and (11, 4) gives 44 +
    // 23 = 67.
    EXPECT_EQ(dm::TriggerPosition(2, 2), 29);
    EXPECT_EQ(dm::TriggerPosition(11, 4), 67);
    // Sixty distinct positions that run from 8 to 67 means the positions fill that span with no
    // gap and no two pairs sharing a byte.
    std::set<int> all;
    for (int t = 0; t < dm::kTriggerCount; ++t)
        for (int k = 0; k < dm::kTriggerValueCount; ++k)
            all.insert(dm::TriggerPosition(t, k));
    EXPECT_EQ(all.size(), 60u); // exactly the 60 checksummed bytes
    EXPECT_EQ(*all.begin(), 8);
    EXPECT_EQ(*all.rbegin(), 67);
}

TEST(DmLayout, ValuesLandOnTheirBytesOnly)
{
    // Every other byte is filled with 0x11, so a write to any wrong byte shows up in the
    // comparison of the whole buffer.
    dm::Bytes setup = Message(dm::kSetupLength, 0x11);
    dm::SetTriggerValue(setup, 2, 0, 100); // trigger 3 gain: position 10
    dm::SetTriggerValue(setup, 2, 4, 200); // decay, limited to 127: position 31
    dm::Bytes expected = Message(dm::kSetupLength, 0x11);
    // Positions are 1-based, so position 10 is index 9. The decay of 200 is stored as 127.
    expected[9] = 100;
    expected[30] = 127;
    EXPECT_EQ(setup, expected);

    dm::Bytes program = Message(dm::kProgramLength, 0x05);
    dm::SetPadStored(program, 0, 12); // pad 1: position 25
    dm::SetPadStored(program, 12, 99); // pad 13: position 23, limited to 60
    dm::SetRoot(program, 80); // limited to 67
    EXPECT_EQ(program[24], 12);
    EXPECT_EQ(program[22], 60);
    EXPECT_EQ(program[21], 67);
    // Index 23 still holds the fill value 0x05, so setting pads 1 and 13 left the byte of pad 14
    // alone.
    EXPECT_EQ(dm::PadStored(program, 13), 0x05); // pad 14 untouched at 24
}

TEST(DmLayout, PadNotes)
{
    dm::Bytes program = Message(dm::kProgramLength, 0);
    // The stored byte is the note minus 36: 0 gives 36, 91 gives 127, and 100 would give 136,
    // which is above 127 and so gives no note.
    EXPECT_EQ(dm::PadNote(program, 0), 36); // byte 0 is note 36
    program[24] = 91;
    EXPECT_EQ(dm::PadNote(program, 0), 127);
    program[24] = 100; // would be note 136: no note at all
    EXPECT_EQ(dm::PadNote(program, 0), std::nullopt);
    // Index 14 gives no note even though the buffer is all zero, so it lies past the last pad. An
    // empty buffer gives no note either.
    EXPECT_EQ(dm::PadNote(program, 14), std::nullopt);
    EXPECT_EQ(dm::PadNote(dm::Bytes {}, 0), std::nullopt);
}

TEST(DmLayout, NamesStaySevenBit)
{
    dm::Bytes program = Message(dm::kProgramLength, 0);
    // Bytes of 0x80 and above are dropped, not replaced, and the rest is cut to 14 characters.
    // "Caf" plus " Kit With A" is exactly 14. A shorter name is padded with spaces to 14.
    dm::SetName(program, "Caf\xC3\xA9 Kit With A Long Name");
    EXPECT_EQ(dm::Name(program), "Caf Kit With A");
    dm::SetName(program, "Rock");
    EXPECT_EQ(dm::Name(program), "Rock          ");
    // The name takes indices 7 to 20, and every byte there must stay below 0x80.
    for (int i = 7; i < 21; ++i)
        EXPECT_LT(program[static_cast<std::size_t>(i)], 0x80);
}

TEST(DmChecksum, SumOfTheCoveredBytesMasked)
{
    dm::Bytes setup = Message(dm::kSetupLength, 0x7F);
    // Header bytes 1 and 6 are set to a different value to prove they are left out of the sum.
    setup[1] = setup[6] = 0x55; // header bytes are not covered
    dm::Reseal(setup);
    // Only the 60 trigger bytes are summed: 60 × 0x7F = 7620, and 7620 & 0x7F = 68. The sum is
    // stored at index 67, just after the last trigger byte.
    EXPECT_EQ(setup[67], (60 * 0x7F) & 0x7F);
    EXPECT_TRUE(dm::ChecksumRight(setup));
    // Changing one covered byte, the decay at position 31, makes the stored sum stale.
    setup[30] = 0;
    EXPECT_FALSE(dm::ChecksumRight(setup));

    dm::Bytes program = Message(dm::kProgramLength, 1);
    dm::Reseal(program);
    // The program sums 334 bytes of value 1, and 334 & 0x7F = 78.
    EXPECT_EQ(program[341], 334 & 0x7F);
    EXPECT_TRUE(dm::ChecksumRight(program));
}

// Only exact lengths count. A buffer one byte long or short falls to Other, like any unknown
// message.
TEST(DmClassify, WholeMessagesOnly)
{
    struct Case {
        dm::Bytes bytes;
        dm::Kind kind;
        const char* why;
    } cases[] = {
        {Message(dm::kProgramLength, 0), dm::Kind::Program, "program buffer"},
        {Message(dm::kSetupLength, 0), dm::Kind::Setup, "setup"},
        {Message(dm::kSetupLength + 1, 0), dm::Kind::Other, "one byte too long"},
        {Message(dm::kProgramLength - 1, 0), dm::Kind::Other, "one byte short"},
        {dm::Bytes {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0xF7}, dm::Kind::Identity, "identity reply"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dm::Classify(c.bytes), c.kind) << c.why;
    // A byte of 0x80 or above between the frame bytes, or a last byte that is not F7, makes the
    // buffer Other even when its length is right.
    dm::Bytes high = Message(dm::kSetupLength, 0);
    high[20] = 0x80;
    EXPECT_EQ(dm::Classify(high), dm::Kind::Other) << "status byte inside";
    dm::Bytes open = Message(dm::kSetupLength, 0);
    open.back() = 0x00;
    EXPECT_EQ(dm::Classify(open), dm::Kind::Other) << "no F7";
}

TEST(DmFile, BuildsWithFreshChecksumsAndReadsBack)
{
    dm::Bytes setup = Message(dm::kSetupLength, 3);
    dm::Bytes program = Message(dm::kProgramLength, 4);
    // The refusal cases below put F7 at byte 69 and F0 at byte 70. So the file is the 69-byte
    // set-up followed by the program, 412 bytes in all.
    const dm::Bytes file = dm::BuildFile(setup, program);
    ASSERT_EQ(file.size(), dm::kFileLength);
    const dm::FileContents c = dm::ReadFile(file);
    EXPECT_EQ(c.problem, "");
    EXPECT_TRUE(dm::ChecksumRight(c.setup));
    EXPECT_TRUE(dm::ChecksumRight(c.program));
    dm::Reseal(setup);
    // The set-up read back equals the input only after Reseal, so building the file changes
    // nothing but the checksum.
    EXPECT_EQ(c.setup, setup);
    // A missing set-up gives an empty file rather than a partial one.
    EXPECT_TRUE(dm::BuildFile({}, program).empty());
}

TEST(DmFile, RefusalsSayWhy)
{
    const dm::Bytes good = dm::BuildFile(Message(dm::kSetupLength, 3), Message(dm::kProgramLength, 4));
    // Copies the good file and changes one byte at a 0-based index. The problems quote 1-based
    // byte numbers, so index 68 is reported as byte 69.
    auto with = [&good](std::size_t index, std::uint8_t value) {
        dm::Bytes b = good;
        b[index] = value;
        return b;
    };
    dm::Bytes shorter(good.begin(), good.end() - 1);
    dm::Bytes longer = good;
    longer.push_back(0xF7);
    struct Case {
        dm::Bytes bytes;
        const char* problem;
    } cases[] = {
        {shorter, "is 411 bytes long, not 412"},
        {longer, "is 413 bytes long, not 412"},
        {with(68, 0x00), "byte 69 is 0x00, not 0xF7"},
        {with(411, 0x00), "byte 412 is 0x00, not 0xF7"},
        {with(69, 0x41), "byte 70 is 0x41, not 0xF0"},
        {with(200, 0x80), "byte 201 is 0x80, not a data byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dm::ReadFile(c.bytes).problem, c.problem);
}

TEST(DmSettings, PlainDecimalsCrLfAndLenientReading)
{
    dm::Settings s;
    s.useKeyboardIn = true;
    s.inPort = 3;
    s.outPort = 4;
    s.channel = 9;
    s.model = 0;
    s.inName = "DM5 Simulator";
    s.outName = "USB MIDI 1";
    const std::string text = dm::FormatSettings(s);
    // The text is a header line, then the flag as 1 or 0, in port, out port, channel, model and
    // the two port names, each line ending in CR LF.
    EXPECT_EQ(text, "[DMEdit Settings]\r\n1\r\n3\r\n4\r\n9\r\n0\r\nDM5 Simulator\r\nUSB MIDI 1\r\n");
    const dm::Settings back = dm::ParseSettings(text);
    EXPECT_EQ(dm::FormatSettings(back), text);

    // The old file: five values only, blanks, junk after the numbers, LF alone, out-of-range values.
    const dm::Settings old = dm::ParseSettings("[DMEdit Settings]\n 1\n2x\n\n44\n7\n");
    EXPECT_TRUE(old.useKeyboardIn);
    EXPECT_EQ(old.inPort, 2);
    EXPECT_EQ(old.outPort, 0);
    EXPECT_EQ(old.channel, 15);
    EXPECT_EQ(old.model, 2);
    EXPECT_EQ(old.inName, "");
    const dm::Settings none = dm::ParseSettings("");
    // Empty text leaves every field at its default, so the model is kModelDm5.
    EXPECT_EQ(none.model, dm::kModelDm5);
}
