/*
 * Checks the field tables that tools walk at run time. Each listed name and field number must lead
 * to each other. The ranges used by the mix tools and by modulation routing must come from the
 * table rows, and fit checks must follow a field's bit width and bias. Unpacking and repacking
 * real program dumps through the tables must give the same values and bits as the program layout.
 * The last test pins the highest sound number allowed per voice group in the keyboard and drum
 * tables.
 */
#include "codec/field_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "codec/mix_fields.h"
#include "codec/program_layout.h"
#include "codec_test_util.h"

namespace tonesmith {
namespace {

TEST(FieldTables, NamesAndLookups)
{
    struct Case {
        FieldTable table;
        int field;
        const char* name;
    };
    // Field 120 carries the same name in the keyboard and drum sound tables, and each table
    // resolves it to its own row.
    const Case cases[] = {
        {FieldTable::KeyboardSound, 0, "Mode>Kbd"},     {FieldTable::KeyboardSound, 2, "Sound num"},
        {FieldTable::KeyboardSound, 26, "SAmpAftMod"},   {FieldTable::KeyboardSound, 119, "GenPoint 10"},
        {FieldTable::KeyboardSound, 120, "Sound Enable"}, {FieldTable::DrumSound, 120, "Sound Enable"},
        {FieldTable::DrumEntry, 9, "Tune"},             {FieldTable::MixChannel, 21, "Octave"},
        {FieldTable::MixHeader, kMixFxChannelValue, "FX Channel"}, {FieldTable::ProgramHeader, 0, "Name 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldName(c.table, c.field), c.name);
        const BitField* byName = FindFieldByName(c.table, c.name);
        ASSERT_NE(byName, nullptr) << c.name;
        EXPECT_EQ(byName->field, c.field);
    }
    // Drum entry 1 has no row, so a lookup by number gives null; a name asked for a missing row,
    // such as mix channel 12, comes back empty.
    EXPECT_EQ(FindField(FieldTable::DrumEntry, 1), nullptr);
    EXPECT_EQ(FieldName(FieldTable::MixChannel, 12), "");
    // Name lookup matches case exactly: the lower-case spelling of "Mode>Kbd" finds nothing.
    EXPECT_EQ(FindFieldByName(FieldTable::KeyboardSound, "mode>kbd"), nullptr);
    // 121 rows, one for each keyboard field number 0..120.
    EXPECT_EQ(FieldsOf(FieldTable::KeyboardSound).size(), 121u);
}

TEST(FieldTables, RangesTakenFromTheTables)
{
    // The mix tools and the modulation routing read these from the dump tables.
    struct Case {
        const char* what;
        int minimum;
        int maximum;
        int expectedMinimum;
        int expectedMaximum;
    };
    const Case cases[] = {
        {"tool volume", kMixToolFields[0].minimum, kMixToolFields[0].maximum, 0, 99},
        {"tool FX level", kMixToolFields[1].minimum, kMixToolFields[1].maximum, 0, 100},
        {"tool semitone", kMixToolFields[2].minimum, kMixToolFields[2].maximum, -12, 12},
        {"tool pan", kMixToolFields[3].minimum, kMixToolFields[3].maximum, 0, 7},
        {"modulation sources", 0, kLastModulationSource, 0, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.minimum, c.expectedMinimum) << c.what;
        EXPECT_EQ(c.maximum, c.expectedMaximum) << c.what;
    }
    // Each route's source field reports the last source (24) as its aboveMax, and the field number
    // right after it is not taken for a source field.
    for (int r = 0; r < kModulationRoutes; ++r) {
        const BitField& source = kKeyboardSoundFields[static_cast<std::size_t>(ModulationSourceField(r))];
        EXPECT_EQ(source.aboveMax, kLastModulationSource) << r;
        EXPECT_TRUE(IsModulationSourceField(source.field)) << r;
        EXPECT_FALSE(IsModulationSourceField(source.field + 1)) << r;
    }
    // Route sources run from field 31 (ModSour 1) to field 51; field 55 lies past the last route.
    EXPECT_EQ(ModulationSourceField(0), 31);
    EXPECT_EQ(ModulationSourceField(kModulationRoutes - 1), 51);
    EXPECT_FALSE(IsModulationSourceField(55));
}

TEST(FieldTables, FitChecksUseWidthAndBias)
{
    struct Case {
        FieldTable table;
        int field;
        int value;
        bool fits;
    };
    // Fits depend only on the stored bits. Level (field 3) takes 0..127 in 7 bits, although
    // validation caps it lower. A bias shifts the window: Detune (bias 99, 8 bits) takes -99..156,
    // since 156 + 99 = 255. Mix octave (bias 2, 3 bits) takes -2..5, and drum tune (bias 48, 7
    // bits) takes -48..79.
    const Case cases[] = {
        {FieldTable::KeyboardSound, 3, 127, true},   {FieldTable::KeyboardSound, 3, 128, false},
        {FieldTable::KeyboardSound, 3, -1, false},   {FieldTable::KeyboardSound, 9, -99, true},
        {FieldTable::KeyboardSound, 9, 156, true},   {FieldTable::KeyboardSound, 9, 157, false},
        {FieldTable::KeyboardSound, 9, -100, false}, {FieldTable::KeyboardSound, 8, 39, true},
        {FieldTable::KeyboardSound, 8, 40, false},   {FieldTable::MixChannel, 21, -2, true},
        {FieldTable::MixChannel, 21, 5, true},       {FieldTable::MixChannel, 21, 6, false},
        {FieldTable::MixChannel, 22, -13, false},    {FieldTable::DrumEntry, 9, 79, true},
        {FieldTable::DrumEntry, 9, 80, false},       {FieldTable::KeyboardSound, 0, 2, false},
    };
    for (const auto& c : cases) {
        const BitField* f = FindField(c.table, c.field);
        ASSERT_NE(f, nullptr);
        // fits() and FieldFitError must agree: the message is empty exactly when the value fits,
        // and any failing message quotes the field name.
        EXPECT_EQ(f->fits(c.value), c.fits) << f->name << " " << c.value;
        const std::string error = FieldFitError(*f, c.value);
        EXPECT_EQ(error.empty(), c.fits) << error;
        if (!c.fits) {
            EXPECT_NE(error.find(std::string("\"") + f->name + "\""), std::string::npos) << error;
        }
    }
    const BitField* level = FindField(FieldTable::KeyboardSound, 3);
    // The full message gives the field, the value, the width and the allowed range.
    EXPECT_EQ(FieldFitError(*level, 200), "\"Level\": 200 does not fit its 7 bits (allowed 0..127)");
}

TEST(FieldTables, RuntimeWalkAgreesWithTheLayouts)
{
    // Tools that walk the tables at run time read and write the same bits as the dump layouts.
    for (const char* file : testing::kRealDumps) {
        const SysexMessage dump = testing::LoadDump(file);
        ProgramData program;
        ASSERT_TRUE(UnpackProgram(dump, program));
        const auto data = testing::DataOf(dump, kProgramDataBytes);
        // The stream is rebuilt from zero: the name goes in at bit 0, and each sound's block at
        // kSoundBlockFirstBit + s * kSoundBlockBits.
        std::vector<std::uint8_t> rebuilt(kProgramDataBytes, 0);
        std::int16_t name[kNameLength];
        UnpackFields(kProgramHeaderFields, data, 0, name);
        EXPECT_TRUE(std::equal(std::begin(name), std::end(name), program.ProgramName.begin())) << file;
        PackFields(kProgramHeaderFields, program.ProgramName, rebuilt, 0);
        // The header table holds only the name, so the model flag bit is set by hand; the final
        // equality shows the real dumps carry it.
        rebuilt[kProgramModelFlagBit / 8] |= 0x80;
        for (int s = 0; s < kSoundCount; ++s) {
            const auto si = static_cast<std::size_t>(s);
            // Only the keyboard table is walked, so each sound must use the keyboard layout for
            // the comparison to hold.
            ASSERT_EQ(program.SoundParams[si][0], 0) << file;  // the four real dumps are keyboard sounds
            std::array<std::int16_t, kSoundFieldCount> values{};
            UnpackFields(kKeyboardSoundFields, data, kSoundBlockFirstBit + s * kSoundBlockBits, values);
            EXPECT_EQ(values, program.SoundParams[si]) << file << " sound " << s;
            PackFields(kKeyboardSoundFields, values, rebuilt, kSoundBlockFirstBit + s * kSoundBlockBits);
            // The sound tail is packed into the same block from its own one-row table.
            PackFields(kSoundTailFields, std::span(&program.SoundTail[si], 1), rebuilt,
                       kSoundBlockFirstBit + s * kSoundBlockBits);
        }
        // Matching the whole stream shows the walked tables account for every set bit of these
        // dumps.
        EXPECT_EQ(rebuilt, data) << file;
    }
}

// The other groups tested here, including the out-of-range -1, allow the full 127.
TEST(FieldTables, HighestSoundTables)
{
    EXPECT_EQ(HighestSound(VoiceTable::Keyboard, 0), 32);
    EXPECT_EQ(HighestSound(VoiceTable::Keyboard, 15), 26);
    EXPECT_EQ(HighestSound(VoiceTable::Keyboard, 16), 127);
    EXPECT_EQ(HighestSound(VoiceTable::Keyboard, 24), 73);
    EXPECT_EQ(HighestSound(VoiceTable::Keyboard, 47), 127);
    EXPECT_EQ(HighestSound(VoiceTable::Drum, 6), 61);
    EXPECT_EQ(HighestSound(VoiceTable::Drum, 12), 127);
    EXPECT_EQ(HighestSound(VoiceTable::Drum, 13), 44);
    EXPECT_EQ(HighestSound(VoiceTable::Drum, 14), 127);
    EXPECT_EQ(HighestSound(VoiceTable::Drum, -1), 127);
}

}  // namespace
}  // namespace tonesmith
