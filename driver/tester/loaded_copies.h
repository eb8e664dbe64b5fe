// The copies of WHLDRV that are loaded, as the test screen finds them.
#pragma once
#include <stdint.h>

#include "installation.h"

const uint8_t driverVectorCount = lastDriverVector - firstDriverVector + 1;

struct LoadedCopy {
    uint16_t vector;
    int32_t blockAddress;
};

// The copies on the vectors 0x60 to 0x67, in that order, each checked as the
// uninstall client checks one; gives how many were found.
uint8_t findLoadedCopies(LoadedCopy copies[driverVectorCount]);

// The copy whose block lies at `blockAddress`, checked the same way; 0 when
// none does.
uint8_t findLoadedCopyAt(int32_t blockAddress, LoadedCopy& copy);
