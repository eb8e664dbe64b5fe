// The driver's one entry once resident: every call of its vector runs
// handleTicInterrupt, which takes the request bytes, builds the tic command
// and then answers the removal handshake.
#pragma once
#include <stdint.h>

#include "services.h"

// Called by the DOS interrupt entry (resident_tic_entry_dos.S) with DS and ES set to
// the driver's data and the direction flag clear; on the host the simulated
// machine calls it when the driver's vector is invoked.
extern "C" void handleTicInterrupt();

// With the letter "U": records the outcome, points the vector back at
// 0000:0000 and gives the driver's memory back to DOS. Any other letter does
// nothing.
REGISTER_ARGUMENTS void removeSelf(uint8_t letter);
