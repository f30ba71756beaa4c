// The link test on the manual clock, round a loop cable and against the simulated module, through a
// test wire between the editor's ports and the far end that spoils one chosen message, holds a
// receive buffer of N bytes at MIDI speed, or ignores requests within R ms of an answer.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <optional>

#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "simulator/wire_clock.h"
#include "troubleshoot/link_test.h"

namespace tonesmith {
namespace {

// Creates the one QCoreApplication the process needs the first time a Rig asks; later calls find
// it and return. argc and argv are static because QCoreApplication keeps references to them for
// its whole life, and the application is never deleted, so it lasts until the process ends.
void EnsureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "link_session_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Each kind is one way TestWire spoils the chosen message; FaultCount maps each to the LinkTally
// counter that should rise, and None passes the message on unchanged.
enum class Fault { None, Drop, Truncate, Corrupt, Duplicate, Reorder, Late, Foreign, Sensing };

// Used by TestWire's Late fault and as the simulator's lateMs, so both paths hold a message back
// by the same 300 ms.
constexpr int kLateMs = 300;

// Between the editor and the far end: a loop cable (echo) or the simulated module.
class TestWire {
public:
    // Every byte the editor sends reaches fromEditor through the backend's module sink. With a
    // module, all earlier receivers of its send signal are cut, so answers reach the editor only
    // through toEditor, which also records when each answer left for the recovery rule; context_
    // ties the new connection to this wire.
    TestWire(ManualWireClock& clock, SimulatorBackend& backend, ModuleSimulator* module)
        : clock_(clock), backend_(backend), module_(module)
    {
        backend_.setModuleSink([this](const MidiBytes& bytes) { fromEditor(bytes); });
        if (module_) {
            QObject::disconnect(module_, &ModuleSimulator::send, nullptr, nullptr);
            QObject::connect(module_, &ModuleSimulator::send, &context_, [this](std::vector<std::uint8_t> m) {
                lastAnswerUs_ = clock_.nowUs();
                toEditor(std::move(m));
            });
        }
    }

    // The fault hits the faultAt'th message under test (loop messages, or the module's dumps).
    Fault fault = Fault::None;
    // Zero-based index among messages under test, counted by seen_; the default -1 never matches,
    // so nothing is hit.
    int faultAt = -1;
    int bufferBytes = 0; // 0: no buffer limit and no wire time
    // Module only: a request arriving less than this many ms after the last answer is dropped and
    // counted in requestsIgnored; 0 turns the rule off.
    int recoveryMs = 0;
    int requestsIgnored = 0;

private:
    // Loop: everything echoes straight back. Module: an 8-byte message whose second byte is 0x00
    // counts as a request and may be ignored.
    void fromEditor(const MidiBytes& m)
    {
        if (!module_) {
            toEditor(m);
            return;
        }
        const bool request = m.size() == 8 && m[1] == 0x00;
        // Example: recoveryMs 25 and an answer at 40 ms; a request at 60 ms is 20 000 µs after it,
        // under 25 000, so it is ignored.
        if (request && recoveryMs > 0 && clock_.nowUs() - lastAnswerUs_ < std::int64_t {recoveryMs} * 1000) {
            ++requestsIgnored;
            return;
        }
        module_->receive(m);
    }

    // Module: only messages longer than 8 bytes with second byte 0x00 are under test, so the
    // 8-byte requests are never spoiled. Loop: at least 8 bytes with second byte 0x7D, leaving out
    // those whose bytes 2 and 3 are both 0x7F.
    bool underTest(const MidiBytes& m) const
    {
        if (module_) return m.size() > 8 && m[1] == 0x00;
        return m.size() >= 8 && m[1] == 0x7D && !(m[2] == 0x7F && m[3] == 0x7F);
    }

