// The keys change the settings live in the loaded block, and the run ends
// with the driver holding the settings chosen and its private state as
// installation leaves it: the next game's first call reads an empty command.
#include <string.h>

#include <gtest/gtest.h>

#include "installation.h"
#include "tester_run.h"

namespace {

DriverOptions withOptions(const std::function<void(DriverOptions&)>& set) {
    DriverOptions options;
    set(options);
    return options;
}

// The block as installation leaves it, but for the game's bytes, which the
// last call wrote.
void expectAsInstalled(ControlBlock block, const DriverOptions& settings, const std::string& name) {
    ControlBlock expected = installedBlock(settings);
    memset(&block.ticCommand, 0, sizeof block.ticCommand);
    EXPECT_EQ(memcmp(&block, &expected, sizeof block), 0) << name;
}

TEST(TesterKeys, Table) {
    struct Case {
        const char* name;
        DriverOptions installed;
        std::string keys;
        DriverOptions ends;
        int restarts;
    };
    const DriverOptions plain;
    const DriverOptions tuned = withOptions([](auto& o) {
        o.sensitivity = 31;
        o.nonLinear = 1;
        o.alwaysRun = 1;
        o.flightWheel = 1;
        o.lookStepMultiplier = 2;
    });
    const Case cases[] = {
        {"plus", plain, "+++", withOptions([](auto& o) { o.sensitivity = 13; }), 0},
        {"minus, and the unshifted keys", plain, "-=-_", withOptions([](auto& o) { o.sensitivity = 8; }), 0},
        {"no higher than 50", withOptions([](auto& o) { o.sensitivity = 49; }), "+++",
         withOptions([](auto& o) { o.sensitivity = 50; }), 0},
        {"no lower than 1", withOptions([](auto& o) { o.sensitivity = 2; }), "---",
         withOptions([](auto& o) { o.sensitivity = 1; }), 0},
        {"non-linear starts the driver afresh", plain, "n", withOptions([](auto& o) { o.nonLinear = 1; }), 1},
        {"and back", plain, "nN", plain, 2},
        {"always run", plain, "a", withOptions([](auto& o) { o.alwaysRun = 1; }), 0},
        {"the wheel modes: test", plain, "w", withOptions([](auto& o) { o.testMode = 1; }), 0},
        {"flight", plain, "ww", withOptions([](auto& o) { o.flightWheel = 1; }), 0},
        {"weapons", plain, "wwW", withOptions([](auto& o) { o.weaponsWheel = 1; }), 0},
        {"and default again", plain, "wwww", plain, 0},
        {"from flight on to weapons", withOptions([](auto& o) { o.flightWheel = 1; }), "w",
         withOptions([](auto& o) { o.weaponsWheel = 1; }), 0},
        {"the look step 1", plain, "m", withOptions([](auto& o) { o.lookStepMultiplier = 1; }), 1},
        {"2", plain, "mm", withOptions([](auto& o) { o.lookStepMultiplier = 2; }), 2},
        {"and 5 again", plain, "mmm", plain, 3},
        {"Doom clears Heretic's settings in the block", tuned, "d",
         withOptions([](auto& o) {
             o.doomMode = 1;
             o.sensitivity = 31;
         }),
         1},
        {"and Heretic brings them back", tuned, "dD", tuned, 2},
        {"Heretic's keys do nothing in Doom", tuned, "dnawmd", tuned, 2},
        {"Heretic from a Doom installation takes the defaults", withOptions([](auto& o) { o.doomMode = 1; }), "d",
         plain, 1},
        {"the counts and other keys leave the settings", tuned, "cx\n\r 9", tuned, 0},
        {"Esc ends at once", plain, "+\x1b++", withOptions([](auto& o) { o.sensitivity = 11; }), 0},
        {"and so does Ctrl-C", plain, "+\x03++", withOptions([](auto& o) { o.sensitivity = 11; }), 0},
    };
    for (const Case& c : cases) {
        installSimulatedDriver(c.installed);
        const TesterRun run = runTester({"WHLTEST", "/N:" + std::to_string(c.keys.size() + 1)},
                                        StandardInput::file(c.keys));
        EXPECT_EQ(run.child.exitCode, 0) << c.name << "\n" << run.child.err;
        expectAsInstalled(run.machine.block, c.ends, c.name);
        const size_t escape = c.keys.find_first_of("\x1b\x03");
        const int calls = int(escape == std::string::npos ? c.keys.size() + 1 : escape + 1);
        EXPECT_EQ(run.machine.driverCalls, calls) << c.name;
        // The first call of the run prepares the fresh installation; each
        // restart makes the next one prepare again.
        EXPECT_EQ(run.machine.motionPolls, calls - 1 - c.restarts) << c.name;
        EXPECT_EQ(run.machine.faultCount, 0) << c.name << ": " << run.machine.firstFault;
    }
}

// Keys from the keyboard where standard input is the console, and after the
// end of a key file.
TEST(TesterKeys, FromTheKeyboard) {
    for (const StandardInput& input : {StandardInput::terminal(), StandardInput::file(""), StandardInput::file("++")}) {
        installSimulatedDriver(DriverOptions{});
        machine().keyboard.typeText("a+");
        machine().keyboard.type(0x4800);  // an arrow key: no character, no effect
        machine().keyboard.type(0x011B);  // Esc
        machine().keyboard.typeText("+");
        const TesterRun run = runTester({"WHLTEST"}, input);
        EXPECT_EQ(run.child.exitCode, 0);
        DriverOptions ends;
        ends.alwaysRun = 1;
        ends.sensitivity = int16_t(11 + input.content.size());
        expectAsInstalled(run.machine.block, ends, input.content);
        EXPECT_EQ(run.machine.driverCalls, 4 + input.content.size());
        EXPECT_EQ(run.machine.keysLeft, 1) << "the key after Esc";
    }
}

// Ctrl-C and Ctrl-Break end the run as Esc does, after the call in which
// they came, whichever way they arrive: the settings kept, the private state
// as after installation, the screen given back, the WHLDRV line printed,
// exit code 0. A break flag that stands from an earlier Ctrl-Break ends
// nothing.
TEST(TesterKeys, BreaksEndTheRunAsEscDoes) {
    const uint16_t ctrlCKeystroke = 0x2E03;
    const uint32_t biosBreakFlag = 0x471;
    const auto typeCtrlC = [=] { machine().keyboard.type(ctrlCKeystroke); };
    const auto pressCtrlBreak = [] { machine().pressCtrlBreak(); };
    const StandardInput keyboard = StandardInput::terminal();
    // + first, then keys that change nothing.
    const StandardInput keyFile = StandardInput::file("+" + std::string(20, '\n'));
    struct Case {
        const char* name;
        StandardInput input;
        bool flagStandsBefore;
        std::function<void()> arrives;
        int calls;
    };
    const Case cases[] = {
        {"Ctrl-C on the keyboard", keyboard, false, typeCtrlC, 3},
        {"Ctrl-C while the keys come from a file", keyFile, false, typeCtrlC, 3},
        {"Ctrl-Break on the keyboard", keyboard, false, pressCtrlBreak, 3},
        {"Ctrl-Break while the keys come from a file", keyFile, false, pressCtrlBreak, 3},
        {"Ctrl-Break's keystroke, the flag standing from before", keyboard, true,
         [] { machine().keyboard.type(0x0000); }, 3},
        {"Ctrl-Break's flag, its keystroke taken by another program", keyboard, false,
         [=] { machine().writeByte(biosBreakFlag, 0x80); }, 3},
        {"DOS's break exit, during a read of the key file", keyFile, false, [] { machine().takeBreakExit(); }, 3},
        {"the flag standing from before", keyboard, true, nullptr, 8},
    };
    for (const Case& c : cases) {
        installSimulatedDriver(DriverOptions{});
        if (c.flagStandsBefore)
            machine().writeByte(biosBreakFlag, 0x80);
        if (c.input.kind == StandardInput::Kind::Terminal)
            machine().keyboard.typeText("+");
        duringCall(2, c.arrives);
        const TesterRun run = runTester({"WHLTEST", "/N:8"}, c.input);
        const TesterSnapshot& s = run.machine;
        EXPECT_EQ(run.child.exitCode, 0) << c.name << "\n" << run.child.err;
        EXPECT_EQ(s.driverCalls, c.calls) << c.name;
        DriverOptions ends;
        ends.sensitivity = 11;
        expectAsInstalled(s.block, ends, c.name);
        EXPECT_NE(run.child.out.find("\nWHLDRV -s11\n"), std::string::npos) << c.name << "\n" << run.child.out;
        EXPECT_EQ(rowsOf(s.shownColour)[0].rfind(" WHLTEST", 0), 0u) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(s.colourMemory, s.colourMemory + 2000), std::vector<uint16_t>(2000, 0))
            << c.name << ": the screen as before";
        EXPECT_EQ(s.cursorShape, 0x0607) << c.name;
        EXPECT_EQ(s.keysLeft, 0) << c.name;
        EXPECT_EQ(s.faultCount, 0) << c.name << ": " << s.firstFault;
    }
}

