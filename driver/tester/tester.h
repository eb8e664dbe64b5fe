// WHLTEST: plays the game's part against the loaded driver, 35 calls a
// second, and shows after every call what a game would read; its keys tune
// the driver's settings in the loaded block.
#pragma once
#include <stdint.h>

#include "tester_options.h"

// Exit codes.
const int16_t testerDone = 0;
const int16_t testerFoundNoCopy = 1;      // nothing was called
const int16_t testerBadArgument = 2;      // nothing was called
const int16_t testerScreenNotWritten = 3;  // the /S file; the settings are kept

// Finds the copy to test, runs the screen until Esc, Ctrl-C, Ctrl-Break or
// the call limit, and leaves the driver with the settings chosen and its
// private state as after installation. Gives the exit code.
int16_t runTester(const TesterOptions& options);
