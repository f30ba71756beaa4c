// The cache loaders at start-up and the single-slot updates when an item is decoded.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "midi/message_catalogue.h"
#include "transfer/bank_rig.h"

namespace tonesmith {
namespace {

using test::BankRig;
using test::MadeBank;

QByteArray DumpAll(const std::vector<QByteArray>& sections)
{
    QByteArray out;
    for (const QByteArray& s : sections) out += s;
    return out;
}

TEST(ProgramCache, StartUpCases)
{
    const QByteArray programs = MadeBank(0x00, 128, 408, 0x31);
    const QByteArray mixes = MadeBank(0x0E, 100, 166, 0x32);
    const QByteArray effects = MadeBank(0x06, 128, 83, 0x33);
    const QByteArray global = MadeBank(0x0A, 1, 31, 0x34);
    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // nothing: no file
        bool used;                       // else replaced by initial programs
    };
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
        BankRig rig;
        const std::string placeholder = rig.names.programName(7, 1);
        if (c.file) rig.writeFile(BankKind::Programs, *c.file);
        rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
        if (c.used) {
            for (int k = 0; k < 128; ++k)
                ASSERT_EQ(rig.session.UserProgramBank[static_cast<std::size_t>(k)].bytes(),
                          std::vector<std::uint8_t>(programs.begin() + k * 408, programs.begin() + (k + 1) * 408));
            EXPECT_EQ(rig.names.programName(7, 1), "07  " + PeekProgramName(rig.session.UserProgramBank[7]));
            EXPECT_EQ(rig.file(BankKind::Programs), *c.file) << "a used file is left alone";
        } else {
            const QByteArray written = rig.file(BankKind::Programs);
            ASSERT_EQ(written.size(), 52224);
            for (int k = 0; k < 128; ++k) {
                const SysexMessage& slot = rig.session.UserProgramBank[static_cast<std::size_t>(k)];
                ASSERT_EQ(slot, MakeInitialProgram().retargeted(opcode::UserProgramDump, k));
                ASSERT_EQ(written.mid(k * 408, 408), QByteArray(reinterpret_cast<const char*>(slot.bytes().data()), 408));
            }
            EXPECT_EQ(rig.names.programName(7, 1), placeholder) << "names stay";
        }
    }
}

TEST(MixCache, LoaderFindsTheMixSectionInEitherOrder)
{
    const QByteArray programs = MadeBank(0x00, 128, 408, 0x41);
    const QByteArray mixes = MadeBank(0x0E, 100, 166, 0x42);
    const QByteArray effects = MadeBank(0x06, 128, 83, 0x43);
    const QByteArray global = MadeBank(0x0A, 1, 31, 0x44);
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
    rig.writeFile(BankKind::Mixes, mixes.left(16599));
    rig.banks->LoadMixCache(rig.banks->cachePath(BankKind::Mixes));
    EXPECT_EQ(rig.session.UserMixBank[3], MakeInitialMix().retargeted(opcode::MixDump, 3));
    EXPECT_EQ(rig.file(BankKind::Mixes).size(), 16600);
}

TEST(ProgramCache, AFailedWriteIsReported)
{
    BankRig rig;
    rig.session.ProgramFolder = rig.dir.path() + QStringLiteral("/missing-folder");
    QSignalSpy shown(&rig.session, &Session::messageToShow);
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown[0][0].toString().startsWith(rig.banks->cachePath(BankKind::Programs))) << "the path first";
    EXPECT_EQ(rig.session.UserProgramBank[0].size(), 408u) << "the bank is usable all the same";
}

TEST(ProgramCache, ADamagedSlotAloneGivesWayToTheInitialProgram)
{
    BankRig rig;
    QByteArray file = MadeBank(0x00, 128, 408, 0x71);
    file[20 * 408 + 100] = char(0x80);  // not a data byte
    rig.writeFile(BankKind::Programs, file);
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    EXPECT_EQ(rig.session.UserProgramBank[20], MakeInitialProgram().retargeted(opcode::UserProgramDump, 20));
    EXPECT_EQ(rig.session.UserProgramBank[21].bytes(),
              std::vector<std::uint8_t>(file.begin() + 21 * 408, file.begin() + 22 * 408));
    const QByteArray written = rig.file(BankKind::Programs);
    ASSERT_EQ(written.size(), 52224);
    EXPECT_EQ(written.left(20 * 408), file.left(20 * 408));
    EXPECT_EQ(written.mid(21 * 408), file.mid(21 * 408));
}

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
        rig.session.Mix.MixChannel[static_cast<std::size_t>(ch)][13] = static_cast<std::int16_t>(number);
        rig.session.Mix.MixChannel[static_cast<std::size_t>(ch)][14] = static_cast<std::int16_t>(bank);
        const SysexMessage dump = rig.sim().userProgram(40).retargeted(opcode::EditProgramDump, ch + 1);
        rig.session.ChannelProgramDump[static_cast<std::size_t>(ch)] = dump;
        return dump;
    }
};

