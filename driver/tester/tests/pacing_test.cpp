// The calls come 35 a second by the timer clock, whatever else takes time,
// and never faster: a stall starts the schedule anew instead of a burst of
// calls that make up for it.
#include <gtest/gtest.h>

#include "call_pacer.h"
#include "tester_run.h"

namespace {

const double clocksPerTic = double(timerClocksPerSecond) / ticsPerSecond;
// What a reading of the clock costs in the simulated machine: a call comes at
// most that late.
const double lateness = 4 * 20 + 1;

std::vector<double> intervals(const TesterSnapshot& s) {
    std::vector<double> between;
    for (uint16_t i = 1; i < s.driverCalls && i < recordedCalls; ++i)
        between.push_back(double(s.callTimes[i] - s.callTimes[i - 1]));
    return between;
}

// In the BIOS's timer mode and in the other one a timer may run in; with
// calls that take no time and with calls that take most of a tic.
TEST(CallPacing, ThirtyFiveCallsASecond) {
    for (uint8_t mode : {3, 2}) {
        for (uint32_t callCost : {0u, 30000u}) {
            installSimulatedDriver(DriverOptions{});
            machine().setTimerMode(mode);
            machine().setStartTicks(1000003);
            slowDriverCalls(callCost);
            const TesterRun run = runTester({"WHLTEST", "/N:350"});
            const TesterSnapshot& s = run.machine;
            ASSERT_EQ(s.driverCalls, 350) << run.child.err;
            EXPECT_EQ(s.faultCount, 0) << s.firstFault;
            for (double interval : intervals(s)) {
                EXPECT_GT(interval, clocksPerTic - lateness) << int(mode) << " " << callCost;
                EXPECT_LT(interval, clocksPerTic + lateness) << int(mode) << " " << callCost;
            }
            // The fraction of a clock is carried: 349 tics, not 349 whole
            // clocks less.
            EXPECT_NEAR(double(s.callTimes[349] - s.callTimes[0]), 349 * clocksPerTic, lateness)
                << int(mode) << " " << callCost;
        }
    }
}

TEST(CallPacing, AStallIsNotMadeUpForByABurst) {
    installSimulatedDriver(DriverOptions{});
    const uint32_t stall = timerClocksPerSecond / 4;
    slowDriverCalls(0, 10, stall);
    const TesterRun run = runTester({"WHLTEST", "/N:40"});
    const std::vector<double> between = intervals(run.machine);
    ASSERT_EQ(between.size(), 39u);
    EXPECT_GT(between[10], stall) << "the call after the stall comes when it ends";
    EXPECT_LT(between[10], stall + clocksPerTic);
    for (size_t i = 11; i < between.size(); ++i)
        EXPECT_NEAR(between[i], clocksPerTic, lateness) << i;
}

// A machine too slow for 35: each call as soon as the one before is done,
// never two at once.
TEST(CallPacing, ASlowMachineCallsAsOftenAsItCan) {
    installSimulatedDriver(DriverOptions{});
    const uint32_t callCost = timerClocksPerSecond / 25;
    slowDriverCalls(callCost);
    const TesterRun run = runTester({"WHLTEST", "/N:50"});
    for (double interval : intervals(run.machine))
        EXPECT_NEAR(interval, callCost, lateness);
}

// The time within a BIOS tick from channel 0 of the timer: in mode 3 its
// count runs down from 65536 twice a tick, the output high in the first
// half, as measured in DOSBox 0.74 (status B6h, then 36h); in mode 2 once.
TEST(TimerClock, TimeWithinATick) {
    struct Case {
        uint8_t status;
        uint16_t count;
        uint32_t clocks;
    };
    const Case cases[] = {
        {0xB6, 0, 0},          {0xB6, 65534, 1},     {0xB6, 2, 32767},      {0x36, 0, 32768},
        {0x36, 65340, 32866},  {0x36, 2, 65535},     {0xBE, 32768, 16384},  // mode 7, the same as 3
        {0xB4, 0, 0},          {0xB4, 65535, 1},     {0xB4, 1, 65535},      {0x34, 100, 65436},  // mode 2
        {0xBC, 12345, 65536 - 12345},  // mode 6, the same as 2
        {0xB0, 12345, 0},      {0xB2, 12345, 0},     {0xB8, 12345, 0},       // other modes: whole ticks
    };
    for (const Case& c : cases)
        EXPECT_EQ(clocksIntoTick(c.status, c.count), c.clocks) << std::hex << int(c.status) << " " << c.count;
}

}  // namespace
