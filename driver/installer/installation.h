// Installation: choose and check the vector, fill the control block, tell the
// user how to start the game, and stay resident.
#pragma once
#include <stdint.h>

#include "control_block.h"
#include "driver_options.h"

const uint16_t firstDriverVector = 0x60;
const uint16_t lastDriverVector = 0x67;

inline uint8_t isDriverVector(uint16_t vector) {
    return vector >= firstDriverVector && vector <= lastDriverVector;
}

// Installs the driver with `options` and ends the program: by going resident,
// or with exit code 0 after an error line on standard error.
[[noreturn]] void installDriver(DriverOptions& options, char** arguments);

// Writes the settings of `options`, defaults applied, into the settings
// fields of `block` as they take effect: at most one of doomMode, testMode,
// flightWheel and weaponsWheel, by that precedence; the sensitivity; and in
// Heretic mode only alwaysRun, nonLinear and lookStepMultiplier (0 in Doom
// mode). Nothing else of the block is touched.
void writeSettings(const DriverOptions& options, ControlBlock& block);

// The linear address of this program's own control block.
int32_t controlBlockAddress();

// The first of the vectors 0x60..0x67 that holds 0000:0000, or 0.
uint16_t findFreeVector();
// 1 when the vector holds 0000:0000.
uint8_t isVectorFree(uint16_t vector);
// 1 when the INT 33h driver reports the wheel extension.
uint8_t probeWheel();

// "Initializing"/"Removing" and the vector line, unless `quiet`.
void printDriverBanner(uint16_t vector, uint8_t removal, uint8_t quiet);

// Writes KILLTSR.BAT, which removes the driver at `blockAddress` by running
// argument 0, the program's path as DOS gave it; 0 when the file could not be
// created or written, after one line on standard error.
uint8_t writeKillBatch(char** arguments, int32_t blockAddress);

// Hooks `vector`, closes the standard streams, frees the environment and
// terminates, keeping the memory up to the control block.
[[noreturn]] void goResident(uint16_t vector);
