/*
 * Checks how ReceiveDispatcher turns incoming sysex messages into session state, signals and
 * follow-up requests. The Dispatch fixture opens a link, builds a dispatcher over the session and
 * that link, and keeps reference effects, global and mix dumps. Each test feeds messages through
 * DispatchReceived, then inspects Session fields, QSignalSpy counts and the messages collected by
 * takeSent(). The outcome depends on ReceiveMode: normal routing by opcode and length, effect
 * copy, effect library, and the mix loader chain that alternates requests and answers. The last
 * two tests run the whole chain through MidiSystem against the simulated module, with repeated,
 * junk or dropped answers.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "codec/effects_layout.h"
#include "codec/globals_layout.h"
#include "codec/initial_data.h"
#include "codec/program_layout.h"
#include "link_fixture.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/receive_dispatcher.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "simulator/module_simulator.h"

namespace tonesmith {
namespace {

using test::familyMessage;

// Reads a stored program dump and turns it into an edit program dump for the given buffer, so one
// file can stand for any channel; buffer 5 lands on channel 4, as the next test checks.
SysexMessage program(const char* file, int buffer) { return test::readSyx(file).retargeted(opcode::EditProgramDump, buffer); }

class Dispatch : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // Input and output are both enabled; later tests expect requests and pastes to show up in
        // takeSent().
        s.Settings.SysexInEnabled = s.Settings.OutEnabled = true;
        openLink();
        // The dispatcher is created only after openLink() and takes the link by reference.
        d = std::make_unique<ReceiveDispatcher>(s, *link);
        // The simulator serves only as a source of reference dumps and goes away at the end of
        // SetUp; the dumps are kept by value.
        ModuleSimulator sim(3);
        effects = sim.editEffects(1);
        global = sim.globalDump();
        // The initial mix lets a decoded mix be compared with InitialMixData().
        mix = MakeInitialMix();
    }

    std::unique_ptr<ReceiveDispatcher> d;
    SysexMessage effects, global, mix;
};

// Guards the inputs: if a fixture dump had the wrong kind, the routing tests below would fail for
// the wrong reason.
TEST_F(Dispatch, TestDumpsAreWhatTheTestsAssume)
{
    ASSERT_EQ(effects.dumpKind(), DumpKind::Effects);
    ASSERT_EQ(global.dumpKind(), DumpKind::Global);
    ASSERT_EQ(mix.dumpKind(), DumpKind::Mix);
    ASSERT_EQ(program("edit-program-purestereo.syx", 1).dumpKind(), DumpKind::Program);
}

TEST_F(Dispatch, ProgramDumpGoesToItsChannelAndIsDecoded)
{
    struct Case {
        int buffer;
        int channel;
    };
    // Buffers map to channel buffer - 1, with buffer 0 also on channel 0: 5 goes to 4, 0 and 1 to
    // 0, 16 to 15.
    for (Case c : {Case{5, 4}, Case{0, 0}, Case{1, 0}, Case{16, 15}}) {
        QSignalSpy accepted(&s, &Session::programDumpAccepted);
        QSignalSpy decoded(&s, &Session::programDecoded);
        // Channel 9 matches none of the expected channels, so every case proves the dump moved it.
        s.CurrentChannel = 9;
        const SysexMessage dump = program("edit-program-raveknave.syx", c.buffer);
        // LastReceived is filled by hand so the check below can see the dispatcher clear it.
        s.LastReceived = dump;
        d->DispatchReceived(dump);
        EXPECT_EQ(s.CurrentChannel, c.channel) << c.buffer;
        EXPECT_EQ(s.ChannelProgramDump[static_cast<std::size_t>(c.channel)], dump);
        EXPECT_EQ(s.CurrentProgramDump, dump);
        ASSERT_EQ(accepted.count(), 1);
        EXPECT_EQ(accepted[0][0].toInt(), c.channel);
        EXPECT_EQ(decoded.count(), 1);
        EXPECT_EQ(NameText(s.Program.ProgramName), "Rave Knave");
        EXPECT_TRUE(s.LastReceived.empty()) << "cleared after a handled message";
    }
}

TEST_F(Dispatch, ProgramDumpForABufferTheModuleLacksChangesNothing)
{
    // 17 and 0x7F lie past buffer 16, the highest one accepted above; channel and current dump
    // stay as they were.
    for (int buffer : {17, 0x7F}) {
        s.CurrentChannel = 3;
        d->DispatchReceived(program("edit-program-raveknave.syx", buffer));
        EXPECT_EQ(s.CurrentChannel, 3);
        EXPECT_TRUE(s.CurrentProgramDump.empty());
    }
}

TEST_F(Dispatch, NormalModeRowsByOpcodeAndLength)
{
    // The spies start before the first dispatch, so each count covers the whole test.
    QSignalSpy globals(&s, &Session::globalsChanged);
    QSignalSpy mixes(&s, &Session::mixDumpAccepted);
    QSignalSpy fx(&s, &Session::effectsChanged);
    QSignalSpy reread(&s, &Session::effectsReread);

    d->DispatchReceived(global);
    EXPECT_EQ(s.GlobalDump, global);
    EXPECT_EQ(globals.count(), 1);
    GlobalData decodedGlobals{};
    ASSERT_TRUE(DecodeGlobals(global, decodedGlobals));
    EXPECT_EQ(s.Globals, decodedGlobals);

    d->DispatchReceived(mix);
    EXPECT_EQ(s.MixDump, mix);
    EXPECT_EQ(mixes.count(), 1);
    EXPECT_EQ(s.Mix, InitialMixData());

    d->DispatchReceived(effects);
    EXPECT_EQ(s.EffectsDump, effects);
    EXPECT_EQ(fx.count(), 1);
    EffectsData decodedEffects{};
    ASSERT_TRUE(DecodeEffects(effects, decodedEffects));
    EXPECT_EQ(s.Effects, decodedEffects);
    // effectsReread depends on EffectEditorOpen; once it is nonzero, even a user effects dump from
    // buffer 12 replaces EffectsDump and asks for a re-read.
    EXPECT_EQ(reread.count(), 0) << "the effect editor is closed";
    s.EffectEditorOpen = 1;
    const SysexMessage user = effects.retargeted(opcode::UserEffectsDump, 12);
    d->DispatchReceived(user);
    EXPECT_EQ(s.EffectsDump, user);
    EXPECT_EQ(reread.count(), 1);

    // Ignored: user programs, wrong lengths, unknown opcodes.
    const SysexMessage before = s.EffectsDump;
    // First a user program dump, then the accepted opcodes with other familyMessage arguments,
    // then unknown opcode 0x05; none may change any stored dump or raise globalsChanged again.
    d->DispatchReceived(program("edit-program-purestereo.syx", 0).retargeted(opcode::UserProgramDump, 3));
    d->DispatchReceived(familyMessage(opcode::EditProgramDump, 1, 407));
    d->DispatchReceived(familyMessage(opcode::MixDump, 100, 167));
    d->DispatchReceived(familyMessage(opcode::EditEffectsDump, 1, 84));
    d->DispatchReceived(familyMessage(opcode::GlobalDump, 0, 30));
    d->DispatchReceived(familyMessage(0x05, 0, 83));
    EXPECT_TRUE(s.CurrentProgramDump.empty());
    EXPECT_EQ(s.MixDump, mix);
    EXPECT_EQ(s.EffectsDump, before);
    EXPECT_EQ(s.GlobalDump, global);
    EXPECT_EQ(globals.count(), 1);
}

TEST_F(Dispatch, RefreshGuardAndNoRequestModeRouteAsNormal)
{
    // Refreshing and Off route a mix as in normal mode, and the dispatcher leaves ReceiveMode as
    // it found it.
    for (int mode : {receive_mode::Refreshing, receive_mode::Off}) {
        s.ReceiveMode = mode;
        // MixDump is emptied each round, so the equality below proves this round's dispatch stored
        // it.
        s.MixDump = SysexMessage();
        d->DispatchReceived(mix);
        EXPECT_EQ(s.MixDump, mix);
        EXPECT_EQ(s.ReceiveMode, mode) << "left as it was";
    }
}

TEST_F(Dispatch, PendingFlagsActOnTheNextFullDumpOnly)
{
    QSignalSpy write(&s, &Session::programWriteDue);
    QSignalSpy save(&s, &Session::programSaveDue);
    std::vector<QString> order;
    // These connections record firing order; for a program dump, save must fire before write.
    QObject::connect(&s, &Session::programSaveDue, [&] { order.push_back("save"); });
    QObject::connect(&s, &Session::programWriteDue, [&] { order.push_back("write"); });
    s.Pending.programWritePending = s.Pending.programSavePending = true;

    // Same opcode as a program dump but a shorter message, so the pending write and save stay set.
    d->DispatchReceived(familyMessage(opcode::EditProgramDump, 1, 407));
    EXPECT_TRUE(s.Pending.programWritePending) << "a short dump leaves the write pending";
    EXPECT_EQ(write.count(), 0);

    const SysexMessage dump = program("edit-program-antiquepno.syx", 2);
    d->DispatchReceived(dump);
    ASSERT_EQ(write.count(), 1);
    EXPECT_EQ(write[0][0].value<SysexMessage>(), dump);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(order, (std::vector<QString>{"save", "write"}));
    EXPECT_FALSE(s.Pending.programWritePending || s.Pending.programSavePending);
    // The first dump cleared the flags, so an identical second dump emits no further write.
    d->DispatchReceived(dump);
    EXPECT_EQ(write.count(), 1) << "a second dump is not written";

    QSignalSpy mixWrite(&s, &Session::mixWriteDue);
    QSignalSpy mixSave(&s, &Session::mixSaveDue);
    s.Pending.mixWritePending = s.Pending.mixSavePending = true;
    d->DispatchReceived(mix);
    EXPECT_EQ(mixWrite.count(), 1);
    EXPECT_EQ(mixSave.count(), 1);
    EXPECT_FALSE(s.Pending.mixWritePending || s.Pending.mixSavePending);

    QSignalSpy fxWrite(&s, &Session::effectsWriteDue);
    QSignalSpy fxSave(&s, &Session::effectsSaveDue);
    s.Pending.effectsWritePending = s.Pending.effectsSavePending = true;
    // A user effects dump from buffer 4 does not answer the pending effects write; only the edit
    // effects dump after it clears both flags.
    d->DispatchReceived(effects.retargeted(opcode::UserEffectsDump, 4));
    EXPECT_TRUE(s.Pending.effectsWritePending) << "only the edit effects dump answers the write";
    d->DispatchReceived(effects);
    EXPECT_EQ(fxWrite.count(), 1);
    EXPECT_EQ(fxSave.count(), 1);
    EXPECT_FALSE(s.Pending.effectsWritePending || s.Pending.effectsSavePending);
}

TEST_F(Dispatch, EffectCopyPastesTheEffectsBackAndFillsTheClipboard)
{
    QSignalSpy clip(&s, &Session::effectClipboardChanged);
    // CopyUserEffect(17) switches to EffectCopy and asks for user effects 17; the dump that
    // answers it is then pasted into the edit effects.
    d->CopyUserEffect(17);
    EXPECT_EQ(s.ReceiveMode, receive_mode::EffectCopy);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{UserEffectsRequest(17)->bytes()});

    d->DispatchReceived(mix);  // not 83 bytes: ignored, still waiting
    EXPECT_EQ(s.ReceiveMode, receive_mode::EffectCopy);
    EXPECT_TRUE(takeSent().empty());

    const SysexMessage user = effects.retargeted(opcode::UserEffectsDump, 17);
    // The answer becomes an edit effects dump for buffer 1: it is stored and sent out, and
    // ReceiveMode goes back to 0.
    d->DispatchReceived(user);
    EXPECT_EQ(s.ReceiveMode, 0);
    const SysexMessage pasted = user.retargeted(opcode::EditEffectsDump, 1);
    EXPECT_EQ(s.EffectsDump, pasted);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{pasted.bytes()});
    // The clipboard is 85 zero bytes followed by the 83 bytes of the pasted dump, 168 in all.
    ASSERT_EQ(s.EffectClipboard.size(), 85u + 83u);
    EXPECT_TRUE(std::all_of(s.EffectClipboard.begin(), s.EffectClipboard.begin() + 85, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(pasted.bytes().begin(), pasted.bytes().end(), s.EffectClipboard.begin() + 85));
    EXPECT_EQ(clip.count(), 1);
    EXPECT_FALSE(link->sysexIn()->sysexDelivery()) << "sent as a dump";

    // CopyEditEffects asks for the edit effects instead of a user slot.
    d->CopyEditEffects();
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{EditEffectsRequest().bytes()});
}

TEST_F(Dispatch, EffectLibraryAndLoaderEffectsTakeOnlyEffectsDumps)
{
    QSignalSpy library(&s, &Session::effectForLibrary);
    // EffectLibrary mode takes only an effects dump; a mix leaves the mode set and EffectsDump
    // empty.
    d->ReceiveEffectForLibrary();
    EXPECT_EQ(s.ReceiveMode, receive_mode::EffectLibrary);
    d->DispatchReceived(mix);
    EXPECT_EQ(s.ReceiveMode, receive_mode::EffectLibrary) << "a mix is no effect for the library";
    EXPECT_TRUE(s.EffectsDump.empty());
    d->DispatchReceived(effects);
    EXPECT_EQ(s.ReceiveMode, 0);
    EXPECT_EQ(library.count(), 1);
    EXPECT_EQ(s.EffectsDump, effects);

    QSignalSpy complete(&s, &Session::loaderComplete);
    // MixLoader mode is entered by hand. A message with opcode 0x33 is passed over, and the
    // effects dump ends the loader with loaderComplete.
    s.ReceiveMode = receive_mode::MixLoader;
    s.EffectsDump = SysexMessage();
    d->DispatchReceived(familyMessage(0x33, 0, 20));
    EXPECT_EQ(s.ReceiveMode, receive_mode::MixLoader);
    EXPECT_TRUE(s.EffectsDump.empty());
    d->DispatchReceived(effects);
    EXPECT_EQ(s.ReceiveMode, 0);
    EXPECT_EQ(s.EffectsDump, effects);
    EXPECT_EQ(complete.count(), 1);
}

TEST_F(Dispatch, MixLoaderChainAlternatesRequestsAndAnswers)
{
    QSignalSpy status(&s, &Session::loaderStatus);
    QSignalSpy slotSpy(&s, &Session::loaderSlotReceived);
    QSignalSpy complete(&s, &Session::loaderComplete);
    const SysexMessage previousMix = familyMessage(opcode::MixDump, 100, 166);
    s.MixDump = previousMix;

    // StartMixLoader enters ReceiveChain and asks for the edit mix; each accepted answer sends
    // exactly the next request.
    d->StartMixLoader();
    EXPECT_EQ(s.ReceiveMode, receive_mode::ReceiveChain);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{EditMixRequest().bytes()});
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral(" Receiving Current Mix..."));

    d->DispatchReceived(mix);
    // In the chain the mix goes to Loader.LoaderMix while MixDump keeps the earlier message; Mix
    // is still expected to equal InitialMixData() afterwards.
    EXPECT_EQ(s.Loader.LoaderMix, mix);
    EXPECT_EQ(s.MixDump, previousMix) << "the edit mix string keeps its contents";
    EXPECT_EQ(s.Mix, InitialMixData());
    // After the mix the chain sends program request 0, which buffer 1 answers; request n is
    // answered by buffer n + 1.
    EXPECT_EQ(takeSent(), std::vector<MidiBytes>{EditProgramRequest(0)->bytes()});

    // A mix-opcode message while a program is awaited: nothing is sent, and LoaderMix keeps the
    // first answer.
    d->DispatchReceived(familyMessage(opcode::MixDump, 100, 166));  // a repeated mix answer
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(s.Loader.LoaderMix, mix);

    const char* files[] = {"edit-program-purestereo.syx", "edit-program-raveknave.syx", "edit-program-antiquepno.syx",
                           "edit-program-4drawrock.syx"};
    // For channel ch the expected answer is buffer ch; noise and the previous buffer's dump come
    // first and must send nothing. Buffers 1 to 15 each trigger request ch, with the status naming
    // channel ch + 1; buffer 16 triggers the effects request instead.
    for (int ch = 1; ch <= 16; ++ch) {
        d->DispatchReceived(familyMessage(0x7E, 0, 30));  // noise is ignored
        if (ch > 1)
            d->DispatchReceived(program(files[ch % 4], ch - 1));  // a repeated answer is ignored
        ASSERT_TRUE(takeSent().empty());
        d->DispatchReceived(program(files[ch % 4], ch));
        const std::vector<MidiBytes> sent = takeSent();
        ASSERT_EQ(sent.size(), 1u) << ch;
        if (ch < 16) {
            EXPECT_EQ(sent[0], EditProgramRequest(ch)->bytes());
            EXPECT_EQ(status.last()[0].toString(), QStringLiteral(" Receiving Program Chn ") + QString::number(ch + 1));
        } else {
            EXPECT_EQ(sent[0], EditEffectsRequest().bytes());
        }
        // CurrentChannel follows the answered buffer: buffer 7 leaves it at 6.
        EXPECT_EQ(s.CurrentChannel, ch - 1);
    }
    // After the sixteenth program the mode becomes MixLoader, waiting for the effects dump, and
    // LoaderChannel is back at 0.
    EXPECT_EQ(s.ReceiveMode, receive_mode::MixLoader);
    EXPECT_EQ(s.Loader.LoaderChannel, 0);
    ASSERT_EQ(slotSpy.count(), 16);
    for (int i = 0; i < 16; ++i) {
        // Slot i holds the dump from buffer i + 1, so slot 1 is buffer 2, the antiquepno file,
        // whose name the signal carries padded with a space.
        EXPECT_EQ(s.Loader.Slots[static_cast<std::size_t>(i)], program(files[(i + 1) % 4], i + 1));
        EXPECT_EQ(slotSpy[i][0].toInt(), i);
    }
    EXPECT_EQ(slotSpy[1][1].toString(), QStringLiteral("AntiquePno "));
    // Buffer 16 uses files[0], so PureStereo is the name left in Program.
    EXPECT_EQ(NameText(s.Program.ProgramName), "PureStereo") << "the last program's name is peeked";

    d->DispatchReceived(effects);
    EXPECT_EQ(s.ReceiveMode, 0);
    EXPECT_EQ(complete.count(), 1);
    // The effects dump ends the chain, resets ReceiveMode to 0 and emits loaderComplete once.
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral(" Mix, Programs and Effect Received!"));
}

TEST_F(Dispatch, LoaderSlotNameKeepsCharactersPastAscii)
{
    QSignalSpy slotSpy(&s, &Session::loaderSlotReceived);
    d->StartMixLoader();
    d->DispatchReceived(mix);
    // Name code 127 (character 159, which has no glyph) in the first name character's bits: the
    // slot shows the windows' one mark for it.
    SysexMessage dump = program("edit-program-purestereo.syx", 1);
    // The OR sets those bits and leaves the rest of each byte as it was.
    dump.bytes()[8] = static_cast<std::uint8_t>(dump[8] | 0x7E);
    dump.bytes()[9] = static_cast<std::uint8_t>(dump[9] | 0x01);
    d->DispatchReceived(dump);
    ASSERT_EQ(slotSpy.count(), 1);
    // Only the first character changes; the rest of the name keeps its trailing space.
    EXPECT_EQ(slotSpy[0][1].toString(), QChar(0x00B7) + QStringLiteral("ureStereo "));
}

TEST_F(Dispatch, ReceiveLoopFeedsTheDispatcher)
{
    // A request goes out, then the mix bytes are posted to the sysex input as its answer; draining
    // events carries them through the receive loop into the dispatcher.
    link->RequestDump(2);
    link->sysexIn()->post(mix.bytes());
    test::drainEvents();
    EXPECT_EQ(s.MixDump, mix);
}

// The whole chain against the simulated module, through the simulator ports.
TEST(DispatchWithSimulator, MixLoaderGetCompletesAlsoWithRepeatedAnswers)
{
    // Rate 0.0 is a clean run. At 1.0 both the duplicate and junk rates are full, so every answer
    // comes with repeats and noise that the chain must pass over.
    for (double duplicateRate : {0.0, 1.0}) {
        // Each round builds its own Session and MidiSystem, so nothing carries over between the
        // two rates.
        test::ensureApp();
        Session s;
        MidiSystem midi(s, MidiSystemOptions::simulatorOnly(5));
        SimulatorFaults faults;
        faults.duplicateRate = duplicateRate;
        faults.junkRate = duplicateRate;
        midi.simulator().setFaults(faults);
        s.Settings.SysexInEnabled = s.Settings.OutEnabled = true;
        s.Link->OpenPorts();
        ASSERT_TRUE(s.Link->sysexIn() && s.Link->out());
        QSignalSpy complete(&s, &Session::loaderComplete);
        s.Dispatcher->StartMixLoader();
        // Up to 200 event drains, stopping as soon as the loader completes.
        for (int i = 0; i < 200 && complete.count() == 0; ++i)
            test::drainEvents();
        ASSERT_EQ(complete.count(), 1);
        EXPECT_EQ(s.ReceiveMode, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(s.Loader.Slots[static_cast<std::size_t>(i)], midi.simulator().editProgram(i + 1));
        EXPECT_EQ(s.EffectsDump, midi.simulator().editEffects(1));
    }
}

TEST(DispatchWithSimulator, ALostAnswerEndsTheChainThroughTheTimeout)
{
    test::ensureApp();
    Session s;
    MidiSystem midi(s, MidiSystemOptions::simulatorOnly(5));
    SimulatorFaults faults;
    // Every answer is dropped, so only the chain timeout can end the loader.
    faults.dropRate = 1.0;
    midi.simulator().setFaults(faults);
    s.Settings.SysexInEnabled = s.Settings.OutEnabled = true;
    s.Link->OpenPorts();
    // A short chain timeout; the 30000 ms wait below is only an upper bound for the signal.
    s.Link->setChainTimeout(10);
    QSignalSpy status(&s, &Session::loaderStatus);
    QSignalSpy timedOut(&s, &Session::chainTimedOut);
    s.Dispatcher->StartMixLoader();
    ASSERT_TRUE(timedOut.wait(30000));
    EXPECT_EQ(s.ReceiveMode, 0);
    EXPECT_EQ(s.Loader.LoaderChannel, 0);
    // The second argument of chainTimedOut names the step that got no answer, here the first one;
    // mode and loader channel are reset as well.
    EXPECT_EQ(timedOut[0][1].toString(), QStringLiteral("Current Mix"));
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral(" No answer from the module: Current Mix not received!"));
}

}  // namespace
}  // namespace tonesmith