// A session of everything the mouse does, slow motion that leaves remainders
// of the scaling among it, keys between: the driver keeps the new settings,
// its private state is as after installation, and the next game plays
// exactly as after a fresh installation with them: an empty first command,
// then the same turns, looks and signals, call by call.
TEST(TesterEnd, TheNextGameStartsFresh) {
    std::vector<MouseInput> game(12, moved(1, 1));
    game[3].left = 1;
    game[5] = rightPressed(1);
    game[6].wheel = -1;
    for (const DriverOptions& installed : {withOptions([](auto& o) { o.sensitivity = 5; }),
                                           withOptions([](auto& o) {
                                               o.doomMode = 1;
                                               o.sensitivity = 5;
                                           })}) {
        const char* const name = installed.doomMode ? "Doom" : "Heretic";
        installSimulatedDriver(installed);
        std::vector<MouseInput> script(40, moved(1, -1));
        script[2].left = 2;
        script[3].held = 2;
        script[4].right = 3;
        script[5].wheel = -2;
        script[6].middle = 1;
        script[7].held = 4;
        script[38] = moved(3, -7);
        scriptMouse(script);
        playGameAfterwards(game);
        const TesterRun run = runTester({"WHLTEST", "/N:40"}, StandardInput::file("+\n\n\n\n\n\n\n\n\n+w"));
        EXPECT_EQ(run.child.exitCode, 0) << name;
        DriverOptions ends = installed;
        ends.sensitivity = 7;
        ends.testMode = !installed.doomMode;
        expectAsInstalled(run.machine.block, ends, name);

        const std::vector<TicCommand> fresh = playGameAfterInstalling(ends, game);
        ASSERT_EQ(run.machine.gameTicCount, fresh.size()) << name;
        const TicCommand empty = {};
        EXPECT_EQ(memcmp(&fresh[0], &empty, sizeof empty), 0) << name;
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(memcmp(&run.machine.gameTics[i], &fresh[i], sizeof fresh[i]), 0) << name << ", call " << i;
    }
}

