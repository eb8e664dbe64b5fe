// The program's entry as a whole: response mode is decided and echoed before
// the options are read, and the options pick removal or installation.
#include <gtest/gtest.h>

#include "simulated_run.h"

int whldrvEntry(int argumentCount, char** arguments);

namespace {

SimulatedRun runEntry(Arguments arguments, const StandardInput& input, const TemporaryFolder& folder)
{
    return runSimulated([&] { whldrvEntry(arguments.count(), arguments.values()); }, input, folder);
}

// The missing line feed at the end is the case that the echo must complete, or the driver's first
// line would join -warp 2 3.
const char responseFile[] = "-file ext.wad\n\n-warp 2 3";
const char echoed[] = "-file ext.wad\n\n-warp 2 3\n";

TEST(WhldrvEntry, ResponseFileIsCompletedWithTheGameParameters)
{
    resetSimulatedDriver();
    TemporaryFolder folder;
    const SimulatedRun run =
        runEntry({"WHLDRV", "-k", "-d"}, StandardInput::file(responseFile), folder);
    // Doom mode gives -control instead of -externdriver, and 131328 is 0x2000 * 16 + 0x100, the
    // block at 2000:100.
    EXPECT_EQ(run.child.out, std::string(echoed) + "-nomouse\n-control 131328\n");
    EXPECT_EQ(run.child.err, "");
    EXPECT_TRUE(run.machine.stayedResident);
    EXPECT_EQ(folder.read("KILLTSR.BAT"), "@ECHO OFF\nWHLDRV /u 131328\n");
}

TEST(WhldrvEntry, ConsoleInputInstallsWithMessages)
{
    resetSimulatedDriver();
    TemporaryFolder folder;
    // Neither input has content to echo: a terminal cannot be moved to its end, and an empty file
    // ends where it starts, so both give the messages for the user.
    for (const StandardInput& input : {StandardInput::terminal(), StandardInput::file("")}) {
        const SimulatedRun run = runEntry({"WHLDRV", "-s", "7"}, input, folder);
        EXPECT_EQ(run.child.out, "Initializing Driver\nVector 0x60\nSensitivity: 7.\n"
                                 "Memory block: 131328 (2000:100)\n"
                                 "HERETIC -nomouse -externdriver 131328\n");
        EXPECT_TRUE(run.machine.stayedResident);
    }
}

TEST(WhldrvEntry, EchoComesBeforeUsageAndErrors)
{
    resetSimulatedDriver();
    TemporaryFolder folder;
    const SimulatedRun help = runEntry({"WHLDRV", "-?"}, StandardInput::file(responseFile), folder);
    // Searching backwards from position 0 can match only there, so this asks whether the output
    // starts with the echo and the usage title.
    EXPECT_EQ(help.child.out.rfind(std::string(echoed) + "\nWheelhand Driver.\n", 0), 0u) << help.child.out;
    EXPECT_EQ(help.child.exitCode, 0);
    EXPECT_FALSE(help.machine.stayedResident);

    // Without a number the address stays 0, so no loaded driver can be confirmed, yet the echo has
    // already been written.
    const SimulatedRun removal = runEntry({"WHLDRV", "-u"}, StandardInput::file(responseFile), folder);
    EXPECT_EQ(removal.child.out, echoed);
    EXPECT_EQ(removal.child.err, "Unable to confirm driver is loaded; backing out\n");
    EXPECT_EQ(removal.child.exitCode, 0);
}

// Installation followed by removal with the printed address, against the real
// resident handler behind the vector.
TEST(WhldrvEntry, InstallThenRemoveThroughTheResidentHandler)
{
    resetSimulatedDriver();
    TemporaryFolder folder;
    const SimulatedRun run = runSimulated(
        [&] {
            // The simulated resident call throws instead of ending the process; catching it keeps
            // the installed handler and vector in place for the removal that follows in the same
            // child.
            try {
                Arguments install{"WHLDRV", "-v0x64"};
                whldrvEntry(install.count(), install.values());
            } catch (const SimulatedStayResident&) {
            }
            // The installer closed the standard streams; the next run gets
            // them back as DOS would give a new program its own.
            freopen("/dev/null", "r", stdin);
            freopen("removal.txt", "w", stdout);
            freopen("removal-errors.txt", "w", stderr);
            // No vector is passed, so the Vector 0x64 line must come from what the installation
            // left behind.
            Arguments remove{"WHLDRV", "-u", std::to_string(simulatedBlockAddress)};
            whldrvEntry(remove.count(), remove.values());
        },
        StandardInput::file(""), folder);
    EXPECT_EQ(run.child.exitCode, 0);
    EXPECT_EQ(folder.read("removal.txt"), "Removing Driver\nVector 0x64\nUninstall command sent... ");
    EXPECT_EQ(run.machine.driverVectors[4].segment, 0);
    EXPECT_EQ(run.machine.driverVectors[4].offset, 0);
    // The environment goes at installation and the program's own memory at removal, hence this
    // order.
    EXPECT_EQ(run.machine.freedList(),
              (std::vector<uint16_t>{SimulatedMachine::environmentSegment, SimulatedMachine::programSegment}));
    EXPECT_EQ(run.machine.faultCount, 0);
}

} // namespace
