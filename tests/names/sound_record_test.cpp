/*
 * Checks how one sound slot of a ProgramData is packed into a fixed-length byte record and read
 * back. MakeSoundRecord writes a keyboard sound as its fields and a drum sound as its per-drum
 * entries, with 0x20 bytes filling the gap before the last byte. IsDrumSoundRecord tells the two
 * kinds apart. ReadSoundRecord writes a record into any chosen slot and refuses a record of the
 * wrong length or a slot out of range, leaving the target untouched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "file_formats/sound_record.h"

namespace tonesmith {
namespace {

ProgramData KeyboardProgram()
{
    ProgramData p;
    for (int f = 0; f < kSoundFieldCount; ++f)
        p.SoundParams[1][static_cast<std::size_t>(f)] = static_cast<std::int16_t>(f % 2 ? -(f % 100) : f);
    // Field 0 is the kind: 0 here makes a keyboard record, and DrumProgram sets it to 1.
    p.SoundParams[1][0] = 0;
    p.SoundParams[1][120] = 1;
    return p;
}

ProgramData DrumProgram()
{
    ProgramData p;
    p.SoundParams[2][0] = 1;
    p.SoundParams[2][5] = 77;  // a keyboard field a drum record does not carry
    p.SoundParams[2][120] = 1;
    // Each drum carries entries 2 to 16, which is 15 bytes. Entry 9 is negative (-48 + d), and
    // every other entry is d * 10 + e, so a misplaced byte shows.
    for (int d = 0; d < kDrumCount; ++d)
        for (int e = 2; e <= 16; ++e)
            p.DrumParams[static_cast<std::size_t>(d)][2][static_cast<std::size_t>(e)] =
                static_cast<std::int16_t>(e == 9 ? -48 + d : d * 10 + e);
    return p;
}

TEST(SoundRecord, KeyboardLayout)
{
    auto p = KeyboardProgram();
    auto r = MakeSoundRecord(p, 1);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[2], 2);
    EXPECT_EQ(r[9], 256 - 9);  // field 9 = -9
    EXPECT_EQ(r[120], 1);
    // Bytes 121 to 158 of a keyboard record are 0x20 filler.
    for (std::size_t i = 121; i < 159; ++i) EXPECT_EQ(r[i], 0x20) << i;
    EXPECT_EQ(r[159], 1);
    EXPECT_FALSE(IsDrumSoundRecord(r));
}

TEST(SoundRecord, DrumLayout)
{
    auto p = DrumProgram();
    auto r = MakeSoundRecord(p, 2);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 2);                   // drum 0 entry 2
    EXPECT_EQ(r[1 + 9 - 2], 256 - 48);    // drum 0 entry 9 = -48
    // Drum entry e of drum d is stored at 1 + 15 * d + (e - 2). Drum 9, entry 16 gives 1 + 135 +
    // 14 = 150, holding 9 * 10 + 16 = 106. The filler therefore starts at 151.
    EXPECT_EQ(r[1 + 15 * 9 + 14], 106);   // drum 9 entry 16
    for (std::size_t i = 151; i < 159; ++i) EXPECT_EQ(r[i], 0x20) << i;
    EXPECT_EQ(r[159], 1);
    EXPECT_TRUE(IsDrumSoundRecord(r));
}

TEST(SoundRecord, RoundTripIntoAnotherSound)
{
    struct Case { const char* what; ProgramData source; int from; int to; };
    // Each record is read into a different slot from the one it came from: keyboard from slot 1 to
    // slot 3, drum from slot 2 to slot 0.
    for (const auto& c : {Case{"keyboard", KeyboardProgram(), 1, 3}, Case{"drum", DrumProgram(), 2, 0}}) {
        ProgramData target;
        // Field 5 is preset to 33 to show whether a read overwrites fields the record does not
        // carry.
        target.SoundParams[static_cast<std::size_t>(c.to)][5] = 33;
        ASSERT_TRUE(ReadSoundRecord(MakeSoundRecord(c.source, c.from), target, c.to)) << c.what;
        const auto from = static_cast<std::size_t>(c.from);
        const auto to = static_cast<std::size_t>(c.to);
        // The expected result is chosen by field 0. A drum record copies only field 0, field 120
        // and the drum entries.
        if (c.source.SoundParams[from][0] == 1) {
            EXPECT_EQ(target.SoundParams[to][0], 1);
            EXPECT_EQ(target.SoundParams[to][5], 33) << "fields a drum record lacks stay";
            EXPECT_EQ(target.SoundParams[to][120], 1);
            for (std::size_t d = 0; d < kDrumCount; ++d)
                for (std::size_t e = 2; e <= 16; ++e)
                    EXPECT_EQ(target.DrumParams[d][to][e], c.source.DrumParams[d][from][e]) << d << "/" << e;
        } else {
            EXPECT_EQ(target.SoundParams[to], c.source.SoundParams[from]) << c.what;
        }
        // Encoding the target again must give the same bytes as the source, so nothing carried by
        // the record is lost.
        EXPECT_EQ(MakeSoundRecord(target, c.to), MakeSoundRecord(c.source, c.from)) << c.what;
    }
}

TEST(SoundRecord, WrongLengthIsIgnored)
{
    auto p = KeyboardProgram();
    auto r = MakeSoundRecord(p, 1);
    ProgramData target;
    const ProgramData before = target;
    // One record is a byte short and one is a byte long. The read must refuse both.
    std::vector<std::uint8_t> shortRecord(r.begin(), r.end() - 1);
    std::vector<std::uint8_t> longRecord(r.begin(), r.end());
    longRecord.push_back(0x20);
    EXPECT_FALSE(ReadSoundRecord(shortRecord, target, 0));
    EXPECT_FALSE(ReadSoundRecord(longRecord, target, 0));
    // A record of the correct length is still refused for slot 4.
    EXPECT_FALSE(ReadSoundRecord(r, target, 4));
    // Every refused read leaves the target equal to its state before.
    EXPECT_EQ(target, before);
}

}  // namespace
}  // namespace tonesmith
