// Writes to user memory against the in-process simulator: what lands in the location, the rename
// bytes, the follow-up, Cancel, answers that are not the write's own, and the read-back.

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "protocol/message_catalogue.h"
#include "transfer_rig.h"

namespace tonesmith {
namespace {

using test::TransferRig;

// Creates a QCoreApplication once, and only if none exists, because the rigs process Qt events and
// timers. The argument storage is static because Qt keeps references to argc and argv for the life
// of the application.
void ensureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "transfer_writes_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

SysexMessage Bytes(std::initializer_list<std::uint8_t> b) { return SysexMessage(b); }

// A whole edit-program dump for `buffer` whose data bytes are all `fill`.
SysexMessage ProgramDump(int buffer, std::uint8_t fill, std::size_t length = kProgramDumpLength)
{
    std::vector<std::uint8_t> data(length - 8, fill);
    return SysexMessage::withFamilyHeader(opcode::EditProgramDump, buffer, data);
}

// Puts bytes on the link as if the module had sent them, beside the simulator's own answers.
void Deliver(TransferRig& rig, const SysexMessage& m) { rig.midi->simulatorBackend().deliverFromModule(m.bytes()); }

// ---- Pure helpers ----

TEST(RenameText, TenCharactersOfTheStorableCodes)
{
    // A rename is always exactly ten characters. It is padded or cut to ten, and a character the
    // module cannot store becomes a blank in the same place; code 127 is kept.
    struct Case {
        const char* what;
        QString typed;
        std::string sent;
    };
    const Case cases[] = {
        {"short names are padded with blanks", QStringLiteral("Hi"), "Hi        "},
        {"long names are cut after ten", QStringLiteral("ABCDEFGHIJKLMNO"), "ABCDEFGHIJ"},
        {"empty is ten blanks", QString(), "          "},
        {"code 127 is kept", QStringLiteral("a\x7f"), "a\x7f        "},
        {"a character the module cannot store keeps its place as a blank", QStringLiteral("Caf\u00e9 Bar"), "Caf  Bar  "},
        {"control characters too", QStringLiteral("A\tB"), "A B       "},
    };
    for (const Case& c : cases) EXPECT_EQ(RenameText(c.typed), c.sent) << c.what;
}

// A result of nothing means the messages differ only in bytes 5 and 6. Otherwise the result is the
// first differing index: 8 in the data, 4 in the header, or 8 when the other message ends after
// index 7.
TEST(FirstDifference, IgnoresOpcodeAndNumberOnly)
{
    const SysexMessage sent = Bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x00, 0x05, 0x10, 0x11, 0xF7});
    EXPECT_FALSE(FirstDifference(sent, Bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x02, 0x01, 0x10, 0x11, 0xF7})));
    EXPECT_EQ(FirstDifference(sent, Bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x00, 0x05, 0x10, 0x12, 0xF7})), 8u);
    EXPECT_EQ(FirstDifference(sent, Bytes({0xF0, 0, 0, 0x0E, 0x0D, 0x00, 0x05, 0x10, 0x11, 0xF7})), 4u);
    EXPECT_EQ(FirstDifference(sent, Bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x00, 0x05, 0x10})), 8u);
}

TEST(UserLocationText, NumberedAsTheLists)
{
    // Numbers are padded to two digits (08) with a leading space; 127 keeps its three digits.
    EXPECT_EQ(UserLocationText(UserItemKind::Program, 8), QStringLiteral(" User Program 08"));
    EXPECT_EQ(UserLocationText(UserItemKind::Mix, 99), QStringLiteral(" User Mix 99"));
    EXPECT_EQ(UserLocationText(UserItemKind::Effects, 127), QStringLiteral(" User Effect 127"));
}

// ---- Against the simulator ----

struct KindCase {
    const char* what;
    UserItemKind kind;
    int location;
};

// With CurrentChannel 3, the program case works on edit buffer 4. Each kind uses a different
// location.
const KindCase kKinds[] = {
    {"program of channel 4", UserItemKind::Program, 8},
    {"mix", UserItemKind::Mix, 42},
    {"effects", UserItemKind::Effects, 127},
};

