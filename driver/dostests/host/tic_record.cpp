/*
 * Turns recorded control blocks into forms a test or a reader can check. Raw record bytes are cut
 * into blocks, the tic command of a block becomes one line of text, and printed hex digits become
 * a block again. The doomMode field of each block selects the tic layout, both for the readable
 * line and for the check of bytes that should have stayed zero. The functions keep no state
 * between calls.
 */
#include "tic_record.h"

#include <cstdio>
#include <cstring>

std::vector<ControlBlock> splitRecords(const std::string& file) {
    // The division drops an incomplete record at the end: 200 bytes at 90 a block give 2 blocks,
    // and the last 20 bytes are ignored.
    std::vector<ControlBlock> records(file.size() / sizeof(ControlBlock));
    // An empty vector may hand out a null data pointer, which memcpy must not get even for a
    // length of 0.
    if (!records.empty())
        std::memcpy(records.data(), file.data(), records.size() * sizeof(ControlBlock));
    return records;
}

namespace {

struct BitName {
    uint16_t bit;
    const char* name;
};

const BitName hereticBitNames[] = {
    {leftButtonBit, "left"},         {rightDoublePressBit, "double"},
    {alwaysRunBit, "run"},           {rightButtonBit, "right"},
    {wheelPositiveBit, "wheel+"},    {wheelNegativeBit, "wheel-"},
    {middlePressBit, "middle"},      {lookResetBit, "look-reset"},
    {wheelModeSwitchBit, "wheel-mode"}, {weaponsWheelBit, "weapons-wheel"},
};

std::string names(uint16_t buttons) {
    std::string text;
    // Gathers the bits the table can name, so that a set bit outside it still shows up as
    // "unknown".
    uint16_t known = 0;
    for (const BitName& entry : hereticBitNames) {
        known |= entry.bit;
        if (buttons & entry.bit)
            text += std::string(text.empty() ? "" : " ") + entry.name;
    }
    if (buttons & ~known)
        text += std::string(text.empty() ? "" : " ") + "unknown";
    return text;
}

std::string doomNames(uint8_t buttons) {
    // Compared as a whole byte first; further down the same value would be spelled out bit by bit.
    if (buttons == doomLongBurstValue)
        return "long-burst";
    std::string text;
    auto add = [&text](const std::string& name) { text += (text.empty() ? "" : " ") + name; };
    if (buttons & doomLeftButtonBit)
        add("left");
    if (buttons & doomRightDoublePressBit)
        add("double");
    // 0x34 is the select bit 0x04 plus 0x30, and 0x30 shifted down by 3 is weapon 6. Index bits
    // without the select bit are reported as such.
    if (buttons & doomWeaponSelectBit)
        add("weapon " + std::to_string((buttons >> doomWeaponIndexShift) & 7));
    else if (buttons & 0x38)
        add("index-without-select");
    if (buttons & 0xC0)
        add("unknown");
    return text;
}

std::string withNames(std::string line, const std::string& names) {
    return names.empty() ? line : line + " (" + names + ")";
}

}  // namespace

std::string describeTic(const ControlBlock& block) {
    char line[96];
    if (block.doomMode) {
        const DoomTicCommand& tic = block.ticCommand.doom;
        std::snprintf(line, sizeof line, "turn-byte %d turn-word %d buttons %02x",
                      tic.doomHorizontalByte, tic.doomHorizontalWord, tic.doomButtons);
        return withNames(line, doomNames(tic.doomButtons));
    }
    const HereticTicCommand& tic = block.ticCommand.heretic;
    std::snprintf(line, sizeof line, "turn %d ramp %d look %d fly %d buttons %04x",
                  tic.hereticHorizontal, tic.hereticHoldRamp, tic.hereticLook,
                  tic.hereticFlight, tic.hereticButtons);
    return withNames(line, names(tic.hereticButtons));
}

std::string unwrittenBytesProblem(const ControlBlock& block) {
    // The unused bytes of the tic command in the block's mode, and the
    // reserved byte.
    const size_t tic = offsetof(ControlBlock, ticCommand);
    // Offsets count from the start of the block, so both layouts share one loop and the message
    // gives the position in the record.
    std::vector<size_t> offsets;
    if (block.doomMode) {
        for (size_t i = 0; i < sizeof DoomTicCommand::unused0; ++i)
            offsets.push_back(tic + offsetof(DoomTicCommand, unused0) + i);
        for (size_t i = 0; i < sizeof DoomTicCommand::unused1; ++i)
            offsets.push_back(tic + offsetof(DoomTicCommand, unused1) + i);
    } else {
        offsets.push_back(tic + offsetof(HereticTicCommand, unused0));
        offsets.push_back(tic + offsetof(HereticTicCommand, unused1));
    }
    offsets.push_back(offsetof(ControlBlock, reserved));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
    std::string problem;
    for (size_t offset : offsets)
        if (bytes[offset] != 0)
            problem += "byte " + std::to_string(offset) + " is " + std::to_string(bytes[offset]) + "; ";
    return problem;
}

ControlBlock blockShownByMemblock(const std::string& memblockOutput) {
    ControlBlock block = {};
    const size_t at = memblockOutput.find("bytes ");
    if (at == std::string::npos)
        return block;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i) {
        unsigned value = 0;
        // The digits follow "bytes " without separators, two to a byte, so byte 19 is read 44
        // characters after the marker's start. A pair that does not parse discards what was read
        // so far: the caller gets all zeros, never half a block.
        if (std::sscanf(memblockOutput.c_str() + at + 6 + 2 * i, "%2X", &value) != 1)
            return ControlBlock{};
        bytes[i] = uint8_t(value);
    }
    return block;
}
