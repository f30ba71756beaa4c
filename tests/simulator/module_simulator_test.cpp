/*
 * Tests the simulator wrapper that takes raw MIDI bytes through receive(), reassembles SysEx
 * frames, passes them to the module model and emits answers through the send signal. The fixture
 * creates one QCoreApplication for the whole suite and collects every emitted message into sent.
 * Answers go out at once unless pacing, lateness or another fault option holds them back. Held
 * answers are released either by spinning the real event loop or by advancing a ManualWireClock,
 * where each byte takes 320 microseconds. Channel messages are tracked as sounding notes and
 * logged, and loop mode echoes input instead of handling it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

#include "protocol/message_catalogue.h"
#include "simulator/module_simulator.h"
#include "simulator/wire_clock.h"

namespace tonesmith {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SimulatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so it is created only if none exists yet.
        // argc and argv are static because the application keeps referring to them for as long as
        // it lives.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "simulator_test";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    // Gone before static destruction, which runs after Qt's own globals are torn down.
    static void TearDownTestSuite() { app_.reset(); }

    // Collects everything the simulator sends.
    void watch(ModuleSimulator& sim)
    {
        // Every message emitted by this simulator is appended to the fixture's sent vector.
        QObject::connect(&sim, &ModuleSimulator::send, [this](Bytes b) { sent.push_back(std::move(b)); });
    }

    // Runs the event loop until `done` holds; the bound only keeps a broken build from hanging.
    static bool runUntil(const std::function<bool()>& done, int boundMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        // Each pass waits up to 20 ms for events. The final done() lets the caller's ASSERT report
        // a timeout rather than hang.
        while (!done() && t.elapsed() < boundMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return done();
    }

    // User program 9 is the request used throughout; its answer is always compared with
    // sim.userProgram(9).
    static Bytes request() { return UserProgramRequest(9)->bytes(); }

    std::vector<Bytes> sent;
    static std::unique_ptr<QCoreApplication> app_;
};

std::unique_ptr<QCoreApplication> SimulatorTest::app_;

TEST_F(SimulatorTest, AnswersAtOnceWithoutPacing)
{
    // Without pacing, the answer is emitted inside receive(), so sent is already filled when it
    // returns.
    ModuleSimulator sim(3);
    watch(sim);
    sim.receive(request());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], sim.userProgram(9).bytes());
}

TEST_F(SimulatorTest, ReassemblesPiecesAndSkipsRealtimeAndChannelBytes)
{
    ModuleSimulator sim(3);
    watch(sim);
    const Bytes r = request();
    // The note before the frame is channel traffic, and the F8 clock and FE sensing bytes inside
    // the frame are skipped. Only the reassembled request is answered.
    sim.receive({0x90, 0x3C, 0x40});                 // a note before
    sim.receive(Bytes(r.begin(), r.begin() + 3));   // first piece
    sim.receive({0xF8});                            // clock between pieces
    sim.receive(Bytes(r.begin() + 3, r.end() - 1));
    sim.receive({0xFE, 0xF7});                      // sensing inside the frame, then its end
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], sim.userProgram(9).bytes());

    // Two messages in one call give two answers; a frame cut by a status byte gives none.
    sent.clear();
    Bytes two = GlobalRequest().bytes();
    const Bytes identity = IdentityRequest().bytes();
    two.insert(two.end(), identity.begin(), identity.end());
    sim.receive(two);
    EXPECT_EQ(sent.size(), 2u);
    sent.clear();
    // The status byte 0x90 cuts the open frame, so the trailing 0B F7 does not complete a request.
    sim.receive({0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x90, 0x3C, 0x40});
    sim.receive({0x0B, 0xF7});
    EXPECT_TRUE(sent.empty());

    // A frame whose F7 never comes is given up, and the next request is answered.
    Bytes endless{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0B};
    // A 100000-byte body with no F7 is given up. The lone F7 afterwards yields nothing, and the
    // next full request is still answered.
    endless.resize(100000, 0x11);
    sim.receive(endless);
    sim.receive({0xF7});
    EXPECT_TRUE(sent.empty());
    sim.receive(request());
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SimulatorTest, PacingDeliversLaterAndInOrder)
{
    ModuleSimulator sim(3);
    watch(sim);
    // With pacing on, both answers are queued and leave in request order once the event loop runs.
    sim.setPacing(true);
    sim.receive(request());
    sim.receive(GlobalRequest().bytes());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sim.pendingAnswers(), 2);
    ASSERT_TRUE(runUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(sent[0], sim.userProgram(9).bytes());
    EXPECT_EQ(sent[1], sim.globalDump().bytes());
    EXPECT_EQ(sim.pendingAnswers(), 0);
}

// A rate of 1 makes the fault apply to every answer, so each outcome is certain without depending
// on the seed.
struct FaultCase {
    const char* what;
    SimulatorFaults faults;
    std::function<void(const std::vector<Bytes>& sent, const Bytes& answer)> check;
};

TEST_F(SimulatorTest, EachFaultOption)
{
    // Starts from default-constructed faults, which inject nothing, and sets one option.
    auto with = [](auto set) {
        SimulatorFaults f;
        set(f);
        return f;
    };
    const FaultCase cases[] = {
        {"drop", with([](SimulatorFaults& f) { f.dropRate = 1; }),
         [](const std::vector<Bytes>& s, const Bytes&) { EXPECT_TRUE(s.empty()); }},
        {"truncate", with([](SimulatorFaults& f) { f.truncateRate = 1; }),
         [](const std::vector<Bytes>& s, const Bytes& answer) {
             ASSERT_EQ(s.size(), 1u);
             // A truncated answer is shorter than the real one but is still framed by F0 and F7,
             // and every byte before its F7 matches the real answer's prefix.
             EXPECT_LT(s[0].size(), answer.size());
             EXPECT_GE(s[0].size(), 2u);
             EXPECT_EQ(s[0].front(), 0xF0);
             EXPECT_EQ(s[0].back(), 0xF7);
             EXPECT_TRUE(std::equal(s[0].begin(), s[0].end() - 1, answer.begin()));
         }},
        {"duplicate", with([](SimulatorFaults& f) { f.duplicateRate = 1; }),
         [](const std::vector<Bytes>& s, const Bytes& answer) {
             ASSERT_EQ(s.size(), 2u);
             EXPECT_EQ(s[0], answer);
             EXPECT_EQ(s[1], answer);
         }},
        {"junk", with([](SimulatorFaults& f) { f.junkRate = 1; }),
         [](const std::vector<Bytes>& s, const Bytes& answer) {
             // Junk adds one message, different from the answer, in front of it.
             ASSERT_EQ(s.size(), 2u);
             EXPECT_NE(s[0], answer);
             EXPECT_EQ(s[1], answer);
         }},
        {"active sensing flood", with([](SimulatorFaults& f) { f.activeSensingFlood = 200; }),
         [](const std::vector<Bytes>& s, const Bytes& answer) {
             // A flood of 200 sends each FE as its own message before the answer, 201 messages in
             // all.
             ASSERT_EQ(s.size(), 201u);
             for (std::size_t i = 0; i < 200; ++i)
                 EXPECT_EQ(s[i], Bytes{0xFE});
             EXPECT_EQ(s.back(), answer);
         }},
        {"none at rate 0", SimulatorFaults{},
         [](const std::vector<Bytes>& s, const Bytes& answer) {
             ASSERT_EQ(s.size(), 1u);
             EXPECT_EQ(s[0], answer);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        ModuleSimulator sim(3);
        watch(sim);
        sim.setFaults(c.faults);
        sim.receive(request());
        c.check(sent, sim.userProgram(9).bytes());
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
    }
}

TEST_F(SimulatorTest, LateAnswerComesAfterReceiveReturns)
{
    ModuleSimulator sim(3);
    watch(sim);
    SimulatorFaults f;
    // A late fault of 50 ms leaves nothing sent during receive() and one answer pending until the
    // event loop delivers it.
    f.lateRate = 1;
    f.lateMs = 50;
    sim.setFaults(f);
    sim.receive(request());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sim.pendingAnswers(), 1);
    ASSERT_TRUE(runUntil([&] { return !sent.empty(); }));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], sim.userProgram(9).bytes());
    EXPECT_EQ(sim.pendingAnswers(), 0);
}

TEST_F(SimulatorTest, PartialRatesFollowTheSeed)
{
    auto run = [this](std::uint32_t seed) {
        sent.clear();
        ModuleSimulator sim(seed);
        watch(sim);
        SimulatorFaults f;
        // With a drop rate of 0.5, seed 21 must give the same pattern twice, and over 40 requests
        // some but not all must be dropped.
        f.dropRate = 0.5;
        sim.setFaults(f);
        std::vector<bool> answered;
        for (int i = 0; i < 40; ++i) {
            const std::size_t before = sent.size();
            sim.receive(request());
            // A request counts as answered if sent grew during its own receive() call, which holds
            // because neither pacing nor lateness is set.
            answered.push_back(sent.size() > before);
        }
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
        return answered;
    };
    const auto a = run(21);
    EXPECT_EQ(a, run(21));
    const auto dropped = std::count(a.begin(), a.end(), false);
    EXPECT_GT(dropped, 0);
    EXPECT_LT(dropped, 40);
}

TEST_F(SimulatorTest, EditsThroughReceiveReachTheModel)
{
    ModuleSimulator sim(3);
    watch(sim);
    // A mode select changes the model's mode without a reply and is not counted as ignored.
    sim.receive(ModeSelectMessage(kProgramMode).bytes());
    EXPECT_EQ(sim.mode(), ModuleMode::Program);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sim.model().ignoredMessages(), 0);
}

TEST_F(SimulatorTest, TracksSoundingNotesPerChannel)
{
    ModuleSimulator sim(3);
    watch(sim);
    struct Step {
        Bytes in;
        std::vector<int> channel0, channel5;
        const char* proves;
    };
    // Each step gives the notes expected on channels 0 and 5 after its bytes. Step 7 discards the
    // unfinished SysEx, and its 0x85 note-off stops note 64 on channel 5. In step 10 note 70
    // starts and is then stopped by controller 120.
    const Step steps[] = {
        {{0x90, 60, 100}, {60}, {}, "a note-on starts a note"},
        {{0x95, 60, 90, 64, 90}, {60}, {60, 64}, "running status plays the second note; channels are apart"},
        {{0x80, 61, 0}, {60}, {60, 64}, "a note-off of a silent note changes nothing"},
        {{0x95, 60, 0}, {60}, {64}, "velocity 0 stops the note on its own channel only"},
        {{0x90, 62}, {60}, {64}, "half a message plays nothing yet"},
        {{50}, {60, 62}, {64}, "its last byte completes it"},
        {{0xF0, 0x00, 0x00, 0x0E, 0x85, 64, 0}, {60, 62}, {}, "a status byte ends an unfinished SysEx and is played"},
        {{0xC0, 5, 0xD0, 9}, {60, 62}, {}, "program change and pressure carry one data byte"},
        {{0xB0, 123, 0}, {}, {}, "all notes off stops the channel"},
        {{0x90, 70, 1, 0xB0, 120, 0}, {}, {}, "all sound off as well"},
    };
    for (const Step& s : steps) {
        sim.receive(s.in);
        EXPECT_EQ(sim.soundingNotes(0), s.channel0) << s.proves;
        EXPECT_EQ(sim.soundingNotes(5), s.channel5) << s.proves;
    }
    EXPECT_EQ(sim.soundingCount(), 0);
    EXPECT_TRUE(sent.empty()) << "notes are never answered";
    // The log holds 12 complete messages: 1, 2, 1, 1, 0, 1, 1, 2, 1 and 2 per step. Index 2 is the
    // second running-status note, and index 7 is the first of step 8.
    ASSERT_EQ(sim.channelMessages().size(), 12u);
    EXPECT_EQ(sim.channelMessages()[2], (Bytes{0x95, 64, 90})) << "running status written out";
    EXPECT_EQ(sim.channelMessages()[7], (Bytes{0xC0, 5}));
}

TEST_F(SimulatorTest, ChannelLogKeepsTheLatestMessagesOnly)
{
    ModuleSimulator sim(3);
    // Writes 100 more messages than the log holds; the log must stay within its cap and end with
    // the newest message.
    const std::size_t sent = ModuleSimulator::kMaxChannelLog + 100;
    for (std::size_t i = 0; i < sent; ++i)
        sim.receive({0xB0, 7, static_cast<std::uint8_t>(i % 128)});
    EXPECT_LE(sim.channelMessages().size(), ModuleSimulator::kMaxChannelLog);
    EXPECT_EQ(sim.channelMessages().back(), (Bytes{0xB0, 7, static_cast<std::uint8_t>((sent - 1) % 128)}));
}

TEST_F(SimulatorTest, TheInjectedClockPacesTheWireAndTimesLateAnswers)
{
    ManualWireClock clock;
    ModuleSimulator sim(3);
    sim.setClock(&clock);
    watch(sim);
    sim.setPacing(true);
    sim.receive(request());
    sim.receive(GlobalRequest().bytes());
    // Each answer leaves when its last byte has crossed the wire, the second behind the first.
    const std::int64_t first = static_cast<std::int64_t>(sim.userProgram(9).size()) * 320;
    const std::int64_t second = first + static_cast<std::int64_t>(sim.globalDump().size()) * 320;
    clock.advanceUs(first - 1);
    EXPECT_TRUE(sent.empty());
    clock.advanceUs(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], sim.userProgram(9).bytes());
    clock.advanceUs(second - first - 1);
    EXPECT_EQ(sent.size(), 1u);
    clock.advanceUs(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], sim.globalDump().bytes());
    EXPECT_EQ(sim.pendingAnswers(), 0);

    sent.clear();
    // With pacing off, the 3000 ms lateness is measured on the manual clock, so 2999 ms holds the
    // answer and the next millisecond releases it.
    sim.setPacing(false);
    SimulatorFaults f;
    f.lateRate = 1;
    f.lateMs = 3000;
    sim.setFaults(f);
    sim.receive(request());
    clock.advanceMs(2999);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sim.pendingAnswers(), 1);
    clock.advanceMs(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sim.pendingAnswers(), 0);
}

TEST_F(SimulatorTest, LoopModeEchoesEveryMessageAndLeavesTheModuleAlone)
{
    ManualWireClock clock;
    ModuleSimulator sim(3);
    watch(sim);
    // In loop mode every complete message is echoed as received, running status is written out as
    // two full note messages and the clock byte is echoed too. The model sees nothing, so the mode
    // stays Mix.
    sim.setLoop(true);
    const Bytes probe{0xF0, 0x7D, 0x01, 0x55, 0x2A, 0x00, 0x7F, 0xF7};
    sim.receive(probe);
    sim.receive(ModeSelectMessage(kProgramMode).bytes());
    sim.receive(request());
    sim.receive({0x91, 60, 100, 62, 100});
    sim.receive({0xF8});
    EXPECT_EQ(sent, (std::vector<Bytes>{probe, ModeSelectMessage(kProgramMode).bytes(), request(),
                        {0x91, 60, 100}, {0x91, 62, 100}, {0xF8}}));
    EXPECT_EQ(sim.mode(), ModuleMode::Mix) << "the module saw nothing";

    // Paced and faulted as answers are.
    sim.setClock(&clock);
    sim.setPacing(true);
    SimulatorFaults f;
    f.duplicateRate = 1;
    sim.setFaults(f);
    sent.clear();
    sim.receive(probe);
    EXPECT_TRUE(sent.empty());
    // Pacing and duplication apply to echoes as well: the two copies of the 8-byte probe are due
    // at 2 × 8 × 320 = 5120 us.
    clock.advanceUs(static_cast<std::int64_t>(probe.size()) * 2 * 320);
    EXPECT_EQ(sent, (std::vector<Bytes>{probe, probe}));
}

// The faults that hang on time, on the manual clock: what goes in when, and what comes out.
TEST_F(SimulatorTest, ReorderReceiveBufferAndRecovery)
{
    auto probe = [](std::uint8_t n) { return Bytes{0xF0, 0x7D, n, 1, 2, 3, 4, 0xF7}; }; // 8 bytes, 2560 us
    // A separate model with seed 3 has the same content as the simulator's, so it supplies the
    // expected answers.
    const ModuleModel module(3);
    const Bytes program = module.userProgram(9).bytes();
    const Bytes global = module.globalDump().bytes();
    struct Step {
        std::int64_t atUs;
        Bytes in;
    };
    // Steps are given at absolute times. The results checked are the output, bytes lost to a full
    // receive buffer, and requests ignored during recovery.
    struct Case {
        const char* what;
        bool loop;
        std::function<void(SimulatorFaults&)> set;
        std::vector<Step> steps;
        std::vector<Bytes> out;
        int lostBytes, ignoredRequests;
    };
    // With an 8-byte buffer, probe 2 arrives while probe 1 fills it and is lost whole. A gap of
    // 2559 us leaves one byte still buffered, so one byte of probe 2 is lost and the message with
    // it. With 20 bytes, a burst of 24 loses 4 bytes and breaks the third probe. Recovery of 5 ms
    // ignores the request at 4999 us but not the one at 5000 us.
    const Case cases[] = {
        {"reorder swaps pairs; a held answer with no follower still goes out", true,
         [](SimulatorFaults& f) { f.reorderRate = 1; }, {{0, probe(1)}, {0, probe(2)}, {0, probe(3)}},
         {probe(2), probe(1), probe(3)}, 0, 0},
        {"a full buffer loses a whole message", true, [](SimulatorFaults& f) { f.receiveBuffer = 8; },
         {{0, probe(1)}, {0, probe(2)}, {2560, probe(3)}}, {probe(1), probe(3)}, 8, 0},
        {"a gap of the wire time is clean", true, [](SimulatorFaults& f) { f.receiveBuffer = 8; },
         {{0, probe(1)}, {2560, probe(2)}}, {probe(1), probe(2)}, 0, 0},
        {"a gap a little short loses the last byte and so the message", true,
         [](SimulatorFaults& f) { f.receiveBuffer = 8; }, {{0, probe(1)}, {2559, probe(2)}, {10000, probe(3)}},
         {probe(1), probe(3)}, 1, 0},
        {"a larger buffer takes part of a burst", true, [](SimulatorFaults& f) { f.receiveBuffer = 20; },
         {{0, probe(1)}, {0, probe(2)}, {0, probe(3)}}, {probe(1), probe(2)}, 4, 0},
        {"recovery ignores requests shortly after an answer", false, [](SimulatorFaults& f) { f.recoveryMs = 5; },
         {{0, request()}, {4999, GlobalRequest().bytes()}, {5000, GlobalRequest().bytes()}}, {program, global}, 0, 1},
        {"recovery in loop mode ignores echoes", true, [](SimulatorFaults& f) { f.recoveryMs = 5; },
         {{0, probe(1)}, {1000, probe(2)}, {6000, probe(3)}}, {probe(1), probe(3)}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        ManualWireClock clock;
        ModuleSimulator sim(3);
        sim.setClock(&clock);
        sim.setLoop(c.loop);
        SimulatorFaults f;
        c.set(f);
        sim.setFaults(f);
        watch(sim);
        for (const Step& step : c.steps) {
            // Moves the clock forward to the step's absolute time before feeding its bytes.
            clock.advanceUs(step.atUs - clock.nowUs());
            sim.receive(step.in);
        }
        // One more second releases anything still held, such as a reordered answer with no
        // follower, so nothing may remain pending.
        clock.advanceMs(1000);
        EXPECT_EQ(sent, c.out);
        EXPECT_EQ(sim.pendingAnswers(), 0);
        EXPECT_EQ(sim.lostBytes(), c.lostBytes);
        EXPECT_EQ(sim.ignoredRequests(), c.ignoredRequests);
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
    }
}

}  // namespace
}  // namespace tonesmith
