/*
 * Implements the two clocks declared alongside: the steady clock hands each wait to a Qt
 * single-shot timer, and the manual clock keeps a time-ordered queue that advanceUs and runNext
 * drain.
 */
#include "simulator/wire_clock.h"

#include <QTimer>

#include <algorithm>

namespace tonesmith {

void SteadyWireClock::callAt(std::int64_t dueUs, QObject* context, std::function<void()> fn)
{
    const std::int64_t waitUs = std::max<std::int64_t>(0, dueUs - nowUs());
    // The wait is rounded up to whole milliseconds so the call never fires early: 1001 us waits 2
    // ms.
    QTimer::singleShot(static_cast<int>((waitUs + 999) / 1000), Qt::PreciseTimer, context, std::move(fn));
}

void ManualWireClock::callAt(std::int64_t dueUs, QObject* context, std::function<void()> fn)
{
    // A due time already past is stored as now, so the clock never moves backwards when it runs.
    due_.emplace(std::max(dueUs, nowUs_), Call {context, std::move(fn)});
}

void ManualWireClock::advanceUs(std::int64_t us)
{
    const std::int64_t target = nowUs_ + std::max<std::int64_t>(0, us);
    while (!due_.empty() && due_.begin()->first <= target)
        runNext();
    nowUs_ = target;
}

bool ManualWireClock::runNext()
{
    if (due_.empty()) return false;
    auto first = due_.begin();
    nowUs_ = std::max(nowUs_, first->first);
    Call call = std::move(first->second);
    due_.erase(first);
    // A call whose context was deleted is dropped unrun, yet still counts as one step.
    if (call.context) call.fn();
    return true;
}

} // namespace tonesmith