// The module's edit buffer of the kind and what its user location holds.
SysexMessage EditBuffer(TransferRig& rig, UserItemKind kind)
{
    // Effects falls out of the switch to the final return, so every kind returns a dump.
    switch (kind) {
    case UserItemKind::Program:
        return rig.sim().editProgram(4);
    case UserItemKind::Mix:
        return rig.sim().editMix();
    case UserItemKind::Effects:
        break;
    }
    return rig.sim().editEffects(1);
}

SysexMessage UserLocation(TransferRig& rig, UserItemKind kind, int l)
{
    switch (kind) {
    case UserItemKind::Program:
        return rig.sim().userProgram(l);
    case UserItemKind::Mix:
        return rig.sim().userMix(l);
    case UserItemKind::Effects:
        break;
    }
    return rig.sim().userEffects(l);
}

// Only a mix write takes a name.
void StartWrite(TransferRig& rig, UserItemKind kind, int l, const QString& mixName = QStringLiteral("Stored Mix"))
{
    switch (kind) {
    case UserItemKind::Program:
        rig.writes->writeProgram(l);
        break;
    case UserItemKind::Mix:
        rig.writes->writeMix(l, mixName);
        break;
    case UserItemKind::Effects:
        rig.writes->writeEffects(l);
        break;
    }
}

// For each kind, the write must store and then read back. The location must then hold the edit
// buffer's content under its own number, with Normal mode again and no question asked.
TEST(UserWrites, EachWritePutsExactlyTheEditBufferInTheLocationAndVerifiesIt)
{
    ensureApp();
    for (const KindCase& c : kKinds) {
        TransferRig rig;
        rig.s.CurrentChannel = 3;
        QSignalSpy status(&rig.s, &Session::statusText);
        QSignalSpy stored(rig.writes.get(), &UserWrites::stored);
        QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
        // retargeted(0, 0) blanks the opcode and number, so only the content is compared. If the
        // location already matched, the test would prove nothing.
        ASSERT_NE(UserLocation(rig, c.kind, c.location).retargeted(0, 0), EditBuffer(rig, c.kind).retargeted(0, 0))
            << c.what << ": the location must differ before the write";
        StartWrite(rig, c.kind, c.location);
        ASSERT_TRUE(rig.settle([&] { return verified.count() == 1; })) << c.what;
        EXPECT_EQ(stored.count(), 1) << c.what;
        const SysexMessage edit = EditBuffer(rig, c.kind);
        const SysexMessage user = UserLocation(rig, c.kind, c.location);
        EXPECT_EQ(user.size(), edit.size()) << c.what;
        // The comparison starts at byte 7, past the opcode and number that rightly differ.
        EXPECT_TRUE(std::equal(edit.bytes().begin() + 7, edit.bytes().end(), user.bytes().begin() + 7)) << c.what;
        EXPECT_EQ(user.number(), c.location) << c.what;
        EXPECT_EQ(status.last()[0].toString(), UserLocationText(c.kind, c.location) + QStringLiteral(" written and verified"))
            << c.what;
        EXPECT_EQ(rig.s.ReceiveMode, receive_mode::Normal) << c.what;
        EXPECT_TRUE(rig.questions.empty()) << c.what;
    }
}

// The session's own copies must keep their edit-buffer addresses after writes: program buffer 4
// for channel 3, and the edit mix number.
TEST(UserWrites, TheEditBuffersStayAddressedToTheEditBuffer)
{
    ensureApp();
    TransferRig rig;
    rig.s.CurrentChannel = 3;
    QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
    rig.writes->writeProgram(8);
    ASSERT_TRUE(rig.settle([&] { return verified.count() == 1; }));
    rig.writes->writeMix(9, QStringLiteral("Keep"));
    ASSERT_TRUE(rig.settle([&] { return verified.count() == 2; }));
    // A later "Transmit" sends these: they must reach the edit buffers, not the locations.
    EXPECT_EQ(rig.s.ChannelProgramDump[3].opcode(), opcode::EditProgramDump);
    EXPECT_EQ(rig.s.ChannelProgramDump[3].number(), 4);
    EXPECT_EQ(rig.s.MixDump.opcode(), opcode::MixDump);
    EXPECT_EQ(rig.s.MixDump.number(), kEditMixNumber);
    // The read-back never reached the edit buffers either.
    EXPECT_EQ(rig.s.ChannelProgramDump[3], rig.sim().editProgram(4));
    EXPECT_EQ(rig.s.MixDump, rig.sim().editMix());
}

