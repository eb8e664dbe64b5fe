// Runs installation or the uninstall client on the simulated machine in a
// forked child and brings back, besides the console texts, what the run left
// in the machine: the control block, the driver vectors, freed memory, the
// resident call and the state of the standard streams.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "arguments.h"
#include "child_process.h"
#include "control_block.h"
#include "simulated_driver.h"

// Another program's copy of the driver, resident at `address` with its own
// block: a host routine on `vector` answers the removal handshake on that
// block the way the resident driver does (or only clears the request bytes
// when it does not acknowledge), and notes what it saw at each call.
struct ResidentStandIn {
    int32_t address = 0x3A5C7; // offset 7 within its paragraph, segment 3A5Ch
    uint16_t vector = 0x63;
    bool acknowledges = true;
};
// Writes `block` at the stand-in's address, the driver's entry code at
// standInEntry, and hooks its vector there.
void placeResidentStandIn(const ResidentStandIn& standIn, const ControlBlock& block);
// Where a copy of the driver with its block at the stand-in's address has its
// entry: placed from the block as the simulated driver's own entry is.
FarPointer standInEntry(const ResidentStandIn& standIn);

struct MachineSnapshot {
    ControlBlock block;                 // the installer's own block object
    uint8_t stayedResident;
    uint8_t returnCode;
    uint16_t paragraphs;
    FarPointer driverVectors[8];        // 0x60..0x67
    uint8_t freedCount;
    uint16_t freed[8];
    uint8_t refusedCount;
    uint16_t refused[8];
    uint8_t closedStreams;              // bit n: descriptor n was closed
    uint16_t faultCount;
    uint16_t dosCallCount;
    uint16_t dosCalls[16];
    uint16_t standInCalls;
    ControlBlock standInSaw[4];         // the stand-in's block as each call found it
    ControlBlock standInBlock;          // and as the run left it

    std::vector<uint16_t> dosCallList() const { return {dosCalls, dosCalls + dosCallCount}; }
    std::vector<uint16_t> freedList() const { return {freed, freed + freedCount}; }
};

struct SimulatedRun {
    ChildResult child;
    MachineSnapshot machine;
};

// Runs `program` in a child on the machine as the parent left it; the
// resident call ends it as DOS would.
SimulatedRun runSimulated(const std::function<void()>& program, const StandardInput& input,
                          const TemporaryFolder& folder);

// Parses `arguments`, sets responseMode, and runs the program's entry steps
// after parsing: the uninstall client or installation, as `-u` decides. The
// machine is taken as the parent left it, so set it up before the call.
SimulatedRun runDriver(Arguments arguments, uint8_t responseMode, const TemporaryFolder& folder);

// The block that installation writes for vector `vector` before the options
// add their fields.
ControlBlock freshBlock(uint16_t vector);

std::string describe(const ControlBlock& block);
bool sameBytes(const ControlBlock& a, const ControlBlock& b);
