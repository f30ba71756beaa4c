#pragma once
// The MIDI link test. It owns the SysEx input while it runs and first finds out what is at the other
// end: its probe coming back means a loop cable, an identity reply the module. Round a loop it
// sends bursts of each size at ever shorter gaps; from the module it reads user programs, mixes
// and effects as a bank receive would (nothing is written), judged against a slow first round.
// Each size or kind stops at its first unclean step. Time and timers come from a WireClock, so
// tests drive every step by hand.

#include <QObject>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/midi_port.h"
#include "troubleshoot/link_compare.h"

namespace tonesmith {

class Session;
class WireClock;

struct LinkTiming {
    int detectMs = 1000; // the wait for the probe or the identity reply
    int lateSlackMs = 100; // past its wire time a message is late
    int settleMs = 500; // after a step's last due time, for late and doubled messages
    int answerWaitMs = 500; // module: past its wire time an answer is given up
    int referenceGapMs = 250; // module: the slow first round
};

class LinkTest : public QObject {
    Q_OBJECT
public:
    static constexpr int kItemsPerKind = 8;
    static constexpr int kKinds = 3; // programs, mixes, effects

    explicit LinkTest(Session& session, QObject* parent = nullptr);
    ~LinkTest() override;

    // Tests hand in a manual clock; by default the steady one.
    void setClock(WireClock* clock);
    WireClock& clock() const { return *clock_; }
    void setTiming(const LinkTiming& timing) { timing_ = timing; }

    // False, with the reason in progress(), when the ports are not open or a transfer runs.
    bool start();
    // Ends the test with what it has measured so far.
    void stop();
    bool running() const { return phase_ != Phase::Idle; }

    const LinkResult& result() const { return result_; }
    QStringList report() const;
    bool hasMeasuredValues() const;
    // Program, mix and effect bank intervals to the measured values; false when there are none.
    bool useMeasuredValues();

signals:
    void progress(const QString& text);
    void finished();

private:
    enum class Phase { Idle, Detect, Loop, Reference, Module };
    struct Item {
        int kind; // 0 programs, 1 mixes, 2 effects
        int number;
    };

    void received(MidiBytes bytes);
    void callAfterUs(std::int64_t us, std::function<void()> fn);
    void send(const std::vector<std::uint8_t>& bytes);
    void finish();

    void startLoopStep();
    void sendLoopMessage(int index);
    void endLoopStep();

    void startModuleRound();
    void requestItem();
    void answerDone(int token);
    void endModuleRound();

    Session& s_;
    std::unique_ptr<WireClock> steady_;
    WireClock* clock_ = nullptr;
    LinkTiming timing_;
    Phase phase_ = Phase::Idle;
    int generation_ = 0; // a scheduled call of an older run does nothing
    LinkResult result_;
    std::vector<std::uint8_t> probe_;

    std::vector<LinkSent> sent_;
    std::vector<LinkReceived> got_;
    std::int64_t wireFreeUs_ = 0;
    std::size_t sizeIndex_ = 0;
    std::size_t gapIndex_ = 0;
    int sequence_ = 0;

    std::vector<Item> items_;
    std::size_t itemIndex_ = 0;
    int awaiting_ = -1; // index into sent_ of the answer waited for
    int token_ = 0;
    std::array<std::vector<std::uint8_t>, kKinds * kItemsPerKind> reference_ {};
    std::array<bool, kKinds> kindDone_ {};
};

} // namespace tonesmith