TEST(UserWrites, ACancelDuringTheReadBackKeepsItAwayFromTheEditMix)
{
    ensureApp();
    TransferRig rig;
    QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
    // The read-back's answer comes late.
    QObject::connect(rig.writes.get(), &UserWrites::stored, [&] {
        SimulatorFaults late;
        late.lateRate = 1.0;
        late.lateMs = 5;
        rig.sim().setFaults(late);
    });
    rig.writes->writeMix(9, QStringLiteral("Again"));
    // The simulator now holds the read-back answer.
    ASSERT_TRUE(rig.settle([&] { return rig.sim().pendingAnswers() > 0; }));
    ASSERT_TRUE(rig.writes->verifying());
    // The dialog is opened again and cancelled while the first write is still being read back.
    rig.writes->cancel(UserItemKind::Mix);
    // Cancel does not leave write-verify mode while the read-back is outstanding, so its late
    // answer is still handled as a read-back.
    EXPECT_EQ(rig.s.ReceiveMode, receive_mode::WriteVerify);
    ASSERT_TRUE(rig.settle([&] { return verified.count() == 1; }));
    // When the late read-back arrives, it does not overwrite the session's edit mix.
    EXPECT_EQ(rig.s.MixDump.number(), kEditMixNumber);
    EXPECT_EQ(rig.s.MixDump, rig.sim().editMix());
}

TEST(UserWrites, RenameSendsTenCharacterEditsBeforeTheMixRequest)
{
    ensureApp();
    TransferRig rig;
    QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
    rig.writes->writeMix(5, QStringLiteral("Hi"));
    ASSERT_TRUE(rig.settle([&] { return verified.count() == 1; }));
    // Ten mix-name edits, positions 0..9, "H" and "i" then blanks (value 0), then the request.
    ASSERT_GE(rig.sent.size(), 11u);
    // Characters are sent as their code minus 32, so a blank is 0 and 'H' is 40.
    const std::uint8_t values[10] = {'H' - 32, 'i' - 32, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int p = 0; p < 10; ++p)
        EXPECT_EQ(rig.sent[static_cast<std::size_t>(p)],
                  Bytes({0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, 0x26, static_cast<std::uint8_t>(p), 0x00, values[p], 0xF7}))
            << "position " << p;
    EXPECT_EQ(rig.sent[10], EditMixRequest());
    EXPECT_EQ(PeekMixName(rig.sim().userMix(5)), "Hi        ");
    // The current mix now points at user bank 1, number 5.
    EXPECT_EQ(rig.s.CurrentMix.bank, 1);
    EXPECT_EQ(rig.s.CurrentMix.number, 5);
}

// The function byte is 0x48 for a keyboard sound and 0x47 for a drum set. Byte 8 is the channel
// times 8, so channel 2 gives 16.
TEST(UserWrites, ProgramRenameBytesFollowChannelAndSoundType)
{
    ensureApp();
    struct Case {
        const char* what;
        int channel;
        int soundType;
        std::uint8_t function;
    };
    const Case cases[] = {
        {"keyboard sound on channel 1", 0, 0, 0x48},
        {"drum set on channel 3", 2, 1, 0x47},
    };
    for (const Case& c : cases) {
        TransferRig rig;
        rig.s.CurrentChannel = c.channel;
        rig.s.CurrentSound = 0;
        rig.s.Program.SoundParams[0][0] = static_cast<std::int16_t>(c.soundType);
        rig.writes->renameProgram(QStringLiteral("AB"));
        rig.settle();
        // A rename alone sends its ten edits and nothing else.
        ASSERT_EQ(rig.sent.size(), 10u) << c.what;
        EXPECT_EQ(rig.sent[0], Bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x10, c.function, 0, static_cast<std::uint8_t>(c.channel * 8),
                                      'A' - 32, 0xF7}))
            << c.what;
        EXPECT_EQ(rig.sent[9], Bytes({0xF0, 0, 0, 0x0E, 0x0E, 0x10, c.function, 9, static_cast<std::uint8_t>(c.channel * 8),
                                      0, 0xF7}))
            << c.what;
    }
}

