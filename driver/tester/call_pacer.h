// The clock that paces WHLTEST's calls of the driver, and the pacing: the
// games call once per tic, 35 times a second, and so does the test screen,
// by the clock rather than as fast as it can.
#pragma once
#include <stdint.h>

const uint32_t timerClocksPerSecond = 1193182;
const uint16_t ticsPerSecond = 35;

// Time in timer clocks: the BIOS tick count (one tick every 65536 clocks)
// and, within the tick, channel 0 of the system timer. Wraps after an hour:
// only differences count.
class TimerClock {
public:
    uint32_t now();

private:
    uint32_t last_ = 0;
    uint8_t started_ = 0;
};

// Timer clocks since the BIOS tick began, from channel 0's status and count:
// in mode 3, as the BIOS programs it, the count runs down twice a tick, the
// output high in the first half; in mode 2 once. 0 in any other mode, where
// the clock falls back to whole ticks.
uint32_t clocksIntoTick(uint8_t status, uint16_t count);

// Waits, polling the clock, until the next call is due. The first call is
// due at once; each later one a 35th of a second after the one before, the
// fraction carried, so that the rate is exact over any run. A call that comes
// more than a period late (a slow display, a stall) starts the schedule anew
// from that call instead of making up for the lost ones in a burst.
class CallPacer {
public:
    void waitForNextCall();

private:
    TimerClock clock_;
    uint32_t due_ = 0;
    uint16_t carried_ = 0;  // 35ths of a clock
    uint8_t started_ = 0;
};
