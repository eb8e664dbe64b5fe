/*
 * Builds the expected block by applying the chosen settings to the installed one. The block shown
 * after the run must equal it byte for byte, the tic command aside. The same expected block then
 * supplies the settings that the first game record must carry.
 */
#include "fresh_start.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tic_record.h"

void expectFreshStart(const std::string& installed, const std::string& after, const std::string& gameRecords,
                      const std::string& gameOutput, const std::function<void(ControlBlock&)>& chosen,
                      const std::string& context) {
    ControlBlock expected = blockShownByMemblock(installed);
    ASSERT_EQ(std::string(expected.signature), CONTROL_BLOCK_SIGNATURE) << context << "\n" << installed;
    chosen(expected);
    ControlBlock shown = blockShownByMemblock(after);
    // The last call may have left any command here; zeroed, it matches only if the installed
    // block's command is zero too.
    std::memset(&shown.ticCommand, 0, sizeof shown.ticCommand);
    EXPECT_EQ(std::memcmp(&shown, &expected, sizeof shown), 0) << context << "\n" << installed << after;

    const std::vector<ControlBlock> game = splitRecords(gameRecords);
    // Fatal, because game[0] is read next.
    ASSERT_EQ(game.size(), 3u) << context << "\n" << gameOutput;
    const ControlBlock& first = game[0];
    const TicCommand empty = {};
    EXPECT_EQ(std::memcmp(&first.ticCommand, &empty, sizeof empty), 0) << context << ": " << describeTic(first);
    EXPECT_EQ(first.initialised, 1) << context;
    const uint8_t settings[] = {first.sensitivity, first.alwaysRun,  first.flightWheel, first.weaponsWheel,
                                first.doomMode,    first.nonLinear,  first.testMode,    first.lookStepMultiplier};
    // Keep the order of the settings array: the two are compared by position.
    const uint8_t chosenSettings[] = {expected.sensitivity, expected.alwaysRun, expected.flightWheel,
                                      expected.weaponsWheel, expected.doomMode,  expected.nonLinear,
                                      expected.testMode,     expected.lookStepMultiplier};
    EXPECT_EQ(std::memcmp(settings, chosenSettings, sizeof settings), 0) << context << ": the game's settings";
    // Position 0: the output has to begin with this text, not merely contain it.
    EXPECT_EQ(gameOutput.find("registers: unchanged"), 0u) << context << "\n" << gameOutput;
}
