// The records that GAMESIM.COM writes: the whole control block after each
// call of the driver's vector, and a readable line for each; and the block
// as MEMBLOCK.COM shows it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "control_block.h"

// `file` holds the records as written, 90 bytes each.
std::vector<ControlBlock> splitRecords(const std::string& file);

// One line for a tic command in the layout that the block's doomMode selects:
//   Heretic: "turn -80 ramp 0 look -2 fly 0 buttons 000a (double right)"
//   Doom:    "turn-byte 40 turn-word 0 buttons 34 (weapon 6)"
std::string describeTic(const ControlBlock& block);

// The bytes of the tic command that its layout never writes, and byte 19;
// all must be 0 after every call. Empty when they are, else a description.
std::string unwrittenBytesProblem(const ControlBlock& block);

// The 90 bytes that MEMBLOCK.COM printed for the address, as a block; all
// zeros when it printed none.
ControlBlock blockShownByMemblock(const std::string& memblockOutput);
