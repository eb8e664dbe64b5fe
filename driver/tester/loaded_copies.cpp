/*
 * Looks for loaded drivers either by walking the vector range or at one given address, reading
 * each candidate into one shared scratch block that the next check overwrites.
 */
#include "loaded_copies.h"

#include "installation.h"
#include "loaded_copy.h"

namespace {

// Where the checks read the blocks they look at.
ControlBlock examined;

}  // namespace

uint8_t findLoadedCopies(LoadedCopy copies[driverVectorCount]) {
    uint8_t found = 0;
    for (uint16_t vector = firstDriverVector; vector <= lastDriverVector; ++vector) {
        if (isVectorFree(vector))
            continue;
        const FarPointer block = blockBehindVector(vector);
        // A block that names another vector than the one it was reached through is passed over.
        if (readLoadedCopy(block, examined) && examined.vector == vector)
            copies[found++] = LoadedCopy{vector, linearAddressOf(block)};
    }
    return found;
}

uint8_t findLoadedCopyAt(int32_t blockAddress, LoadedCopy& copy) {
    const FarPointer block = farAddressOf(blockAddress);
    if (!readLoadedCopy(block, examined))
        return 0;
    copy = LoadedCopy{examined.vector, linearAddressOf(block)};
    return 1;
}