    void toEditor(MidiBytes m)
    {
        if (!underTest(m)) {
            deliver(std::move(m));
            return;
        }
        // The post-increment compares before counting, so faultAt 2 hits the third message under
        // test; messages passed on while one is held still advance seen_.
        const bool hit = seen_++ == faultAt;
        // A held Reorder message goes out right after the next message under test, swapping the
        // two; that next message is delivered unspoiled.
        if (held_) {
            deliver(std::move(m));
            deliver(std::move(*held_));
            held_.reset();
            return;
        }
        if (!hit) {
            deliver(std::move(m));
            return;
        }
        switch (fault) {
        case Fault::None:
            deliver(std::move(m));
            break;
        case Fault::Drop:
            break;
        case Fault::Truncate: {
            // Keeps half the message but at least 9 bytes, yet always at least one byte short of
            // the original, and rewrites the new last byte to 0xF7 so it still closes as sysex.
            // Example: 83 bytes give 41, 12 give 9, 9 give 8.
            std::size_t n = std::max<std::size_t>(m.size() / 2, 9);
            if (n >= m.size()) n = m.size() - 1;
            m.resize(n);
            m.back() = 0xF7;
            deliver(std::move(m));
            break;
        }
        case Fault::Corrupt:
            // Flips the lowest bit of the byte just before the closing one; length and framing
            // stay intact.
            m[m.size() - 2] ^= 0x01;
            deliver(std::move(m));
            break;
        case Fault::Duplicate:
            // The first delivery copies, so the second can still move the same bytes.
            deliver(m);
            deliver(std::move(m));
            break;
        case Fault::Reorder:
            // Nothing goes out now; the next message under test releases it, and if none follows
            // it is never delivered.
            held_ = std::move(m);
            break;
        case Fault::Late:
            // The copy arrives kLateMs later on the manual clock, through deliver, so a buffer
            // limit still applies to it.
            clock_.callAt(clock_.nowUs() + kLateMs * 1000, &context_, [this, m] { deliver(m); });
            break;
        case Fault::Foreign:
            // A stray sysex message goes out ahead of the real one, which still arrives intact.
            deliver({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
            deliver(std::move(m));
            break;
        case Fault::Sensing:
            // 0xFE is the one-byte MIDI active sensing message; it precedes the real message,
            // which arrives as is.
            deliver({0xFE});
            deliver(std::move(m));
            break;
        }
    }

    // With a buffer, bytes leave at MIDI speed and a message that does not fit is lost.
    void deliver(MidiBytes m)
    {
        // Without a buffer the bytes go to the backend at once, with no wire time.
        if (bufferBytes == 0) {
            backend_.deliverFromModule(m);
            return;
        }
        const std::int64_t now = clock_.nowUs();
        // Backlog is the bytes not yet on the wire: time until wireFreeUs_ over the per-byte time.
        // A message that would overflow the buffer is dropped whole; one that fits pushes
        // wireFreeUs_ on and is handed over when its last byte has left. At the row comments'
        // rate, with an 83-byte buffer an 83-byte message at 0 frees the wire at 26.6 ms; another
        // at 20 ms meets about 20 bytes of backlog, 20 + 83 > 83, and is lost, while one at 30 ms
        // fits.
        const std::int64_t backlog = std::max<std::int64_t>(0, wireFreeUs_ - now) / kWireUsPerByte;
        if (backlog + static_cast<std::int64_t>(m.size()) > bufferBytes) return;
        wireFreeUs_ = std::max(now, wireFreeUs_) + static_cast<std::int64_t>(m.size()) * kWireUsPerByte;
        clock_.callAt(wireFreeUs_, &context_, [this, m] { backend_.deliverFromModule(m); });
    }

    ManualWireClock& clock_;
    SimulatorBackend& backend_;
    ModuleSimulator* module_;
    // Context for the module connection and the clock's scheduled calls, so none of them outlives
    // the wire.
    QObject context_;
    int seen_ = 0;
    std::optional<MidiBytes> held_;
    // When the last accepted byte finishes leaving; a time in the past means the wire is idle.
    std::int64_t wireFreeUs_ = 0;
    // Starts a thousand seconds before zero so the first request never falls inside the recovery
    // window.
    std::int64_t lastAnswerUs_ = -1'000'000'000;
};

// One session and its MIDI system on the in-process simulator, a manual clock that drives both the
// link test and the far end, and either a TestWire or the simulator itself as that far end.
struct Rig {
    Session session;
    std::unique_ptr<MidiSystem> midi;
    ManualWireClock clock;
    std::unique_ptr<TestWire> wire;
    std::unique_ptr<LinkTest> test;

    // Through the test wire, or (simulator) straight to the simulator on the same clock, paced at
    // MIDI speed, as a loop cable or as the module.
    explicit Rig(bool loop, bool simulator = false)
    {
        // Ports are opened only after both directions are enabled in the settings.
        EnsureApp();
        session.Settings.SysexInEnabled = session.Settings.OutEnabled = true;
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(7));
        midi->link().OpenPorts();
        // The simulator path puts the simulator on the rig's clock with pacing, as loop cable or
        // module; otherwise TestWire takes the backend's module sink, with no module for a loop.
        if (simulator) {
            midi->simulator().setClock(&clock);
            midi->simulator().setLoop(loop);
            midi->simulator().setPacing(true);
        } else {
            wire = std::make_unique<TestWire>(clock, midi->simulatorBackend(), loop ? nullptr : &midi->simulator());
        }
        test = std::make_unique<LinkTest>(session);
        // The link test's waits run on the manual clock, so time moves only when run() advances
        // it.
        test->setClock(&clock);
    }

    // The simulator's faults from the first measured step on: the probe, the identity reply and the
    // module's slow round stay clean.
    void faultsFromFirstStep(const SimulatorFaults& faults)
    {
        // Faults switch on at the progress line naming the 100 mS step, and setFaults runs again
        // for each later line with that text; the connection's context is the test, so it ends
        // with it.
        QObject::connect(test.get(), &LinkTest::progress, test.get(), [this, faults](const QString& text) {
            if (text.contains(QStringLiteral(" at 100 mS"))) midi->simulator().setFaults(faults);
        });
    }

    void drain()
    {
        // Several passes let events posted while handling earlier ones run before the clock moves.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs the test to its end: what arrived is read at the time it arrived, then the next due call.
    const LinkResult& run()
    {
        // Each round handles what has arrived at the current time, then moves the clock to the
        // next due call; when none is due, one more drain may still end the test. The 200
        // 000-round guard stops a test that never finishes, which the EXPECT below reports.
        EXPECT_TRUE(test->start());
        for (int guard = 0; guard < 200'000 && test->running(); ++guard) {
            drain();
            if (!test->running()) break;
            if (!clock.runNext()) drain();
        }
        EXPECT_FALSE(test->running());
        return test->result();
    }

    // When no run has that name, records a failure and returns an empty static run, so the
    // caller's own checks on its steps fail too.
    const GapRun& runNamed(const std::string& what) const
    {
        for (const GapRun& r : test->result().runs)
            if (r.what == what) return r;
        ADD_FAILURE() << "no run " << what;
        static GapRun none;
        return none;
    }
};

// The tally counter for each fault kind; None gives 0.
int FaultCount(const LinkTally& t, Fault f)
{
    switch (f) {
    case Fault::Drop:
        return t.lost;
    case Fault::Truncate:
        return t.truncated;
    case Fault::Corrupt:
        return t.corrupted;
    case Fault::Duplicate:
        return t.duplicated;
    case Fault::Reorder:
        return t.reordered;
    case Fault::Late:
        return t.late;
    case Fault::Foreign:
        return t.foreign;
    case Fault::Sensing:
        return t.activeSensing;
    case Fault::None:
        return 0;
    }
    return 0;
}

TEST(LinkSession, CleanLoopAndModuleMeasureEveryGapAndSuggestTheFloor)
{
    // Both far ends with no fault: every run is clean down to gap 0, yet each suggestion is 20.
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "module");
        Rig rig(loop);
        const LinkResult& r = rig.run();
        EXPECT_EQ(r.mode, loop ? LinkMode::Loop : LinkMode::Module);
        EXPECT_FALSE(r.referenceIncomplete);
        ASSERT_EQ(r.runs.size(), loop ? kLoopSizes.size() : 3u);
        for (const GapRun& run : r.runs) {
            SCOPED_TRACE(run.what);
            EXPECT_EQ(run.steps.size(), kLinkGapsMs.size());
            EXPECT_EQ(FastestCleanGap(run), 0);
        }
        EXPECT_EQ(r.suggested, (std::array<std::optional<int>, 3> {20, 20, 20}));
        EXPECT_FALSE(rig.session.Link->sysexOwned()) << "the input is handed back";

        // The three suggestions fill entries 0, 2 and 3; entry 1 keeps its 50.
        rig.session.Settings.BankInterval = {70, 50, 80, 90};
        EXPECT_TRUE(rig.test->useMeasuredValues());
        EXPECT_EQ(rig.session.Settings.BankInterval, (std::array<std::int16_t, 4> {20, 50, 20, 20}))
            << "preset and card banks keep theirs";
    }
}

TEST(LinkSession, EachFaultIsNamedWhereItHappened)
{
    struct Row {
        Fault fault;
        const char* word; // as the report names it
        bool unclean;
    };
    // Sensing is the one row marked clean: the active sensing byte is counted but leaves the step
    // clean.
    const std::vector<Row> rows = {
        {Fault::Drop, "lost", true},
        {Fault::Truncate, "truncated", true},
        {Fault::Corrupt, "corrupted", true},
        {Fault::Duplicate, "duplicated", true},
        {Fault::Reorder, "reordered", true},
        {Fault::Late, "late", true},
        {Fault::Foreign, "foreign", true},
        {Fault::Sensing, "active sensing dropped 1", false},
    };
    for (const bool loop : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(loop ? "loop " : "module ") + row.word);
            Rig rig(loop);
            rig.wire->fault = row.fault;
            // Loop: the third 8-byte message at 100 ms. Module: after the slow round of 24 answers,
            // the first mix at 100 ms.
            rig.wire->faultAt = loop ? 2 : 25;
            const LinkResult& r = rig.run();
            // The fault lands in the first step of the run named here, so only that step's tally
            // is checked.
            const GapRun& hit = rig.runNamed(loop ? "8 bytes" : "Mixes");
            ASSERT_FALSE(hit.steps.empty());
            const LinkTally& first = hit.steps.front().tally;
            EXPECT_GE(FaultCount(first, row.fault), 1);
            EXPECT_EQ(first.clean(), !row.unclean);
            // The other kinds of a module round share only strays on the line.
            if (!loop && row.fault != Fault::Foreign && row.fault != Fault::Reorder && row.fault != Fault::Sensing) {
                EXPECT_TRUE(rig.runNamed("Programs").steps.front().tally.clean());
            }
            // The report must name the fault by the row's word in at least one line.
            bool named = false;
            for (const std::string& line : LinkReport(r))
                named = named || line.find(row.word) != std::string::npos;
            EXPECT_TRUE(named);
        }
    }
}

