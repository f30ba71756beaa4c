#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <string>

#include "simulator/wire_clock.h"

namespace tonesmith {
namespace {

// Each call records the time it saw; a call may schedule another, which must still run in time order.
TEST(ManualWireClock, RunsDueCallsInTimeOrderAtTheirOwnTime)
{
    ManualWireClock clock;
    QObject context;
    std::string seen;
    auto mark = [&](char c) { seen += c + std::to_string(clock.nowUs()) + " "; };
    clock.callAt(3000, &context, [&] { mark('c'); });
    clock.callAt(1000, &context, [&] {
        mark('a');
        clock.callAfterMs(1, &context, [&] { mark('b'); }); // due at 2000, before c
    });
    clock.callAt(1000, &context, [&] { mark('A'); }); // same due time: given order
    clock.callAt(9000, &context, [&] { mark('z'); });

    clock.advanceUs(500);
    EXPECT_EQ(seen, "");
    clock.advanceMs(4);
    EXPECT_EQ(seen, "a1000 A1000 b2000 c3000 ");
    EXPECT_EQ(clock.nowUs(), 4500);
    EXPECT_EQ(clock.pendingCalls(), 1);

    clock.callAt(100, &context, [&] { mark('p'); }); // already past: runs at the next step, at now
    EXPECT_TRUE(clock.runNext());
    EXPECT_TRUE(clock.runNext());
    EXPECT_EQ(seen, "a1000 A1000 b2000 c3000 p4500 z9000 ");
    EXPECT_FALSE(clock.runNext());
}

TEST(ManualWireClock, AGoneContextCancelsItsCall)
{
    ManualWireClock clock;
    bool ran = false;
    {
        auto context = std::make_unique<QObject>();
        clock.callAfterMs(5, context.get(), [&] { ran = true; });
    }
    clock.advanceMs(10);
    EXPECT_FALSE(ran);
    EXPECT_EQ(clock.pendingCalls(), 0);
}

} // namespace
} // namespace tonesmith
