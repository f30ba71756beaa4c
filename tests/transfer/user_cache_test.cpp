// The cache loaders at start-up and the single-slot updates when an item is decoded.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/message_catalogue.h"
#include "transfer/bank_rig.h"

namespace tonesmith {
namespace {

using test::BankRig;
using test::MadeBank;

// Joins the sections in the order given, so the loader tests can put the wanted section first,
// last or in between inside one file.
QByteArray DumpAll(const std::vector<QByteArray>& sections)
{
    QByteArray out;
    for (const QByteArray& s : sections) out += s;
    return out;
}

// Each case writes a programs cache (or none) and loads it. A file is either used whole, with all
// 128 slots taken byte for byte from its programs section, or rejected, in which case every slot
// holds the initial program and the file is rewritten at 128 × 408 = 52224 bytes.
TEST(ProgramCache, StartUpCases)
{
    const QByteArray programs = MadeBank(0x00, 128, 408, 0x31);
    const QByteArray mixes = MadeBank(0x0E, 100, 166, 0x32);
    const QByteArray effects = MadeBank(0x06, 128, 83, 0x33);
    const QByteArray global = MadeBank(0x0A, 1, 31, 0x34);
    // A file of nullopt leaves the cache path absent, which is different from an empty file that
    // exists on disk.
    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // nothing: no file
        bool used;                       // else replaced by initial programs
    };
    // The sizes bracket 52224 from both sides, at 52223 and 52225. The last case is 52224 + 16600
    // + 128 × 83 + 31 = 79479 bytes, the length of a whole dump-all, so length alone must not make
    // a file pass.
    const Case cases[] = {
        {"fresh installation", std::nullopt, false},
        {"empty", QByteArray(), false},
        {"one byte short", programs.left(52223), false},
        {"one byte long", programs + QByteArray(1, '\0'), false},
        {"exact", programs, true},
        {"dump-all, programs first", DumpAll({programs, effects, mixes, global}), true},
        {"dump-all, programs last", DumpAll({mixes, effects, global, programs}), true},
        {"dump-all, programs between", DumpAll({effects, programs, mixes, global}), true},
        {"79,479 bytes of something else", QByteArray(79479, '\x01'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps one case's file and names from leaking into the next.
        BankRig rig;
        // Taken before loading, so the rejected cases can show that the name list is not rebuilt
        // from the initial programs.
        const std::string placeholder = rig.names.programName(7, 1);
        if (c.file) rig.writeFile(BankKind::Programs, *c.file);
        rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
        if (c.used) {
            // Slot k must equal bytes k×408 to (k+1)×408 of the programs section, even inside a
            // dump-all. The section is found wherever it sits, not assumed to start at offset 0.
            for (int k = 0; k < 128; ++k)
                ASSERT_EQ(rig.session.UserProgramBank[static_cast<std::size_t>(k)].bytes(),
                          std::vector<std::uint8_t>(programs.begin() + k * 408, programs.begin() + (k + 1) * 408));
            // Entries read as the two-digit slot number, two spaces, then the name peeked from the
            // loaded dump.
            EXPECT_EQ(rig.names.programName(7, 1), "07  " + PeekProgramName(rig.session.UserProgramBank[7]));
            // A usable dump-all stays a dump-all on disk; it is not cut down to its programs
            // section.
            EXPECT_EQ(rig.file(BankKind::Programs), *c.file) << "a used file is left alone";
        } else {
            const QByteArray written = rig.file(BankKind::Programs);
            ASSERT_EQ(written.size(), 52224);
            for (int k = 0; k < 128; ++k) {
                const SysexMessage& slot = rig.session.UserProgramBank[static_cast<std::size_t>(k)];
                // Each initial record is retargeted to the user-program opcode and its own slot
                // number, so no two slots are the same bytes.
                ASSERT_EQ(slot, MakeInitialProgram().retargeted(opcode::UserProgramDump, k));
                // Disk and memory agree slot by slot in the rewritten file.
                ASSERT_EQ(written.mid(k * 408, 408), QByteArray(reinterpret_cast<const char*>(slot.bytes().data()), 408));
            }
            EXPECT_EQ(rig.names.programName(7, 1), placeholder) << "names stay";
        }
    }
}

// The mix loader does the same as the program loader over 100 slots of 166 bytes, 16600 in all.
TEST(MixCache, LoaderFindsTheMixSectionInEitherOrder)
{
    const QByteArray programs = MadeBank(0x00, 128, 408, 0x41);
    const QByteArray mixes = MadeBank(0x0E, 100, 166, 0x42);
    const QByteArray effects = MadeBank(0x06, 128, 83, 0x43);
    const QByteArray global = MadeBank(0x0A, 1, 31, 0x44);
    // The layouts are a bare mix bank, a dump-all with mixes second, and a dump-all with mixes
    // third.
    for (const QByteArray& file : {mixes, DumpAll({programs, mixes, effects, global}), DumpAll({programs, effects, mixes, global})}) {
        BankRig rig;
        rig.writeFile(BankKind::Mixes, file);
        rig.banks->LoadMixCache(rig.banks->cachePath(BankKind::Mixes));
        for (int k = 0; k < 100; ++k)
            ASSERT_EQ(rig.session.UserMixBank[static_cast<std::size_t>(k)].bytes(),
                      std::vector<std::uint8_t>(mixes.begin() + k * 166, mixes.begin() + (k + 1) * 166));
        EXPECT_EQ(rig.names.mixName(9, 1), "09  " + PeekMixName(rig.session.UserMixBank[9]));
    }
    BankRig rig;
    // At 16599 bytes the file is one byte short of 16600. It is rejected, and the file is
    // rewritten at full size.
    rig.writeFile(BankKind::Mixes, mixes.left(16599));
    rig.banks->LoadMixCache(rig.banks->cachePath(BankKind::Mixes));
    // Slot 3 is a sample of the replaced slots; each carries its own number.
    EXPECT_EQ(rig.session.UserMixBank[3], MakeInitialMix().retargeted(opcode::MixDump, 3));
    EXPECT_EQ(rig.file(BankKind::Mixes).size(), 16600);
}

TEST(ProgramCache, AFailedWriteIsReported)
{
    BankRig rig;
    // The folder does not exist, so writing the initial bank back must fail.
    rig.session.ProgramFolder = rig.dir.path() + QStringLiteral("/missing-folder");
    QSignalSpy shown(&rig.session, &Session::messageToShow);
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    ASSERT_EQ(shown.count(), 1);
    // The message starts with the cache path, so the user sees which file failed.
    EXPECT_TRUE(shown[0][0].toString().startsWith(rig.banks->cachePath(BankKind::Programs))) << "the path first";
    // Even with the write failing, memory holds 408-byte records.
    EXPECT_EQ(rig.session.UserProgramBank[0].size(), 408u) << "the bank is usable all the same";
}

TEST(ProgramCache, ADamagedSlotAloneGivesWayToTheInitialProgram)
{
    BankRig rig;
    // Byte 20 × 408 + 100 = 8260 falls in slot 20 only. Setting it to 0x80 gives it the high bit
    // that MIDI data bytes never have.
    QByteArray file = MadeBank(0x00, 128, 408, 0x71);
    file[20 * 408 + 100] = char(0x80);  // not a data byte
    rig.writeFile(BankKind::Programs, file);
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    // Only the damaged slot is replaced; its neighbour keeps the file's bytes.
    EXPECT_EQ(rig.session.UserProgramBank[20], MakeInitialProgram().retargeted(opcode::UserProgramDump, 20));
    EXPECT_EQ(rig.session.UserProgramBank[21].bytes(),
              std::vector<std::uint8_t>(file.begin() + 21 * 408, file.begin() + 22 * 408));
    const QByteArray written = rig.file(BankKind::Programs);
    ASSERT_EQ(written.size(), 52224);
    // Outside slot 20, the rewrite leaves the file unchanged; only the 408 bytes at offset 8160
    // change.
    EXPECT_EQ(written.left(20 * 408), file.left(20 * 408));
    EXPECT_EQ(written.mid(21 * 408), file.mid(21 * 408));
}

// mt19937 with a fixed seed gives the same bytes on every run, so a failure repeats. The low eight
// bits of each draw become one byte.
QByteArray Random(int size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

// For each damaged file the test checks the one message, its wording, the .bad copy, which slots
// were replaced and the rewritten file. It then checks that loading again is silent and leaves the
// file as it is.
TEST(DamagedCache, IsKeptAsideAndTheUserToldWhatWasReplaced)
{
    QByteArray oneBad = MadeBank(0x00, 128, 408, 0x61);
    oneBad[20 * 408 + 100] = char(0x80);  // not a data byte
    QByteArray someBad = oneBad;
    // With slot 20 already bad, slots 5, 6, 7, 20 and 90 are replaced. The message counts from 1,
    // so it collapses the run into 6..8 and lists 21 and 91.
    for (int k : {5, 6, 7, 90}) someBad[k * 408 + 50] = char(0x80);
    QByteArray mixBad = MadeBank(0x0E, 100, 166, 0x62);
    // Slot 99 is the last mix; the message calls it Mix 100.
    mixBad[99 * 166 + 20] = char(0x81);
    struct Case {
        const char* name;
        BankKind kind;
        QByteArray file;
        std::vector<int> replaced;  // slots that now hold the initial item
        QString told;               // what the message says was replaced
    };
    // All 128 slots: the whole file was unusable, not just single slots.
    const std::vector<int> every = [] {
        std::vector<int> all(128);
        for (int k = 0; k < 128; ++k) all[static_cast<std::size_t>(k)] = k;
        return all;
    }();
    // Both the cut file and the random file are rejected whole, and the message then says "All
    // 128" instead of listing numbers.
    const Case cases[] = {
        {"cut to 1,000 bytes", BankKind::Programs, MadeBank(0x00, 128, 408, 0x61).left(1000), every,
         "All 128 user programs were replaced by the initial program."},
        {"52,224 random bytes", BankKind::Programs, Random(52224, 7), every,
         "All 128 user programs were replaced by the initial program."},
        {"one bad slot", BankKind::Programs, oneBad, {20},
         "User Program 21 was replaced by the initial program; the others were kept."},
        {"several bad slots", BankKind::Programs, someBad, {5, 6, 7, 20, 90},
         "User Programs 6..8, 21, 91 were replaced by the initial program; the others were kept."},
        {"a mix cache with one bad slot", BankKind::Mixes, mixBad, {99},
         "User Mix 100 was replaced by the initial mix; the others were kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankRig rig;
        const QString path = rig.banks->cachePath(c.kind);
        // An older damaged copy gives way to the newest.
        QFile older(path + ".bad");
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        rig.writeFile(c.kind, c.file);
        QStringList told;
        // The handler runs when the message is emitted. It checks that the file is still the
        // damaged one, so the user is told before the backup and rewrite.
        QObject::connect(&rig.session, &Session::messageToShow, [&](const QString& m) {
            // Told before anything was written over the file.
            EXPECT_EQ(rig.file(c.kind), c.file);
            told << m;
        });
        if (c.kind == BankKind::Programs)
            rig.banks->LoadProgramCache(path);
        else
            rig.banks->LoadMixCache(path);

        // There is one message per load, however many slots were replaced.
        ASSERT_EQ(told.size(), 1);
        const QString name = QFileInfo(path).fileName();
        // The layout is the path, CRLF, the damage sentence, the case's own sentence, then the
        // backup's bare file name.
        EXPECT_EQ(told[0].toStdString(), (path + "\r\nThis file was damaged. " + c.told + " The file as it was is kept as " +
                                          name + ".bad.").toStdString());
        QFile aside(path + ".bad");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The .bad file now holds the damaged file byte for byte; the "older" text is gone.
        EXPECT_EQ(aside.readAll(), c.file);

        const bool programs = c.kind == BankKind::Programs;
        const int count = programs ? 128 : 100;
        const int size = programs ? 408 : 166;
        const QByteArray written = rig.file(c.kind);
        ASSERT_EQ(written.size(), count * size);
        for (int k = 0; k < count; ++k) {
            const SysexMessage& slot = programs ? rig.session.UserProgramBank[static_cast<std::size_t>(k)]
                                                : rig.session.UserMixBank[static_cast<std::size_t>(k)];
            const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), k) != c.replaced.end();
            if (replaced)
                EXPECT_EQ(slot, programs ? MakeInitialProgram().retargeted(opcode::UserProgramDump, k)
                                         : MakeInitialMix().retargeted(opcode::MixDump, k))
                    << k;
            else
                EXPECT_EQ(written.mid(k * size, size), c.file.mid(k * size, size)) << k;
            // Every slot, replaced or kept, sits at offset k × size in the rewritten file.
            EXPECT_EQ(written.mid(k * size, size), QByteArray(reinterpret_cast<const char*>(slot.bytes().data()), size));
        }
        // The slots kept keep their names.
        if (c.replaced.size() < static_cast<std::size_t>(count)) {
            // Slot 3 is kept in every partial case (20; 5, 6, 7, 20, 90; 99), so its name must
            // come from the file's dump.
            EXPECT_EQ(programs ? rig.names.programName(3, 1) : rig.names.mixName(3, 1),
                      "03  " + (programs ? PeekProgramName(rig.session.UserProgramBank[3])
                                         : PeekMixName(rig.session.UserMixBank[3])));
        }

        // Mended, the file is whole: the next start says nothing and keeps it.
        told.clear();
        if (programs)
            rig.banks->LoadProgramCache(path);
        else
            rig.banks->LoadMixCache(path);
        // The mended file loads with no message and no rewrite.
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(rig.file(c.kind), written);
    }
}

// For programs, mixes and effects, a damaged cache is left as it is until a bank received from the
// module has been written. Only then are the message and the .bad copy made.
TEST(DamagedCache, AReceivedBankReplacesItOnlyOnceItIsKept)
{
    for (BankKind kind : {BankKind::Programs, BankKind::Mixes, BankKind::Effects}) {
        SCOPED_TRACE(static_cast<int>(kind));
        BankRig rig;
        // 1000 random bytes are damaged for every kind of bank.
        const QByteArray damaged = Random(1000, 11);
        rig.writeFile(kind, damaged);
        QStringList told;
        // The handler checks that the damaged file is still on disk at the moment the message is
        // emitted.
        QObject::connect(&rig.session, &Session::messageToShow, [&](const QString& m) {
            EXPECT_EQ(rig.file(kind), damaged);
            told << m;
        });
        // ReceiveBank starts the request, and run() drives the exchange with the simulator until
        // it ends.
        ASSERT_TRUE(rig.banks->ReceiveBank(kind));
        ASSERT_TRUE(rig.run());
        const QString path = rig.banks->cachePath(kind);
        ASSERT_EQ(told.size(), 1);
        // This wording differs from the loader's: the received bank, not the initial item,
        // replaced the file.
        EXPECT_EQ(told[0].toStdString(), (path + "\r\nThis file was damaged. The bank just received replaced it. The file as "
                                                 "it was is kept as " + BankCacheName(kind) + ".bad.").toStdString());
        QFile aside(path + ".bad");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
        // The cache now holds exactly the simulator's bank.
        EXPECT_EQ(rig.file(kind), rig.simBank(kind));
    }
}

// Both a missing file and a zero-length file count as a fresh start: no message, no .bad, and the
// initial bank is written at 52224 bytes.
TEST(DamagedCache, AMissingOrEmptyFileIsNoDamage)
{
    for (bool empty : {false, true}) {
        BankRig rig;
        if (empty) rig.writeFile(BankKind::Programs, QByteArray());
        QSignalSpy told(&rig.session, &Session::messageToShow);
        rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
        EXPECT_EQ(told.count(), 0);
        EXPECT_FALSE(QFileInfo::exists(rig.banks->cachePath(BankKind::Programs) + ".bad"));
        EXPECT_EQ(rig.file(BankKind::Programs).size(), 52224);
    }
}

// Each test starts from a known programs cache, `old`, already loaded, so a slot update can be
// compared against it.
struct SlotUpdate : ::testing::Test {
    BankRig rig;
    const QByteArray old = MadeBank(0x00, 128, 408, 0x51);
    void SetUp() override
    {
        rig.writeFile(BankKind::Programs, old);
        rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    }
    // Channel `ch` plays user program `number`, with this dump in its edit buffer.
    SysexMessage place(int ch, int bank, int number)
    {
        // Index 13 takes the program number and 14 the bank, as the later tests read them. Bank 1
        // is the user bank here.
        rig.session.Mix.MixChannel[static_cast<std::size_t>(ch)][13] = static_cast<std::int16_t>(number);
        rig.session.Mix.MixChannel[static_cast<std::size_t>(ch)][14] = static_cast<std::int16_t>(bank);
        // User program 40 from the simulator, addressed to edit buffer ch + 1, since the buffers
        // count from 1.
        const SysexMessage dump = rig.sim().userProgram(40).retargeted(opcode::EditProgramDump, ch + 1);
        rig.session.ChannelProgramDump[static_cast<std::size_t>(ch)] = dump;
        return dump;
    }
};

// Slots 0, 7, 126 and 127 sit at offsets 0, 2856, 51408 and 51816. They cover the first slot, the
// last slot and one in between.
TEST_F(SlotUpdate, EverySlotIsWrittenAtItsOwnOffsetAndTheFileKeepsItsSize)
{
    for (const int number : {0, 7, 126, 127}) {
        SCOPED_TRACE(number);
        const QByteArray before = rig.file(BankKind::Programs);
        const SysexMessage dump = place(3, 1, number);
        rig.banks->updateUserProgramCache(3);
        const QByteArray after = rig.file(BankKind::Programs);
        ASSERT_EQ(after.size(), 52224);
        // The slot must hold the channel's dump retargeted to the user-program opcode and the
        // slot's number.
        const SysexMessage record = dump.retargeted(opcode::UserProgramDump, number);
        EXPECT_EQ(after.mid(number * 408, 408), QByteArray(reinterpret_cast<const char*>(record.bytes().data()), 408));
        // Everything before and after the slot is unchanged.
        EXPECT_EQ(after.left(number * 408), before.left(number * 408));
        EXPECT_EQ(after.mid((number + 1) * 408), before.mid((number + 1) * 408));
        EXPECT_EQ(rig.session.UserProgramBank[static_cast<std::size_t>(number)], record);
        EXPECT_EQ(rig.names.programName(number, 1), PresetEntry(number, PeekProgramName(dump)));
    }
    // The next start reads it whole.
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    // The last update, slot 127, survives a reload as user program 40's data.
    EXPECT_EQ(rig.session.UserProgramBank[127], rig.sim().userProgram(40).retargeted(opcode::UserProgramDump, 127));
}

TEST_F(SlotUpdate, OnlyAUserBankPositionIsUpdated)
{
    // Bank 0 and bank 3 are not the user bank, so neither update may touch the file.
    place(2, 0, 5);  // a GM program
    rig.banks->updateUserProgramCache(2);
    place(2, 3, 5);  // a preset bank
    rig.banks->updateUserProgramCache(2);
    EXPECT_EQ(rig.file(BankKind::Programs), old);
}

// Channel 4 plays user slot 9. Requesting its edit program makes the session accept the dump, and
// that acceptance updates slot 9 in memory and on disk.
TEST_F(SlotUpdate, AReceivedEditProgramOfTheCurrentChannelUpdatesItsUserSlot)
{
    rig.session.CurrentChannel = 4;
    rig.session.Mix.MixChannel[4][13] = 9;
    rig.session.Mix.MixChannel[4][14] = 1;
    QSignalSpy accepted(&rig.session, &Session::programDumpAccepted);
    rig.link().RequestDump(static_cast<int>(RequestKind::EditProgram), 4);
    // wait() returns false if the signal already fired before it started, so the count is checked
    // as well.
    ASSERT_TRUE(accepted.wait(3000) || accepted.count() > 0);
    // Channel 4 (from 0) is edit buffer 5 on the simulator.
    const SysexMessage expected = rig.sim().editProgram(5).retargeted(opcode::UserProgramDump, 9);
    EXPECT_EQ(rig.session.UserProgramBank[9], expected);
    // Slot 9 is at offset 9 × 408 = 3672.
    EXPECT_EQ(rig.file(BankKind::Programs).mid(9 * 408, 408),
              QByteArray(reinterpret_cast<const char*>(expected.bytes().data()), 408));
}

// A decoded mix goes into the user mix slot only when the position callback gives a number. The
// mix cache file is left as it is.
TEST_F(SlotUpdate, AUserMixTakesTheDecodedMixWithoutRewritingTheMixCache)
{
    const QByteArray mixFile = MadeBank(0x0E, 100, 166, 0x61);
    rig.writeFile(BankKind::Mixes, mixFile);
    rig.banks->LoadMixCache(rig.banks->cachePath(BankKind::Mixes));
    rig.session.MixDump = rig.sim().editMix();
    emit rig.session.mixDumpAccepted();  // no mix position: nothing happens
    EXPECT_NE(rig.session.UserMixBank[12], rig.sim().editMix().retargeted(opcode::MixDump, 12));
    // From here on, the decoded edit mix belongs to user mix 12.
    rig.banks->setUserMixPosition([] { return std::optional<int>(12); });
    emit rig.session.mixDumpAccepted();
    EXPECT_EQ(rig.session.UserMixBank[12], rig.sim().editMix().retargeted(opcode::MixDump, 12));
    EXPECT_EQ(rig.names.mixName(12, 1), PresetEntry(12, PeekMixName(rig.sim().editMix())));
    // The mix file is unchanged byte for byte.
    EXPECT_EQ(rig.file(BankKind::Mixes), mixFile);
}

}  // namespace
}  // namespace tonesmith
