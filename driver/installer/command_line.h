// The option grammar of WHLDRV, its usage screen and the defaults that
// installation applies once it has its vector.
#pragma once
#include <stdint.h>

#include "driver_options.h"

// Reads arguments 1..argumentCount-1 into `options`. Writes nothing and never
// fails; only -h and -? end the program, through showUsage.
void parseCommandLine(int16_t argumentCount, char** arguments, DriverOptions& options);

// Prints the usage screen and ends the program with exit code 0.
[[noreturn]] void showUsage();

// Replaces a sensitivity outside 1..50 with 10 and a look step multiplier
// other than 1 or 2 with 5.
void applyOptionDefaults(DriverOptions& options);
