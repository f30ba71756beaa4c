/*
 * Exercises MidiLink's message handling over the fake backend: routing by length and receive mode,
 * rejecting broken frames, input filtering, switching SysEx delivery, identity captions,
 * re-channelling notes to listeners, paced sends, port failures and request and chain time-outs.
 * The Link fixture opens all three ports and records every routed message in dispatched. Its
 * helpers post bytes on an input and drain events, so routing has finished before each assertion.
 * Most tests fire the timer slots by hand (FirePacedSend, RequestTimedOut, ChainTimedOut,
 * DrainNoteQueue). Only the note-timer and chain-timer tests let the event loop fire them.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <array>
#include <QTest>
#include <QThread>

#include "link_fixture.h"
#include "midi/midi_link.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"

namespace tonesmith {
namespace {

using test::familyMessage;

// The keyboard input listens on port 1 while the SysEx input and the output share port 0, all
// three enabled.
class Link : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        s.Settings.KeyboardInPort = 1;
        s.Settings.SysexInPort = 0;
        s.Settings.OutPort = 0;
        s.Settings.KeyboardInEnabled = s.Settings.SysexInEnabled = s.Settings.OutEnabled = true;
        openLink([this](const SysexMessage& m) { dispatched.push_back(m); });
        // Stops the test at once if any port failed to open, since every helper below dereferences
        // these pointers.
        ASSERT_TRUE(link->keyboardIn() && link->sysexIn() && link->out());
    }

    // What the module says, as the SysEx input receives it.
    void fromModule(const MidiBytes& bytes)
    {
        // Draining events after the post lets the receive loop run before the caller asserts, so
        // tests can read dispatched and the signal spies without waiting.
        link->sysexIn()->post(bytes);
        test::drainEvents();
    }
    // Same as fromModule but on the keyboard input; re-channelled output may still sit in the note
    // queue until DrainNoteQueue runs.
    void fromKeyboard(const MidiBytes& bytes)
    {
        link->keyboardIn()->post(bytes);
        test::drainEvents();
    }

    std::vector<SysexMessage> dispatched;
};

// The third argument of familyMessage is the frame length, as the 408-byte assertion in the next
// test shows, so here 15 bytes is dropped while 16 is dispatched and also stored in LastReceived.
TEST_F(Link, ReceiveLoopRoutesOnlyMessagesLongerThanFifteenBytes)
{
    QSignalSpy bank(&s, &Session::bankMessageReceived);
    fromModule(familyMessage(0x0E, 0, 15).bytes());
    EXPECT_TRUE(dispatched.empty());
    EXPECT_TRUE(s.LastReceived.empty());

    const SysexMessage sixteen = familyMessage(0x0E, 0, 16);
    fromModule(sixteen.bytes());
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0], sixteen);
    EXPECT_EQ(s.LastReceived, sixteen);

    fromModule({0x90, 60, 100});  // a note on the SysEx input goes nowhere
    EXPECT_EQ(dispatched.size(), 1u);

    // Worked through: of the five 408-byte frames only the one in mode 110 reaches the handler,
    // making two dispatched with the 16-byte one, while 111, 222, 333 and 999 each raise
    // bankMessageReceived once, four in all.
    for (int mode : {110, 111, 222, 333, 999}) {
        s.ReceiveMode = mode;
        fromModule(familyMessage(0x00, 3, 408).bytes());
    }
    EXPECT_EQ(dispatched.size(), 2u) << "110 still dispatches";
    EXPECT_EQ(bank.count(), 4) << "above 110 goes to the bank receive";
}

// Each broken frame keeps the 408-byte length of a valid program, so only its content can reject
// it; mode 0 covers the dispatch path and 111 the bank path.
TEST_F(Link, ReceiveLoopDropsMessagesThatAreNoWholeSysexFrame)
{
    QSignalSpy bank(&s, &Session::bankMessageReceived);
    const MidiBytes program = familyMessage(0x02, 1, 408).bytes();
    MidiBytes noEnd = program;
    noEnd.back() = 0x00;
    MidiBytes statusInside = program;
    // A status byte in the middle of the data breaks the frame even though both of its ends are
    // intact.
    statusInside[100] = 0xF8;
    MidiBytes glued(program.begin(), program.begin() + 200);  // a frame cut short, then the next one
    // 200 + 208 = 408 bytes, the same length as a whole program.
    glued.insert(glued.end(), program.begin(), program.begin() + 208);
    for (int mode : {0, 111}) {
        s.ReceiveMode = mode;
        for (const MidiBytes& broken : {noEnd, statusInside, glued}) {
            ASSERT_EQ(broken.size(), 408u);
            fromModule(broken);
        }
    }
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(bank.count(), 0);
    EXPECT_TRUE(s.LastReceived.empty());
}

// Filtering happens at the input itself: the statuses in kFilteredStatus are never queued, so
// pendingCount stays 0 on both the SysEx and the keyboard input.
TEST_F(Link, ClockAndActiveSensingNeverReachTheEditorWhileOpen)
{
    MidiInput* in = link->sysexIn();
    for (std::uint8_t st : kFilteredStatus)
        EXPECT_TRUE(in->isStatusFiltered(st));
    in->post({0xF8});
    in->post({0xFE});
    EXPECT_EQ(in->pendingCount(), 0);
    link->keyboardIn()->post({0xF8});
    EXPECT_EQ(link->keyboardIn()->pendingCount(), 0);
}

TEST_F(Link, RequestsSwitchSysexDeliveryOnAndDumpsSwitchItOff)
{
    // A dump clears SysEx delivery, so a module frame arriving afterwards is dropped before
    // routing.
    link->SendDump(familyMessage(0x0E, 100, 166));
    EXPECT_FALSE(link->sysexIn()->sysexDelivery());
    fromModule(familyMessage(0x0E, 100, 166).bytes());
    EXPECT_TRUE(dispatched.empty()) << "dropped while delivery is off";

    // A request sets delivery again before the answer arrives, so the program frame that follows
    // is dispatched.
    ASSERT_TRUE(link->RequestDump(1, 15));
    EXPECT_TRUE(link->sysexIn()->sysexDelivery());
    EXPECT_EQ(fake->sent.back(), (MidiBytes{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x03, 0x10, 0xF7}));
    fromModule(familyMessage(0x02, 16, 408).bytes());
    EXPECT_EQ(dispatched.size(), 1u);

    // Kind 8 and number 128 are refused, and RequestDump returns false for each.
    EXPECT_FALSE(link->RequestDump(8));
    EXPECT_FALSE(link->RequestDump(5, 128));
    link->SelectMode(1);
    EXPECT_EQ(fake->sent.back(), (MidiBytes{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0D, 0x01, 0xF7}));
}

TEST_F(Link, IdentityReplyCaptionGoesToTheWindowThatAsked)
{
    // TestConnection sets a test mark: while it is set, the identity reply captions the set-up
    // window; after ClearTestMark the same reply captions the globals window instead.
    QSignalSpy setup(&s, &Session::setupCaption);
    QSignalSpy globals(&s, &Session::globalsCaption);
    const MidiBytes reply{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x01, 0x00, '1', '0', '4', '0', 0xF7};

    link->TestConnection();
    EXPECT_EQ(fake->sent.back(), IdentityRequest().bytes());
    ASSERT_EQ(setup.count(), 1);
    EXPECT_EQ(setup.takeFirst()[0].toString(), QStringLiteral(" Check MIDI Communication!"));
    fromModule(reply);
    ASSERT_EQ(setup.count(), 1);
    EXPECT_EQ(setup.takeFirst()[0].toString(), QStringLiteral(" OX Rom Software Ver. 10.40 - MIDI OK"));

    link->ClearTestMark();
    fromModule(reply);
    ASSERT_EQ(globals.count(), 1);
    EXPECT_EQ(globals.takeFirst()[0].toString(), QStringLiteral(" OX Rom Software Version 10.40"));
    EXPECT_EQ(dispatched.size(), 2u) << "the reply is dispatched as well (and ignored there)";
}

TEST_F(Link, NotePassThroughReChannels)
{
    struct Case {
        const char* what;
        bool useKeyboardChannel;
        int keyLayer;
        int expectedChannel;
    };
    s.CurrentChannel = 0;
    // Layer 0 follows CurrentChannel, while layers 1 and 2 take LayerChannel[1] and [2]; entry 0
    // is used by none of the cases.
    s.LayerChannel = {7, 3, 9};
    const Case cases[] = {
        {"player on the selected channel", false, 0, 0},
        {"keyboard keeps its own channel", true, 0, 4},
        {"mix group layer", false, 1, 3},
        {"chosen channel layer", false, 2, 9},
    };
    for (const Case& c : cases) {
        link->UseKeyboardChannel = c.useKeyboardChannel;
        s.KeyLayer = c.keyLayer;
        fake->sent.clear();
        fromKeyboard({0x94, 60, 100});  // note-on channel 5
        link->DrainNoteQueue();         // NoteTm may not have fired yet
        ASSERT_EQ(fake->sent.size(), 1u) << c.what;
        // The channel is ORed into status 0x90; for example, layer 2 gives 0x90 | 9 = 0x99.
        EXPECT_EQ(fake->sent[0], (MidiBytes{static_cast<std::uint8_t>(0x90 | c.expectedChannel), 60, 100})) << c.what;
    }
}

TEST_F(Link, NotePassThroughTellsWhichNotesItForwarded)
{
    QSignalSpy forwarded(&s, &Session::noteForwarded);
    s.CurrentChannel = 6;
    for (const MidiBytes& m : {MidiBytes{0x90, 60, 90}, MidiBytes{0xB0, 1, 64}, MidiBytes{0x80, 60, 0},
                               MidiBytes{0x91, 62, 0}, MidiBytes{0xE0, 0, 64}, MidiBytes{0xB3, 123, 0},
                               MidiBytes{0xB0, 120, 0}})
        fromKeyboard(m);
    link->DrainNoteQueue();
    // Seven messages go in and four signals come out: both note-ons, the note-off and controller
    // 123, each re-channelled to 6. Controller 1, controller 120 and the pitch bend raise nothing.
    // The note-on with velocity 0 stays a note-on (0x96).
    const std::vector<std::array<int, 3>> expected{{0x96, 60, 90}, {0x86, 60, 0}, {0x96, 62, 0}, {0xB6, 123, 0}};
    ASSERT_EQ(forwarded.count(), 4) << "notes and all notes off, as sent; controllers and bends are not notes";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((std::array<int, 3>{forwarded[i][0].toInt(), forwarded[i][1].toInt(), forwarded[i][2].toInt()}),
                  expected[static_cast<std::size_t>(i)]);
}

TEST_F(Link, NotePassThroughFeedsListeners)
{
    QSignalSpy playing(&s, &Session::playingText);
    QSignalSpy zone(&s, &Session::zoneLearnKey);
    QSignalSpy meter(&s, &Session::joystickMeter);
    QSignalSpy pads(&s, &Session::drumPadHit);
    QSignalSpy dm(&s, &Session::drumModuleSysex);
    s.CurrentChannel = 2;

    // With ZoneLearn 2 and listener -1, a note teaches zone 2 its key and both messages move the
    // joystick meter; the playing text shows CurrentChannel 2 as channel 3.
    s.ZoneLearn = 2;
    s.InputListener = -1;
    fromKeyboard({0x90, 61, 90});
    fromKeyboard({0xB0, 1, 64});  // a controller is passed on but teaches no zone
    link->DrainNoteQueue();
    ASSERT_EQ(zone.count(), 1);
    EXPECT_EQ(zone[0][0].toInt(), 2);
    EXPECT_EQ(zone[0][1].toInt(), 61);
    EXPECT_EQ(meter.count(), 2);
    EXPECT_EQ(playing.first()[0].toString(), QStringLiteral("Playing Chn: 3 Note: C# 3"));

    s.ZoneLearn = 0;
    // Listener -2 turns notes into drum pad hits that report the note number, here 36.
    s.InputListener = -2;
    fromKeyboard({0x99, 36, 127});
    link->DrainNoteQueue();
    ASSERT_EQ(pads.count(), 1);
    EXPECT_EQ(pads[0][0].toInt(), 36);

    // Keyboard SysEx raises drumModuleSysex only under listener -3; under -2 it yields nothing.
    fromKeyboard({0xF0, 0x00, 0x20, 0xF7});
    EXPECT_EQ(dm.count(), 0) << "SysEx only for the drum-module editor";
    s.InputListener = -3;
    fromKeyboard({0xF0, 0x00, 0x20, 0xF7});
    EXPECT_EQ(dm.count(), 1);

    fake->sent.clear();
    fromKeyboard({0xFA});  // system messages are not re-channelled into something else
    link->DrainNoteQueue();
    EXPECT_TRUE(fake->sent.empty());
    // The system message neither goes out nor waits in the queue.
    EXPECT_TRUE(link->NoteQueue().empty());
}

TEST_F(Link, NoteTimerDrainsTheQueueFromTheEventLoop)
{
    fromKeyboard({0x90, 60, 1});
    fromKeyboard({0x80, 60, 0});
    // The sum is checked because NoteTm may already have fired during drainEvents, moving messages
    // from the queue to sent.
    EXPECT_EQ(link->NoteQueue().size() + fake->sent.size(), 2u);
    // Polls at most 4000 × 5 ms, 20 seconds, and leaves early once the timer has emptied the
    // queue.
    for (int i = 0; i < 4000 && !link->NoteQueue().empty(); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(link->NoteQueue().empty());
    EXPECT_EQ(fake->sent.size(), 2u);
}

TEST_F(Link, AStreamFromTheKeyboardDoesNotPostponeThePassThrough)
{
    // No event processing in between, so NoteTm cannot fire; after the sleep it is overdue, and it
    // must stay so: restarting it for every message would hold the notes back as long as a
    // controller sweep goes on.
    link->keyboardIn()->post({0x90, 60, 1});
    link->ProcessKeyboardInput();
    ASSERT_TRUE(link->NoteTm().isActive());
    QThread::msleep(20);
    for (std::uint8_t v = 0; v < 10; ++v) {
        link->keyboardIn()->post({0xB0, 1, v});
        link->ProcessKeyboardInput();
    }
    EXPECT_EQ(link->NoteTm().remainingTime(), 0) << "the stream postponed the pass-through";
    // 1 note + 10 controllers are queued; none has gone out because NoteTm never got to run.
    EXPECT_EQ(link->NoteQueue().size(), 11u);
}

TEST_F(Link, PacedSendWaitsForTimerMMAndLetsTheAnswerIn)
{
    s.Settings.BankInterval[0] = 5;
    link->SetSysexDelivery(false);
    // SendPaced only arms TimerMM; the message leaves when FirePacedSend runs, which also stops
    // the timer and turns SysEx delivery on for the answer.
    link->SendPaced(*UserProgramRequest(9));
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_TRUE(link->TimerMM().isActive());
    // The interval of 5 is raised to the 20 ms floor; the 50 set below is taken as is.
    EXPECT_EQ(link->TimerMM().interval(), 20) << "never below 20 ms";
    link->FirePacedSend();
    EXPECT_FALSE(link->TimerMM().isActive());
    ASSERT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(fake->sent[0], UserProgramRequest(9)->bytes());
    EXPECT_TRUE(link->sysexIn()->sysexDelivery());

    s.Settings.BankInterval[0] = 50;
    link->SendPaced(*UserProgramRequest(10));
    EXPECT_EQ(link->TimerMM().interval(), 50);
}

// Each bank kind is paced by its own interval, so the troubleshooting sliders for mixes and effects
// reach the receives they name; "Preset and Card Banks" paces nothing here.
TEST_F(Link, EachBankKindIsPacedByItsOwnInterval)
{
    // ProgramBank reads BankInterval[0], MixBank [2] and EffectsBank [3]; the 70 in entry 1 is
    // picked by none of these modes.
    s.Settings.BankInterval = {30, 70, 40, 60};
    const struct {
        int mode;
        int ms;
    } cases[] = {{receive_mode::ProgramBank, 30}, {receive_mode::MixBank, 40}, {receive_mode::EffectsBank, 60}};
    for (const auto& c : cases) {
        s.ReceiveMode = c.mode;
        link->SendPaced(*UserProgramRequest(1));
        EXPECT_EQ(link->TimerMM().interval(), c.ms) << c.mode;
    }
    // Still in EffectsBank mode, a zero interval falls back to the 20 ms floor.
    s.Settings.BankInterval[3] = 0;
    link->SendPaced(*UserProgramRequest(1));
    EXPECT_EQ(link->TimerMM().interval(), 20) << "the floor holds for every kind";
    s.ReceiveMode = receive_mode::Normal;
}

TEST_F(Link, PortFailuresAreShownAndTheSequenceGoesOn)
{
    QSignalSpy shown(&s, &Session::messageToShow);
    s.Settings.KeyboardInPort = 7;  // not in the list
    fake->failInputs = true;
    // Opens again on an already open link: one message for the port missing from the list and one
    // for the failing SysEx input. Both inputs stay closed, yet the output still opens.
    link->OpenPorts();
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown[0][0].toString(), QStringLiteral("Midi IN - External Controller\r\nInterface could not be set!"));
    EXPECT_EQ(shown[1][0].toString(), QStringLiteral("Midi In - Orvolux Sysex\r\nInterface could not be set!"));
    EXPECT_NE(link->out(), nullptr) << "the output still opens";
    EXPECT_EQ(link->sysexIn(), nullptr);
}

TEST_F(Link, PortCloseFailuresAreShownAndEveryPortStillCloses)
{
    fake->failClose = true;
    link->OpenPorts();
    QSignalSpy shown(&s, &Session::messageToShow);
    // Close failures are reported per port, in keyboard, SysEx-in, output order, and every pointer
    // is still cleared afterwards.
    link->ClosePorts();
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown[0][0].toString(), QStringLiteral("Midi IN - External Controller\r\nInterface could not be set!"));
    EXPECT_EQ(shown[1][0].toString(), QStringLiteral("Midi In - Orvolux Sysex\r\nInterface could not be set!"));
    EXPECT_EQ(shown[2][0].toString(), QStringLiteral("Midi Out - Orvolux Sysex\r\nInterface could not be set!"));
    EXPECT_TRUE(!link->keyboardIn() && !link->sysexIn() && !link->out());
}

TEST_F(Link, ClosedOutputIsReportedOnceUntilItOpensAgain)
{
    // In the status bar: a modal box per send would stand between the user and the mend.
    QSignalSpy boxes(&s, &Session::messageToShow);
    QSignalSpy shown(&s, &Session::statusText);
    link->CloseOut();
    for (int i = 0; i < 5; ++i)
        link->SendSysex(GlobalRequest());
    link->SendShort(0x90, 60, 1);
    // Five SysEx sends and one short message to the closed output give a single status text.
    // Reopening resets this, so the next close and send report again, and no modal box appears at
    // any point.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(link->lastSent(), GlobalRequest()) << "the last command is kept";
    ASSERT_TRUE(link->OpenOut());
    link->CloseOut();
    link->SendSysex(GlobalRequest());
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(0).at(0).toString(), QString(" Midi Out - Orvolux Sysex: The MIDI output is not open."));
    EXPECT_EQ(boxes.count(), 0);
}

// A complaint about the module's silence is taken back by its next answer, once; a closed output
// reported in the status bar is taken back the same way after it opens again.
TEST_F(Link, LaterAnswerWithdrawsTheFailureText)
{
    QSignalSpy withdrawn(&s, &Session::statusWithdrawn);
    link->RequestDump(2);
    link->RequestTimedOut();
    // The 407-byte frame is one byte short of a program, so it does not count as an answer.
    fromModule(familyMessage(0x02, 5, 407).bytes());  // cut short: no answer yet
    EXPECT_EQ(withdrawn.count(), 0);
    link->RequestDump(4);
    // Any later answer withdraws the earlier complaint, even an answer to a different request:
    // this globals frame withdraws the Current Mix text.
    fromModule(familyMessage(0x0A, 0, 31).bytes());
    ASSERT_EQ(withdrawn.count(), 1);
    EXPECT_EQ(withdrawn.at(0).at(0).toString(), QString(" No answer from the module: Current Mix not received!"));
    fromModule(familyMessage(0x0A, 0, 31).bytes());
    EXPECT_EQ(withdrawn.count(), 1) << "withdrawn once";

    link->CloseOut();
    link->SendSysex(GlobalRequest());
    ASSERT_TRUE(link->OpenOut());
    // The send on the closed output left a status text; after OpenOut, the next module answer
    // withdraws it as the second withdrawal.
    fromModule(familyMessage(0x0A, 0, 31).bytes());
    ASSERT_EQ(withdrawn.count(), 2);
    EXPECT_EQ(withdrawn.at(1).at(0).toString(), QString(" Midi Out - Orvolux Sysex: The MIDI output is not open."));
}

// Every single request outside a chain gets its answer or a message; a late or foreign answer
// does not count for it.
TEST_F(Link, SingleRequestsTimeOutWithAMessage)
{
    QSignalSpy status(&s, &Session::statusText);
    QSignalSpy timedOut(&s, &Session::requestTimedOut);
    struct Case {
        const char* name;
        int kind;
        int number;
        std::vector<SysexMessage> answers;
        const char* missing;  // nullptr: answered
    };
    // Request number 4 is answered by program 5 and named Program Chn 5, and number 0 by buffer 0.
    // Another program, a 407-byte frame, or a mix frame sent for an effects request leaves the
    // request waiting.
    const Case cases[] = {
        {"channel program answered", 1, 4, {familyMessage(0x02, 5, 408)}, nullptr},
        {"channel 1 answered from buffer 0", 1, 0, {familyMessage(0x02, 0, 408)}, nullptr},
        {"another channel's program", 1, 4, {familyMessage(0x02, 6, 408)}, "Program Chn 5"},
        {"program cut short", 1, 4, {familyMessage(0x02, 5, 407)}, "Program Chn 5"},
        {"current mix", 2, 0, {}, "Current Mix"},
        {"current mix answered", 2, 0, {familyMessage(0x0E, 100, 166)}, nullptr},
        {"effects", 3, 0, {familyMessage(0x0E, 100, 166)}, "Effect"},
        {"globals answered", 4, 0, {familyMessage(0x0A, 0, 31)}, nullptr},
        {"globals", 4, 0, {}, "Global Data"},
    };
    for (const Case& c : cases) {
        status.clear();
        timedOut.clear();
        ASSERT_TRUE(link->RequestDump(c.kind, c.number)) << c.name;
        EXPECT_TRUE(link->requestTimer().isActive()) << c.name;
        for (const SysexMessage& m : c.answers) fromModule(m.bytes());
        EXPECT_EQ(link->awaitingAnswer(), c.missing != nullptr) << c.name;
        link->RequestTimedOut();  // what the timer does when it fires
        if (!c.missing) {
            EXPECT_EQ(timedOut.count(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(timedOut.count(), 1) << c.name;
        EXPECT_EQ(status.last().at(0).toString(),
                  QString(" No answer from the module: ") + c.missing + " not received!") << c.name;
        // The third argument of requestTimedOut carries the same name that the status text shows.
        EXPECT_EQ(timedOut.at(0).at(2).toString(), QString(c.missing)) << c.name;
    }

    // Several unanswered requests are named together, each once.
    link->RequestDump(2);
    link->RequestDump(4);
    // Current Mix is requested twice but named only once.
    link->RequestDump(2);
    link->RequestTimedOut();
    EXPECT_EQ(status.last().at(0).toString(), QString(" No answer from the module: Current Mix, Global Data not received!"));

    // A save waiting for a dump that never came must not act on a later one.
    s.Pending.programSavePending = true;
    link->RequestDump(1, 2);
    link->RequestTimedOut();
    // The time-out clears programSavePending, so a program dump arriving later is not taken for
    // the awaited one.
    EXPECT_FALSE(s.Pending.programSavePending);

    // Identity tests and closed ports wait for nothing.
    link->TestConnection();
    // TestConnection waits for no answer, and neither does a request sent on a closed output.
    EXPECT_FALSE(link->awaitingAnswer());
    link->CloseOut();
    link->RequestDump(4);
    EXPECT_FALSE(link->awaitingAnswer());
}

TEST_F(Link, ChainTimeoutEndsTheChainAndSaysWhatWasMissing)
{
    QSignalSpy status(&s, &Session::statusText);
    QSignalSpy timedOut(&s, &Session::chainTimedOut);

    link->RequestDump(2);
    EXPECT_FALSE(link->chainTimer().isActive()) << "plain requests have no time-out";

    s.ReceiveMode = receive_mode::ReceiveChain;
    link->RequestDump(1, 4);
    // Only in ReceiveChain mode does a request start chainTimer; any module frame, here a 20-byte
    // one, restarts it.
    EXPECT_TRUE(link->chainTimer().isActive());
    fromModule(familyMessage(0x7F, 0, 20).bytes());
    EXPECT_TRUE(link->chainTimer().isActive()) << "an answer restarts it while the chain runs";

    // The mix loader's chain asks again twice before it gives up.
    for (int again = 1; again <= kLoaderChainReSends; ++again) {
        // Each of the first kLoaderChainReSends time-outs sends the last request again, counts it
        // in chainReSends and restarts the timer, all without leaving the mode.
        link->ChainTimedOut();
        EXPECT_EQ(s.ReceiveMode, receive_mode::ReceiveChain);
        EXPECT_EQ(link->chainReSends(), again);
        EXPECT_TRUE(link->chainTimer().isActive());
        EXPECT_EQ(link->lastSent(), *RequestMessage(1, 4));
    }
    EXPECT_EQ(timedOut.count(), 0);
    // The next time-out ends the chain: ReceiveMode goes to 0, and chainTimedOut and the status
    // text both name the missing program.
    link->ChainTimedOut();
    EXPECT_EQ(s.ReceiveMode, 0);
    ASSERT_EQ(timedOut.count(), 1);
    EXPECT_EQ(timedOut[0][0].toInt(), 99);
    EXPECT_EQ(timedOut[0][1].toString(), QStringLiteral("Program Chn 5"));
    EXPECT_TRUE(status.last()[0].toString().contains(QStringLiteral("Program Chn 5")));

    // A bank receive times its requests itself: the chain time-out never ends it.
    s.ReceiveMode = receive_mode::ProgramBank;
    link->SendPaced(*UserProgramRequest(41));
    // A paced send in ProgramBank mode arms no chain timer, so ChainTimedOut leaves the bank mode
    // alone and signals nothing.
    link->FirePacedSend();
    EXPECT_FALSE(link->chainTimer().isActive());
    link->ChainTimedOut();
    EXPECT_EQ(s.ReceiveMode, receive_mode::ProgramBank);
    EXPECT_EQ(timedOut.count(), 1);

    // A chain that ended on its own is left alone.
    s.ReceiveMode = receive_mode::EffectCopy;
    link->RequestDump(3);
    s.ReceiveMode = receive_mode::Normal;
    // The mode is back to Normal before the time-out, so ChainTimedOut finds no chain to end.
    link->ChainTimedOut();
    EXPECT_EQ(timedOut.count(), 1);
}

TEST_F(Link, AConnectionTestDuringAChainIsNoPartOfIt)
{
    QSignalSpy timedOut(&s, &Session::chainTimedOut);
    s.ReceiveMode = receive_mode::ReceiveChain;
    // The chain misses the request for number 6, named Program Chn 7 just as number 4 was Program
    // Chn 5. The identity test in between neither restarts chainTimer nor replaces what the chain
    // reports.
    link->RequestDump(1, 6);
    link->chainTimer().stop();
    link->TestConnection();  // the set-up window tests on every activation
    EXPECT_FALSE(link->chainTimer().isActive()) << "the test does not keep the chain alive";
    fromModule({0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x01, 0x00, '1', '0', '4', '0', 0xF7});
    EXPECT_FALSE(link->chainTimer().isActive()) << "nor does its reply";
    // kLoaderChainReSends re-sends plus one final time-out give exactly one chainTimedOut.
    for (int attempt = 0; attempt <= kLoaderChainReSends; ++attempt)
        link->ChainTimedOut();
    ASSERT_EQ(timedOut.count(), 1);
    EXPECT_EQ(timedOut[0][1].toString(), QStringLiteral("Program Chn 7")) << "what the chain missed";
}

TEST_F(Link, ChainTimerFiresFromTheEventLoop)
{
    QSignalSpy timedOut(&s, &Session::chainTimedOut);
    // A 5 ms chain time-out in EffectLibrary mode lets the real timer end the chain through the
    // event loop, which resets ReceiveMode to 0 and names Effect.
    link->setChainTimeout(5);
    s.ReceiveMode = receive_mode::EffectLibrary;
    link->RequestDump(3);
    EXPECT_TRUE(timedOut.wait(30000));  // a bound only: the 5 ms timer fires long before
    EXPECT_EQ(s.ReceiveMode, 0);
    EXPECT_EQ(timedOut[0][1].toString(), QStringLiteral("Effect"));
}

}  // namespace
}  // namespace tonesmith