// The first gap of the list at or above t, in ms.
std::optional<int> FirstGapAtLeast(double ms)
{
    // Every gap at or above ms overwrites found, so the result is the last such gap in kLinkGapsMs
    // order; when none is that large it stays empty, as for 130.6 ms.
    std::optional<int> found;
    for (const int gap : kLinkGapsMs)
        if (gap >= ms) found = gap;
    return found;
}

TEST(LinkSession, AReceiveBufferOfOneMessageNeedsTheFirstGapAboveItsWireTime)
{
    // A buffer that holds one message of the size: the next may come only once it has left.
    struct Row {
        int bufferBytes;
        std::size_t size;
        std::optional<int> fastestClean;
    };
    const std::vector<Row> rows = {
        {83, 83, 30}, // 26.6 ms on the wire
        {166, 166, 100}, // 53.1 ms
        {408, 408, std::nullopt}, // 130.6 ms: not even 100 is enough
        {2048, 8, 0}, // a whole burst fits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bufferBytes);
        Rig rig(true);
        rig.wire->bufferBytes = row.bufferBytes;
        rig.run();
        // Wire time of one message at the per-byte rate, e.g. 83 bytes give 26.6 ms.
        const double wireMs = static_cast<double>(row.size) * kWireUsPerByte / 1000.0;
        const std::optional<int> fastest = FastestCleanGap(rig.runNamed(std::to_string(row.size) + " bytes"));
        EXPECT_EQ(fastest, row.fastestClean);
        // Only when a burst of kLoopBurst messages overflows the buffer must the gap cover the
        // wire time; the 2048-byte row, whose burst fits, is checked only against its 0.
        if (row.size * kLoopBurst > static_cast<std::size_t>(row.bufferBytes)) {
            EXPECT_EQ(fastest, FirstGapAtLeast(wireMs));
        }
    }
}

