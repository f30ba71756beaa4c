/*
 * Tests EditHistory, the undo and redo lists filled by Senders, and CompareMode, which sends the
 * received dump to the module while the edit buffer keeps the edits. The History fixture creates
 * Senders, EditHistory and CompareMode over the session and the opened link and sets them on the
 * session's pointers. It also installs a batch presenter that runs each batch to the end at once.
 * Tests make edits through the senders, then undo and redo per buffer, and check stored values,
 * captions, signals and the messages caught by takeSent(). The Compare fixture adds a
 * ReceiveDispatcher and a received program dump for channel 4, buffer 5.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "codec/program_layout.h"
#include "link_fixture.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "midi/senders.h"
#include "protocol/edit_messages.h"
#include "session/session.h"

namespace tonesmith {
namespace {

// Short name for the program buffer that most calls below use.
constexpr HistoryBuffer P = HistoryBuffer::Program;

// Builds an 11-byte sysex frame with the four given bytes at indexes 6 to 9 after a fixed header,
// so sent messages can be compared byte for byte.
MidiBytes edit(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t v)
{
    return {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, b1, b2, b3, v, 0xF7};
}

class History : public test::LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        s.Settings.OutEnabled = s.Settings.SysexInEnabled = true;
        openLink();
        senders = std::make_unique<Senders>(s, *link);
        history = std::make_unique<EditHistory>(s);
        compare = std::make_unique<CompareMode>(s);
        // Set on the session before any edit; TearDown sets them back to null.
        s.Send = senders.get();
        s.History = history.get();
        s.Compare = compare.get();
        s.Link = link.get();
        // Batches tick through at once.
        senders->setBatchPresenter([this](BatchRun& run) {
            ++batchesShown;
            run.start();
            while (!run.done())
                run.tick();
        });
    }
    // The fixture destroys these objects after TearDown, so the session's pointers to them are
    // cleared first.
    void TearDown() override
    {
        s.Send = nullptr;
        s.History = nullptr;
        s.Compare = nullptr;
        s.Link = nullptr;
    }

    std::unique_ptr<Senders> senders;
    std::unique_ptr<EditHistory> history;
    std::unique_ptr<CompareMode> compare;
    int batchesShown = 0;
};

TEST_F(History, AStepKeepsEachFieldsFirstOldAndLastNewValue)
{
    s.Program.SoundParams[1][18] = 40;
    s.Program.SoundParams[1][19] = 3;
    s.CurrentSound = 1;
    {
        // Step is scoped: it opens here and goes onto the undo list when it leaves the braces.
        EditHistory::Step step(history.get(), P);
        for (int v : {41, 42, 50, 60}) // a drag with its repeats
            senders->SetSoundParam(18, v);
        senders->SetSoundParam(19, 7);
        senders->SetSoundParam(19, 3); // back where it was: no change of 19 in the end
        EXPECT_EQ(history->undoCount(P), 0) << "an open step is not on the list yet";
    }
    // Four stores to field 18 merge into one change from the first old value 40 to the last new
    // value 60; field 19 went 3 to 7 to 3, so it is left out.
    ASSERT_EQ(history->undoCount(P), 1);
    const EditStep& step = *history->nextUndo(P);
    ASSERT_EQ(step.changes.size(), 1u);
    EXPECT_EQ(step.changes[0].oldValue, 40);
    EXPECT_EQ(step.changes[0].newValue, 60);
    // CurrentSound 1 is captioned as Sound 2, followed by the field's name.
    EXPECT_EQ(history->undoText(P), "&Undo Sound 2 Filter Frq");
    EXPECT_EQ(history->redoText(P), "&Redo");
    // Drops the messages from the edits so the undo's output can be checked on its own.
    takeSent();

    // Undo sends one message carrying 40, not one for each stored value.
    history->undo(P);
    EXPECT_EQ(s.Program.SoundParams[1][18], 40);
    EXPECT_EQ(s.Program.SoundParams[1][19], 3);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes> {edit(64 + 4, 32, 0, 40)}) << "one message: the first old value";
    EXPECT_EQ(history->redoText(P), "&Redo Sound 2 Filter Frq");
    history->redo(P);
    EXPECT_EQ(s.Program.SoundParams[1][18], 60);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes> {edit(64 + 4, 32, 0, 60)});
}

TEST_F(History, StepsFormDropAndNest)
{
    struct Case {
        const char* proves;
        std::function<void()> act;
        int steps;
    };
    // Each case starts from a cleared program list with field 3 of sound 0 at 0, so every count
    // starts from zero.
    const Case cases[] = {
        {"a change with no open step is a step of its own",
            [&] {
                // Two stores with no open step give two steps: 0 to 10, then 10 to 11.
                senders->SetSoundParam(3, 10);
                senders->SetSoundParam(3, 11);
            },
            2},
        {"an empty step is dropped", [&] { EditHistory::Step step(history.get(), P); }, 0},
        {"a step whose changes cancel out is dropped",
            [&] {
                EditHistory::Step step(history.get(), P);
                senders->SetSoundParam(3, 99);
                senders->SetSoundParam(3, 0);
            },
            0},
        {"nested steps close with the outermost",
            [&] {
                // The inner Step closes without adding a step; the single step comes only when
                // outer closes.
                EditHistory::Step outer(history.get(), P, QStringLiteral("Paste"));
                senders->SetSoundParam(4, 5);
                {
                    EditHistory::Step inner(history.get(), P);
                    senders->SetSoundParam(5, 1);
                }
                EXPECT_EQ(history->undoCount(P), 0);
            },
            1},
        {"storing the value a field already holds records nothing",
            [&] { senders->SetSoundParam(6, s.Program.SoundParams[0][6]); }, 0},
        {"a mix edit is no program step", [&] { senders->SetMixParam(2, 16, 90); }, 0},
    };
    for (const Case& c : cases) {
        history->clear(P);
        s.Program.SoundParams[0][3] = 0;
        c.act();
        EXPECT_EQ(history->undoCount(P), c.steps) << c.proves;
    }
    // The last case left no program step, so the caption has no step name.
    EXPECT_EQ(history->undoText(P), "&Undo");
}

TEST_F(History, ANewStepDropsRedoAndTheListHoldsAtLeast200Steps)
{
    // Two steps, one of them undone; the new edit below discards the redo it left.
    senders->SetSoundParam(3, 1);
    senders->SetSoundParam(3, 2);
    history->undo(P);
    EXPECT_TRUE(history->canRedo(P));
    EXPECT_EQ(history->undoCount(P), 1) << "undo recorded nothing";
    senders->SetSoundParam(4, 9);
    EXPECT_FALSE(history->canRedo(P));

    history->clear(P);
    s.Program.SoundParams[0][3] = 0;
    // Alternating 10 and 20 makes each of the 300 stores a real change. With no open step, each is
    // its own step, more than kHistoryDepth.
    for (int i = 1; i <= 300; ++i)
        senders->SetSoundParam(3, i % 2 == 1 ? 10 : 20);
    EXPECT_GE(history->undoCount(P), 200);
    // The list is capped at kHistoryDepth, which is at least 200; the oldest steps are dropped.
    EXPECT_EQ(history->undoCount(P), kHistoryDepth) << "the oldest went";
    int undone = 0;
    while (history->canUndo(P)) {
        history->undo(P);
        ++undone;
    }
    EXPECT_EQ(undone, kHistoryDepth);
    // Undoing them all moves each onto the redo list, which reaches the same cap.
    EXPECT_EQ(history->redoCount(P), kHistoryDepth);
}

TEST_F(History, AcrossBuffersUndoTakesTheNewestStepAndRedoTheOneTakenBackLast)
{
    constexpr HistoryBuffer M = HistoryBuffer::Mix;
    // Passing both buffers asks for the newest step in either list; the captions then name the
    // buffer in parentheses.
    const HistoryBuffers both {P, M};
    s.CurrentSound = 0;
    s.Program.SoundParams[0][11] = 2;
    s.Mix.MixChannel[3][17] = 3;
    senders->SetSoundParam(11, 3); // Pitch Wheel Mod 2 -> 3
    senders->SetMixParam(3, 17, 6); // channel 4's pan -> ">3"
    // Three steps in time order: program field 11, mix channel 3 field 17, then field 18 of sound
    // 0 from 0 to 50.
    senders->SetSoundParam(18, 50);
    EXPECT_EQ(history->undoText(both), "&Undo Sound 1 Filter Frq (Program)");
    EXPECT_EQ(history->undoText(P), "&Undo Sound 1 Filter Frq") << "one buffer: its caption alone";
    takeSent();

    // Each case: one key in a window showing both buffers, what goes out, the captions after it.
    struct Case {
        const char* proves;
        bool redo;
        MidiBytes sent;
        const char* undoText;
        const char* redoText;
    };
    // Worked order: undo takes field 18 (sends 0), then the mix pan (sends 3); redo brings back
    // the pan (6) first, then field 18 (50).
    const Case cases[] = {
        {"the newest step goes first, whatever its buffer", false, SoundParamMessage(0, 0, 18, 0)->bytes(),
            "&Undo Chn 4 Pan (Mix)", "&Redo Sound 1 Filter Frq (Program)"},
        {"then the mix step made before it", false, MixParamMessage(3, 17, 3)->bytes(),
            "&Undo Sound 1 Pitch Wheel Mod (Program)", "&Redo Chn 4 Pan (Mix)"},
        {"redo brings back the step taken back last", true, MixParamMessage(3, 17, 6)->bytes(),
            "&Undo Chn 4 Pan (Mix)", "&Redo Sound 1 Filter Frq (Program)"},
        {"and then the one before it", true, SoundParamMessage(0, 0, 18, 50)->bytes(),
            "&Undo Sound 1 Filter Frq (Program)", "&Redo"},
    };
    for (const Case& c : cases) {
        if (c.redo)
            history->redo(both);
        else
            history->undo(both);
        EXPECT_EQ(takeSent(), std::vector<MidiBytes> {c.sent}) << c.proves;
        EXPECT_EQ(history->undoText(both), c.undoText) << c.proves;
        EXPECT_EQ(history->redoText(both), c.redoText) << c.proves;
    }
    // A window showing the program alone passes the mix step by.
    history->undo(P);
    history->undo(P);
    EXPECT_EQ(s.Program.SoundParams[0][11], 2);
    EXPECT_EQ(s.Mix.MixChannel[3][17], 6);
    EXPECT_TRUE(history->canUndo(both));
    EXPECT_FALSE(history->canUndo(P));
}

TEST_F(History, UndoGoesBackThroughTheRecordedSoundDrumAndChannelThenRestoresTheSelection)
{
    s.CurrentChannel = 3;
    // Field 0 of sound 3 set to 1 makes it a drum set, so edits on it go to drum entries.
    s.Program.SoundParams[2][0] = 1; // sound 3 is a drum set
    s.Program.DrumParams[4][2][13] = 36;
    s.Program.SoundParams[1][9] = -5;
    s.Program.SoundParams[1][120] = 1;
    // Name codes are stored 32 below the character, since NameText reads 'A' - 32 back as 'A'.
    for (std::size_t p = 0; p < s.Program.ProgramName.size(); ++p)
        s.Program.ProgramName[p] = static_cast<std::int16_t>('A' - 32);

    s.CurrentSound = 1;
    senders->SetSoundParam(9, -99);
    s.CurrentSound = 2;
    s.CurrentDrum = 4;
    senders->SetDrumParam(13, 40);
    s.CurrentSound = 0;
    senders->SendProgramName("Pad");
    s.CurrentSound = 1;
    // The enable on the current channel 3 stores field 120 of sound 1 from 1 to 0; with it there
    // are four steps, and the captions name the newest first.
    senders->SetSoundEnable(3, 1, 0);
    senders->SetSoundEnable(5, 1, 0); // another channel: not in the edit buffer, not recorded
    EXPECT_EQ(history->undoCount(P), 4);
    EXPECT_EQ(history->undoText(P), "&Undo Sound 2 Enable");
    takeSent();

    // The selection moves away before undoing, so each undo must select what it recorded, send,
    // and then put the selection back to 3, 7 and 3.
    s.CurrentSound = 3;
    s.CurrentDrum = 7;
    s.CurrentChannel = 3;
    struct Expect {
        const char* caption;
        std::vector<MidiBytes> sent;
    };
    // The name undo sends one message per character, ten in all; the drum undo sends a drum select
    // before the entry.
    const Expect expected[] = {
        {"&Undo Sound 2 Enable", {edit(0x50, 0x20, 3 * 8 + 6, 1)}},
        {"&Undo Program Name", {}},
        {"&Undo Sound 3 Drum 5 Note",
            {edit(64 + 8, 2 * 32, 3 * 8 + 3 * 2, 4), edit(64 + 6, 2 * 32, 3 * 8, 36)}}, // select drum 5 first
        {"&Undo Sound 2 Pitch Detune", {edit(64 + 3, 32, 3 * 8 + 2 * 2 + 1, 123)}},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(history->undoText(P), e.caption);
        history->undo(P);
        const std::vector<MidiBytes> sent = takeSent();
        // The name case has ten messages, so only the first one is checked here.
        if (std::string(e.caption) == "&Undo Program Name") {
            ASSERT_EQ(sent.size(), 10u);
            EXPECT_EQ(sent[0], edit(72, 0, 3 * 8, 'A' - 32)) << "sound 1 is a keyboard sound: function 72";
        } else {
            EXPECT_EQ(sent, e.sent) << e.caption;
        }
        EXPECT_EQ(s.CurrentSound, 3) << e.caption;
        EXPECT_EQ(s.CurrentDrum, 7) << e.caption;
        EXPECT_EQ(s.CurrentChannel, 3);
    }
    EXPECT_EQ(s.Program.SoundParams[1][9], -5);
    EXPECT_EQ(s.Program.DrumParams[4][2][13], 36);
    EXPECT_EQ(s.Program.SoundParams[1][120], 1);
    EXPECT_EQ(NameText(s.Program.ProgramName), "AAAAAAAAAA");

    // Redoes all four steps; the name comes back padded with spaces to ten characters.
    while (history->canRedo(P))
        history->redo(P);
    EXPECT_EQ(s.Program.SoundParams[1][9], -99);
    EXPECT_EQ(s.Program.DrumParams[4][2][13], 40);
    EXPECT_EQ(NameText(s.Program.ProgramName), "Pad       ");
    EXPECT_EQ(s.Program.SoundParams[1][120], 0);
    EXPECT_EQ(s.CurrentSound, 3);
    EXPECT_EQ(s.CurrentDrum, 7);
}

TEST_F(History, ABatchIsOneStepAndGoesBackAsABatch)
{
    s.CurrentSound = 0;
    // The five stores between BeginBatch and SendBatch are gathered and sent as one batch, and
    // recorded as one step.
    senders->BeginBatch();
    for (int f = 3; f <= 7; ++f)
        senders->SetSoundParam(f, f * 2);
    senders->SendBatch();
    EXPECT_EQ(batchesShown, 1);
    ASSERT_EQ(history->undoCount(P), 1);
    EXPECT_TRUE(history->nextUndo(P)->batch);
    // The caption names the first field and counts the other four.
    EXPECT_EQ(history->undoText(P), "&Undo Sound 1 Level and 4 more");
    takeSent();

    // Undoing a batch goes through the presenter again and sends the old values in reverse order:
    // field 7 first, field 3 last.
    history->undo(P);
    EXPECT_EQ(batchesShown, 2) << "undo went through the progress window";
    const std::vector<MidiBytes> sent = takeSent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent.front(), edit(64 + 2, 0, 2, 0)) << "field 7 first: reverse order";
    EXPECT_EQ(sent.back(), edit(64 + 1, 0, 0, 0));
    EXPECT_EQ(history->undoCount(P), 0);
    EXPECT_EQ(history->redoCount(P), 1);
    // The batch flag is down once the undo batch has run.
    EXPECT_FALSE(senders->BatchSending);
}

TEST_F(History, TakingBackATypeSwitchResendsTheWholeSoundRedoingItDoesNot)
{
    // The module sets a switched sound up afresh; the edit buffer still holds the sound as it was.
    s.CurrentChannel = 2;
    s.CurrentSound = 1;
    auto& kbd = s.Program.SoundParams[1];
    // Fields 1 to 119 of sound 1 get varied values, so the resent sound can be checked field by
    // field.
    for (int f = 1; f < 120; ++f)
        kbd[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(f % 40);
    senders->SetSoundType(1);
    takeSent();
    s.CurrentSound = 3;
    s.CurrentDrum = 8;

    // Undoing the switch sends the old type, then the voice group from field 1, then each field
    // from 2 to 119 that SoundParamMessage can encode, all as one batch.
    history->undo(P);
    std::vector<MidiBytes> expected {SoundTypeMessage(2, 1, 0)->bytes(), VoiceGroupMessage(2, 1, kbd[1])->bytes()};
    for (int f = 2; f < 120; ++f)
        if (const auto m = SoundParamMessage(2, 1, f, kbd[static_cast<std::size_t>(f)])) expected.push_back(m->bytes());
    EXPECT_EQ(takeSent(), expected);
    EXPECT_EQ(batchesShown, 1) << "paced behind the progress window";
    EXPECT_EQ(s.CurrentSound, 3);
    history->redo(P);
    EXPECT_EQ(takeSent(), std::vector<MidiBytes> {SoundTypeMessage(2, 1, 1)->bytes()})
        << "redo repeats the switch only";

    // A drum set comes back drum by drum, each selected first.
    s.CurrentSound = 0;
    // Sound 0 becomes a drum set with varied entries 2 to 16 for every drum, then it switches
    // away.
    s.Program.SoundParams[0][0] = 1;
    for (int d = 0; d < kDrumCount; ++d)
        for (int e = 2; e <= 16; ++e)
            s.Program.DrumParams[static_cast<std::size_t>(d)][0][static_cast<std::size_t>(e)]
                = static_cast<std::int16_t>(d + e);
    senders->SetSoundType(0);
    takeSent();
    history->undo(P);
    // Undo sends the drum set type back, then for each drum a select, entry 17 carrying the drum
    // number, followed by its entries 2 to 16.
    std::vector<MidiBytes> drums {SoundTypeMessage(2, 0, 1)->bytes()};
    for (int d = 0; d < kDrumCount; ++d) {
        drums.push_back(DrumParamMessage(2, 0, 17, d)->bytes());
        for (int e = 2; e <= 16; ++e)
            drums.push_back(DrumParamMessage(2, 0, e, d + e)->bytes());
    }
    EXPECT_EQ(takeSent(), drums);
    EXPECT_EQ(s.CurrentDrum, 8);
}

TEST_F(History, UndoInTheMiddleOfADragTakesBackWhatTheDragDidSoFar)
{
    s.Program.SoundParams[0][18] = 10;
    // beginStep marks the press; the step stays open while the drag sends 20 and 30.
    history->beginStep(P); // the press
    senders->SetSoundParam(18, 20);
    senders->SetSoundParam(18, 30);
    // Undo during the open step takes field 18 back to 10 at once.
    history->undo(P);
    EXPECT_EQ(s.Program.SoundParams[0][18], 10);
    senders->SetSoundParam(18, 40); // the drag goes on
    // The step that closes at the release holds only what followed the undo: 10 to 40.
    history->endStep(P); // the release
    ASSERT_EQ(history->undoCount(P), 1);
    EXPECT_FALSE(history->canRedo(P)) << "the rest of the drag is a new step";
    EXPECT_EQ(history->nextUndo(P)->changes[0].oldValue, 10);
    EXPECT_EQ(history->nextUndo(P)->changes[0].newValue, 40);
}

TEST_F(History, UndoWaitsWhileABatchGoesOut)
{
    senders->SetSoundParam(3, 11);
    int undosTried = 0;
    // The presenter tries undo and redo while the batch is being shown. Both are refused:
    // afterwards the list holds the earlier edit and the batch, and field 4 keeps 3.
    senders->setBatchPresenter([&](BatchRun& run) {
        history->undo(P); // Ctrl+Z while the progress window shows
        history->redo(P);
        ++undosTried;
        run.start();
        while (!run.done())
            run.tick();
    });
    senders->BeginBatch();
    senders->SetSoundParam(4, 3);
    senders->SendBatch();
    EXPECT_EQ(undosTried, 1);
    EXPECT_EQ(history->undoCount(P), 2);
    EXPECT_EQ(s.Program.SoundParams[0][4], 3);
}

TEST_F(History, ADecodedProgramStartsAFreshHistory)
{
    // One step stays on the undo list and one on the redo list; the decoded signal must clear both
    // and emit changed once.
    senders->SetSoundParam(3, 5);
    senders->SetSoundParam(3, 6);
    history->undo(P);
    QSignalSpy changed(history.get(), &EditHistory::changed);
    emit s.programDecoded();
    EXPECT_FALSE(history->canUndo(P));
    EXPECT_FALSE(history->canRedo(P));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(History, EveryStoreIsReported)
{
    QSignalSpy param(&s, &Session::programParamStored);
    QSignalSpy drum(&s, &Session::drumParamStored);
    QSignalSpy name(&s, &Session::programNameStored);
    s.CurrentSound = 2;
    s.CurrentDrum = 6;
    // Each param store carries sound and field: field 18, the voice group as field 1, the type as
    // field 0, and the enable as sound 1 field 120. The drum store carries sound, drum and entry.
    senders->SetSoundParam(18, 1);
    senders->SetVoiceGroup(3);
    senders->SetSoundType(1);
    senders->SetSoundEnable(s.CurrentChannel, 1, 0);
    senders->SetDrumParam(5, 2);
    senders->SendProgramName("X");
    ASSERT_EQ(param.count(), 4);
    EXPECT_EQ(param[0], (QList<QVariant> {2, 18}));
    EXPECT_EQ(param[1], (QList<QVariant> {2, 1}));
    EXPECT_EQ(param[2], (QList<QVariant> {2, 0}));
    EXPECT_EQ(param[3], (QList<QVariant> {1, 120}));
    ASSERT_EQ(drum.count(), 1);
    EXPECT_EQ(drum[0], (QList<QVariant> {2, 6, 5}));
    EXPECT_EQ(name.count(), 1);

    param.clear();
    // The name undo adds one name store and the drum undo adds two drum stores, which takes the
    // counts to 2 and 3.
    history->undo(P); // the name
    history->undo(P); // the drum
    EXPECT_EQ(name.count(), 2) << "undo reports its stores too";
    EXPECT_EQ(drum.count(), 3) << "the drum select and the entry";
    history->undo(P); // the sound type (the enable stored what it held: no step)
    ASSERT_GE(param.count(), 1);
    // The first param store of the type undo is sound 2, field 0.
    EXPECT_EQ(param[0], (QList<QVariant> {2, 0}));
}

// --- Compare ---

class Compare : public History {
protected:
    // The received dump for channel 4 is the purestereo file retargeted to buffer 5, and it is
    // also unpacked into Program, so the edit buffer starts equal to it.
    void SetUp() override
    {
        History::SetUp();
        dispatcher = std::make_unique<ReceiveDispatcher>(s, *link);
        s.Dispatcher = dispatcher.get();
        dump = test::readSyx("edit-program-purestereo.syx").retargeted(opcode::EditProgramDump, 5);
        s.CurrentChannel = 4;
        s.ChannelProgramDump[4] = dump;
        UnpackProgram(dump, s.Program);
        s.Settings.ModelChoice = "0";
    }
    void TearDown() override
    {
        s.Dispatcher = nullptr;
        History::TearDown();
    }
    // The edit buffer as compare sends it back.
    MidiBytes editBack() const { return PackProgram(s.Program, opcode::EditProgramDump, 5, 0).bytes(); }

    std::unique_ptr<ReceiveDispatcher> dispatcher;
    SysexMessage dump;
};

TEST_F(Compare, OnSendsTheReceivedDumpOffSendsTheEditAndTheEditBufferStays)
{
    s.CurrentSound = 0;
    // One edit, so the edit buffer differs from the received dump.
    senders->SetSoundParam(18, 3);
    const ProgramData edited = s.Program;
    takeSent();
    QSignalSpy changed(compare.get(), &CompareMode::changed);

    ASSERT_TRUE(compare->available());
    // Turning compare on sends the received dump as stored, and the edit buffer keeps the edit.
    compare->setOn(true);
    EXPECT_TRUE(compare->isOn());
    std::vector<MidiBytes> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], dump.bytes());
    // Only the header is checked here; it ends with buffer 5 at index 6.
    EXPECT_EQ(MidiBytes(sent[0].begin(), sent[0].begin() + 7), (MidiBytes {0xF0, 0, 0, 0x0E, 0x0E, 0x02, 5}));
    EXPECT_EQ(s.Program.SoundParams, edited.SoundParams) << "never swapped";

    compare->setOn(false);
    EXPECT_FALSE(compare->isOn());
    // Turning compare off sends the edit buffer packed for buffer 5.
    EXPECT_EQ(takeSent(), std::vector<MidiBytes> {editBack()});
    EXPECT_EQ(changed.count(), 2);

    // A two-byte frame is no whole dump, so compare is unavailable; setOn(true) then sends nothing
    // and compare stays off.
    s.ChannelProgramDump[4] = SysexMessage({0xF0, 0xF7});
    EXPECT_FALSE(compare->available()) << "no whole dump stored for the channel";
    compare->setOn(true);
    EXPECT_FALSE(compare->isOn());
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(Compare, WhileOnProgramEditsAndUndoAreRefused)
{
    s.CurrentSound = 1;
    senders->SetSoundParam(18, 7);
    compare->setOn(true);
    takeSent();
    const ProgramData before = s.Program;
    QSignalSpy status(&s, &Session::statusText);

    // Six kinds of program edit, each refused with the same status text, with nothing sent or
    // stored.
    const std::function<void()> edits[] = {
        [&] { senders->SetSoundParam(18, 9); },
        [&] { senders->SetVoiceGroup(2); },
        [&] { senders->SetSoundType(1 - s.Program.SoundParams[1][0]); },
        [&] { senders->SetSoundEnable(4, 1, 0); },
        [&] { senders->SetDrumParam(5, 1); },
        [&] { senders->SendProgramName("Locked"); },
    };
    for (const auto& e : edits)
        e();
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(status.count(), 6);
    EXPECT_EQ(status.last().at(0).toString(), "Compare is on - edits are locked");
    EXPECT_EQ(s.Program.SoundParams, before.SoundParams);
    EXPECT_EQ(s.Program.DrumParams, before.DrumParams);
    EXPECT_EQ(s.Program.ProgramName, before.ProgramName);
    // While compare is on, undo is unavailable even though one step is recorded, and calling it
    // sends nothing.
    EXPECT_FALSE(history->canUndo(P));
    history->undo(P);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(history->undoCount(P), 1);

    // Channel 9 is not the compared channel 4, so its enable goes out.
    senders->SetSoundEnable(9, 1, 0); // another channel's program is not compared
    EXPECT_EQ(takeSent().size(), 1u);
    compare->end();
    EXPECT_TRUE(history->canUndo(P));
}

TEST_F(Compare, TheChokePointSendsTheEditBackBeforeWhatTouchesTheProgram)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        bool ends;
    };
    // Each case turns compare on, acts, and checks whether compare ended; where it did, the edit
    // buffer must be the first message out. Mix channel 4 is the compared channel, so its program
    // and bank end compare; channel 2's program and channel 4's volume do not.
    const Case cases[] = {
        {"program request of any channel", [&] { link->RequestDump(1, 9); }, true},
        {"program dump sent", [&] { link->SendDump(dump.retargeted(opcode::EditProgramDump, 5)); }, true},
        {"user program write", [&] { link->SendDump(dump.retargeted(opcode::UserProgramDump, 3)); }, true},
        {"mode select", [&] { link->SelectMode(0); }, true},
        {"mix channel program", [&] { senders->SetMixParam(4, 13, 12); }, true},
        {"mix channel bank", [&] { senders->SetMixParam(4, 14, 1); }, true},
        {"another mix channel's program", [&] { senders->SetMixParam(2, 13, 1); }, false},
        {"another channel's sound enable", [&] { senders->SetSoundEnable(9, 0, 0); }, false},
        {"mix name", [&] { senders->SendMixName("Other"); }, false},
        {"mix volume", [&] { senders->SetMixParam(4, 16, 80); }, false},
        {"global edit", [&] { senders->SetGlobalParam(1, 2); }, false},
        {"effects edit", [&] { senders->SetEffectParam(1, 0, 0, 0, 5); }, false},
        {"global request", [&] { link->RequestDump(4); }, false},
        {"a note", [&] { link->SendShort(0x90, 60, 100); }, false},
        {"the choke point itself", [&] { compare->end(); }, true},
    };
    for (const Case& c : cases) {
        compare->setOn(true);
        ASSERT_TRUE(compare->isOn()) << c.what;
        takeSent();
        c.act();
        const std::vector<MidiBytes> sent = takeSent();
        EXPECT_EQ(!compare->isOn(), c.ends) << c.what;
        if (c.ends) {
            ASSERT_FALSE(sent.empty()) << c.what;
            EXPECT_EQ(sent[0], editBack()) << c.what << ": the edit goes back first";
        } else {
            for (const MidiBytes& m : sent)
                EXPECT_NE(m, editBack()) << c.what;
        }
        // Ends compare after each case, so the next case starts from off; for the last case this
        // is a second end.
        compare->end();
    }
}

TEST_F(Compare, AChannelChangeSendsTheEditBackToTheComparedChannel)
{
    compare->setOn(true);
    takeSent();
    // The channel changes before the request, yet the edit still goes back as buffer 5, the
    // compared channel, and the request follows it.
    s.CurrentChannel = 9; // the strip picks another channel, then asks for its program
    link->RequestDump(1, 9);
    const std::vector<MidiBytes> sent = takeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], editBack()) << "headed for channel 5, not 10";
    // Index 5 of the request holds its opcode.
    EXPECT_EQ(sent[1][5], opcode::EditProgramRequest);
    EXPECT_FALSE(compare->isOn());
}

TEST_F(Compare, AProgramDumpArrivingAnywayEndsItWithoutSending)
{
    senders->SetSoundParam(18, 1);
    compare->setOn(true);
    takeSent();
    // A program dump for the compared buffer ends compare without sending the edit back, and
    // decoding it clears the history.
    dispatcher->DispatchReceived(test::readSyx("edit-program-raveknave.syx").retargeted(opcode::EditProgramDump, 5));
    EXPECT_FALSE(compare->isOn());
    EXPECT_TRUE(takeSent().empty());
    EXPECT_FALSE(history->canUndo(P)) << "the arrival started a fresh history";
}

} // namespace
} // namespace tonesmith
