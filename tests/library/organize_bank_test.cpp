// The organize window's banks: entry texts, the edits a drag, the pop-up and the rename boxes make,
// the file texts they are saved as and the files they open, on the simulator's user memory.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/bank_files.h"
#include "file_formats/library_files.h"
#include "library/organize_bank.h"
#include "simulator/module_model.h"

namespace tonesmith {
namespace {

// Builds one module model on the first call, with the argument 7, and returns that same object to
// every test after it. Its user programs, mixes and effects supply all the records these tests
// load, rename and save.
const ModuleModel& Module()
{
    static const ModuleModel module(7);
    return module;
}

// Builds the record an organize list holds for user slot k. Programs and mixes are the slot's dump
// bytes as they stand. Every other kind is the index label's text followed by the effects dump.
// For k = 5, OrganizeName then reads the label as " 5" padded with blanks to 85 characters.
OrganizeRecord Item(RecordKind kind, int k)
{
    switch (kind) {
    case RecordKind::Program:
        return Module().userProgram(k).bytes();
    case RecordKind::Mix:
        return Module().userMix(k).bytes();
    // Effects and any other kind reach this branch. The label bytes come first, so the dump starts
    // right after the label, at byte 85.
    default: {
        OrganizeRecord r;
        const std::string label = EffectsIndexLabel(static_cast<std::size_t>(k));
        r.assign(label.begin(), label.end());
        const auto& dump = Module().userEffects(k).bytes();
        r.insert(r.end(), dump.begin(), dump.end());
        return r;
    }
    }
}

// Record k comes from slot k. The tests rely on this when they compare an entry's text with the
// name of the slot of the same number.
std::vector<OrganizeRecord> Items(RecordKind kind, int count)
{
    std::vector<OrganizeRecord> out;
    for (int k = 0; k < count; ++k)
        out.push_back(Item(kind, k));
    return out;
}

// Gives a fresh list with slots 0..count-1 loaded. The fill cases expect changed() to be false
// straight after this, unless fill() adds something.
OrganizeList Loaded(RecordKind kind, int count)
{
    OrganizeList list;
    list.load(kind, Items(kind, count));
    return list;
}

// resize cuts a longer text down to width as well as padding a shorter one with blanks. The tests
// use it to build the 85-character effects names.
std::string Padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

// The position is padded with zeros to at least three digits and is never cut. So 1000 takes four
// digits, "1000  big", and the name still starts two blanks after the number.
TEST(OrganizeEntries, PositionInThreeDigitsTwoBlanksAndTheName)
{
    const struct {
        std::size_t position;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "PureStereo", "000  PureStereo"}, {7, "Rave Knave", "007  Rave Knave"}, {42, "x", "042  x"},
        {127, "IniProgram", "127  IniProgram"},
        {1000, "big", "1000  big"}, // a source of effects may hold more than a bank
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrganizeEntryText(c.position, c.name), c.text);
}

// Program and mix names must match what the codec's own peek functions read from the same dump. An
// effects name is the whole 85-byte label, so slot 5 shows " 5" followed by 83 blanks.
TEST(OrganizeEntries, NamesOfEachKind)
{
    EXPECT_EQ(
        OrganizeName(RecordKind::Program, Item(RecordKind::Program, 3)), PeekProgramName(Module().userProgram(3)));
    EXPECT_EQ(OrganizeName(RecordKind::Mix, Item(RecordKind::Mix, 3)), PeekMixName(Module().userMix(3)));
    EXPECT_EQ(OrganizeName(RecordKind::Effects, Item(RecordKind::Effects, 5)), Padded(" 5", 85));
    // A label of zero bytes shows as blanks; a record of the wrong size as a blank name.
    OrganizeRecord bare(85, 0);
    const auto& dump = Module().userEffects(0).bytes();
    bare.insert(bare.end(), dump.begin(), dump.end());
    EXPECT_EQ(OrganizeName(RecordKind::Effects, bare), std::string(85, ' '));
    // A bare effects dump has the wrong size for a program record, so it gives 10 blanks, the
    // width of a program name.
    EXPECT_EQ(OrganizeName(RecordKind::Program, dump), std::string(10, ' '));
    // The name part starts at the sixth character of the entry.
    const OrganizeList list = Loaded(RecordKind::Program, 4);
    // substr(5) skips the three digits and two blanks, e.g. "002  " followed by the name.
    EXPECT_EQ(list.entryText(2).substr(5), list.name(2));
}

TEST(OrganizeEdits, DragsDeleteAndFill)
{
    // Appending source entry 12 to a destination of 5 adds "005" and the program's name.
    const OrganizeList source = Loaded(RecordKind::Program, 20);
    OrganizeList destination = Loaded(RecordKind::Program, 5);
    ASSERT_TRUE(destination.append(source.record(12)));
    EXPECT_EQ(destination.entryText(5), "005  " + PeekProgramName(Module().userProgram(12)));
    EXPECT_TRUE(destination.changed());

    // Exchanging entries 1 and 3: names and records move, the numbers stay.
    OrganizeList swapped = Loaded(RecordKind::Program, 5);
    ASSERT_TRUE(swapped.exchange(1, 3));
    EXPECT_EQ(swapped.entryText(1), "001  " + PeekProgramName(Module().userProgram(3)));
    EXPECT_EQ(swapped.entryText(3), "003  " + PeekProgramName(Module().userProgram(1)));
    EXPECT_EQ(swapped.record(1), Item(RecordKind::Program, 3));
    // Exchanging an entry with itself, or with index 5 in a list of five, is refused and returns
    // false.
    EXPECT_FALSE(swapped.exchange(2, 2));
    EXPECT_FALSE(swapped.exchange(2, 5));

    // Deleting renumbers the entries after it.
    OrganizeList deleted = Loaded(RecordKind::Mix, 4);
    // After entry 1 is removed, old entry 2 moves to index 1 and shows "001". Index 3 no longer
    // exists, so the second remove fails.
    ASSERT_TRUE(deleted.remove(1));
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_EQ(deleted.entryText(1), "001  " + PeekMixName(Module().userMix(2)));
    EXPECT_FALSE(deleted.remove(3));

    // Fill: 120 programs get 8 blanks numbered 120..127 whose records carry the name; mixes fill
    // to 100; effects get nothing.
    const struct {
        RecordKind kind;
        int start;
        std::size_t added;
        const char* name;
    } fills[] = {
        {RecordKind::Program, 120, 8, "IniProgram"},
        {RecordKind::Mix, 97, 3, "InitialMix"},
        {RecordKind::Mix, 100, 0, ""},
        {RecordKind::Effects, 3, 0, ""},
    };
    for (const auto& f : fills) {
        OrganizeList list = Loaded(f.kind, f.start);
        EXPECT_EQ(list.fill(), f.added) << f.name;
        EXPECT_EQ(list.changed(), f.added > 0) << f.name;
        // The inner loop walks only the added entries. When nothing was added, start equals size()
        // and it does not run. Each blank must carry the name in its entry text and in its own
        // record bytes.
        for (std::size_t k = static_cast<std::size_t>(f.start); k < list.size(); ++k) {
            EXPECT_EQ(list.entryText(k), OrganizeEntryText(k, f.name));
            EXPECT_EQ(OrganizeName(f.kind, list.record(k)), f.name);
        }
    }
    OrganizeList programs = Loaded(RecordKind::Program, 120);
    programs.fill();
    EXPECT_EQ(programs.entryText(120), "120  IniProgram");
    EXPECT_EQ(programs.entryText(127), "127  IniProgram");
    // 120 programs plus 8 blanks makes 128, which the list counts as full.
    EXPECT_TRUE(programs.full());
    // A full destination takes no more, and a record of another kind never.
    EXPECT_FALSE(programs.append(Item(RecordKind::Program, 0)));
    OrganizeList mixes = Loaded(RecordKind::Mix, 1);
    EXPECT_FALSE(mixes.append(Item(RecordKind::Program, 0)));

    // Clearing empties and forgets the mark; loading clears it too.
    programs.clear();
    EXPECT_TRUE(programs.empty());
    EXPECT_FALSE(programs.changed());
}

TEST(OrganizeEdits, RenameChangesOnlyTheName)
{
    // `shown` is the stored name after padding with blanks or cutting to width: 10 characters for
    // programs and mixes, so "A name far too long" becomes "A name far", and 85 for an effects
    // label. An empty name gives 10 blanks.
    const struct {
        RecordKind kind;
        const char* typed;
        std::string shown;
    } cases[] = {
        {RecordKind::Program, "Bells", "Bells     "},
        {RecordKind::Program, "A name far too long", "A name far"},
        {RecordKind::Mix, "Live Set", "Live Set  "},
        {RecordKind::Mix, "", "          "},
        {RecordKind::Effects, "Big hall", Padded("Big hall", 85)},
    };
    for (const auto& c : cases) {
        OrganizeList list = Loaded(c.kind, 3);
        const OrganizeRecord before = list.record(1);
        const std::string oldName = list.name(1);
        ASSERT_TRUE(list.rename(1, c.typed));
        EXPECT_EQ(list.name(1), c.shown) << c.typed;
        EXPECT_EQ(list.entryText(1), "001  " + c.shown);
        EXPECT_TRUE(list.changed());
        // A rename rewrites bytes in place: the record's length never changes.
        EXPECT_EQ(list.record(1).size(), before.size());
        if (c.kind == RecordKind::Effects) {
            // The dump after the label is untouched.
            EXPECT_TRUE(std::equal(before.begin() + 85, before.end(), list.record(1).begin() + 85));
        }
        // Renaming back gives the very bytes it had: nothing but the name moved.
        list.rename(1, oldName);
        EXPECT_EQ(list.record(1), before) << c.typed;
    }
}

TEST(OrganizeSave, TextsAndTheDialogTheyOffer)
{
    const struct {
        RecordKind kind;
        int count;
        std::size_t length;
        const char* suffix;
        const char* firstFilter;
    } cases[] = {
        {RecordKind::Program, 128, 52224, "qbp", "OX Program Bank (*.qbp)"},
        {RecordKind::Program, 3, 1224, "qlp", "Program Library (*.qlp)"},
        {RecordKind::Mix, 100, 16600, "qbm", "OX Mix Bank (*.qbm)"},
        {RecordKind::Mix, 40, 6640, "qlm", "Mix Library (*.qlm)"},
        {RecordKind::Effects, 5, 840, "lfx", "EFFECT Library (*.lfx)"},
    };
    for (const auto& c : cases) {
        OrganizeList list = Loaded(c.kind, c.count);
        // Entries moved around keep their bytes but take the number of their new place.
        list.exchange(0, static_cast<std::size_t>(c.count - 1));
        const std::vector<std::uint8_t> text = list.saveText();
        ASSERT_EQ(text.size(), c.length) << c.firstFilter;
        const std::size_t size = OrganizeRecordSize(c.kind);
        for (std::size_t k = 0; k < static_cast<std::size_t>(c.count); ++k) {
            const auto at = text.begin() + static_cast<std::ptrdiff_t>(k * size);
            const OrganizeRecord& r = list.record(k);
            // Effects records are written as they are held, label included.
            if (c.kind == RecordKind::Effects) {
                EXPECT_TRUE(std::equal(r.begin(), r.end(), at));
                continue;
            }
            // Program and mix records are written with a seven-byte header. Its sixth byte differs
            // by kind (0x0E for mixes, 0x00 for programs) and its seventh is the entry's new
            // position k. The bytes after the header are the record's own.
            const std::uint8_t op = c.kind == RecordKind::Mix ? 0x0E : 0x00;
            const std::vector<std::uint8_t> header(at, at + 7);
            EXPECT_EQ(
                header, (std::vector<std::uint8_t> {0xF0, 0x00, 0x00, 0x0E, 0x0E, op, static_cast<std::uint8_t>(k)}));
            EXPECT_TRUE(std::equal(r.begin() + 7, r.end(), at + 7));
        }
        // The dialog is chosen from the kind and the text's size. The third argument picks the
        // destination's title; false gives the source's title, as checked below.
        const OrganizeDialog dialog = OrganizeSaveDialog(c.kind, text.size(), true);
        EXPECT_EQ(dialog.title, "Save Destination Bank");
        EXPECT_EQ(dialog.defaultSuffix, c.suffix);
        EXPECT_EQ(dialog.filters.front(), c.firstFilter);
    }
    EXPECT_EQ(OrganizeSaveDialog(RecordKind::Program, 0, false).title, "Save Source Bank");
    // A saved bank reads back as the same records.
    OrganizeList bank = Loaded(RecordKind::Program, 128);
    // A full saved program bank must parse back through ReadBank into 128 records with nothing
    // reported.
    const RecordsRead read = ReadBank(RecordKind::Program, bank.saveText());
    ASSERT_EQ(read.records.size(), 128u);
    EXPECT_TRUE(read.problems.empty());
}

TEST(OrganizeFiles, WhatTheOpenDialogTakes)
{
    const struct {
        RecordKind kind;
        const char* path;
        std::optional<std::uintmax_t> size;
        bool accepted;
    } cases[] = {
        {RecordKind::Program, "a.qlp", 816, true},
        {RecordKind::Program, "A.QLP", 0, true},
        {RecordKind::Program, "bank.syx", 52224, true},
        {RecordKind::Program, "bank.qbp", 52223, false},
        {RecordKind::Program, "all._qs", 79479, false},
        {RecordKind::Program, "x.qlm", 166, false},
        {RecordKind::Mix, "m.qlm", 332, true},
        {RecordKind::Mix, "m.qbm", 16600, true},
        {RecordKind::Mix, "m.qbm", 52224, false},
        {RecordKind::Effects, "fx.LFX", 168, true},
        {RecordKind::Effects, "fx.bfx", 10624, false},
        {RecordKind::Program, "gone.qbp", std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrganizeAccepts(c.kind, c.path, c.size), c.accepted) << c.path;
}

TEST(OrganizeFiles, ReadingKeepsABankAndSaysWhatWasLeftOut)
{
    QTemporaryDir dir;
    // encodeName converts the Qt path to the local 8-bit form that the std::string file API takes.
    const std::string big = QFile::encodeName(dir.filePath("big.qlp")).toStdString();
    std::vector<FileRecord> records(300);
    for (std::size_t k = 0; k < records.size(); ++k)
        records[k].message = Module().userProgram(static_cast<int>(k % 128));
    ASSERT_EQ(WriteLibraryFile(RecordKind::Program, big, records), "");
    const OrganizeRead read = ReadOrganizeFile(RecordKind::Program, big);
    // A program source keeps the first 128 records and reports all 300 found. OrganizeLoadedText
    // adds "(first 128 of 300)" only when found exceeds kept.
    EXPECT_EQ(read.records.size(), 128u);
    EXPECT_EQ(read.found, 300u);
    EXPECT_EQ(OrganizeLoadedText("/x/big.qlp", 128, 300), "/x/big.qlp  (first 128 of 300)");
    EXPECT_EQ(OrganizeLoadedText("/x/b.qbp", 128, 128), "/x/b.qbp");

    // Effects keep their labels; a source of effects takes every record the file holds.
    const std::string fx = QFile::encodeName(dir.filePath("fx.lfx")).toStdString();
    std::vector<FileRecord> effects(130);
    for (std::size_t k = 0; k < effects.size(); ++k) {
        effects[k].kind = RecordKind::Effects;
        effects[k].message = Module().userEffects(static_cast<int>(k % 128));
        effects[k].label = EffectsIndexLabel(k);
    }
    ASSERT_EQ(WriteLibraryFile(RecordKind::Effects, fx, effects), "");
    const OrganizeRead fxRead = ReadOrganizeFile(RecordKind::Effects, fx);
    // Unlike programs, all 130 effects records are kept, each with the label it was written with.
    ASSERT_EQ(fxRead.records.size(), 130u);
    EXPECT_EQ(OrganizeName(RecordKind::Effects, fxRead.records[129]), Padded(" 129", 85));
}

} // namespace
} // namespace tonesmith
