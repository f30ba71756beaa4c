#pragma once
// A transfer that asks the module for a numbered series of items, one request per slot, and never
// hangs: each request waits a bounded time for its answer, is sent again a few times, and then
// asks the user whether to go on. Only the answer to the request in flight fills a slot; the run is
// complete when every slot holds a valid item, whatever order they came in.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "codec/sysex_message.h"

namespace tonesmith {

class MidiLink;
class Session;

// How a received message relates to the slot awaited.
enum class AnswerFit {
    Unrelated,   // not the answer to this request: ignored
    Incomplete,  // this request's answer, but unusable (cut short, wrong length)
    Fits,        // the item for the slot
};

struct ChainPlan {
    int receiveMode = 0;  // ReceiveMode while the run lasts
    int count = 0;        // slots 0..count - 1
    std::function<std::optional<SysexMessage>(int slot)> request;
    std::function<AnswerFit(int slot, const SysexMessage& message)> judge;
    // The retry question for a slot whose re-requests were used up; `incomplete`: the last answer
    // was unusable rather than missing.
    std::function<QString(int slot, bool incomplete)> question;
};

class RequestChain : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultAnswerTimeoutMs = 2000;
    static constexpr int kDefaultReRequests = 3;

    RequestChain(Session& session, MidiLink& link, QObject* parent = nullptr);

    void setAnswerTimeout(int ms);
    int answerTimeout() const { return answerTimeoutMs_; }
    void setReRequests(int count) { reRequests_ = std::max(0, count); }
    // Asked, modally, once the re-requests of a slot are used up; true goes on with that slot.
    // Unset: the run stops there.
    void setRetryQuestion(std::function<bool(const QString&)> ask) { ask_ = std::move(ask); }

    // Sends the first request at once and each further one paced. False while a run goes on, or
    // for an empty plan.
    bool start(ChainPlan plan);
    // A message that arrived while ReceiveMode was above the dispatcher's range.
    void offer(const SysexMessage& message);
    // Stops the run; the slots filled so far stay readable until the next start.
    void cancel();
    // Ends a run without a word and without touching the link (which may be gone already).
    void abandon();

    bool running() const { return running_; }
    bool asking() const { return asking_; }
    int awaitedSlot() const { return running_ ? awaited_ : -1; }
    int filledCount() const;
    const std::vector<SysexMessage>& received() const { return slots_; }
    // Slots still empty, in order.
    std::vector<int> missing() const;

    // The wait for the answer in flight; fires AnswerTimedOut.
    QTimer& answerTimer() { return answerTimer_; }
    void AnswerTimedOut();

signals:
    void slotFilled(int slot);
    // Every slot valid (complete), or stopped by Cancel (incomplete). ReceiveMode is back to 0.
    void finished(bool complete);

private:
    void sendAwaited(bool paced);
    void failedAttempt(bool incomplete);
    void finish(bool complete);
    int nextMissing(int after) const;

    Session& s_;
    MidiLink& link_;
    ChainPlan plan_;
    std::vector<SysexMessage> slots_;
    std::function<bool(const QString&)> ask_;
    QTimer answerTimer_;
    int answerTimeoutMs_ = kDefaultAnswerTimeoutMs;
    int reRequests_ = kDefaultReRequests;
    int awaited_ = -1;
    int attempts_ = 0;  // re-requests of the awaited slot so far
    bool running_ = false;
    bool asking_ = false;
};

// "6..128", "3, 6..128": sorted slot indexes as the one-based numbers the status texts use, or
// from `firstNumber` where a list numbers its entries otherwise.
QString SlotRanges(const std::vector<int>& numbers, int firstNumber = 1);

}  // namespace tonesmith