// In mix program-edit mode a stored program is followed by two timed ticks. The first sets the
// channel's bank, and the second sets its program number.
TEST(UserWrites, MixModeProgramEditFollowsWithBankThenProgramNumber)
{
    ensureApp();
    TransferRig rig;
    rig.s.WorkMode = WorkMode::MixProgramEdit;
    rig.s.CurrentChannel = 2;
    QSignalSpy stored(rig.writes.get(), &UserWrites::stored);
    rig.writes->writeProgram(9);
    ASSERT_TRUE(rig.settle([&] { return stored.count() == 1; }));
    // The third argument of stored is true when the caller has to drive the follow-up ticks.
    EXPECT_TRUE(stored[0][2].toBool()) << "the dialog waits for the follow-up";
    const int programBefore = rig.sim().model().editMixData().MixChannel[2][13];
    ASSERT_NE(programBefore, 9);
    const std::size_t storeAt = rig.sent.size();
    // Tick 1: the bank alone, so the module finds the program in the user bank, not in GM.
    EXPECT_FALSE(rig.writes->programFollowUpTick(1));
    rig.settle();
    EXPECT_EQ(rig.sim().model().editMixData().MixChannel[2][14], 1);
    EXPECT_EQ(rig.sim().model().editMixData().MixChannel[2][13], programBefore);
    // Tick 2: the program number; the dialog closes.
    EXPECT_TRUE(rig.writes->programFollowUpTick(2));
    rig.settle();
    EXPECT_EQ(rig.sim().model().editMixData().MixChannel[2][13], 9);
    EXPECT_EQ(rig.s.Mix.MixChannel[2][14], 1);
    EXPECT_EQ(rig.s.Mix.MixChannel[2][13], 9);
    // Only the two follow-up edits are parameter edits after the store.
    std::size_t edits = 0;
    for (std::size_t i = storeAt; i < rig.sent.size(); ++i)
        edits += rig.sent[i].opcode() == opcode::ParameterEdit;
    EXPECT_EQ(edits, 2u);
}

// Every answer comes late. Cancel clears the pending flags at once, so when the answers arrive
// nothing is stored: no user dump is sent, and any mix dump is addressed to the edit mix.
TEST(UserWrites, CancelAfterOkWritesNothingLater)
{
    ensureApp();
    for (const KindCase& c : kKinds) {
        TransferRig rig;
        rig.s.CurrentChannel = 3;
        SimulatorFaults late;
        late.lateRate = 1.0;
        late.lateMs = 5;
        rig.sim().setFaults(late);
        const SysexMessage before = UserLocation(rig, c.kind, c.location);
        StartWrite(rig, c.kind, c.location);
        rig.writes->cancel(c.kind);
        EXPECT_FALSE(rig.s.Pending.programWritePending || rig.s.Pending.mixWritePending ||
                     rig.s.Pending.effectsWritePending)
            << c.what;
        ASSERT_GT(rig.sim().pendingAnswers(), 0) << c.what;
        // The first settle runs until the late answers are delivered; the second lets anything
        // they set off finish.
        ASSERT_TRUE(rig.settle([&] { return rig.sim().pendingAnswers() == 0; })) << c.what;
        rig.settle();
        EXPECT_EQ(UserLocation(rig, c.kind, c.location), before) << c.what;
        for (int op : {opcode::UserProgramDump, opcode::UserEffectsDump})
            EXPECT_TRUE(rig.sentWithOpcode(op).empty()) << c.what;
        for (const SysexMessage& m : rig.sentWithOpcode(opcode::MixDump))
            EXPECT_EQ(m.number(), kEditMixNumber) << c.what;
    }
}

