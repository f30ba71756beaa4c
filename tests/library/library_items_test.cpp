// The library items of every kind, in core: row texts, rename bytes, which files a window takes,
// duplicate keys, the label sort and the records the writers get.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/library_files.h"
#include "file_formats/sound_record.h"
#include "library/library_items.h"
#include "simulator/module_model.h"
#include "support/test_data.h"

namespace tonesmith {
namespace {

SoundRecord SoundOf(const char* file, int sound)
{
    ProgramData program;
    UnpackProgram(test_data::ReadDump(file), program);
    return MakeSoundRecord(program, sound);
}

TEST(MixItems, RenameChangesOnlyTheNameAndRowsShowBankAndProgram)
{
    const ModuleModel model(5);
    const SysexMessage mix = model.userMix(3);
    const SysexMessage renamed = RenamedItem(RecordKind::Mix, mix, "Pad");
    // The name is padded with spaces to ten characters, so "Pad" comes back followed by seven
    // spaces.
    EXPECT_EQ(PeekMixName(renamed), "Pad       ");
    MixData a, b;
    ASSERT_TRUE(UnpackMix(mix, a));
    ASSERT_TRUE(UnpackMix(renamed, b));
    // Copying the old name into the renamed copy makes the two structs equal only if the rename
    // touched nothing but the name.
    b.MixName = a.MixName;
    EXPECT_EQ(a, b) << "only the name bits change";
    // The first seven bytes of the message stay byte for byte the same. Other tests compare mix
    // bodies from offset 7 onward.
    EXPECT_EQ(std::vector<std::uint8_t>(mix.bytes().begin(), mix.bytes().begin() + 7),
        std::vector<std::uint8_t>(renamed.bytes().begin(), renamed.bytes().begin() + 7));
    const LibraryRow row = RowText(RecordKind::Mix, renamed);
    // The row name is one character wider than the ten-character name from PeekMixName: "Pad" plus
    // eight spaces.
    EXPECT_EQ(row.name, "Pad        ");
    ASSERT_EQ(row.cells.size(), 16u);
    // Cell 2 shows MixChannel[2] element 14, then a colon, then element 13, as decimal text, for
    // example "3:41".
    EXPECT_EQ(row.cells[2], std::to_string(a.MixChannel[2][14]) + ":" + std::to_string(a.MixChannel[2][13]));
    // A two-byte message with nothing between F0 and F7 still gives a row, whose name is a single
    // space.
    EXPECT_EQ(RowText(RecordKind::Mix, SysexMessage({0xF0, 0xF7})).name, " ");
}

TEST(EffectsItems, LabelsShowAsTextAndZeroBytesAsBlanks)
{
    const ModuleModel model(5);
    const SysexMessage dump = model.userEffects(5);
    const SysexMessage item = EffectsLibraryItem(EffectsIndexLabel(5), dump);
    // The item is the 85-character label followed by the 83-byte effects dump: 85 + 83 = 168
    // bytes.
    EXPECT_EQ(item.size(), 168u);
    EXPECT_TRUE(IsWholeLibraryItem(RecordKind::Effects, item));
    // The row name is the 85-character label (" 5" plus 83 spaces) with one more space, 86
    // characters in all.
    EXPECT_EQ(RowText(RecordKind::Effects, item).name, std::string(" 5") + std::string(83, ' ') + " ");
    const SysexMessage bare = EffectsLibraryItem(std::string(85, '\0'), dump);
    // A label made only of zero bytes shows as blanks, the same 86 characters wide.
    EXPECT_EQ(RowText(RecordKind::Effects, bare).name, std::string(86, ' '));
    // A bare dump's zero label is written back as such, a text as itself.
    const auto records = LibraryRecordsOf(RecordKind::Effects, std::vector<SysexMessage> {bare, item});
    EXPECT_TRUE(records[0].label.empty());
    EXPECT_EQ(records[1].label.substr(0, 2), " 5");
    EXPECT_EQ(records[1].message, dump);
    const FileBytes file = LibraryBytes(RecordKind::Effects, records);
    ASSERT_TRUE(file.ok()) << file.refusal;
    // Two records of 168 bytes give 336. The first byte is 0 because the first record is the bare
    // item with the zero label.
    EXPECT_EQ(file.bytes.size(), 336u);
    EXPECT_EQ(file.bytes[0], 0);
    // Renaming an effects item rewrites its label in place, so the item stays 168 bytes.
    EXPECT_EQ(RenamedItem(RecordKind::Effects, item, "Hall").bytes().size(), 168u);
    EXPECT_EQ(RowText(RecordKind::Effects, RenamedItem(RecordKind::Effects, item, "Hall")).name.substr(0, 5), "Hall ");
}

TEST(LibraryItemsAccept, EachKindItsFiles)
{
    struct Case {
        RecordKind kind;
        const char* path;
        std::optional<std::uintmax_t> size;
        bool taken;
    };
    // The extension is matched without regard to case, as ".QLM" and ".Qls" show. For some
    // extensions the size decides: a .bfx of 10624 bytes (128 × 83) is taken, and one of 10625 is
    // refused. The same .syx size is taken for mixes but refused for sounds.
    const Case cases[] = {
        {RecordKind::Mix, "/x/a.QLM", std::nullopt, true},
        {RecordKind::Mix, "/x/a.qbm", 16600u, true},
        {RecordKind::Mix, "/x/a.syx", 79479u, true},
        {RecordKind::Mix, "/x/a.qlp", 816u, false},
        {RecordKind::Effects, "/x/a.lfx", std::nullopt, true},
        {RecordKind::Effects, "/x/a.bfx", 10624u, true},
        {RecordKind::Effects, "/x/a.bfx", 10625u, false},
        {RecordKind::Sound, "/x/a.Qls", std::nullopt, true},
        {RecordKind::Sound, "/x/a.syx", 79479u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryAccepts(c.kind, c.path, c.size), c.taken) << c.path;
}

TEST(LibraryItemsDuplicates, EachKindByItsContentLabelsAside)
{
    const ModuleModel model(5);
    const SysexMessage mix = model.userMix(1);
    const SysexMessage effects = model.userEffects(1);
    const SoundRecord sound = SoundOf(test_data::kRealDumps[1], 0);
    struct Case {
        RecordKind kind;
        SysexMessage first, same, other;
    };
    // Flipping one bit of a body byte gives an item with the same label but different content,
    // which must not count as a duplicate.
    SysexMessage otherMix = mix;
    otherMix.bytes()[40] ^= 0x01;
    SysexMessage otherEffects = effects;
    otherEffects.bytes()[20] ^= 0x01;
    const Case cases[] = {
        {RecordKind::Mix, mix, RenamedItem(RecordKind::Mix, mix, "Copy").retargeted(opcode::MixDump, 77), otherMix},
        {RecordKind::Effects, EffectsLibraryItem("a", effects),
            EffectsLibraryItem("b", effects.retargeted(opcode::EditEffectsDump, 1)),
            EffectsLibraryItem("a", otherEffects)},
        {RecordKind::Sound, SoundLibraryItem("a", sound), SoundLibraryItem("other label", sound),
            SoundLibraryItem("a", SoundOf(test_data::kRealDumps[2], 1))},
    };
    for (const Case& c : cases) {
        // The order is first, other, same, same. Only the two later copies are marked, and each
        // mark holds index 0, the earliest equal item. The different item at index 1 stays
        // unmarked.
        const auto marks = FindDuplicates(c.kind, std::vector<SysexMessage> {c.first, c.other, c.same, c.same});
        const std::vector<std::optional<std::size_t>> expected {std::nullopt, std::nullopt, 0u, 0u};
        EXPECT_EQ(marks, expected) << static_cast<int>(c.kind);
    }
}

TEST(SoundItems, SortByTheFirstTenCharactersThenIndexAsText)
{
    LibraryItems sounds(RecordKind::Sound);
    const SoundRecord record = SoundOf(test_data::kRealDumps[0], 0);
    std::vector<SysexMessage> items;
    // Items 9 and 10 are labelled "Strings 12 (9)" and "Strings 12 (10)". The rest are "Z0".."Z8"
    // and sort after "S". The two "Strings" labels tie on their first ten characters, and as text
    // "10" sorts before "9".
    for (int k = 0; k < 11; ++k)
        items.push_back(SoundLibraryItem(
            k == 9 || k == 10 ? "Strings 12 (" + std::to_string(k) + ")" : "Z" + std::to_string(k), record));
    sounds.load(items);
    sounds.sort(SortColumn::Label);
    EXPECT_EQ(ItemLabel(RecordKind::Sound, sounds.item(0)).substr(0, 14), "Strings 12 (10");
    EXPECT_EQ(ItemLabel(RecordKind::Sound, sounds.item(1)).substr(0, 13), "Strings 12 (9");
    // Reordering by sort counts as a change to the library.
    EXPECT_TRUE(sounds.changed());
    const FileBytes file = LibraryBytes(RecordKind::Sound,
        LibraryRecordsOf(RecordKind::Sound, std::vector<SysexMessage>(items.begin(), items.begin() + 3)));
    ASSERT_TRUE(file.ok()) << file.refusal;
    // Three sound records give 720 bytes, 240 bytes each.
    EXPECT_EQ(file.bytes.size(), 720u);
}

} // namespace
} // namespace tonesmith
