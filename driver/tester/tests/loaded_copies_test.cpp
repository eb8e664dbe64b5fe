// Which copy the test screen tests: the first one loaded on the vectors 0x60
// to 0x67, or the one at the number given, each with the uninstall client's
// checks. When none passes them, one line says how to get one, the exit code
// is 1, and nothing is called or written.
#include <string.h>

#include <gtest/gtest.h>

#include "simulated_driver.h"
#include "tester_run.h"

namespace {

// Compared with the whole of standard error, so the wording and the line end must match the
// tester's message exactly.
const char noneLoaded[] = "No WHLDRV loaded (vectors 0x60-0x67): start WHLDRV first\n";
// 239047 in decimal, the number that the expected outputs below contain. It is not a multiple of
// 16, so a far pointer to it needs an offset of 7.
const int32_t standInAddress = 0x3A5C7;

std::string noneAt(int32_t address) {
    return "No WHLDRV loaded at memory block " + std::to_string(address) +
           ": start WHLDRV, then use its number\n";
}

// The segment is widened before the multiplication, so the product is formed in 32 bits.
uint32_t linearOf(FarPointer address) {
    return uint32_t(address.segment) * 16 + address.offset;
}

// Gives the form with the smallest offset, 0 to 15: 0x3A5C7 becomes segment 0x3A5C, offset 7. The
// offset comes first in the braces. The address must lie below 0x100000, or the segment loses its
// upper bits.
FarPointer farOf(uint32_t linear) {
    return FarPointer{uint16_t(linear & 0xF), uint16_t(linear >> 4)};
}

void writeBlock(uint32_t linear, const ControlBlock& block) {
    for (uint32_t i = 0; i < sizeof block; ++i)
        machine().writeByte(linear + i, reinterpret_cast<const uint8_t*>(&block)[i]);
}

// The string may hold zero bytes, so compare it by its size and not as a C string.
std::string blockBytes(uint32_t linear) {
    std::string bytes;
    for (uint32_t i = 0; i < sizeof(ControlBlock); ++i)
        bytes += char(machine().readByte(linear + i));
    return bytes;
}

// Another copy of the driver, its block at `address` and its entry where a
// copy's entry lies, on `vector`; its calls are counted.
FarPointer placeAnotherCopy(uint32_t address, uint16_t vector) {
    // The block must name the vector that is set below; a block that names another one is refused,
    // as the last row of the refusals shows.
    ControlBlock block = installedBlock(DriverOptions{}, 1, vector);
    writeBlock(address, block);
    // Keeps the distance between block and entry that the simulated driver has.
    const FarPointer entry = farOf(address + simulatedEntry.offset - simulatedBlockOffset);
    // The code has to be there as well: with other bytes at the entry the tester does not accept
    // the copy.
    copyEntryCode(entry);
    machine().setVector(uint8_t(vector), entry);
    // These calls show up as otherCalls in the snapshot, apart from the driverCalls of the
    // simulated driver.
    countCallsAt(entry);
    return entry;
}

TEST(LoadedCopies, TheFirstOneIsTestedAndTheOthersNamed) {
    // The simulated driver is installed first but sits on the higher vector, so the test shows
    // that the order of the vectors decides and not the order of loading.
    installSimulatedDriver(DriverOptions{}, 1, 0x62);
    placeAnotherCopy(standInAddress, 0x60);
    placeAnotherCopy(standInAddress + 0x1000, 0x65);
    const TesterRun first = runTester({"WHLTEST", "/N:5", "/S:S.TXT"});
    EXPECT_EQ(first.child.exitCode, 0);
    EXPECT_EQ(first.machine.otherCalls, 5) << "the copy on 0x60";
    EXPECT_EQ(first.machine.driverCalls, 0);
    // The whole output is compared: the tested copy with its settings and the game's command line,
    // then the others in vector order. 243143 is 239047 + 0x1000.
    EXPECT_EQ(first.child.out,
              "WHLDRV on vector 0x60, memory block 239047, keeps these settings:\nWHLDRV -s10\n"
              "HERETIC -nomouse -externdriver 239047\n"
              "Also loaded: vector 0x62, memory block 131328\n"
              "Also loaded: vector 0x65, memory block 243143\n");
    EXPECT_EQ(linesOf(first.screenFile)[1],
              " Also loaded: vector 0x62 (block 131328), vector 0x65 (block 243143)");

    // The number picks one, in any of its spellings a megabyte apart.
    for (int32_t number : {simulatedBlockAddress, simulatedBlockAddress + 0x100000}) {
        // Installed anew for each number, so that both runs start from the same settings and
        // counts.
        installSimulatedDriver(DriverOptions{}, 1, 0x62);
        placeAnotherCopy(standInAddress, 0x60);
        const TesterRun chosen = runTester({"WHLTEST", std::to_string(number), "/N:5"});
        EXPECT_EQ(chosen.child.exitCode, 0);
        EXPECT_EQ(chosen.machine.driverCalls, 5);
        EXPECT_EQ(chosen.machine.otherCalls, 0);
        // Given as 1179904, the block is still reported as 131328. The copy on 0x60 is loaded too,
        // but no "Also loaded" line follows when a number was given.
        EXPECT_EQ(chosen.child.out, "WHLDRV on vector 0x62, memory block 131328, keeps these settings:\n"
                                    "WHLDRV -s10\nHERETIC -nomouse -externdriver 131328\n");
    }
}

TEST(LoadedCopies, RefusalsCallAndWriteNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Spoils the fresh installation before the run; null leaves it intact.
        std::function<void()> spoil;
        std::string message;
    };
    const uint32_t block = uint32_t(simulatedBlockAddress);
    const FarPointer elsewhere{0x0180, 0x5000};
    const std::string number = std::to_string(simulatedBlockAddress);
    // Each row breaks one thing that the tester checks and leaves the rest in place, so a check
    // that was dropped would show in its own row.
    const Case cases[] = {
        {"nothing loaded", {}, [] { machine().setVector(0x60, FarPointer{0, 0}); }, noneLoaded},
        {"no block at the number", {std::to_string(standInAddress)}, nullptr, noneAt(standInAddress)},
        {"a stale number: the driver went, its block stayed", {number},
         [] { machine().setVector(0x60, FarPointer{0, 0}); }, noneAt(simulatedBlockAddress)},
        {"a foreign program on the vector", {number}, [&] {
             // Counted, so that a call into the foreign program by mistake would show in
             // otherCalls.
             machine().setVector(0x60, elsewhere);
             countCallsAt(elsewhere);
         },
         noneAt(simulatedBlockAddress)},
        {"a foreign program on the vector, found by the search", {}, [&] {
             machine().setVector(0x60, elsewhere);
             countCallsAt(elsewhere);
         },
         noneLoaded},
        {"a foreign program where a copy's entry was, its block still there", {}, [] {
             // The copy takes over vector 0x60 and its block stays valid; only the code at its
             // entry is overwritten, so nothing but the look at those bytes can refuse it.
             const FarPointer entry = placeAnotherCopy(standInAddress, 0x60);
             for (uint16_t i = 0; i < simulatedEntryCodeSize; ++i)
                 machine().writeByte(linearOf(entry) + i, uint8_t(i));
         },
         noneLoaded},
        {"the signature spoiled", {number}, [&] { machine().writeByte(block + 81 + 7, '3'); },
         noneAt(simulatedBlockAddress)},
        {"the block names another vector", {}, [&] { machine().writeByte(block, 0x61); }, noneLoaded},
    };
    for (const Case& c : cases) {
        // Starts each row from a whole installation, since the row before may have damaged the
        // vector, the block or the code.
        installSimulatedDriver(DriverOptions{});
        if (c.spoil)
            c.spoil();
        // Read after the spoiling, so that only what the tester itself writes counts as a change.
        const std::string before = blockBytes(block);
        std::vector<std::string> words{"WHLTEST"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        words.push_back("/N:3");  // should a refusal fail, the run still ends
        // The + would raise the sensitivity in the block if the tester went on to run, and the
        // comparison at the end of the loop would show it.
        const TesterRun run = runTester(Arguments(words), StandardInput::file("+"));
        EXPECT_EQ(run.child.exitCode, 1) << c.name;
        EXPECT_EQ(run.child.out, "") << c.name;
        EXPECT_EQ(run.child.err, c.message) << c.name;
        EXPECT_EQ(run.machine.driverCalls, 0) << c.name;
        EXPECT_EQ(run.machine.otherCalls, 0) << c.name;
        EXPECT_EQ(run.machine.faultCount, 0) << c.name << ": " << run.machine.firstFault;
        // The first video call of a run is 0x0F00, as the display test shows, so a 0 here means
        // that none was made.
        EXPECT_EQ(run.machine.videoCalls[0], 0) << c.name << ": the screen was not touched";
        EXPECT_EQ(memcmp(&run.machine.block, before.data(), before.size()), 0) << c.name;
    }
}

// A driver is loaded, so the zero call counts come from the arguments and not from a missing copy.
TEST(TesterEntry, UsageAndUnknownArguments) {
    installSimulatedDriver(DriverOptions{});
    for (const char* help : {"/?", "-?", "-h"}) {
        const TesterRun run = runTester({"WHLTEST", help});
        EXPECT_EQ(run.child.exitCode, 0) << help;
        EXPECT_EQ(run.child.out.rfind("WHLTEST shows, live, what a game reads", 0), 0u) << help;
        EXPECT_NE(run.child.out.find("Usage: WHLTEST [address] [/N:calls] [/S:file]\n"), std::string::npos);
        EXPECT_EQ(run.machine.driverCalls, 0);
    }
    // /N:5 is accepted first; the message must name the word that was refused.
    const TesterRun unknown = runTester({"WHLTEST", "/N:5", "/Q"});
    EXPECT_EQ(unknown.child.exitCode, 2);
    EXPECT_EQ(unknown.child.err, "Unknown argument /Q: WHLTEST /? shows the usage\n");
    EXPECT_EQ(unknown.machine.driverCalls, 0);
}

// The file is refused only after a full run: the + has taken the sensitivity from 10 to 11, and
// the WHLDRV line is printed in spite of exit code 3.
TEST(TesterEntry, AScreenFileThatCannotBeWritten) {
    installSimulatedDriver(DriverOptions{});
    const TesterRun run = runTester({"WHLTEST", "/N:2", "/S:NOFOLDER/S.TXT"}, StandardInput::file("+"));
    EXPECT_EQ(run.child.exitCode, 3);
    EXPECT_EQ(run.child.err, "Unable to write the screen to NOFOLDER/S.TXT\n");
    EXPECT_EQ(run.machine.block.sensitivity, 11) << "the settings are kept all the same";
    EXPECT_NE(run.child.out.find("WHLDRV -s11\n"), std::string::npos);
}

}  // namespace
