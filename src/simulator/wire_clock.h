#pragma once
// Time for the simulated wire, its late answers and the link test. The steady clock follows real
// time; tests drive a manual clock so results that hang on timing do not hang on the machine's load.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>

namespace tonesmith {

class WireClock {
public:
    virtual ~WireClock() = default;
    virtual std::int64_t nowUs() const = 0;
    // Runs fn once, on the thread that owns context, when the clock has reached dueUs (at once if it
    // already has). A context deleted before then cancels the call.
    virtual void callAt(std::int64_t dueUs, QObject* context, std::function<void()> fn) = 0;
    void callAfterMs(int ms, QObject* context, std::function<void()> fn)
    {
        callAt(nowUs() + std::int64_t {ms} * 1000, context, std::move(fn));
    }
};

class SteadyWireClock final : public WireClock {
public:
    SteadyWireClock() { elapsed_.start(); }
    std::int64_t nowUs() const override { return elapsed_.nsecsElapsed() / 1000; }
    void callAt(std::int64_t dueUs, QObject* context, std::function<void()> fn) override;

private:
    QElapsedTimer elapsed_;
};

// Stands still until advanced; due calls run in time order (in the order given when due together),
// each seeing nowUs() at its own due time.
class ManualWireClock final : public WireClock {
public:
    std::int64_t nowUs() const override { return nowUs_; }
    void callAt(std::int64_t dueUs, QObject* context, std::function<void()> fn) override;

    void advanceUs(std::int64_t us);
    void advanceMs(int ms) { advanceUs(std::int64_t {ms} * 1000); }
    // Moves to the next due call and runs it; false when none waits.
    bool runNext();
    int pendingCalls() const { return static_cast<int>(due_.size()); }

private:
    struct Call {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::int64_t nowUs_ = 0;
    std::multimap<std::int64_t, Call> due_;
};

} // namespace tonesmith
