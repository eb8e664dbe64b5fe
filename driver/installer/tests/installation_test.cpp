/*
 * Runs installDriver on a simulated machine and checks what a run leaves behind: its texts, the
 * control block, the vectors, the DOS calls and KILLTSR.BAT. A test first sets up the machine and
 * the block, then calls runDriver, which hands back the child's result together with the machine's
 * state. The set-up has to be repeated before each run, since it also decides which vectors are
 * taken and what the mouse driver reports. The vector search and the wheel probe end with a plain
 * return, so they are called directly.
 */
#include "installation.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "simulated_run.h"

namespace {

// The offset comes first, then the segment: C000:1234. A vector is free when both halves are zero,
// so this value makes it taken.
const FarPointer otherProgram{0x1234, 0xC000};
// Neither 0 nor 1, so that a flag written as either of them shows against the pattern.
const uint8_t untouchedByte = 0xA5;

// A fresh machine with the wheel extension or without it and the listed
// vectors taken by other programs; the block object is filled with a pattern
// so that a run which must not touch it shows when it did.
void setUpMachine(bool wheel, const std::vector<uint8_t>& occupied = {})
{
    resetSimulatedDriver();
    machine().mouse.reportWheel(wheel);
    for (uint8_t vector : occupied)
        machine().setVector(vector, otherProgram);
    memset(&controlBlock, untouchedByte, sizeof controlBlock);
}

// Looks at the block as raw bytes, so a write to any part of it is noticed, whichever field it
// belongs to.
bool untouched(const ControlBlock& block)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i)
        if (bytes[i] != untouchedByte)
            return false;
    return true;
}

// Compares the halves, not the linear address: 2000:0100 and 2010:0000 both lie at 131328 but
// count as different here.
bool sameAddress(FarPointer a, FarPointer b)
{
    return a.segment == b.segment && a.offset == b.offset;
}

// The two forms name one place: 2000h * 16 + 100h = 131072 + 256 = 131328.
const char addressLines[] = "Memory block: 131328 (2000:100)\n";

// The vector is 0x60 in each row because setUpMachine is given no occupied vectors; settings adds
// what the row's options change in the block.
struct InstallCase {
    const char* name;
    Arguments arguments;
    bool wheel;
    uint8_t responseMode;
    std::string out;
    std::function<void(ControlBlock&)> settings; // on top of freshBlock(0x60)
};