// Verify is off and the simulator answers nothing, so only the dumps delivered below can complete
// the write. Edit buffer 3 is the write's own.
TEST(UserWrites, OnlyTheAnswerToItsOwnRequestIsWritten)
{
    ensureApp();
    TransferRig rig;
    rig.writes->setVerifyEnabled(false);
    rig.s.CurrentChannel = 2;  // edit buffer 3
    SimulatorFaults silent;
    silent.dropRate = 1.0;
    rig.sim().setFaults(silent);
    rig.writes->writeProgram(5);
    rig.settle();
    const SysexMessage before = rig.sim().userProgram(5);
    struct Stray {
        const char* what;
        SysexMessage dump;
    };
    // A dump one byte short, one byte long, or from another buffer must all be ignored.
    const Stray strays[] = {
        {"407 bytes", ProgramDump(3, 0x21, kProgramDumpLength - 1)},
        {"another channel's dump", ProgramDump(6, 0x22)},
        {"409 bytes", ProgramDump(3, 0x23, kProgramDumpLength + 1)},
    };
    for (const Stray& s : strays) {
        Deliver(rig, s.dump);
        rig.settle();
        EXPECT_EQ(rig.sim().userProgram(5), before) << s.what;
        EXPECT_TRUE(rig.s.Pending.programWritePending) << s.what << ": the write still waits for its own dump";
        EXPECT_TRUE(rig.sentWithOpcode(opcode::UserProgramDump).empty()) << s.what;
    }
    const SysexMessage own = ProgramDump(3, 0x24);
    Deliver(rig, own);
    rig.settle();
    // Only its own dump is stored at location 5, and that ends the pending write.
    EXPECT_EQ(rig.sim().userProgram(5), own.retargeted(opcode::UserProgramDump, 5));
    EXPECT_FALSE(rig.s.Pending.programWritePending);
}

TEST(UserWrites, AUserMixAnswerIsNotTheEditMix)
{
    ensureApp();
    TransferRig rig;
    rig.writes->setVerifyEnabled(false);
    SimulatorFaults silent;
    silent.dropRate = 1.0;
    rig.sim().setFaults(silent);
    rig.writes->writeMix(3, QStringLiteral("X"));
    rig.settle();
    const SysexMessage before = rig.sim().userMix(3);
    // A late answer to an earlier user-mix request: same opcode and length, another number.
    Deliver(rig, rig.sim().userMix(60));
    rig.settle();
    EXPECT_EQ(rig.sim().userMix(3), before);
    EXPECT_TRUE(rig.s.Pending.mixWritePending);
    Deliver(rig, rig.sim().editMix());
    rig.settle();
    EXPECT_EQ(rig.sim().userMix(3), rig.sim().editMix().retargeted(opcode::MixDump, 3));
}

// With corruptStores set to 1, the first read-back differs. The rig's default "yes" makes a second
// store, which must then verify.
TEST(UserWrites, AnAlteredStoreIsFoundAndTheRetryMendsIt)
{
    ensureApp();
    for (const KindCase& c : kKinds) {
        TransferRig rig;
        rig.s.CurrentChannel = 3;
        SimulatorFaults fault;
        fault.corruptStores = 1;
        rig.sim().setFaults(fault);
        QSignalSpy failed(rig.writes.get(), &UserWrites::verifyFailed);
        QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
        StartWrite(rig, c.kind, c.location);
        ASSERT_TRUE(rig.settle([&] { return verified.count() == 1; })) << c.what;
        ASSERT_EQ(failed.count(), 1) << c.what;
        ASSERT_EQ(rig.questions.size(), 1u) << c.what;
        // The question gives the first differing byte, half the dump's size: byte 204 of 408 for a
        // program.
        const std::size_t middle = EditBuffer(rig, c.kind).size() / 2;
        EXPECT_EQ(rig.questions[0], UserLocationText(c.kind, c.location).trimmed() +
                                        QStringLiteral(" differs from what was sent at byte %1 of %2. Write again?")
                                            .arg(middle)
                                            .arg(EditBuffer(rig, c.kind).size()))
            << c.what;
        const SysexMessage edit = EditBuffer(rig, c.kind);
        EXPECT_TRUE(std::equal(edit.bytes().begin() + 7, edit.bytes().end(),
                               UserLocation(rig, c.kind, c.location).bytes().begin() + 7))
            << c.what << ": the second store mended the location";
    }
}

// With the answer "no", there is only one store, the status reports "not verified", and receiving
// returns to Normal.
TEST(UserWrites, AMismatchLeftAloneStaysReported)
{
    ensureApp();
    TransferRig rig;
    rig.answerAgain = false;
    SimulatorFaults fault;
    fault.corruptStores = 1;
    rig.sim().setFaults(fault);
    QSignalSpy status(&rig.s, &Session::statusText);
    rig.writes->writeEffects(4);
    ASSERT_TRUE(rig.settle([&] { return !rig.questions.empty(); }));
    rig.settle();
    EXPECT_EQ(rig.sentWithOpcode(opcode::UserEffectsDump).size(), 1u) << "Cancel writes nothing again";
    EXPECT_TRUE(status.last()[0].toString().startsWith(QStringLiteral(" User Effect 04 not verified")));
    EXPECT_EQ(rig.s.ReceiveMode, receive_mode::Normal);
}

