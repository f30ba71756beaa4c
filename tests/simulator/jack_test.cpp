// End to end over JACK: tonesmith-sim as its own process, reached through the editor's RtMidi ports.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "codec/dm_layout.h"
#include "codec/program_layout.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"

#ifdef TONESMITH_HAVE_RTMIDI_BACKEND
#include "midi/rtmidi_backend.h"
#else
#include <RtMidi.h>
#endif

namespace tonesmith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Polls `done` (once per round) until it holds or the generous bound has passed. Between rounds the
// thread sleeps: a busy loop would take the CPU from the JACK server and the simulator, which on a
// loaded machine makes the server overrun its cycles and drop events.
bool runUntil(const std::function<bool()>& done, int boundMs = 30000, int pollMs = 2)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        if (t.elapsed() >= boundMs)
            return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
}

// Both ends of the link to the simulator's ports, whatever opens them. The simulator runs under a
// name of its own, so a second run on the same JACK server never talks to this run's simulator.
class Link {
public:
    explicit Link(std::string simulatorName)
        : inPort_(simulatorName + " out"), outPort_(simulatorName + " in")
    {
    }
    virtual ~Link() = default;
    virtual bool open() = 0;
    virtual void send(const SysexMessage& message) = 0;
    virtual std::optional<Bytes> take() = 0;

    // The first message `accept` takes, waiting for it; others are skipped.
    std::optional<SysexMessage> await(const std::function<bool(const SysexMessage&)>& accept, int boundMs = 15000)
    {
        std::optional<SysexMessage> found;
        runUntil([&] {
            while (auto b = take()) {
                SysexMessage m(std::move(*b));
                if (accept(m)) {
                    found = std::move(m);
                    return true;
                }
            }
            return false;
        }, boundMs);
        return found;
    }

protected:
    std::string inPort_;   // the simulator's output
    std::string outPort_;  // the simulator's input
};

#ifdef TONESMITH_HAVE_RTMIDI_BACKEND
class EditorLink : public Link {
public:
    using Link::Link;
    bool open() override
    {
        return runUntil([&] {
            backend_.refresh();
            const int in = indexOf(backend_.inputNames(), inPort_);
            const int out = indexOf(backend_.outputNames(), outPort_);
            if (in < 0 || out < 0)
                return false;
            input_ = backend_.createInput(in);
            output_ = backend_.createOutput(out);
            return input_ && output_ && input_->open() && output_->open();
        }, 30000, 100);
    }
    void send(const SysexMessage& message) override { output_->sendSysex(message); }
    std::optional<Bytes> take() override { return input_->takeNext(); }

private:
    static int indexOf(const QStringList& names, const std::string& port)
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].endsWith(QStringLiteral(":") + QString::fromStdString(port)))
                return i;
        return -1;
    }
    RtMidiBackend backend_{RtMidi::UNIX_JACK};
    std::unique_ptr<MidiInput> input_;
    std::unique_ptr<MidiOutput> output_;
};
#else
class EditorLink : public Link {
public:
    using Link::Link;
    bool open() override
    {
        in_.closePort();
        out_.closePort();
        return runUntil([&] {
            const int in = indexOf(in_, inPort_);
            const int out = indexOf(out_, outPort_);
            if (in < 0 || out < 0)
                return false;
            in_.ignoreTypes(false, true, true);
            in_.setCallback(&EditorLink::onMessage, this);
            in_.openPort(static_cast<unsigned>(in), "test in");
            out_.openPort(static_cast<unsigned>(out), "test out");
            return true;
        }, 30000, 100);
    }
    void send(const SysexMessage& message) override
    {
        std::vector<unsigned char> b(message.bytes().begin(), message.bytes().end());
        out_.sendMessage(&b);
    }
    std::optional<Bytes> take() override
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return std::nullopt;
        Bytes b = std::move(queue_.front());
        queue_.erase(queue_.begin());
        return b;
    }

private:
    template <class Port>
    static int indexOf(Port& port, const std::string& name)
    {
        const std::string suffix = ":" + name;
        for (unsigned i = 0; i < port.getPortCount(); ++i) {
            const std::string n = port.getPortName(i);
            if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }
    static void onMessage(double, std::vector<unsigned char>* message, void* self)
    {
        auto* link = static_cast<EditorLink*>(self);
        std::lock_guard lock(link->mutex_);
        link->queue_.emplace_back(message->begin(), message->end());
    }
    RtMidiIn in_{RtMidi::UNIX_JACK, "ToneSmith test"};
    RtMidiOut out_{RtMidi::UNIX_JACK, "ToneSmith test"};
    std::mutex mutex_;
    std::vector<Bytes> queue_;
};
#endif