TEST(LinkSession, ARecoveryTimeGivesAGapOfAtLeastThatTime)
{
    // Even 3 ms of recovery must push every run's fastest clean gap up to the first gap at or
    // above it, and each suggestion to at least the larger of it and kLowestIntervalMs.
    for (const int recoveryMs : {3, 15, 25, 40}) {
        SCOPED_TRACE(recoveryMs);
        Rig rig(false);
        rig.wire->recoveryMs = recoveryMs;
        const LinkResult& r = rig.run();
        // Shows the rule really fired, so the bounds below are not met by chance.
        EXPECT_GT(rig.wire->requestsIgnored, 0);
        for (const GapRun& run : r.runs) {
            SCOPED_TRACE(run.what);
            const std::optional<int> fastest = FastestCleanGap(run);
            ASSERT_TRUE(fastest);
            EXPECT_GE(*fastest, recoveryMs);
            EXPECT_EQ(fastest, FirstGapAtLeast(recoveryMs));
        }
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_GE(r.suggested[k].value_or(0), std::max(recoveryMs, kLowestIntervalMs));
    }
}

// Adds every step's tally from every run with LinkTally's +=.
LinkTally Total(const LinkResult& r)
{
    LinkTally total;
    for (const GapRun& run : r.runs)
        for (const GapStep& step : run.steps)
            total += step.tally;
    return total;
}

