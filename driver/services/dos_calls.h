// Typed DOS and mouse-driver calls over callInterrupt, one per service the
// driver uses. The installer and the uninstall client call them freely; the
// resident path calls only the ones that take a `work` record, which it keeps
// in the control block because it may not put one on the game's stack.
#pragma once
#include <stdint.h>

#include "services.h"

const uint8_t dosInterruptNumber = 0x21;
const uint8_t mouseInterruptNumber = 0x33;
const uint16_t carryFlagBit = 0x0001;

// Resident-safe (the code lies in the resident part of the program).

// INT 21h 25h: point vector `number` at `handler`.
void setInterruptVector(uint8_t number, FarPointer handler, Registers& work);
// INT 21h 49h: give the memory block at `segment` back to DOS. False when DOS
// refused (carry set), as for a segment that heads no allocated block.
bool freeMemoryBlock(uint16_t segment, Registers& work);
// INT 33h with the mouse driver's registers taken from and returned in `regs`.
void callMouse(Registers& regs);

// Installer only (the code is given back to DOS when the driver stays).

// INT 21h 35h: the address stored for vector `number`.
FarPointer getInterruptVector(uint8_t number);
// INT 21h 31h: end the program and keep `paragraphs` of it resident.
[[noreturn]] void stayResident(uint8_t returnCode, uint16_t paragraphs);
// Raises software interrupt `number` with no register arguments; the data
// segment goes in as ds and es, every other register as 0.
void invokeInterrupt(uint8_t number);