TEST(SimulatorJack, IdentityDumpAndEditOverJack)
{
    if (!std::getenv("TONESMITH_JACK"))
        GTEST_SKIP() << "TONESMITH_JACK not set: no JACK server for this test";
    int argc = 1;
    char name[] = "simulator_jack_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::string simulatorName = "Orvolux Simulator " + std::to_string(QCoreApplication::applicationPid());
    // Paced like a real cable, so the answers arrive the way the hardware would send them.
    sim.start(QStringLiteral(TONESMITH_SIM_PATH), {QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--pacing"),
                                                   QStringLiteral("--name"), QString::fromStdString(simulatorName)});
    ASSERT_TRUE(sim.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(runUntil([&] {
        out += sim.readAllStandardOutput();
        return out.contains("ready") || sim.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(out.contains("ready")) << out.toStdString();

    EditorLink link(simulatorName);
    ASSERT_TRUE(link.open());

    // JACK drops the events of a cycle the server overran (a loaded machine does that), so every
    // exchange is repeated until it gets through. A port whose connection did not come about (or
    // whose client the overloaded server left behind) stays silent however often it is asked, so
    // after a few unanswered tries both ports are opened afresh. What is checked is what comes
    // back, never how fast.
    auto exchange = [&](const std::function<void()>& send, const std::function<bool(const SysexMessage&)>& accept) {
        std::optional<SysexMessage> answer;
        for (int round = 0; round < 3 && !answer; ++round) {
            if (round > 0 && !link.open())
                break;
            for (int attempt = 0; attempt < 4 && !answer; ++attempt) {
                send();
                answer = link.await(accept, 2500);
            }
        }
        return answer;
    };

    const auto identity =
        exchange([&] { link.send(IdentityRequest()); }, [](const SysexMessage& m) { return m.isIdentityReply(); });
    ASSERT_TRUE(identity);
    EXPECT_EQ(ParseIdentityVersion(*identity).value_or(""), "1040");

    auto isProgramOfChannel1 = [](const SysexMessage& m) {
        return m.dumpKind() == DumpKind::Program && m.opcode() == 0x02 && m.number() == 1;
    };
    const auto first = exchange([&] { link.send(*EditProgramRequest(0)); }, isProgramOfChannel1);
    ASSERT_TRUE(first);
    ProgramData before;
    ASSERT_TRUE(UnpackProgram(*first, before));

    // The edit sets a value, so repeating it is harmless; only the simulator applying it can
    // make the program come back changed.
    const bool drum = before.SoundParams[0][0] == 1;
    const int old = drum ? before.DrumParams[0][0][4] : before.SoundParams[0][18];
    const int wanted = drum ? (old + 5) % 32 : (old + 17) % 100;
    auto editedValue = [drum](const ProgramData& p) { return drum ? p.DrumParams[0][0][4] : p.SoundParams[0][18]; };
    ProgramData after;
    const auto second = exchange(
        [&] {
            link.send(drum ? *DrumParamMessage(0, 0, 4, wanted) : *SoundParamMessage(0, 0, 18, wanted));
            link.send(*EditProgramRequest(0));
        },
        [&](const SysexMessage& m) {
            return isProgramOfChannel1(m) && UnpackProgram(m, after) && editedValue(after) == wanted;
        });
    ASSERT_TRUE(second) << "the edit never showed in the requested program";
    EXPECT_EQ(editedValue(after), wanted);
    EXPECT_EQ(after.ProgramName, before.ProgramName);
    // Nothing but the edited parameter changed.
    ProgramData expected = before;
    (drum ? expected.DrumParams[0][0][4] : expected.SoundParams[0][18]) = static_cast<std::int16_t>(wanted);
    EXPECT_EQ(after, expected);

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(30000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

// The DM5 on its own JACK pair beside the Orvolux: the setup request of channel 10, then a changed
// setup sent back and asked for again.
TEST(SimulatorJack, Dm5GetAndSendOverJack)
{
    if (!std::getenv("TONESMITH_JACK")) GTEST_SKIP() << "TONESMITH_JACK not set: no JACK server for this test";
    int argc = 1;
    char name[] = "simulator_jack_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::string simulatorName = "Orvolux Simulator " + std::to_string(QCoreApplication::applicationPid());
    sim.start(QStringLiteral(TONESMITH_SIM_PATH),
        {QStringLiteral("--modules"), QStringLiteral("orvolux,dm5"), QStringLiteral("--dm-channel"),
            QStringLiteral("10"), QStringLiteral("--name"), QString::fromStdString(simulatorName)});
    ASSERT_TRUE(sim.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(runUntil([&] {
        out += sim.readAllStandardOutput();
        return out.count("ready") >= 2 || sim.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(out.count("ready"), 2) << out.toStdString();

    EditorLink link(simulatorName + " DM5");
    ASSERT_TRUE(link.open());
    const SysexMessage request(dm::Request(dm::kModelDm5, 9, dm::kGetSetup));
    EXPECT_EQ(request.toHex(), "F0 00 00 0E 13 09 45 F7");
    auto ask = [&](const std::function<bool(const SysexMessage&)>& accept) {
        std::optional<SysexMessage> answer;
        for (int attempt = 0; attempt < 8 && !answer; ++attempt) {
            link.send(request);
            answer = link.await(accept, 2500);
        }
        return answer;
    };
    auto isSetup = [](const SysexMessage& m) { return dm::Classify(m.bytes()) == dm::Kind::Setup; };
    const auto first = ask(isSetup);
    ASSERT_TRUE(first);
    dm::Bytes changed = first->bytes();
    dm::SetTriggerValue(changed, 2, 0, (changed[9] + 1) % 128);
    dm::Reseal(changed);
    link.send(SysexMessage(changed));
    const auto second = ask([&](const SysexMessage& m) {
        if (!isSetup(m)) return false;
        if (m.bytes() == changed) return true;
        link.send(SysexMessage(changed)); // lost on the way: again
        return false;
    });
    ASSERT_TRUE(second) << "the sent setup never came back";
    EXPECT_TRUE(dm::ChecksumRight(second->bytes()));

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(30000));
    EXPECT_EQ(sim.exitCode(), 0);
}

}  // namespace
}  // namespace tonesmith
