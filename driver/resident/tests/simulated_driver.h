// The driver's image in the simulated machine, as the host tests of the
// resident part and of the installer use it: the control block object mapped
// into the data segment, the interrupt entry placed behind it with bytes that
// stand for its code, and the resident part ending with the block.
#pragma once
#include <stdint.h>

#include "services.h"
#include "simulated_machine.h"

// Where the image lies in the program's segment.
const uint16_t simulatedBlockOffset = 0x0100;
const FarPointer simulatedEntry = {0x0180, SimulatedMachine::programSegment};
// The bytes at simulatedEntry that stand for the entry's code: a copy of the
// driver elsewhere has the same bytes, another program other ones.
const uint16_t simulatedEntryCodeSize = 64;

// The linear address of the simulated machine's control block.
const int32_t simulatedBlockAddress = int32_t(SimulatedMachine::programSegment) * 16 + simulatedBlockOffset;

// machine().reset(), and the driver's image loaded as above. The vector
// table is left alone: installation hooks a vector to the entry, or a test
// does.
void resetSimulatedDriver();

// Writes the entry's code bytes at `at`: another copy of the driver.
void copyEntryCode(FarPointer at);

// Vector 33h as a mouse driver leaves it when it is unloaded: 0000:0000, or
// the address of a bare IRET. Behind that IRET lies a routine that records a
// fault: the IRET is there to be seen, not called.
void unloadMouseDriver(bool toBareIret);