TEST(UserWrites, NoAnswerToTheReadBackAsksToWriteAgain)
{
    ensureApp();
    TransferRig rig;
    rig.answerAgain = false;
    QSignalSpy stored(rig.writes.get(), &UserWrites::stored);
    // The module answers the edit-buffer request, then falls silent.
    QObject::connect(rig.writes.get(), &UserWrites::stored, [&] {
        SimulatorFaults silent;
        silent.dropRate = 1.0;
        rig.sim().setFaults(silent);
    });
    rig.writes->writeProgram(17);
    ASSERT_TRUE(rig.settle([&] { return stored.count() == 1; }));
    // The link must be awaiting the read-back before the timeout is forced.
    rig.settle([&] { return rig.link().awaitingAnswer(); });
    ASSERT_TRUE(rig.writes->verifying());
    // The timeout is raised directly instead of waiting for the link's timer.
    rig.link().RequestTimedOut();
    ASSERT_TRUE(rig.settle([&] { return !rig.questions.empty(); }));
    EXPECT_EQ(rig.questions[0], QStringLiteral("User Program 17: the module did not answer the read-back. Write again?"));
    EXPECT_EQ(rig.s.ReceiveMode, receive_mode::Normal);
    EXPECT_FALSE(rig.writes->verifying());
}

// With verify off there is no user-program or user-effects request, mix requests go only to the
// edit mix, and the status ends in " written".
TEST(UserWrites, VerifyOffSendsNoReadBack)
{
    ensureApp();
    for (const KindCase& c : kKinds) {
        TransferRig rig;
        ASSERT_TRUE(rig.writes->setVerifyEnabled(false));
        QSignalSpy stored(rig.writes.get(), &UserWrites::stored);
        QSignalSpy status(&rig.s, &Session::statusText);
        StartWrite(rig, c.kind, c.location);
        ASSERT_TRUE(rig.settle([&] { return stored.count() == 1; })) << c.what;
        rig.settle();
        EXPECT_TRUE(rig.sentWithOpcode(opcode::UserProgramRequest).empty()) << c.what;
        EXPECT_TRUE(rig.sentWithOpcode(opcode::UserEffectsRequest).empty()) << c.what;
        for (const SysexMessage& m : rig.sentWithOpcode(opcode::MixRequest))
            EXPECT_EQ(m.number(), kEditMixNumber) << c.what;
        EXPECT_EQ(status.last()[0].toString(), UserLocationText(c.kind, c.location) + QStringLiteral(" written"));
    }
}

// The choice is written to its own file in the folder as "Verify=0\r\n", never to tonesmith.ini,
// and a new UserWrites reads it back.
TEST(UserWrites, TheVerifyChoiceIsKeptInAFileOfItsOwn)
{
    ensureApp();
    TransferRig rig;
    EXPECT_TRUE(rig.writes->verifyEnabled()) << "on by default";
    ASSERT_TRUE(rig.writes->setVerifyEnabled(false));
    QFile f(rig.dir.filePath(UserWrites::verifyFileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Verify=0\r\n"));
    EXPECT_FALSE(QFile::exists(rig.dir.filePath(QStringLiteral("tonesmith.ini"))));
    UserWrites again(rig.s);
    EXPECT_FALSE(again.verifyEnabled());

    // A folder that cannot take the file: said so, and the choice holds for this run.
    rig.s.ProgramFolder = rig.dir.filePath(QStringLiteral("missing/deeper"));
    UserWrites elsewhere(rig.s);
    QSignalSpy shown(&rig.s, &Session::messageToShow);
    EXPECT_FALSE(elsewhere.setVerifyEnabled(false));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown[0][0].toString().contains(QStringLiteral("writeverify.ini")));
    EXPECT_FALSE(elsewhere.verifyEnabled());
}

}  // namespace
}  // namespace tonesmith
