// The two command lines of the test screen: its own, and the WHLDRV command
// line it prints for the settings it ends with, which must install exactly
// those settings.
#include <string.h>

#include <gtest/gtest.h>

#include "arguments.h"
#include "command_line.h"
#include "installation.h"
#include "setting_keys.h"
#include "tester_options.h"

namespace {

// Runs the parser over whole command lines. In the rows that end in run, stoppedAt is the index of
// the last word, since the parser notes each index before it reads the word; with no words it
// keeps the 0 it had before the call.
TEST(TesterArguments, Table) {
    struct Case {
        std::vector<std::string> words;
        TesterCommand command;
        int32_t address, calls;
        const char* screen;
        int16_t stoppedAt;
    };
    // In the row with /N:99999999999 the first nine digits give 999999999, which is above the
    // parser's limit of 214748363, so the tenth digit makes the number 0 and the argument is
    // refused.
    const Case cases[] = {
        {{}, TesterCommand::run, 0, 0, nullptr, 0},
        {{"35340"}, TesterCommand::run, 35340, 0, nullptr, 1},
        {{"/N:70", "/S:S.TXT"}, TesterCommand::run, 0, 70, "S.TXT", 2},
        {{"-n70", "-sC:\\OUT\\S.TXT", "8220"}, TesterCommand::run, 8220, 70, "C:\\OUT\\S.TXT", 3},
        {{"/N:5", "/n:7"}, TesterCommand::run, 0, 7, nullptr, 2},
        {{"/?"}, TesterCommand::usage, 0, 0, nullptr, 1},
        {{"-?"}, TesterCommand::usage, 0, 0, nullptr, 1},
        {{"-h"}, TesterCommand::usage, 0, 0, nullptr, 1},
        {{"/H"}, TesterCommand::usage, 0, 0, nullptr, 1},
        {{"/N:70", "-h", "junk"}, TesterCommand::usage, 0, 70, nullptr, 2},
        {{"/N:0"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/N:"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/N:7x"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/N:99999999999"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/S:"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/X"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"-"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/help"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"0"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"12a"}, TesterCommand::unknownArgument, 0, 0, nullptr, 1},
        {{"/N:70", "heretic"}, TesterCommand::unknownArgument, 0, 70, nullptr, 2},
    };
    for (const Case& c : cases) {
        // The parser starts at index 1, so a program name has to fill index 0.
        std::vector<std::string> words{"WHLTEST"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        Arguments arguments(words);
        // Fresh for each row: the parser writes only the options it meets, and values from the row
        // before would otherwise remain.
        TesterOptions options;
        int16_t stoppedAt = 0;
        const std::string name = arguments.joined();
        EXPECT_EQ(parseTesterArguments(arguments.count(), arguments.values(), options, stoppedAt), c.command) << name;
        // For the usage only the command is compared; for an unknown argument the index too, but
        // not the options read before it.
        if (c.command == TesterCommand::usage)
            continue;
        EXPECT_EQ(stoppedAt, c.stoppedAt) << name;
        if (c.command != TesterCommand::run)
            continue;
        EXPECT_EQ(options.blockAddress, c.address) << name;
        EXPECT_EQ(options.callLimit, c.calls) << name;
        EXPECT_STREQ(options.screenFile, c.screen) << name;
    }
}

// The returned string is a copy, made before the local buffer goes out of scope.
std::string commandOf(const DriverOptions& settings) {
    char text[driverCommandSize];
    formatDriverCommand(settings, text);
    return text;
}

// The settings fields of a block that `WHLDRV` with these words installs.
ControlBlock installedBy(const std::string& command) {
    std::vector<std::string> words;
    // Splits at single spaces: "WHLDRV -s27 -d" gives three words, the first in the program name's
    // place. After the last word find gives npos, which makes substr take the rest and ends the
    // loop. Two spaces in a row would give an empty word.
    for (size_t at = 0; at != std::string::npos;) {
        const size_t end = command.find(' ', at);
        words.push_back(command.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    Arguments arguments(words);
    DriverOptions options;
    parseCommandLine(arguments.count(), arguments.values(), options);
    // Has to come before writeSettings: the printed line leaves out a look step multiplier of 5,
    // so the parsed options alone need not hold the value that the block is to get.
    applyOptionDefaults(options);
    ControlBlock block;
    // Zeroed, as the expected block is, so that memcmp over the whole block is not upset by
    // padding or by fields that writeSettings leaves alone.
    memset(&block, 0, sizeof block);
    writeSettings(options, block);
    return block;
}

// Every combination of the settings: the printed line, given to WHLDRV's own
// parser, installs the same settings fields, and it is never longer than
// its buffer.
TEST(DriverCommand, InstallsExactlyTheSettingsItWasMadeOf) {
    int combinations = 0;
    for (uint8_t doom : {0, 1})
        for (int wheel = 0; wheel < 4; ++wheel)  // default, test, flight, weapons
            for (uint8_t nonLinear : {0, 1})
                for (uint8_t alwaysRun : {0, 1})
                    for (int16_t multiplier : {1, 2, 5})
                        for (int16_t sensitivity : {1, 9, 10, 50}) {
                            DriverOptions settings;
                            settings.doomMode = doom;
                            // At most one of the three wheel flags is set; wheel 0 sets none,
                            // which is the default mode.
                            settings.testMode = wheel == 1;
                            settings.flightWheel = wheel == 2;
                            settings.weaponsWheel = wheel == 3;
                            settings.nonLinear = nonLinear;
                            settings.alwaysRun = alwaysRun;
                            settings.lookStepMultiplier = multiplier;
                            settings.sensitivity = sensitivity;
                            ControlBlock expected;
                            memset(&expected, 0, sizeof expected);
                            writeSettings(settings, expected);
                            const std::string command = commandOf(settings);
                            const ControlBlock installed = installedBy(command);
                            // With doomMode set the line names only the sensitivity and -d, so the
                            // blocks match only if writeSettings gives the same bytes whatever the
                            // Heretic settings were.
                            EXPECT_EQ(memcmp(&installed, &expected, sizeof expected), 0) << command;
                            // size() does not count the terminating zero, so the length must be
                            // strictly below the buffer size.
                            EXPECT_LT(command.size(), driverCommandSize) << command;
                            ++combinations;
                        }
    // Shows that all 384 combinations were reached; a new value in a loop above needs its factor
    // changed here.
    EXPECT_EQ(combinations, 2 * 4 * 2 * 2 * 3 * 4);
}

TEST(DriverCommand, NamesTheSettingsInTheOrderOfTheUsageScreen) {
    DriverOptions settings;
    settings.lookStepMultiplier = 5;
    // The sensitivity is printed even at its default of 10, the look step multiplier of 5 is not.
    EXPECT_EQ(commandOf(settings), "WHLDRV -s10");
    settings.sensitivity = 27;
    settings.nonLinear = 1;
    settings.alwaysRun = 1;
    settings.weaponsWheel = 1;
    settings.lookStepMultiplier = 2;
    EXPECT_EQ(commandOf(settings), "WHLDRV -s27 -n -a -w -m2");
    // weaponsWheel is still 1 here, so -t has to take the place of -w rather than join it.
    settings.testMode = 1;
    EXPECT_EQ(commandOf(settings), "WHLDRV -s27 -n -a -t -m2") << "test mode wins over the wheel options";
    // The other flags are still set as well; only the printing leaves them out.
    settings.doomMode = 1;
    EXPECT_EQ(commandOf(settings), "WHLDRV -s27 -d") << "Doom mode has no use for the others";
}

}  // namespace
