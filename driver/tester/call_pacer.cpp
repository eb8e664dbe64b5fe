#include "call_pacer.h"

#include "bios_calls.h"

namespace {

const uint32_t clocksPerTick = 65536;
const uint32_t clocksPerTic = timerClocksPerSecond / ticsPerSecond;
const uint16_t clocksPerTicRest = timerClocksPerSecond % ticsPerSecond;
const uint8_t timerOutputBit = 0x80;

}  // namespace

uint32_t clocksIntoTick(uint8_t status, uint16_t count) {
    const uint32_t remaining = count == 0 ? clocksPerTick : count;
    // Modes 6 and 7 are 2 and 3 under other numbers.
    switch ((status >> 1) & 3) {
    case 2: return clocksPerTick - remaining;
    case 3: return (status & timerOutputBit ? 0 : clocksPerTick / 2) + (clocksPerTick - remaining) / 2;
    default: return 0;
    }
}

uint32_t TimerClock::now() {
    uint32_t ticks;
    TimerReading timer;
    do {
        ticks = readBiosTicks();
        timer = readSystemTimer();
    } while (ticks != readBiosTicks());
    uint32_t time = ticks * clocksPerTick + clocksIntoTick(timer.status, timer.count);
    // The count starts a new tick a moment before the BIOS has counted it;
    // read in that moment, the time would step back by nearly a tick.
    if (started_ && int32_t(time - last_) < 0 && last_ - time < clocksPerTick)
        time = last_;
    started_ = 1;
    last_ = time;
    return time;
}

void CallPacer::waitForNextCall() {
    uint32_t now = clock_.now();
    if (!started_) {
        started_ = 1;
        due_ = now;
    }
    for (;; now = clock_.now()) {
        const int32_t late = int32_t(now - due_);
        // Far too early only when the clock went back: the ticks start
        // again at midnight.
        if (late > int32_t(clocksPerTic) || late < -2 * int32_t(clocksPerTic)) {
            due_ = now;
            carried_ = 0;
            break;
        }
        if (late >= 0)
            break;
    }
    due_ += clocksPerTic;
    carried_ = uint16_t(carried_ + clocksPerTicRest);
    if (carried_ >= ticsPerSecond) {
        carried_ = uint16_t(carried_ - ticsPerSecond);
        ++due_;
    }
}
