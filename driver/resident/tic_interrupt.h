// The driver's one entry once resident: every call of its vector takes the
// request bytes, builds the tic command and then answers the removal
// handshake, in that order.
#pragma once
#include <stdint.h>

#include "services.h"

// The two halves of a call, on either side of the builder: what the request
// bytes ask for, taken and cleared (the letter to remove with in the high
// byte, or a letter to acknowledge in the low one), and the answer to it.
extern "C" uint16_t takeRequests();
extern "C" REGISTER_ARGUMENTS void answerRequests(uint16_t answer);

// One whole call: takeRequests, buildTicCommand, answerRequests. The host
// tests run it where the DOS build enters through ticInterruptEntry. All of
// them run with DS and ES set to the driver's data and the direction flag
// clear.
extern "C" void handleTicInterrupt();

// Where the driver's vector leads while it is resident. In the DOS build the
// entry of dos/tic_entry.S: it saves the caller's registers, makes the same
// three calls itself, so that the answer crosses the builder as one word on
// the game's stack instead of a saved register and a return address, and
// returns with IRET. In the host tests the test fixture's, which runs
// handleTicInterrupt.
extern "C" void ticInterruptEntry();

// With the letter "U": records the outcome, points the vector back at
// 0000:0000 and gives the driver's memory back to DOS. Any other letter does
// nothing.
REGISTER_ARGUMENTS void removeSelf(uint8_t letter);