std::vector<InstallCase> installCases()
{
    // The game decides the option that carries the block address: -externdriver for Heretic,
    // -control for Doom. Response mode prints the same options one to a line, without the program
    // name.
    const std::string heretic = std::string(addressLines) + "HERETIC -nomouse -externdriver 131328\n";
    const std::string doom = std::string(addressLines) + "DOOM -nomouse -control 131328\n";
    const std::string banner = "Initializing Driver\nVector 0x60\n";
    // Has no line feed, because a mode phrase may follow on the same line.
    const std::string wheel = "Mouse wheel detected.";
    // At most one mode flag reaches the block: Doom comes before test mode, then flight, then
    // weapons. The printed phrase does not simply mirror that flag: with -d -w the text says that
    // the wheel controls weapons, while the block holds doomMode 1 and weaponsWheel 0. Doom rows
    // also leave lookStepMultiplier at 0, where Heretic rows without a valid -m get 5.
    return {
        {"no options", {"W"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"the worked example", {"W", "-f", "-s20", "-a"}, true, 0,
         banner + wheel + " Wheel controls flight.\nSensitivity: 20. Always run on.\n" + heretic,
         [](auto& b) {
             b.wheelPresent = 1; b.flightWheel = 1; b.sensitivity = 20; b.alwaysRun = 1;
             b.lookStepMultiplier = 5;
         }},
        {"the worked example in response mode", {"W", "-f", "-s20", "-a"}, true, 1,
         "-nomouse\n-externdriver 131328\n",
         [](auto& b) {
             // The same block as in the row before: response mode changes the texts, not the
             // settings.
             b.wheelPresent = 1; b.flightWheel = 1; b.sensitivity = 20; b.alwaysRun = 1;
             b.lookStepMultiplier = 5;
         }},
        {"Doom in response mode", {"W", "-d"}, false, 1, "-nomouse\n-control 131328\n",
         [](auto& b) { b.doomMode = 1; b.sensitivity = 10; }},
        {"wheel without a mode", {"W"}, true, 0, banner + wheel + "\nSensitivity: 10.\n" + heretic,
         [](auto& b) { b.wheelPresent = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"Doom with weapons wheel", {"W", "-d", "-w"}, true, 0,
         banner + wheel + " Wheel controls weapons.\nSensitivity: 10.\n" + doom,
         [](auto& b) { b.wheelPresent = 1; b.doomMode = 1; b.sensitivity = 10; }},
        {"Doom with test mode", {"W", "-d", "-t"}, true, 0,
         banner + wheel + "\nSensitivity: 10.\n" + doom,
         [](auto& b) { b.wheelPresent = 1; b.doomMode = 1; b.sensitivity = 10; }},
        {"Doom with flight wheel", {"W", "-f", "-d"}, true, 0,
         banner + wheel + "\nSensitivity: 10.\n" + doom,
         [](auto& b) { b.wheelPresent = 1; b.doomMode = 1; b.sensitivity = 10; }},
        {"all four modes: Doom alone takes effect", {"W", "-d", "-t", "-f", "-w"}, true, 0,
         banner + wheel + " Wheel controls weapons.\nSensitivity: 10.\n" + doom,
         [](auto& b) { b.wheelPresent = 1; b.doomMode = 1; b.sensitivity = 10; }},
        {"test mode over flight", {"W", "-t", "-f"}, true, 0,
         banner + wheel + " Test mode.\nSensitivity: 10.\n" + heretic,
         [](auto& b) { b.wheelPresent = 1; b.testMode = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"flight over weapons", {"W", "-w", "-f"}, true, 0,
         banner + wheel + " Wheel controls flight.\nSensitivity: 10.\n" + heretic,
         [](auto& b) { b.wheelPresent = 1; b.flightWheel = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"weapons wheel", {"W", "-w"}, true, 0,
         banner + wheel + " Wheel controls weapons.\nSensitivity: 10.\n" + heretic,
         [](auto& b) { b.wheelPresent = 1; b.weaponsWheel = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"test mode without a wheel", {"W", "-t"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.testMode = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"flight without a wheel", {"W", "-f"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.flightWheel = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"non linear", {"W", "-n"}, false, 0, banner + "Sensitivity: 10 (non linear).\n" + heretic,
         [](auto& b) { b.nonLinear = 1; b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"non linear in Doom", {"W", "-n", "-d"}, false, 0, banner + "Sensitivity: 10.\n" + doom,
         [](auto& b) { b.doomMode = 1; b.sensitivity = 10; }},
        {"multiplier 1", {"W", "-m1"}, false, 0, banner + "Sensitivity: 10. Modded look step.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 1; }},
        {"multiplier 2", {"W", "-m", "2"}, false, 0, banner + "Sensitivity: 10. Modded look step.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 2; }},
        {"multiplier 3 becomes 5", {"W", "-m3"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"every phrase", {"W", "-a", "-m1", "-n", "-s50"}, false, 0,
         banner + "Sensitivity: 50 (non linear). Modded look step. Always run on.\n" + heretic,
         [](auto& b) {
             // The phrases come in a fixed order, not in that of the command line: -a is given
             // first, yet "Always run on." is printed last.
             b.sensitivity = 50; b.nonLinear = 1; b.lookStepMultiplier = 1; b.alwaysRun = 1;
         }},
        {"Doom drops the Heretic settings", {"W", "-d", "-a", "-n", "-m2", "-s20"}, false, 0,
         banner + "Sensitivity: 20.\n" + doom,
         [](auto& b) { b.doomMode = 1; b.sensitivity = 20; }},
        {"sensitivity out of range", {"W", "-s51"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"sensitivity 1", {"W", "-s1"}, false, 0, banner + "Sensitivity: 1.\n" + heretic,
         [](auto& b) { b.sensitivity = 1; b.lookStepMultiplier = 5; }},
        {"given free vector", {"W", "-v0x60"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 5; }},
        {"vector 0x0 searches", {"W", "-v0x0"}, false, 0, banner + "Sensitivity: 10.\n" + heretic,
         [](auto& b) { b.sensitivity = 10; b.lookStepMultiplier = 5; }},
    };
}

// Every successful installation: texts, the whole block, the hooked vector,
// the kept memory, the freed environment and the closed streams.
TEST(InstallDriver, InstallationTable)
{
    for (InstallCase& c : installCases()) {
        setUpMachine(c.wheel);
        TemporaryFolder folder;
        const SimulatedRun run = runDriver(c.arguments, c.responseMode, folder);
        // Starts from the block of a new installation on vector 0x60; the row's settings have to
        // be applied after it, or they would be overwritten.
        ControlBlock expected = freshBlock(0x60);
        c.settings(expected);

        EXPECT_EQ(run.child.out, c.out) << c.name;
        EXPECT_EQ(run.child.err, "") << c.name;
        // ASSERT leaves the whole test here, because the block and the DOS values checked below
        // have no meaning for a run that did not go resident.
        ASSERT_TRUE(run.machine.stayedResident) << c.name;
        EXPECT_TRUE(sameBytes(run.machine.block, expected))
            << c.name << describe(run.machine.block) << "\nexpected" << describe(expected);
        EXPECT_EQ(run.machine.returnCode, 0) << c.name;
        // 22 paragraphs are 352 bytes. Counted from segment 2000h, the block starts at 256 and its
        // 90 bytes end at 346, so 21 paragraphs (336 bytes) would cut it off.
        EXPECT_EQ(run.machine.paragraphs, 22) << c.name;
        // driverVectors is indexed by the vector less 0x60, so entry 0 is vector 0x60.
        EXPECT_TRUE(sameAddress(run.machine.driverVectors[0], simulatedEntry)) << c.name;
        // Comparing the whole list also catches a second free or one of another segment.
        EXPECT_EQ(run.machine.freedList(), std::vector<uint16_t>{SimulatedMachine::environmentSegment})
            << c.name;
        EXPECT_EQ(run.machine.closedStreams, 7) << c.name;
        EXPECT_EQ(run.machine.faultCount, 0) << c.name;
        // No row passes -k, so the batch file must not appear.
        EXPECT_FALSE(folder.exists("KILLTSR.BAT")) << c.name;
    }
}

TEST(InstallDriver, HooksBeforeClosingAndFreesTheEnvironmentLast)
{
    setUpMachine(false);
    TemporaryFolder folder;
    const SimulatedRun run = runDriver({"W"}, 0, folder);
    // Takes the last three DOS calls from the record, which needs at least three calls in it.
    const std::vector<uint16_t> lastCalls(run.machine.dosCalls + run.machine.dosCallCount - 3,
                                          run.machine.dosCalls + run.machine.dosCallCount);
    // Each value is AX at the call, with the function in the high byte: 25h sets vector 60h, 49h
    // frees a memory block, and 31h ends the program but keeps it resident, with the return code 0
    // in the low byte. Nothing can follow the last one, so the environment has to be freed before
    // it.
    EXPECT_EQ(lastCalls, (std::vector<uint16_t>{0x2560, 0x4900, 0x3100 | 0}));
}

TEST(InstallDriver, TakesTheFirstFreeVector)
{
    // 0x62 is the first gap and 0x64 is free as well, so this tells the first free vector from a
    // later one. The taken ones must still lead to the other program afterwards.
    setUpMachine(false, {0x60, 0x61, 0x63});
    TemporaryFolder folder;
    const SimulatedRun run = runDriver({"W"}, 0, folder);
    EXPECT_EQ(run.child.out, "Initializing Driver\nVector 0x62\nSensitivity: 10.\n" +
                                 std::string(addressLines) + "HERETIC -nomouse -externdriver 131328\n");
    ASSERT_TRUE(run.machine.stayedResident);
    EXPECT_EQ(run.machine.block.vector, 0x62);
    EXPECT_TRUE(sameAddress(run.machine.driverVectors[2], simulatedEntry));
    EXPECT_TRUE(sameAddress(run.machine.driverVectors[0], otherProgram));
    EXPECT_TRUE(sameAddress(run.machine.driverVectors[1], otherProgram));
}

// 0x67 is the last vector of the range, so a search from 0x60 upwards would not end there while
// the lower ones are free.
TEST(InstallDriver, GivenVectorIsUsedEvenWhenLowerOnesAreFree)
{
    setUpMachine(false);
    TemporaryFolder folder;
    const SimulatedRun run = runDriver({"W", "-v", "0x67"}, 0, folder);
    ASSERT_TRUE(run.machine.stayedResident);
    EXPECT_EQ(run.machine.block.vector, 0x67);
    EXPECT_TRUE(sameAddress(run.machine.driverVectors[7], simulatedEntry));
    EXPECT_TRUE(sameAddress(run.machine.driverVectors[0], FarPointer{0, 0}));
}

// What vector 33h leads to.
enum class MouseVector { driver, zero, bareIret };

// Points vector 33h where `mouse` says.
void setMouseVector(MouseVector mouse)
{
    // Nothing to do for MouseVector::driver, since the machine starts with a mouse driver. The
    // argument chooses between the bare IRET and 0000:0000.
    if (mouse != MouseVector::driver)
        unloadMouseDriver(mouse == MouseVector::bareIret);
}

// Every failed installation ends with exit code 0, its one line on standard
// error (in response mode too), and leaves block, vectors and memory alone.
TEST(InstallDriver, FailureTable)
{
    struct FailureCase {
        const char* name;
        Arguments arguments;
        std::vector<uint8_t> occupied;
        uint8_t responseMode;
        std::string out;
        std::string err;
        // Stands last and has a default, so that rows with a working mouse driver can leave it
        // out.
        MouseVector mouse = MouseVector::driver;
    };
    const std::vector<uint8_t> all = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67};
    // The rows fix the order of the checks. With no free vector there is no number to show, so the
    // banner is missing; in the other rows it comes first, then the range check, the check for a
    // free vector and last the mouse driver. Response mode drops the banner but keeps the error
    // line. The rows with -k show that no batch file is written before the mouse driver is found.
    std::vector<FailureCase> cases = {
        {"no free vector", {"W"}, all, 0, "", "Unable to locate a free vector from (0x60-0x67)\n"},
        {"no free vector in response mode", {"W"}, all, 1, "",
         "Unable to locate a free vector from (0x60-0x67)\n"},
        {"vector above the range", {"W", "-v0x68"}, {}, 0, "Initializing Driver\nVector 0x68\n",
         "Vector 0x68 not in (0x60-0x67)\n"},
        {"vector below the range", {"W", "-v0x5f"}, {}, 0, "Initializing Driver\nVector 0x5f\n",
         "Vector 0x5f not in (0x60-0x67)\n"},
        {"vector far out of range", {"W", "-v0x1ff"}, {}, 0, "Initializing Driver\nVector 0x1ff\n",
         "Vector 0x1ff not in (0x60-0x67)\n"},
        {"vector out of range in response mode", {"W", "-v0x68"}, {}, 1, "",
         "Vector 0x68 not in (0x60-0x67)\n"},
        {"vector not free", {"W", "-v0x60"}, {0x60}, 0, "Initializing Driver\nVector 0x60\n",
         "Vector 0x60 not free\n"},
        {"vector not free in response mode", {"W", "-v0x65"}, {0x65}, 1, "", "Vector 0x65 not free\n"},
        {"no mouse driver: vector 33h holds 0000:0000", {"W", "-k"}, {}, 0, "Initializing Driver\nVector 0x60\n",
         "No mouse driver found\n", MouseVector::zero},
        {"no mouse driver: vector 33h leads to a bare IRET", {"W", "-f"}, {}, 0,
         "Initializing Driver\nVector 0x60\n", "No mouse driver found\n", MouseVector::bareIret},
        {"no mouse driver in response mode", {"W", "-k"}, {}, 1, "", "No mouse driver found\n",
         MouseVector::bareIret},
        {"a taken vector is named before a missing mouse driver", {"W", "-v0x61"}, {0x61}, 0,
         "Initializing Driver\nVector 0x61\n", "Vector 0x61 not free\n", MouseVector::zero},
    };
    for (FailureCase& c : cases) {
        setUpMachine(true, c.occupied);
        // Has to follow setUpMachine, whose reset gives the machine its mouse driver.
        setMouseVector(c.mouse);
        // Taken after the set-up, because the occupied vectors differ from row to row, and
        // compared after the run.
        FarPointer before[8];
        for (uint8_t i = 0; i < 8; ++i)
            before[i] = machine().vector(uint8_t(0x60 + i));
        TemporaryFolder folder;
        const SimulatedRun run = runDriver(c.arguments, c.responseMode, folder);
        EXPECT_TRUE(run.child.exited) << c.name;
        EXPECT_EQ(run.child.exitCode, 0) << c.name;
        EXPECT_EQ(run.child.out, c.out) << c.name;
        EXPECT_EQ(run.child.err, c.err) << c.name;
        EXPECT_FALSE(run.machine.stayedResident) << c.name;
        EXPECT_TRUE(untouched(run.machine.block)) << c.name << describe(run.machine.block);
        for (uint8_t i = 0; i < 8; ++i)
            EXPECT_TRUE(sameAddress(run.machine.driverVectors[i], before[i])) << c.name << " " << int(i);
        // No memory freed and no stream closed: the steps that lead to going resident were not
        // begun.
        EXPECT_EQ(run.machine.freedCount, 0) << c.name;
        EXPECT_EQ(run.machine.closedStreams, 0) << c.name;
        EXPECT_EQ(run.machine.faultCount, 0) << c.name;
        EXPECT_FALSE(folder.exists("KILLTSR.BAT")) << c.name;
    }
}

// KILLTSR.BAT starts the program again by the path DOS gave it, so that it
// works from the folder it was written in; a bare name stays bare.
TEST(InstallDriver, KillBatchRunsTheProgramByItsPath)
{
    struct Case {
        Arguments arguments;
        uint8_t responseMode;
        std::string batch;
        std::string out;
    };
    const std::string launch = std::string(addressLines) + "HERETIC -nomouse -externdriver 131328\n";
    // Argument 0 goes into the batch file unchanged, with either kind of slash or without a
    // folder. The last row shows that response mode still writes the file but leaves out the hint
    // to run KILLTSR, since its output is read by the game.
    std::vector<Case> cases = {
        {{"C:\\BIN\\WHLDRV.COM", "-k"}, 0, "@ECHO OFF\nC:\\BIN\\WHLDRV.COM /u 131328\n",
         "Initializing Driver\nVector 0x60\nSensitivity: 10.\n" + launch +
             "then run KILLTSR to remove driver.\n"},
        {{"C:/TOOLS/DRV/WHLDRV.COM", "/K"}, 0, "@ECHO OFF\nC:/TOOLS/DRV/WHLDRV.COM /u 131328\n",
         "Initializing Driver\nVector 0x60\nSensitivity: 10.\n" + launch +
             "then run KILLTSR to remove driver.\n"},
        {{"WHLDRV", "-k", "-d"}, 1, "@ECHO OFF\nWHLDRV /u 131328\n", "-nomouse\n-control 131328\n"},
    };
    for (Case& c : cases) {
        setUpMachine(false);
        TemporaryFolder folder;
        const SimulatedRun run = runDriver(c.arguments, c.responseMode, folder);
        EXPECT_EQ(folder.read("KILLTSR.BAT"), c.batch) << c.arguments.joined();
        EXPECT_EQ(run.child.out, c.out) << c.arguments.joined();
        EXPECT_EQ(run.child.err, "") << c.arguments.joined();
        EXPECT_TRUE(run.machine.stayedResident) << c.arguments.joined();
    }
}

TEST(InstallDriver, KillBatchReplacesAnOldOne)
{
    setUpMachine(false);
    TemporaryFolder folder;
    {
        // The old file is longer than the new one, so writing over it without cutting it to length
        // would leave its tail behind and the comparison of the whole text would fail.
        FILE* old = fopen((folder.path() + "/KILLTSR.BAT").c_str(), "w");
        fputs("@ECHO OFF\nWHLDRV /u 1\nREM a longer file than the new one\n", old);
        // Closing writes the buffered text out before the run opens the same path.
        fclose(old);
    }
    runDriver({"WHLDRV", "-k"}, 0, folder);
    EXPECT_EQ(folder.read("KILLTSR.BAT"), "@ECHO OFF\nWHLDRV /u 131328\n");
}

// A batch file that cannot be made costs one line on standard error and the
// hint to run it; the driver is installed all the same.
TEST(InstallDriver, KillBatchThatCannotBeWritten)
{
    const std::string launch = std::string(addressLines) + "HERETIC -nomouse -externdriver 131328\n";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        uint8_t responseMode;
        std::string out;
    };
    // The rows fail at different steps. A folder of that name cannot be opened for writing, while
    // /dev/full opens normally and refuses the data, which buffered output may report no sooner
    // than at the flush or close.
    const std::vector<Case> cases = {
        {"a folder in its place",
         [](const std::string& path) { mkdir(path.c_str(), 0700); }, 0,
         "Initializing Driver\nVector 0x60\nSensitivity: 10.\n" + launch},
        {"a full disk",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/full", path.c_str()), 0); }, 0,
         "Initializing Driver\nVector 0x60\nSensitivity: 10.\n" + launch},
        {"a folder in its place, response mode",
         [](const std::string& path) { mkdir(path.c_str(), 0700); }, 1,
         "-nomouse\n-externdriver 131328\n"},
    };
    for (const Case& c : cases) {
        setUpMachine(false);
        TemporaryFolder folder;
        // Runs once the folder exists and before the driver does. An ASSERT inside spoil leaves
        // only that function, so the run below still takes place after a failed symlink.
        c.spoil(folder.path() + "/KILLTSR.BAT");
        const SimulatedRun run = runDriver({"WHLDRV", "-k"}, c.responseMode, folder);
        EXPECT_EQ(run.child.out, c.out) << c.name;
        EXPECT_EQ(run.child.err, "Unable to write KILLTSR.BAT\n") << c.name;
        EXPECT_TRUE(run.machine.stayedResident) << c.name;
        EXPECT_TRUE(sameAddress(run.machine.driverVectors[0], simulatedEntry)) << c.name;
    }
}

TEST(FindFreeVector, FirstVectorHoldingZero)
{
    struct Case {
        std::vector<std::pair<uint8_t, FarPointer>> taken;
        uint16_t expected;
    };
    // Vectors 0x5f and 0x68 lie just outside the range and must not influence the search. With
    // 0x60 to 0x66 taken the last one, 0x67, is still found; with that taken too the result is 0,
    // which cannot be mistaken for a vector of the range.
    const Case cases[] = {
        {{}, 0x60},
        {{{0x60, otherProgram}}, 0x61},
        {{{0x60, {0x0000, 0x0001}}, {0x61, {0x0001, 0x0000}}}, 0x62}, // one half zero is taken
        {{{0x5f, otherProgram}, {0x68, otherProgram}}, 0x60},
        {{{0x60, otherProgram}, {0x61, otherProgram}, {0x62, otherProgram}, {0x63, otherProgram},
          {0x64, otherProgram}, {0x65, otherProgram}, {0x66, otherProgram}},
         0x67},
        {{{0x60, otherProgram}, {0x61, otherProgram}, {0x62, otherProgram}, {0x63, otherProgram},
          {0x64, otherProgram}, {0x65, otherProgram}, {0x66, otherProgram}, {0x67, otherProgram}},
         0},
    };
    for (const Case& c : cases) {
        // Clears the vectors of the row before, so that those not listed hold 0000:0000.
        machine().reset();
        for (const auto& [vector, address] : c.taken)
            machine().setVector(vector, address);
        EXPECT_EQ(findFreeVector(), c.expected);
    }
}

TEST(ProbeWheel, OnlyTheExtensionAnswerCounts)
{
    struct Case {
        uint16_t ax, cx;
        uint8_t expected;
    };
    // The answer counts when AX is 574Dh and bit 0 of CX is set: CX FFFFh passes, while FFFEh
    // fails with the other bits set. The last row returns AX as it was at the call, as a driver
    // does that does not know the function.
    const Case cases[] = {
        {0x574D, 0x0001, 1}, {0x574D, 0xFFFF, 1}, {0x574D, 0x0000, 0},
        {0x574D, 0xFFFE, 0}, {0x574C, 0x0001, 0}, {0x0011, 0x0001, 0},
    };
    for (const Case& c : cases) {
        machine().reset();
        machine().mouse.answerWheelQuery(c.ax, c.cx);
        EXPECT_EQ(probeWheel(), c.expected) << std::hex << c.ax << " " << c.cx;
        // Exactly one call is allowed, so the probe may not reset the mouse driver or ask it
        // anything else.
        EXPECT_EQ(machine().mouse.calls(), (std::vector<MouseCall>{{0x0011, 0}}));
    }
    machine().reset();
    EXPECT_EQ(probeWheel(), 0) << "a driver without the extension";
}

} // namespace
