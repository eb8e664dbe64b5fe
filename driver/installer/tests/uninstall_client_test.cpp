#include "uninstall_client.h"

#include <string.h>

#include <gtest/gtest.h>

#include "simulated_run.h"

namespace {

const char backingOut[] = "Unable to confirm driver is loaded; backing out\n";
// The first two lines are the banner, printed once the driver is recognised; the last text follows
// only after the acknowledgement. In response mode none of it is printed.
const char removalTexts[] = "Removing Driver\nVector 0x63\nUninstall command sent... ";

// A loaded driver's block as another run of the program left it resident,
// with some builder state so that a partial write-back would show.
ControlBlock residentBlock(uint16_t vector = 0x63)
{
    ControlBlock block;
    // Whole blocks are compared byte by byte later, so no byte may be left undefined.
    memset(&block, 0, sizeof block);
    memcpy(block.signature, "WHLDRVV4", 9);
    block.vector = vector;
    block.pspSegment = 0x2FF0;
    block.sensitivity = 17;
    block.initialised = 1;
    block.lookAngle = -42;
    block.weaponIndex = 3;
    block.ticCommand.heretic.hereticHorizontal = 0x7F;
    return block;
}

void setUpMachine(const ResidentStandIn& standIn, const ControlBlock& block)
{
    // The reset has to come first, so that it cannot undo the placing. Both happen in the parent,
    // and the child that runs the client inherits the result.
    resetSimulatedDriver();
    placeResidentStandIn(standIn, block);
}

std::string address(int32_t value)
{
    // Gives the decimal form for the command line: 0x3A5C7 becomes "239047".
    return std::to_string(value);
}

TEST(RunUninstallClient, RemovesALoadedDriver)
{
    const ResidentStandIn standIn;
    const ControlBlock block = residentBlock();
    for (uint8_t responseMode : {0, 1}) {
        setUpMachine(standIn, block);
        TemporaryFolder folder;
        const SimulatedRun run = runDriver({"W", "-u", address(standIn.address)}, responseMode, folder);
        EXPECT_TRUE(run.child.exited);
        EXPECT_EQ(run.child.exitCode, 0);
        EXPECT_EQ(run.child.out, responseMode ? "" : removalTexts);
        EXPECT_EQ(run.child.err, "");
        EXPECT_FALSE(run.machine.stayedResident);

        // Two calls: the posted request on the whole block as read, then
        // the confirmation on the whole block as the first call left it.
        ASSERT_EQ(run.machine.standInCalls, 2);
        ControlBlock posted = block;
        posted.request = 'U';
        EXPECT_TRUE(sameBytes(run.machine.standInSaw[0], posted)) << describe(run.machine.standInSaw[0]);
        // The first call cleared request and set requestAck, and the client adds only
        // requestConfirm. The request byte is therefore zero again in the block that the second
        // call sees.
        ControlBlock confirmed = block;
        confirmed.requestAck = 'U';
        confirmed.requestConfirm = 'U';
        EXPECT_TRUE(sameBytes(run.machine.standInSaw[1], confirmed)) << describe(run.machine.standInSaw[1]);
        // Read from machine memory after the run, as the client does not fetch the block again
        // after its second call.
        EXPECT_EQ(run.machine.standInBlock.requestResult, 'U');
        EXPECT_EQ(run.machine.driverVectors[3].segment, 0);
        EXPECT_EQ(run.machine.driverVectors[3].offset, 0);
        // The client itself frees nothing and never goes resident.
        EXPECT_EQ(run.machine.freedCount, 0);
        EXPECT_EQ(run.machine.faultCount, 0);
    }
}

// The driver at the address has gone, its block survives in freed memory,
// and another program with its handler at `handler` took its vector: a call
// of that handler is a fault.
void otherProgramTakesTheVector(const ResidentStandIn& standIn, FarPointer handler)
{
    machine().setVector(uint8_t(standIn.vector), handler);
    machine().installHandler(handler, [](Registers&) { machine().fault("the other program was called"); });
}

// Every refusal before the first write: one line on standard error, no
// banner, and the memory at the address is left exactly as it was.
TEST(RunUninstallClient, RefusesWhatIsNoLoadedDriver)
{
    struct Case {
        const char* name;
        std::vector<std::string> addressArguments;
        std::function<void(ControlBlock&)> spoil;
        std::function<void(const ResidentStandIn&)> afterwards; // what became of the driver
    };
    const ResidentStandIn standIn;
    const std::string at = address(standIn.address);
    // Offset 0x0180 in segment 0x5000, linear 0x50180, which lies behind the block at 0x3A5C7. The
    // distance from handler to block can then not match the one in the client's own image.
    const FarPointer elsewhere{0x0180, 0x5000};
    // The cases follow the order of the client's checks: address, signature, vector range, then
    // the code behind the vector. Vector 0x0163 has the hooked 0x63 as its low byte, so it would
    // pass if the value were narrowed to a byte before the range check.
    const std::vector<Case> cases = {
        {"no address", {"-u"}, nullptr, nullptr},
        {"address that is no number", {"-u", "C000:0005"}, nullptr, nullptr},
        {"address 0", {"-u0"}, nullptr, nullptr},
        {"no block at the address", {"-u", address(standIn.address + 0x100)}, nullptr, nullptr},
        {"signature differs in its eighth byte", {"-u", at}, [](auto& b) { b.signature[7] = '3'; }, nullptr},
        {"signature differs in its first byte", {"-u", at}, [](auto& b) { b.signature[0] = 'w'; }, nullptr},
        {"vector below the range", {"-u", at}, [](auto& b) { b.vector = 0x5F; }, nullptr},
        {"vector above the range", {"-u", at}, [](auto& b) { b.vector = 0x68; }, nullptr},
        {"vector with a high byte", {"-u", at}, [](auto& b) { b.vector = 0x0163; }, nullptr},
        {"a removed driver's vector holds 0000:0000", {"-u", at}, nullptr,
         [](const ResidentStandIn& s) { machine().setVector(uint8_t(s.vector), FarPointer{0, 0}); }},
        {"another program elsewhere took the vector", {"-u", at}, nullptr,
         [&](const ResidentStandIn& s) { otherProgramTakesTheVector(s, elsewhere); }},
        {"another program where the driver was, its handler in the entry's place", {"-u", at}, nullptr,
         [](const ResidentStandIn& s) {
             // The handler stays at the right distance from the block but its bytes become 0, 1, 2
             // and so on, so only the comparison of the code can refuse it.
             const FarPointer entry = standInEntry(s);
             for (uint16_t i = 0; i < simulatedEntryCodeSize; ++i)
                 machine().writeByte(uint32_t(entry.segment) * 16 + entry.offset + i, uint8_t(i));
             otherProgramTakesTheVector(s, entry);
         }},
        {"another copy of the driver elsewhere took the vector", {"-u", at}, nullptr,
         [&](const ResidentStandIn& s) {
             // The reverse of the case before: the code bytes match, and only the distance to the
             // block gives the other copy away.
             copyEntryCode(elsewhere);
             otherProgramTakesTheVector(s, elsewhere);
         }},
    };
    for (const Case& c : cases) {
        for (uint8_t responseMode : {0, 1}) {
            ControlBlock block = residentBlock();
            if (c.spoil)
                c.spoil(block);
            setUpMachine(standIn, block);
            // Has to follow the placing, which hooks the vector itself and would overwrite what
            // this step puts there.
            if (c.afterwards)
                c.afterwards(standIn);
            std::vector<std::string> words{"W"};
            words.insert(words.end(), c.addressArguments.begin(), c.addressArguments.end());
            TemporaryFolder folder;
            const SimulatedRun run = runDriver(Arguments(words), responseMode, folder);
            EXPECT_TRUE(run.child.exited) << c.name;
            EXPECT_EQ(run.child.exitCode, 0) << c.name;
            // The banner comes after the last of these checks, so any output here would mean that
            // a check was passed wrongly.
            EXPECT_EQ(run.child.out, "") << c.name;
            EXPECT_EQ(run.child.err, backingOut) << c.name;
            EXPECT_EQ(run.machine.standInCalls, 0) << c.name;
            // The expected block includes the spoiled field, so a write of any kind to the block
            // shows up, even one that restores a proper value.
            EXPECT_TRUE(sameBytes(run.machine.standInBlock, block)) << c.name;
            EXPECT_EQ(run.machine.faultCount, 0) << c.name;
            const std::vector<uint16_t> dos = run.machine.dosCallList();
            // DOS function 35h reads a vector whose number is in the low byte, here 0x3563. Cases
            // refused for their address, signature or vector number end before that call, which is
            // why an empty list is accepted too.
            EXPECT_TRUE(dos.empty() || dos == std::vector<uint16_t>{uint16_t(0x3500 | standIn.vector)})
                << c.name << ": at most a look at the vector";
        }
    }
}

TEST(RunUninstallClient, DriverThatDoesNotAcknowledge)
{
    ResidentStandIn standIn;
    standIn.acknowledges = false;
    setUpMachine(standIn, residentBlock());
    TemporaryFolder folder;
    const SimulatedRun run = runDriver({"W", "-u", address(standIn.address)}, 0, folder);
    EXPECT_EQ(run.child.exitCode, 0);
    EXPECT_EQ(run.child.out, "Removing Driver\nVector 0x63\n");
    EXPECT_EQ(run.child.err, backingOut);
    EXPECT_EQ(run.machine.standInCalls, 1);
    EXPECT_EQ(run.machine.standInSaw[0].request, 'U');
}

TEST(RunUninstallClient, OnlyTheSignaturesFirstEightBytesCount)
{
    const ResidentStandIn standIn;
    ControlBlock block = residentBlock();
    // Overwrites the byte after the eighth character, where the terminating zero was. A comparison
    // as strings would now fail, while one limited to eight bytes still matches.
    block.signature[8] = 'X';
    setUpMachine(standIn, block);
    TemporaryFolder folder;
    const SimulatedRun run = runDriver({"W", "-u", address(standIn.address)}, 0, folder);
    EXPECT_EQ(run.child.out, removalTexts);
    EXPECT_EQ(run.machine.standInCalls, 2);
}

TEST(RunUninstallClient, AddressesAMegabyteApartMeetAtOneBlock)
{
    const ResidentStandIn standIn;
    // For 0x13A5C7 the segment is 0x13A5C cut to 16 bits, which gives 0x3A5C with offset 7, the
    // same place as for 0x3A5C7. The largest step still keeps the sum within a signed 32-bit
    // value.
    for (int32_t extra : {0x100000, 0x300000, 0x7FF00000}) {
        setUpMachine(standIn, residentBlock());
        TemporaryFolder folder;
        const SimulatedRun run = runDriver({"W", "-u", address(standIn.address + extra)}, 0, folder);
        EXPECT_EQ(run.child.out, removalTexts) << extra;
        EXPECT_EQ(run.machine.standInCalls, 2) << extra;
    }
}

TEST(RunUninstallClient, InstallationOptionsHaveNoEffect)
{
    const ResidentStandIn standIn;
    setUpMachine(standIn, residentBlock());
    TemporaryFolder folder;
    const SimulatedRun run =
        runDriver({"W", "-v0x60", "-s5", "-k", "-d", "-u", address(standIn.address)}, 0, folder);
    EXPECT_EQ(run.child.out, removalTexts);
    EXPECT_FALSE(folder.exists("KILLTSR.BAT"));
    // Index 0 is vector 0x60, the one named on the command line; it must stay unhooked.
    EXPECT_TRUE(run.machine.driverVectors[0].segment == 0 && run.machine.driverVectors[0].offset == 0);
}

} // namespace