TEST(LinkSession, AgainstTheSimulatorEachFaultIsNamed)
{
    struct Row {
        const char* name;
        Fault counted;
        std::function<void(SimulatorFaults&)> set;
        bool unclean;
    };
    // Each row sets one simulator fault; faultsFromFirstStep keeps probe, identity reply and slow
    // round clean, so a fault seen was made in a measured step.
    const std::vector<Row> rows = {
        {"clean", Fault::None, [](SimulatorFaults&) {}, false},
        {"drop", Fault::Drop, [](SimulatorFaults& f) { f.dropRate = 1; }, true},
        {"truncate", Fault::Truncate, [](SimulatorFaults& f) { f.truncateRate = 1; }, true},
        {"duplicate", Fault::Duplicate, [](SimulatorFaults& f) { f.duplicateRate = 1; }, true},
        {"late", Fault::Late,
            [](SimulatorFaults& f) {
                f.lateRate = 1;
                f.lateMs = kLateMs;
            },
            true},
        {"reorder", Fault::Reorder,
            [](SimulatorFaults& f) {
                f.reorderRate = 1;
                f.reorderHoldMs = 2000; // past the module's answer wait: the next answer overtakes
            },
            true},
        {"junk", Fault::Foreign, [](SimulatorFaults& f) { f.junkRate = 1; }, true},
        {"active sensing flood", Fault::Sensing, [](SimulatorFaults& f) { f.activeSensingFlood = 3; }, false},
    };
    for (const bool loop : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(loop ? "loop " : "module ") + row.name);
            Rig rig(loop, true);
            SimulatorFaults faults;
            row.set(faults);
            rig.faultsFromFirstStep(faults);
            const LinkResult& r = rig.run();
            ASSERT_EQ(r.mode, loop ? LinkMode::Loop : LinkMode::Module);
            ASSERT_FALSE(r.referenceIncomplete);
            for (const GapRun& run : r.runs) {
                SCOPED_TRACE(run.what);
                ASSERT_FALSE(run.steps.empty());
                // The first step of every run must show the fault, except active sensing, which
                // leaves it clean.
                EXPECT_EQ(run.steps.front().tally.clean(), !row.unclean);
            }
            // The fault's own counter is checked over the whole result, since it may rise in any
            // run.
            if (row.counted != Fault::None) {
                const LinkTally total = Total(r);
                EXPECT_GE(FaultCount(total, row.counted), 1);
            }
        }
    }
}

