// Finding a copy of the driver that an earlier run left resident, and the
// checks that a block and its vector are really one: the uninstall client
// and the test screen (WHLTEST) call nothing they have not passed.
#pragma once
#include <stdint.h>

#include "control_block.h"
#include "services.h"

// Bits 4 to 19 of the linear address give the segment and bits 0 to 3 the
// offset, so addresses that differ by a multiple of 1 MB meet at one place.
FarPointer farAddressOf(int32_t blockAddress);
int32_t linearAddressOf(FarPointer address);

// Copies the 90 bytes at `block` into `copy`; 1 when they are the block of a
// loaded copy of this driver: the signature, a vector of 0x60 to 0x67, and
// that vector leading to the entry of the copy whose block lies at `block`.
// Reads only.
uint8_t readLoadedCopy(FarPointer block, ControlBlock& copy);

// Where the block lies of the copy of this driver whose entry `vector` leads
// to, if it does: code and block are one image, so the block lies as far
// behind the entry as this program's own block lies behind its own entry.
FarPointer blockBehindVector(uint16_t vector);
