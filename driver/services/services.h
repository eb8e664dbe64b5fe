// The one door between the driver's portable logic and the machine under it.
// The resident code, the installer, the uninstall client and the test screen
// reach DOS, the BIOS, the INT 33h mouse driver, I/O ports and real-mode
// memory only through these declarations.
// Two implementations exist: the real one for DOS (dos/) and a simulated
// machine for the host tests (simulated/); the build links exactly one of
// them. Neither knows anything of the driver.
#pragma once
#include <stdint.h>

#include "platform.h"

// Register image for a real-mode software interrupt: ten 16-bit words. Packed,
// so that a record inside a packed structure (the control block keeps one)
// can be passed by reference.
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
// Not reentrant.
//
// The record is read and written through DS. On the resident path it must
// lie in the driver's data, never on the stack: that code runs on the game's
// stack, whose segment is not DS, so a local's offset would reach the
// driver's segment at the wrong place. The installer and the uninstall client
// run on the program's own stack, where SS = DS, and may keep records there.
extern "C" REGISTER_ARGUMENTS void callInterrupt(uint8_t number, Registers& regs);

// INT 21h 49h for the memory the program itself lives in, on the removal
// path: gives the block at `segment` back to DOS and keeps none of the
// registers DOS returns. Any record in the program's data lies in the memory
// just given back, which nothing may touch any more. Whether DOS refused is
// not known.
extern "C" REGISTER_ARGUMENTS void releaseOwnMemory(uint16_t segment);

// 1 when vector 33h leads to a mouse driver: it holds neither 0000:0000 nor
// the address of a bare IRET (CFh), which is what a mouse driver unloaded
// after us leaves behind, and where a call would run the vector table as
// code or get its own registers back. It reads the vector table itself and
// calls nothing, DOS included, so that the resident path may ask on a game's
// tic.
extern "C" uint8_t isMouseDriverPresent();

// The program's own handler for INT 23h, DOS's break exit: DOS raises it
// when it notices Ctrl-C or Ctrl-Break during one of its calls, and the
// handler that DOS starts a program with ends the program on the spot. This
// one notes the break and returns, so that DOS carries on with the call.
// Point the vector at it with codeAddressOf; when the program ends, DOS puts
// back the vector it started the program with.
extern "C" void noteBreakExit();
// 1 once DOS has taken its break exit to noteBreakExit.
uint8_t breakExitTaken();

// Exact byte copies between the program's own data and any real-mode address.
void copyFromFar(FarPointer source, void* target, uint16_t count);
void copyToFar(FarPointer target, const void* source, uint16_t count);

// Reads and writes one byte of an I/O port: the test screen's clock reads the
// system timer's counter through them.
uint8_t readPort(uint16_t port);
void writePort(uint16_t port, uint8_t value);

// Segment of the program segment prefix and of the program's data.
uint16_t pspSegment();
uint16_t dataSegment();
// Offset of an object of the program's data within dataSegment().
uint16_t dataOffsetOf(const void* object);
// Far address of one of the program's routines, for a vector to lead to it.
FarPointer codeAddressOf(void (*routine)());
// Paragraphs from the program segment prefix up to and including the last
// byte of the resident part: what the program keeps when it stays resident.
// On DOS the linker script works it out from the image.
uint16_t residentParagraphs();