// What the screen counted over a scripted session, as the real driver
// polled it, and the C key.
TEST(TesterCounts, WhatTheDriverPolled) {
    installSimulatedDriver(DriverOptions{});
    std::vector<MouseInput> script(30);
    script[1].left = 2;
    script[2].middle = 1;
    script[3].wheel = -3;
    script[4].wheel = 2;
    script[5] = rightPressed(2);
    script[7] = rightPressed(1);  // a burst of three, closed ten calls later
    script[20] = rightPressed(1);
    scriptMouse(script);
    const TesterRun run = runTester({"WHLTEST", "/N:30", "/S:S.TXT"}, StandardInput::file(""));
    const std::vector<std::string> rows = linesOf(run.screenFile);
    EXPECT_EQ(rows[11], " Presses       left 2   right 4   middle 1");
    EXPECT_EQ(rows[12], " Wheel steps   up 3   down 2             Bursts 1, the last of 3 presses");
    EXPECT_EQ(rows[15], "               motion none yet, though the buttons arrive:");

    installSimulatedDriver(DriverOptions{});
    script[25] = moved(1, 0);
    scriptMouse(script);
    const TesterRun cleared =
        runTester({"WHLTEST", "/N:30", "/S:S.TXT"}, StandardInput::file(std::string(21, '\n') + "c"));
    const std::vector<std::string> after = linesOf(cleared.screenFile);
    EXPECT_EQ(after[11], " Presses       left 0   right 0   middle 0");
    EXPECT_EQ(after[12], " Wheel steps   up 0   down 0             Bursts 0");
    EXPECT_EQ(after[15], "               motion arrives");
}

}  // namespace
