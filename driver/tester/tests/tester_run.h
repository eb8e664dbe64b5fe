// Runs WHLTEST's entry in a forked child on the simulated machine, against
// the real resident driver in it, and brings back what the run left: the
// driver's block, when each call came, the display, and what else was
// called.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "arguments.h"
#include "child_process.h"
#include "control_block.h"
#include "driver_options.h"
#include "tic_fixture.h"

// Installs the simulated driver as `WHLDRV` with `options` installs it on
// `vector`, with or without the wheel extension.
void installSimulatedDriver(const DriverOptions& options, uint8_t wheel = 1, uint16_t vector = 0x60);
// The simulated driver's block as that installation leaves it.
ControlBlock installedBlock(const DriverOptions& options, uint8_t wheel = 1, uint16_t vector = 0x60);

// What the mouse does before each call of the driver, in order; idle after.
void scriptMouse(const std::vector<MouseInput>& steps);
// Each call of the driver takes `clocks` of the timer clock, and call number
// `call` (from 0) `stall` more: a slow machine, a stall.
void slowDriverCalls(uint32_t clocks, uint16_t call = 0, uint32_t stall = 0);
// Something that happens on the machine during call number `call` of the
// driver (from 0), after the mouse's step: a key typed, a break.
void duringCall(uint16_t call, std::function<void()> action);
// What a game does after the run, in the run's process: a call of the
// driver's entry for each step, the mouse doing the step before it.
void playGameAfterwards(const std::vector<MouseInput>& steps);
// The same game against a driver freshly installed with `options`, here.
std::vector<TicCommand> playGameAfterInstalling(const DriverOptions& options, const std::vector<MouseInput>& steps);
// Another program's handler at `address`: its calls are counted.
void countCallsAt(FarPointer address);

const uint16_t recordedCalls = 400;

struct TesterSnapshot {
    ControlBlock block;  // the simulated driver's, as the run left it
    uint16_t driverCalls;
    uint16_t motionPolls;  // INT 33h 0Bh: a call that only prepared makes none
    uint64_t callTimes[recordedCalls];  // the timer clock at each call
    uint16_t otherCalls;                // of the handlers of countCallsAt
    uint16_t faultCount;
    char firstFault[120];
    // B800:0000 and B000:0000 at the last call (what the call before it
    // showed), and at the end.
    uint16_t shownColour[2000];
    uint16_t shownMonochrome[2000];
    uint16_t shownCursorShape;
    uint16_t colourMemory[2000];
    uint16_t monochromeMemory[2000];
    uint8_t videoMode;
    uint16_t cursorShape;
    uint16_t cursorPosition;
    uint16_t videoCalls[8];  // the ax of the first INT 10h calls
    uint16_t keysLeft;  // typed on the simulated keyboard and not taken
    uint16_t gameTicCount;
    TicCommand gameTics[40];  // of playGameAfterwards
};

struct TesterRun {
    ChildResult child;
    TesterSnapshot machine;
    std::string screenFile;  // S.TXT in the run's folder, as written
};

// Runs WHLTEST with `arguments` (program name first); "/S:S.TXT" among them
// fills screenFile. The machine is taken as the parent left it.
TesterRun runTester(Arguments arguments, const StandardInput& input = StandardInput::file(""));

// The 25 rows of a screen in video memory, without trailing blanks.
std::vector<std::string> rowsOf(const uint16_t* cells);
// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