TEST(LinkSession, TheSimulatorsReceiveBufferAndRecoveryTimeSetTheGap)
{
    {
        // Buffers of one message: the first gap above its wire time.
        struct Row {
            int bufferBytes;
            std::size_t size;
            std::optional<int> fastestClean;
        };
        // The same buffer rows as with TestWire, here on the simulator's own receive buffer;
        // lostBytes confirms bytes were really dropped.
        for (const Row& row : std::vector<Row> {{83, 83, 30}, {166, 166, 100}, {408, 408, std::nullopt}}) {
            SCOPED_TRACE(row.bufferBytes);
            Rig rig(true, true);
            SimulatorFaults faults;
            faults.receiveBuffer = row.bufferBytes;
            rig.faultsFromFirstStep(faults);
            rig.run();
            EXPECT_EQ(FastestCleanGap(rig.runNamed(std::to_string(row.size) + " bytes")), row.fastestClean);
            EXPECT_GT(rig.midi->simulator().lostBytes(), 0);
        }
    }
    for (const int recoveryMs : {15, 25, 40}) {
        SCOPED_TRACE(recoveryMs);
        Rig rig(false, true);
        SimulatorFaults faults;
        faults.recoveryMs = recoveryMs;
        rig.faultsFromFirstStep(faults);
        const LinkResult& r = rig.run();
        EXPECT_GT(rig.midi->simulator().ignoredRequests(), 0);
        ASSERT_EQ(r.runs.size(), 3u);
        for (const GapRun& run : r.runs) {
            SCOPED_TRACE(run.what);
            // value_or(-1) makes a run with no clean gap fail as well.
            EXPECT_GE(FastestCleanGap(run).value_or(-1), recoveryMs);
        }
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_GE(r.suggested[k].value_or(0), std::max(recoveryMs, kLowestIntervalMs));
    }
}

TEST(LinkSession, NoAnswerStopAndBusyLinksEndCleanly)
{
    {
        // Nothing at the other end: the probe and the identity request go unanswered.
        Rig rig(false);
        // Replaces the sink TestWire set, so the editor's bytes go nowhere and no answer comes.
        rig.midi->simulatorBackend().setModuleSink([](const MidiBytes&) {});
        const LinkResult& r = rig.run();
        // With no far end found, no mode is set and there are no measured values to use.
        EXPECT_EQ(r.mode, LinkMode::None);
        EXPECT_FALSE(rig.test->hasMeasuredValues());
        EXPECT_FALSE(rig.test->useMeasuredValues());
    }
    {
        // Stop half way: the steps done stay, the input is handed back and nothing more is sent.
        Rig rig(true);
        ASSERT_TRUE(rig.test->start());
        // 40 rounds leave the test in progress, as the ASSERT below requires.
        for (int i = 0; i < 40; ++i) {
            rig.drain();
            rig.clock.runNext();
        }
        ASSERT_TRUE(rig.test->running());
        rig.test->stop();
        EXPECT_TRUE(rig.test->result().stopped);
        EXPECT_FALSE(rig.session.Link->sysexOwned());
        // Whatever the clock still has due after stop must send nothing: the last sysex out stays
        // the same.
        const SysexMessage last = rig.midi->link().out()->lastSysex();
        while (rig.clock.runNext())
            rig.drain();
        EXPECT_EQ(rig.midi->link().out()->lastSysex(), last);
    }
    {
        Rig rig(true);
        // While a receive mode is set, start refuses; with the mode back at 0, a closed output
        // makes it refuse too.
        rig.session.ReceiveMode = 111; // a program bank on its way
        EXPECT_FALSE(rig.test->start());
        rig.session.ReceiveMode = 0;
        rig.midi->link().CloseOut();
        EXPECT_FALSE(rig.test->start());
    }
}

} // namespace
} // namespace tonesmith
