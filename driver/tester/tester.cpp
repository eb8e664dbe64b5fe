/*
 * Runs a loaded driver the way a game would and lets the user tune it. It picks a copy, then
 * repeats a paced cycle: call the interrupt, copy the block back, count what came, apply one key
 * and show the screen. File-level copies of the block and the screen are shared by these steps.
 * When the cycle ends, the driver is restarted with the chosen settings, the display is closed,
 * and the screen file and the closing lines are written.
 */
#include "tester.h"

#include <stdio.h>

#include "block_writes.h"
#include "break_watch.h"
#include "call_pacer.h"
#include "dos_mouse_calls.h"
#include "installation.h"
#include "key_source.h"
#include "loaded_copies.h"
#include "loaded_copy.h"
#include "response_mode.h"
#include "setting_keys.h"
#include "test_screen.h"
#include "text_display.h"

namespace {

// The loaded driver's block as the last call left it, and the screen.
ControlBlock loaded;
TextScreen screen;

// The state of one test. `block` is the far address of the driver's own memory, which `loaded`
// mirrors; changed settings go into the mirror first and from there to the driver.
struct Run {
    LoadedCopy tested;
    FarPointer block;
    DriverOptions settings;
    SessionCounts counts;
    SignalGlow glow;
    int32_t calls;
};

// 0 when no copy passes the checks: the line says how to get one.
uint8_t chooseCopy(const TesterOptions& options, LoadedCopy copies[driverVectorCount], uint8_t& count) {
    if (options.blockAddress != 0) {
        count = findLoadedCopyAt(options.blockAddress, copies[0]);
        if (count == 0)
            fprintf(stderr, "No WHLDRV loaded at memory block %ld: start WHLDRV, then use its number\n",
                    static_cast<long>(options.blockAddress));
    } else {
        count = findLoadedCopies(copies);
        if (count == 0)
            fputs("No WHLDRV loaded (vectors 0x60-0x67): start WHLDRV first\n", stderr);
    }
    return count != 0;
}

// One call as the game makes it, and what it did.
void call(Run& run) {
    // Keeps the old state before the copy below replaces it, as the counts are worked out from the
    // difference.
    const ControlBlock before = loaded;
    invokeInterrupt(static_cast<uint8_t>(run.tested.vector));
    copyFromFar(run.block, &loaded, sizeof loaded);
    ++run.calls;
    countCall(run.counts, before, loaded);
    // A burst of six right presses moves the wheel mode on in the driver.
    if (!run.settings.doomMode) {
        // Taken over from the block, or the next key's write would put back the wheel mode from
        // before the burst.
        run.settings.flightWheel = loaded.flightWheel;
        run.settings.weaponsWheel = loaded.weaponsWheel;
    }
}

// 1 when the key ends the run.
uint8_t takeKey(Run& run, uint8_t key) {
    switch (applyKey(key, run.settings)) {
    case KeyEffect::none: return 0;
    case KeyEffect::end: return 1;
    case KeyEffect::clearCounts: run.counts = SessionCounts{}; return 0;
    case KeyEffect::restart:
        // The order matters: the settings go into the local copy, from there into the driver's
        // block, and only then does the driver start afresh with them.
        writeSettings(run.settings, loaded);
        writeSettingsFields(run.block, loaded);
        restartDriver(run.block, loaded);
        return 0;
    case KeyEffect::settings:
        writeSettings(run.settings, loaded);
        writeSettingsFields(run.block, loaded);
        return 0;
    }
    return 0;
}

uint8_t writeScreenFile(const char* name) {
    FILE* file = fopen(name, "wt");
    bool written = file != nullptr;
    char line[screenColumns + 1];
    for (uint8_t row = 0; written && row < screenRows; ++row) {
        rowText(screen, row, line);
        written = fprintf(file, "%s\n", line) > 0;
    }
    // Closing is checked too, because buffered text may reach the disk only then and fail there.
    if (file != nullptr && fclose(file) != 0)
        written = false;
    if (!written)
        fprintf(stderr, "Unable to write the screen to %s\n", name);
    return written;
}

void printEnd(const Run& run, const LoadedCopy* others, uint8_t otherCount) {
    char command[driverCommandSize];
    formatDriverCommand(run.settings, command);
    printf("WHLDRV on vector 0x%x, memory block %ld, keeps these settings:\n%s\n", unsigned(run.tested.vector),
           static_cast<long>(run.tested.blockAddress), command);
    const bool heretic = !run.settings.doomMode;
    printf("%s -nomouse -%s %ld\n", heretic ? "HERETIC" : "DOOM", heretic ? "externdriver" : "control",
           static_cast<long>(run.tested.blockAddress));
    for (uint8_t i = 0; i < otherCount; ++i)
        printf("Also loaded: vector 0x%x, memory block %ld\n", unsigned(others[i].vector),
               static_cast<long>(others[i].blockAddress));
}

}  // namespace

int16_t runTester(const TesterOptions& options) {
    LoadedCopy copies[driverVectorCount];
    uint8_t count = 0;
    if (!chooseCopy(options, copies, count))
        return testerFoundNoCopy;
    Run run = {};
    // The first copy found is the one tested; the rest, from copies + 1 on, are only listed.
    run.tested = copies[0];
    run.block = farAddressOf(run.tested.blockAddress);
    copyFromFar(run.block, &loaded, sizeof loaded);
    run.settings = settingsOf(loaded);
    // Counts and settings are passed by pointer and stay current by themselves; the number of
    // calls is a copy, which the loop renews before each screen.
    ScreenFacts facts = {run.tested, copies + 1, uint8_t(count - 1), 0, &run.counts, &run.settings};

    BreakWatch breaks;
    breaks.start();
    KeySource keys(detectResponseMode());
    TextDisplay display;
    display.open();
    const Palette& palette = display.hasColours() ? colourPalette : plainPalette;
    CallPacer pacer;
    // A call limit of 0 means no limit. The end is noticed only at the top of the loop, so the
    // last call is still shown and is what the screen file holds.
    for (uint8_t ending = 0; !ending && (options.callLimit == 0 || run.calls < options.callLimit);) {
        pacer.waitForNextCall();
        call(run);
        // The key comes after the call and before the screen, so its change shows at once; it is
        // taken even when a break was seen.
        ending = takeKey(run, keys.next()) || breaks.seen();
        facts.calls = run.calls;
        composeTestScreen(loaded, facts, palette, run.glow, screen);
        display.show(screen);
    }
    // The next game starts as after installation, with these settings.
    restartDriver(run.block, loaded);
    // The display is closed before any message or closing line is printed.
    display.close();
    const uint8_t screenWritten = options.screenFile == nullptr || writeScreenFile(options.screenFile);
    printEnd(run, copies + 1, uint8_t(count - 1));
    return screenWritten ? testerDone : testerScreenNotWritten;
}
