// The mix bundle file: which files are taken (length, framing, opcodes at every offset), the bytes
// a bundle gives back, and the mix rewrite that Save and Write use.

#include <gtest/gtest.h>

#include <functional>

#include "codec/mix_layout.h"
#include "file_formats/mix_bundle.h"

namespace tonesmith {
namespace {

// Builds a well-framed family dump of exactly `length` bytes: the payload is length minus 8 bytes
// of `fill`, and withFamilyHeader supplies the other 8, so the result matches the dump-length
// constants the reader checks.
SysexMessage Record(int op, int number, std::size_t length, std::uint8_t fill)
{
    return SysexMessage::withFamilyHeader(op, number, std::vector<std::uint8_t>(length - 8, fill));
}

// Builds a complete bundle whose records all differ: the mix carries a non-default effects
// channel, and each program record is filled with its own index.
MixBundle Sample()
{
    MixBundle b;
    MixData mix;
    mix.MixFxChannel = 2;
    b.mix = PackMix(mix, kEditMixNumber);
    // Even indices use the user-program opcode and odd ones the edit-program opcode, so a whole
    // bundle that mixes both kinds must still read as Fine.
    for (int i = 0; i < kBundleChannels; ++i)
        b.programs[static_cast<std::size_t>(i)] = Record(i % 2 ? opcode::EditProgramDump : opcode::UserProgramDump,
            i + 1, kProgramDumpLength, static_cast<std::uint8_t>(i));
    b.effects = Record(opcode::EditEffectsDump, 1, kEffectsDumpLength, 0x11);
    return b;
}

// One way to damage a serialized bundle, with the verdict ReadMixBundle must give. badRecord is -1
// for length or mix faults, 0..15 for a program index, and 16 for the effects record, as the cases
// below show.
struct FileCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    BundleFault fault;
    int badRecord;
};

TEST(MixBundleFile, TakesOnlyFramedRecordsAtTheirOffsets)
{
    // This is where program 6 (index 5) starts. The cases poke its byte 5 (opcode) and byte 3
    // (maker) relative to this offset.
    const std::size_t p5 = kBundleProgramOffset + 5 * kProgramDumpLength;
    const FileCase cases[] = {
        {"a whole bundle", [](auto&) {}, BundleFault::Fine, -1},
        {"one byte short (6776)", [](auto& b) { b.pop_back(); }, BundleFault::WrongLength, -1},
        {"one byte long", [](auto& b) { b.push_back(0xF7); }, BundleFault::WrongLength, -1},
        {"mix without F7", [](auto& b) { b[kMixDumpLength - 1] = 0x00; }, BundleFault::BadRecord, -1},
        {"mix under a program opcode", [](auto& b) { b[5] = opcode::EditProgramDump; }, BundleFault::BadRecord, -1},
        {"program 6 under the effects opcode", [p5](auto& b) { b[p5 + 5] = opcode::EditEffectsDump; },
            BundleFault::BadRecord, 5},
        {"program 6 with a foreign maker", [p5](auto& b) { b[p5 + 3] = 0x41; }, BundleFault::BadRecord, 5},
        {"program 4 with a status byte inside",
            [](auto& b) { b[kBundleProgramOffset + 3 * kProgramDumpLength + 100] = 0x90; }, BundleFault::BadRecord, 3},
        {"effects under a mix opcode", [](auto& b) { b[kBundleEffectsOffset + 5] = opcode::MixDump; },
            BundleFault::BadRecord, 16},
        {"records shifted by one byte",
            [](auto& b) {
                // Inserting one zero and then dropping the last byte keeps the total length right.
                // Every record from byte 166 on now sits one place late, so the reader must fault
                // at program 0 instead of accepting misplaced records.
                b.insert(b.begin() + 166, 0x00);
                b.pop_back();
            },
            BundleFault::BadRecord, 0},
    };
    // Each case damages a fresh serialization, so one case's damage never leaks into the next.
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = Sample().bytes();
        ASSERT_EQ(bytes.size(), kMixBundleLength);
        c.damage(bytes);
        const BundleRead read = ReadMixBundle(bytes);
        EXPECT_EQ(read.fault, c.fault);
        EXPECT_EQ(read.badRecord, c.badRecord);
        // A bundle comes back exactly when the verdict is Fine. It must then serialize back to the
        // very bytes it was read from.
        EXPECT_EQ(read.bundle.has_value(), c.fault == BundleFault::Fine);
        if (read.bundle) {
            EXPECT_EQ(read.bundle->bytes(), bytes);
        }
    }
}

TEST(MixBundleFile, AnIncompleteBundleSaysSoAndIsShort)
{
    MixBundle b = Sample();
    // Emptying one program record makes bytes() leave that record out rather than pad it. The
    // result is one program dump short of a full bundle.
    b.programs[7] = SysexMessage();
    EXPECT_FALSE(b.complete());
    EXPECT_EQ(b.bytes().size(), kMixBundleLength - kProgramDumpLength);
}

TEST(MixBundleFile, RewriteChangesOnlyNameFxChannelAndMovedPrograms)
{
    MixData before;
    // Columns 13 and 14 of a channel row hold the program and the bank. Rows 2 and 4 get distinct
    // values so the test can see which row the rewrite touches.
    before.MixChannel[2][13] = 40;
    before.MixChannel[2][14] = 0;
    before.MixChannel[4][13] = 50;
    before.MixChannel[4][14] = 2;
    const SysexMessage mix = PackMix(before, kEditMixNumber);
    MixRewrite change;
    change.name = "Bass\x01Split!"; // 11 characters, one the module cannot store
    change.fxChannel = 9;
    // Row 2 gets the pair (1, 77), which lands as bank 1 in column 14 and program 77 in column 13.
    // Row 4 has no entry and must stay as it was.
    change.programs[2] = std::make_pair(1, 77);
    // 42 is the mix number stamped on the rewritten dump, as number() checks below.
    const auto out = RewriteMix(mix, change, 42);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->opcode(), opcode::MixDump);
    EXPECT_EQ(out->number(), 42);
    MixData after;
    ASSERT_TRUE(UnpackMix(*out, after));
    // The unstorable \x01 becomes a space and the 11-character name is cut to 10. So
    // "Bass\x01Split!" comes back as "Bass Split".
    EXPECT_EQ(PeekMixName(*out), "Bass Split");
    EXPECT_EQ(after.MixFxChannel, 9);
    EXPECT_EQ(after.MixChannel[2][13], 77);
    EXPECT_EQ(after.MixChannel[2][14], 1);
    EXPECT_EQ(after.MixChannel[4][13], 50); // row not moved keeps bank and program
    EXPECT_EQ(after.MixChannel[4][14], 2);
    // A message with no mix data gives no rewrite at all.
    EXPECT_FALSE(RewriteMix(SysexMessage(), change, 42));
}

} // namespace
} // namespace tonesmith
