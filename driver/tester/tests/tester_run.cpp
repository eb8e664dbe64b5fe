/*
 * Runs the tester against a simulated driver in a child and brings back what it did and showed.
 * installSimulatedDriver puts a control block and callDriver behind the vector; each call the
 * tester makes then records the screen and the time, feeds the mouse and enters the driver's
 * interrupt code. When the tester has ended, the child plays the game's steps, and takeSnapshot
 * packs everything into bytes that runTester unpacks. The scripts are shared variables that
 * installing clears, so set them after it and before runTester.
 */
#include "tester_run.h"

#include <stdlib.h>
#include <string.h>

#include "command_line.h"
#include "installation.h"
#include "simulated_driver.h"
#include "tic_interrupt.h"

// Takes its arguments as main does and returns the exit code.
int whltestEntry(int argumentCount, char** arguments);

namespace {

std::vector<MouseInput> mouseScript;
uint16_t driverCalls = 0;
uint16_t otherCalls = 0;
uint64_t callTimes[recordedCalls];
// The 80 by 25 cells as the latest driver call found them. The snapshot has them beside the memory
// at the end of the run, which may differ.
uint16_t shownColour[2000];
uint16_t shownMonochrome[2000];
uint16_t shownCursorShape = 0;
ControlBlock blockAfterRun;  // before the game afterwards
std::vector<MouseInput> gameSteps;
uint16_t gameTicCount = 0;
TicCommand gameTics[40];
uint32_t clocksPerCall = 0;
uint16_t stalledCall = 0;
uint32_t stallClocks = 0;
uint16_t actionCall = 0;
std::function<void()> action;

void readWords(uint32_t linear, uint16_t* words, uint16_t count) {
    // Low byte first: 41h followed by 07h gives 0741h, the letter A with attribute 07h.
    for (uint16_t i = 0; i < count; ++i)
        words[i] = uint16_t(machine().readByte(linear + 2 * i) | machine().readByte(linear + 2 * i + 1) << 8);
}

// The driver's entry as the vector leads to it, the mouse's next step first.
void callDriver(Registers&) {
    // Taken before anything else, so this is what the tester showed after the call before this
    // one.
    readWords(0xB8000, shownColour, 2000);
    readWords(0xB0000, shownMonochrome, 2000);
    shownCursorShape = machine().cursorShape();
    if (driverCalls < recordedCalls)
        callTimes[driverCalls] = machine().clockNow();
    feedMouse(driverCalls < mouseScript.size() ? mouseScript[driverCalls] : idle());
    if (action && driverCalls == actionCall)
        action();
    // The time of the call was noted above, so its cost falls into the interval after it: a stall
    // at call 10 lengthens the interval from call 10 to call 11.
    machine().advanceClock(clocksPerCall + (driverCalls == stalledCall ? stallClocks : 0));
    ++driverCalls;
    ticInterruptEntry();
}

// The game's calls, one a step, and what they gave it.
std::vector<TicCommand> playGame(const std::vector<MouseInput>& steps) {
    std::vector<TicCommand> tics;
    for (const MouseInput& step : steps) {
        feedMouse(step);
        ticInterruptEntry();
        // Copied after each step, as the next one writes to the same block. These calls do not
        // pass through callDriver, so they add nothing to driverCalls.
        tics.push_back(controlBlock.ticCommand);
    }
    return tics;
}

std::string takeSnapshot() {
    TesterSnapshot s;
    // The zeros fill unused entries and end firstFault, of which strncpy may fill all but the last
    // character.
    memset(&s, 0, sizeof s);
    s.block = blockAfterRun;
    s.driverCalls = driverCalls;
    for (const MouseCall& call : machine().mouse.calls())
        s.motionPolls = uint16_t(s.motionPolls + (call.ax == 0x0B));
    memcpy(s.callTimes, callTimes, sizeof callTimes);
    s.otherCalls = otherCalls;
    s.faultCount = uint16_t(machine().faults().size());
    if (!machine().faults().empty())
        strncpy(s.firstFault, machine().faults()[0].c_str(), sizeof s.firstFault - 1);
    memcpy(s.shownColour, shownColour, sizeof shownColour);
    memcpy(s.shownMonochrome, shownMonochrome, sizeof shownMonochrome);
    s.shownCursorShape = shownCursorShape;
    for (size_t i = 0; i < machine().videoCalls().size() && i < 8; ++i)
        s.videoCalls[i] = machine().videoCalls()[i];
    readWords(0xB8000, s.colourMemory, 2000);
    readWords(0xB0000, s.monochromeMemory, 2000);
    s.videoMode = machine().videoMode();
    s.cursorShape = machine().cursorShape();
    s.cursorPosition = machine().cursorPosition();
    s.keysLeft = uint16_t(machine().keyboard.waiting());
    s.gameTicCount = gameTicCount;
    memcpy(s.gameTics, gameTics, sizeof gameTics);
    // The length is given because the bytes contain zeros. The structure is copied as raw memory
    // on both sides, so it can hold no pointers or strings.
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

}  // namespace

ControlBlock installedBlock(const DriverOptions& options, uint8_t wheel, uint16_t vector) {
    ControlBlock block;
    memset(&block, 0, sizeof block);
    memcpy(block.signature, CONTROL_BLOCK_SIGNATURE, sizeof block.signature);
    block.vector = vector;
    block.pspSegment = SimulatedMachine::programSegment;
    block.wheelPresent = wheel;
    DriverOptions effective = options;
    // Defaults come first, so that the block gets the settings in effect and not just those that
    // were given.
    applyOptionDefaults(effective);
    writeSettings(effective, block);
    return block;
}

void installSimulatedDriver(const DriverOptions& options, uint8_t wheel, uint16_t vector) {
    // The reset comes first, as the wheel, the vector and the handler are then set on the machine.
    resetSimulatedDriver();
    controlBlock = installedBlock(options, wheel, vector);
    machine().mouse.reportWheel(wheel);
    machine().setVector(uint8_t(vector), simulatedEntry);
    machine().installHandler(simulatedEntry, callDriver);
    mouseScript.clear();
    action = nullptr;
    gameSteps.clear();
    gameTicCount = 0;
    driverCalls = 0;
    otherCalls = 0;
    slowDriverCalls(0);
}

void slowDriverCalls(uint32_t clocks, uint16_t call, uint32_t stall) {
    // Calls count from 0. With a stall of 0 the number of the stalled call has no effect.
    clocksPerCall = clocks;
    stalledCall = call;
    stallClocks = stall;
}

void scriptMouse(const std::vector<MouseInput>& steps) {
    mouseScript = steps;
}

void duringCall(uint16_t call, std::function<void()> what) {
    // There is one action only: a second duringCall replaces the first.
    actionCall = call;
    action = std::move(what);
}

void playGameAfterwards(const std::vector<MouseInput>& steps) {
    gameSteps = steps;
}

std::vector<TicCommand> playGameAfterInstalling(const DriverOptions& options, const std::vector<MouseInput>& steps) {
    installSimulatedDriver(options);
    return playGame(steps);
}

void countCallsAt(FarPointer address) {
    machine().installHandler(address, [](Registers&) { ++otherCalls; });
}

TesterRun runTester(Arguments arguments, const StandardInput& input) {
    TemporaryFolder folder;
    TesterRun run;
    run.child = runInChild(
        [&] {
            const int code = whltestEntry(arguments.count(), arguments.values());
            // Saved before the game is played, since its steps change controlBlock.
            blockAfterRun = controlBlock;
            // Tics beyond the 40 that gameTics holds are played but not kept.
            for (const TicCommand& tic : playGame(gameSteps))
                if (gameTicCount < sizeof gameTics / sizeof *gameTics)
                    gameTics[gameTicCount++] = tic;
            exit(code);
        },
        input, folder, takeSnapshot);
    memset(&run.machine, 0, sizeof run.machine);
    // A snapshot of another size, such as an empty one, leaves the result all zeros.
    if (run.child.snapshot.size() == sizeof run.machine)
        memcpy(&run.machine, run.child.snapshot.data(), sizeof run.machine);
    run.screenFile = folder.read("S.TXT");
    return run;
}

std::vector<std::string> rowsOf(const uint16_t* cells) {
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) {
        std::string text;
        for (int column = 0; column < 80; ++column)
            text += char(cells[row * 80 + column]);
        // In a blank row nothing is found, and npos + 1 is 0, so the whole row is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // A line end at the end of the text adds no empty line, but one in the middle does:
        // "a\n\nb\n" gives "a", "" and "b".
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}
