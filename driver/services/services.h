// The one door between the driver's portable logic and the machine under it.
// The resident code, the installer and the uninstall client reach DOS, the
// INT 33h mouse driver and real-mode memory only through these declarations.
// Two implementations exist: the real one for DOS and a simulated machine for
// the host tests; the build links exactly one of them.
#pragma once
#include <stdint.h>

// The DOS build passes the arguments of the calls so marked in EAX, EDX and
// ECX: every byte pushed on the resident path comes out of the game's stack.
#if defined(__i386__)
#define REGISTER_ARGUMENTS __attribute__((regparm(3)))
#else
#define REGISTER_ARGUMENTS
#endif

// Register image for a real-mode software interrupt: ten 16-bit words, the same
// layout the control block keeps for its mouse calls. Packed, so that the
// record inside the packed control block can be passed by reference.
struct Registers {
    uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
} __attribute__((packed));
static_assert(sizeof(Registers) == 20, "register record is ten words");

// Sets every register of `regs` to 0, one store each: the resident path clears
// its record before each call and may not keep a string instruction's EDI.
inline void clearRegisters(Registers& regs) {
    regs.ax = regs.bx = regs.cx = regs.dx = regs.bp = 0;
    regs.si = regs.di = regs.ds = regs.es = regs.flags = 0;
}

struct FarPointer {
    uint16_t offset;
    uint16_t segment;
};

// Raises software interrupt `number` with ax to es taken from `regs` and
// leaves in `regs` what the handler returned, flags included. The flags word
// is a result only: loading it would let a zeroed record switch interrupts off.
// `regs` must lie in the driver's data segment, never on the stack: the
// resident code runs on the game's stack, whose segment is not DS.
// Not reentrant.
REGISTER_ARGUMENTS void callInterrupt(uint8_t number, Registers& regs);

// INT 21h 49h for the memory the driver itself lives in, on the removal path:
// gives the block at `segment` back to DOS and keeps none of the registers
// DOS returns. Any record in the driver's data lies in the memory just given
// back, which nothing may touch any more. Whether DOS refused is not known.
REGISTER_ARGUMENTS void releaseOwnMemory(uint16_t segment);

// Exact byte copies between the program's own data and any real-mode address.
void copyFromFar(FarPointer source, void* target, uint16_t count);
void copyToFar(FarPointer target, const void* source, uint16_t count);

// Segment of the program segment prefix and of the program's data.
uint16_t pspSegment();
uint16_t dataSegment();
// Offset of an object of the program's data within dataSegment().
uint16_t dataOffsetOf(const void* object);
// Far address of the resident interrupt entry, for hooking a vector to it.
// On DOS its segment is dataSegment(), which the entry takes from CS.
FarPointer ticEntryAddress();
