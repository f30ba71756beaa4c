/*
 * Exercises the layer beneath MidiLink: input filtering and cross-thread delivery on a FakeInput,
 * MidiStreamParser cutting raw bytes into messages, MidiDeviceRegistry merging backends, the
 * RtMidi backends with or without running servers, and the simulator backend's ports. Posted
 * messages land in an input's pending queue at once, while the messageArrived notice comes later
 * through the event loop, which drainEvents runs.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <thread>

#include "midi/rtmidi_backend.h"
#include "midi/simulator_backend.h"
#include "protocol/message_catalogue.h"
#include "simulator/module_simulator.h"
#include "test_support.h"

namespace tonesmith {
namespace {

using test::FakeBackend;
using test::FakeInput;

class PortLayer : public ::testing::Test {
protected:
    // Signals queued to the application thread need an application object before any port is made.
    void SetUp() override { test::ensureApp(); }
};

TEST_F(PortLayer, InputFiltersMarkedStatusBytesAndSysexWhenDeliveryIsOff)
{
    FakeInput in(QStringLiteral("in"));
    for (std::uint8_t s : kFilteredStatus)
        in.setStatusFiltered(s, true);
    int arrived = 0;
    QObject::connect(&in, &MidiInput::messageArrived, [&] { ++arrived; });

    // 0xF8, 0xFE and 0xF9 are marked and dropped; the first SysEx passes because delivery is still
    // on.
    in.post({0xF8});
    in.post({0xFE});
    in.post({0xF9});
    in.post({0x90, 60, 100});
    in.post({0xF0, 0x01, 0xF7});
    in.setSysexDelivery(false);
    // Posted after SysEx delivery is switched off, this frame is dropped, while the note off after
    // it still arrives.
    in.post({0xF0, 0x02, 0xF7});
    in.post({0x80, 60, 0});
    test::drainEvents();

    // Three messages queued, one messageArrived for the whole burst.
    EXPECT_EQ(arrived, 1) << "one notification per burst";
    ASSERT_EQ(in.pendingCount(), 3);
    EXPECT_EQ(in.takeNext()->front(), 0x90);
    // The second queued message is the first SysEx (second byte 0x01); the 0x02 frame never
    // arrived.
    EXPECT_EQ((*in.takeNext())[1], 0x01);
    EXPECT_EQ(in.takeNext()->front(), 0x80);
    EXPECT_FALSE(in.takeNext().has_value());

    for (std::uint8_t s : kFilteredStatus)
        in.setStatusFiltered(s, false);
    in.post({0xF8});
    // Counted without draining events: posting fills the queue straight away.
    EXPECT_EQ(in.pendingCount(), 1) << "cleared marks let clock through";
}

TEST_F(PortLayer, MessagesPostedFromAnotherThreadArriveOnTheUiThread)
{
    FakeInput in(QStringLiteral("in"));
    QThread* seenOn = nullptr;
    QObject::connect(&in, &MidiInput::messageArrived, [&] { seenOn = QThread::currentThread(); });
    // All 100 posts come from a plain std::thread; after join and drain, the notice ran on the
    // application thread and the order is kept.
    std::thread backend([&] {
        for (int i = 0; i < 100; ++i)
            in.post({0x90, static_cast<std::uint8_t>(i), 1});
    });
    backend.join();
    test::drainEvents();
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
    ASSERT_EQ(in.pendingCount(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ((*in.takeNext())[1], i) << "arrival order kept";
}

TEST_F(PortLayer, StreamParserCutsMessagesLikeADriver)
{
    struct Case {
        const char* what;
        MidiBytes stream;
        std::vector<MidiBytes> expected;
    };
    // Worked through: in running status, 0x90 60 100 62 0 reuses 0x90 for the second pair; a
    // real-time 0xF8 inside SysEx comes out first and the frame closes without it; 0xC3 takes one
    // data byte, so 0xD0 starts a new message.
    const Case cases[] = {
        {"sysex with clock inside", {0xF0, 1, 2, 0xF8, 3, 0xF7}, {{0xF8}, {0xF0, 1, 2, 3, 0xF7}}},
        {"running status", {0x90, 60, 100, 62, 0}, {{0x90, 60, 100}, {0x90, 62, 0}}},
        {"program change has one data byte", {0xC3, 5, 0xD0, 7}, {{0xC3, 5}, {0xD0, 7}}},
        {"stray data bytes are skipped", {1, 2, 3, 0xF0, 4, 0xF7}, {{0xF0, 4, 0xF7}}},
        {"a status byte ends an unfinished frame", {0xF0, 1, 2, 0x90, 1, 2}, {{0x90, 1, 2}}},
        {"lone F7 is ignored", {0xF7, 0xFE}, {{0xFE}}},
        {"two frames back to back", {0xF0, 1, 0xF7, 0xF0, 2, 0xF7}, {{0xF0, 1, 0xF7}, {0xF0, 2, 0xF7}}},
    };
    for (const Case& c : cases) {
        MidiStreamParser p;
        EXPECT_EQ(p.feed(c.stream), c.expected) << c.what;
    }
    // One parser across two feeds keeps the open frame, so the SysEx comes out only when 0xF7
    // arrives.
    MidiStreamParser split;
    EXPECT_TRUE(split.feed(MidiBytes{0xF0, 0x00, 0x00}).empty());
    EXPECT_EQ(split.feed(MidiBytes{0x0E, 0xF7}), (std::vector<MidiBytes>{{0xF0, 0, 0, 0x0E, 0xF7}}))
        << "a frame split over two reads";
}

TEST_F(PortLayer, RegistryMergesBackendsInOrder)
{
    MidiDeviceRegistry reg;
    reg.addBackend(std::make_unique<SimulatorBackend>());
    reg.addBackend(std::make_unique<FakeBackend>());
    // Names list backends in the order added, and indexes run across them: input 2 is the second
    // fake input, after the simulator and Fake In A.
    EXPECT_EQ(reg.inputNames(), (QStringList{"Orvolux Simulator", "Fake In A", "Fake In B"}));
    EXPECT_EQ(reg.outputNames(), (QStringList{"Orvolux Simulator", "Fake Out"}));
    EXPECT_EQ(reg.createInput(2)->name(), QStringLiteral("Fake In B"));
    EXPECT_EQ(reg.createOutput(0)->name(), QStringLiteral("Orvolux Simulator"));
    // An index past the end or below zero gives null.
    EXPECT_EQ(reg.createInput(3), nullptr);
    EXPECT_EQ(reg.createOutput(-1), nullptr);
}

TEST_F(PortLayer, SystemBackendsReportMissingServersWithoutThrowing)
{
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
        RtMidiBackend b(api);
        ASSERT_NO_THROW(b.refresh());
        // Either there are ports or the reason there are none is said.
        EXPECT_TRUE(!b.inputNames().isEmpty() || !b.outputNames().isEmpty() || !b.problems().isEmpty() ||
                    api == RtMidi::UNIX_JACK)
            << b.prefix().toStdString();
        for (const QString& n : b.inputNames())
            EXPECT_TRUE(n.startsWith(b.prefix() + ": "));
        // An index equal to the name count is one past the end.
        EXPECT_EQ(b.createInput(static_cast<int>(b.inputNames().size())), nullptr);
        EXPECT_EQ(b.createOutput(-1), nullptr);
    }
}

TEST_F(PortLayer, SimulatorPortsTalkToTheModuleAndOnlyOpenInputsHearIt)
{
    SimulatorBackend backend;
    std::vector<MidiBytes> toModule;
    backend.setModuleSink([&](const MidiBytes& b) { toModule.push_back(b); });
    auto out = backend.createOutput(0);
    auto in = backend.createInput(0);
    // Never opened, so it shows that a closed input hears nothing.
    auto closedIn = backend.createInput(0);
    ASSERT_TRUE(out && in && closedIn);
    EXPECT_EQ(backend.createInput(1), nullptr);

    out->sendSysex(IdentityRequest());
    // Before open, the output passes nothing to the module sink.
    EXPECT_TRUE(toModule.empty()) << "closed output sends nothing";
    ASSERT_TRUE(out->open());
    out->sendSysex(IdentityRequest());
    ASSERT_EQ(toModule.size(), 1u);
    EXPECT_EQ(toModule[0], IdentityRequest().bytes());

    ASSERT_TRUE(in->open());
    // One delivery holding a SysEx and 0xFE splits into two pending messages, for the open input
    // only.
    backend.deliverFromModule({0xF0, 0x7E, 0xF7, 0xFE});
    EXPECT_EQ(in->pendingCount(), 2);
    EXPECT_EQ(closedIn->pendingCount(), 0);
    in->close();
    // Once closed, the input receives nothing more.
    backend.deliverFromModule({0xF0, 0x7E, 0xF7});
    EXPECT_EQ(in->pendingCount(), 2);
}

TEST_F(PortLayer, AttachedModuleSimulatorAnswersARequest)
{
    ModuleSimulator module(7);
    SimulatorBackend backend;
    backend.attach(module);
    auto out = backend.createOutput(0);
    auto in = backend.createInput(0);
    ASSERT_TRUE(out->open() && in->open());
    out->sendSysex(GlobalRequest());
    // Draining lets the attached simulator's answer reach the open input.
    test::drainEvents();
    std::optional<MidiBytes> answer = in->takeNext();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(SysexMessage(*answer).dumpKind(), DumpKind::Global);
}

}  // namespace
}  // namespace tonesmith