TEST_F(SlotUpdate, EverySlotIsWrittenAtItsOwnOffsetAndTheFileKeepsItsSize)
{
    for (const int number : {0, 7, 126, 127}) {
        SCOPED_TRACE(number);
        const QByteArray before = rig.file(BankKind::Programs);
        const SysexMessage dump = place(3, 1, number);
        rig.banks->updateUserProgramCache(3);
        const QByteArray after = rig.file(BankKind::Programs);
        ASSERT_EQ(after.size(), 52224);
        const SysexMessage record = dump.retargeted(opcode::UserProgramDump, number);
        EXPECT_EQ(after.mid(number * 408, 408), QByteArray(reinterpret_cast<const char*>(record.bytes().data()), 408));
        EXPECT_EQ(after.left(number * 408), before.left(number * 408));
        EXPECT_EQ(after.mid((number + 1) * 408), before.mid((number + 1) * 408));
        EXPECT_EQ(rig.session.UserProgramBank[static_cast<std::size_t>(number)], record);
        EXPECT_EQ(rig.names.programName(number, 1), PresetEntry(number, PeekProgramName(dump)));
    }
    // The next start reads it whole.
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    EXPECT_EQ(rig.session.UserProgramBank[127], rig.sim().userProgram(40).retargeted(opcode::UserProgramDump, 127));
}

TEST_F(SlotUpdate, OnlyAUserBankPositionIsUpdated)
{
    place(2, 0, 5);  // a GM program
    rig.banks->updateUserProgramCache(2);
    place(2, 3, 5);  // a preset bank
    rig.banks->updateUserProgramCache(2);
    EXPECT_EQ(rig.file(BankKind::Programs), old);
}

TEST_F(SlotUpdate, AReceivedEditProgramOfTheCurrentChannelUpdatesItsUserSlot)
{
    rig.session.CurrentChannel = 4;
    rig.session.Mix.MixChannel[4][13] = 9;
    rig.session.Mix.MixChannel[4][14] = 1;
    QSignalSpy accepted(&rig.session, &Session::programDumpAccepted);
    rig.link().RequestDump(static_cast<int>(RequestKind::EditProgram), 4);
    ASSERT_TRUE(accepted.wait(3000) || accepted.count() > 0);
    const SysexMessage expected = rig.sim().editProgram(5).retargeted(opcode::UserProgramDump, 9);
    EXPECT_EQ(rig.session.UserProgramBank[9], expected);
    EXPECT_EQ(rig.file(BankKind::Programs).mid(9 * 408, 408),
              QByteArray(reinterpret_cast<const char*>(expected.bytes().data()), 408));
}

TEST_F(SlotUpdate, AUserMixTakesTheDecodedMixWithoutRewritingTheMixCache)
{
    const QByteArray mixFile = MadeBank(0x0E, 100, 166, 0x61);
    rig.writeFile(BankKind::Mixes, mixFile);
    rig.banks->LoadMixCache(rig.banks->cachePath(BankKind::Mixes));
    rig.session.MixDump = rig.sim().editMix();
    emit rig.session.mixDumpAccepted();  // no mix position: nothing happens
    EXPECT_NE(rig.session.UserMixBank[12], rig.sim().editMix().retargeted(opcode::MixDump, 12));
    rig.banks->setUserMixPosition([] { return std::optional<int>(12); });
    emit rig.session.mixDumpAccepted();
    EXPECT_EQ(rig.session.UserMixBank[12], rig.sim().editMix().retargeted(opcode::MixDump, 12));
    EXPECT_EQ(rig.names.mixName(12, 1), PresetEntry(12, PeekMixName(rig.sim().editMix())));
    EXPECT_EQ(rig.file(BankKind::Mixes), mixFile);
}

}  // namespace
}  // namespace tonesmith
