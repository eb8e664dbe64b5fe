// The only writes the test screen makes into the loaded driver's block:
// its settings fields, and its private state back to what installation
// leaves, so that the next call starts the driver afresh.
#pragma once

#include "control_block.h"
#include "services.h"

// Copies alwaysRun, flightWheel, weaponsWheel, sensitivity, doomMode,
// nonLinear, lookStepMultiplier and testMode from `copy` to the block.
void writeSettingsFields(FarPointer block, const ControlBlock& copy);

// Sets the tic builder's private fields of the block and of `copy` to 0, as
// installation leaves them: its next call is a first call again, which
// prepares and reads an empty command. The game's bytes, the settings, the
// handshake's and the signature stay as they are.
void restartDriver(FarPointer block, ControlBlock& copy);
