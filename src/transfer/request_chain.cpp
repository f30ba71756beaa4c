#include "transfer/request_chain.h"

#include <algorithm>

#include "midi/midi_link.h"
#include "session/session.h"

namespace tonesmith {

RequestChain::RequestChain(Session& session, MidiLink& link, QObject* parent)
    : QObject(parent), s_(session), link_(link)
{
    answerTimer_.setSingleShot(true);
    connect(&answerTimer_, &QTimer::timeout, this, &RequestChain::AnswerTimedOut);
}

void RequestChain::setAnswerTimeout(int ms) { answerTimeoutMs_ = std::max(1, ms); }

bool RequestChain::start(ChainPlan plan)
{
    if (running_ || plan.count <= 0 || !plan.request || !plan.judge)
        return false;
    plan_ = std::move(plan);
    slots_.assign(static_cast<std::size_t>(plan_.count), SysexMessage());
    running_ = true;
    awaited_ = 0;
    attempts_ = 0;
    s_.ReceiveMode = plan_.receiveMode;
    sendAwaited(false);
    return true;
}

void RequestChain::sendAwaited(bool paced)
{
    const std::optional<SysexMessage> request = plan_.request(awaited_);
    if (!request) {
        // A plan that cannot ask for a slot can never complete it.
        finish(false);
        return;
    }
    if (paced) {
        link_.SendPaced(*request);
        answerTimer_.start(answerTimeoutMs_ + link_.TimerMM().interval());
        return;
    }
    link_.SetSysexDelivery(true);
    link_.SendSysex(*request);
    answerTimer_.start(answerTimeoutMs_);
}

void RequestChain::offer(const SysexMessage& message)
{
    if (!running_ || asking_ || s_.ReceiveMode != plan_.receiveMode)
        return;
    switch (plan_.judge(awaited_, message)) {
    case AnswerFit::Unrelated:
        return;
    case AnswerFit::Incomplete:
        failedAttempt(true);
        return;
    case AnswerFit::Fits:
        break;
    }
    answerTimer_.stop();
    const int slot = awaited_;
    slots_[static_cast<std::size_t>(slot)] = message;
    attempts_ = 0;
    const int next = nextMissing(slot);
    if (next < 0) {
        emit slotFilled(slot);
        finish(true);
        return;
    }
    awaited_ = next;
    // Before the signal: a handler may cancel, which must find the next request already prepared.
    sendAwaited(true);
    emit slotFilled(slot);
}

void RequestChain::AnswerTimedOut()
{
    answerTimer_.stop();
    if (!running_ || asking_)
        return;
    // The wait runs from when the request leaves, not from when it was prepared.
    if (link_.TimerMM().isActive()) {
        answerTimer_.start(answerTimeoutMs_ + link_.TimerMM().remainingTime());
        return;
    }
    failedAttempt(false);
}

void RequestChain::failedAttempt(bool incomplete)
{
    answerTimer_.stop();
    if (attempts_ < reRequests_) {
        ++attempts_;
        sendAwaited(true);
        return;
    }
    // The question is modal: nothing may arrive meanwhile and act on a run that waits for a reply.
    link_.TimerMM().stop();
    link_.SetSysexDelivery(false);
    link_.SetKeyboardSysexDelivery(false);
    const QString text = plan_.question ? plan_.question(awaited_, incomplete) : QString();
    asking_ = true;
    const bool again = ask_ && ask_(text);
    asking_ = false;
    link_.SetKeyboardSysexDelivery(true);
    if (!running_) {
        // Cancelled while the question was open; the window left its answer in ReceiveMode.
        s_.ReceiveMode = 0;
        return;
    }
    // The question window keeps its answer in ReceiveMode.
    s_.ReceiveMode = plan_.receiveMode;
    if (!again) {
        finish(false);
        return;
    }
    attempts_ = 0;
    // The paced send switches SysEx delivery on again before the request leaves.
    sendAwaited(true);
}

void RequestChain::cancel()
{
    if (!running_)
        return;
    finish(false);
}

void RequestChain::abandon()
{
    answerTimer_.stop();
    if (running_ && s_.ReceiveMode == plan_.receiveMode)
        s_.ReceiveMode = 0;
    running_ = false;
    awaited_ = -1;
}

void RequestChain::finish(bool complete)
{
    answerTimer_.stop();
    link_.TimerMM().stop();
    running_ = false;
    awaited_ = -1;
    if (s_.ReceiveMode == plan_.receiveMode)
        s_.ReceiveMode = 0;
    emit finished(complete);
}

int RequestChain::nextMissing(int after) const
{
    const int n = static_cast<int>(slots_.size());
    for (int i = 1; i <= n; ++i) {
        const int slot = (after + i) % n;
        if (slots_[static_cast<std::size_t>(slot)].empty())
            return slot;
    }
    return -1;
}

int RequestChain::filledCount() const
{
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const SysexMessage& m) { return !m.empty(); }));
}

std::vector<int> RequestChain::missing() const
{
    std::vector<int> out;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].empty())
            out.push_back(static_cast<int>(i));
    return out;
}

QString SlotRanges(const std::vector<int>& numbers, int firstNumber)
{
    QStringList parts;
    std::size_t i = 0;
    while (i < numbers.size()) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        const QString first = QString::number(numbers[i] + firstNumber);
        parts << (j == i ? first : first + QStringLiteral("..") + QString::number(numbers[j] + firstNumber));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace tonesmith
