// WHLDRV installed in DOSBox with several option sets: the console texts as
// printed, the vector hooked into the resident code in front of the block,
// and the effective settings as the game stand-in finds them in the block.
#include <cstdio>
#include <iostream>

#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

// The table below fills these by position, so a change in their order changes what each row
// expects.
struct Settings {
    uint8_t doomMode, testMode, flightWheel, weaponsWheel, alwaysRun, nonLinear, lookStepMultiplier;
    uint8_t sensitivity, wheelPresent;
};

// The tag begins the name of every file of the case, so it must be unique and short enough for DOS
// names with one more letter: ND gives NDI.OUT, NDV.OUT and ND.REC.
struct InstallCase {
    const char* name;
    const char* tag;
    bool wheel;
    const char* takenVectors;   // VECTORS.COM arguments that occupy vectors first, or ""
    const char* arguments;
    uint16_t vector;
    const char* output;         // {A} {S} {O}: the printed address, segment and offset
    Settings settings;
};

// The ending shared by the cases whose expected output does not name the memory block itself.
const char* const heretic = "Memory block: {A} ({S}:{O})\r\nHERETIC -nomouse -externdriver {A}\r\n";

// Several rows pin down how arguments are read: "-af" sets only always run, "-s0" leaves the
// sensitivity at 10, "/s 50" takes its value from the next word, and "-v0x0X63" means vector 0x63.
// With -d the Heretic options have no effect, so "-m2" still expects a multiplier of 0. With 60
// and 61 taken, the search ends at 62.
const InstallCase installCases[] = {
    {"Defaults", "ND", false, "", "", 0x60,
     "Initializing Driver\r\nVector 0x60\r\nSensitivity: 10.\r\n",
     {0, 0, 0, 0, 0, 0, 5, 10, 0}},
    {"FlightWheelSensitivityAlwaysRun", "NF", true, "", "-f -s20 -a", 0x60,
     "Initializing Driver\r\nVector 0x60\r\nMouse wheel detected. Wheel controls flight.\r\n"
     "Sensitivity: 20. Always run on.\r\n",
     {0, 0, 1, 0, 1, 0, 5, 20, 1}},
    {"DoomLeavesHereticOptionsOut", "NO", true, "", "-d -a -n -m2 -s20 -w -k", 0x60,
     "Initializing Driver\r\nVector 0x60\r\nMouse wheel detected. Wheel controls weapons.\r\n"
     "Sensitivity: 20.\r\nMemory block: {A} ({S}:{O})\r\nDOOM -nomouse -control {A}\r\n"
     "then run KILLTSR to remove driver.\r\n",
     {1, 0, 0, 0, 0, 0, 0, 20, 1}},
    {"TestModeWinsNonLinearModdedStep", "NT", true, "", "-t -f -n -m1 -s0", 0x60,
     "Initializing Driver\r\nVector 0x60\r\nMouse wheel detected. Test mode.\r\n"
     "Sensitivity: 10 (non linear). Modded look step.\r\n",
     {0, 1, 0, 0, 0, 1, 1, 10, 1}},
    {"SingleArgumentTakesOneFlagOnly", "NA", true, "", "-af -v61 -H", 0x60,
     "Initializing Driver\r\nVector 0x60\r\nMouse wheel detected.\r\nSensitivity: 10. Always run on.\r\n",
     {0, 0, 0, 0, 1, 0, 5, 10, 1}},
    {"ExplicitVector", "NV", false, "", "-v0x63 /s 50", 0x63,
     "Initializing Driver\r\nVector 0x63\r\nSensitivity: 50.\r\n",
     {0, 0, 0, 0, 0, 0, 5, 50, 0}},
    {"ScanConventions", "NR", false, "", "-v0x0X63 -s+25 -m02", 0x63,
     "Initializing Driver\r\nVector 0x63\r\nSensitivity: 25. Modded look step.\r\n",
     {0, 0, 0, 0, 0, 0, 2, 25, 0}},
    {"SearchSkipsTakenVectors", "NS", false, "60 1234 5678 61 F000 0001", "-m2 -a", 0x62,
     "Initializing Driver\r\nVector 0x62\r\nSensitivity: 10. Modded look step. Always run on.\r\n",
     {0, 0, 0, 0, 1, 0, 2, 10, 0}},
};

// Queues one full cycle for each case: set up mouse and vectors, install, inspect, remove, free
// the vectors. The cases run one after another in the same DOS, so each has to leave it ready for
// the next.
struct InstallScenarios {
    static void prepare(dosbox::Session& session) {
        session.writeFile("EMPTY.MS", "# no mouse activity\r\n");
        for (const InstallCase& c : installCases) {
            const std::string tag = c.tag;
            if (*c.takenVectors)
                session.addCommand(std::string("VECTORS.COM ") + c.takenVectors);
            // Runs before the driver, whose install output already tells whether there is a wheel.
            session.addCommand(std::string("MOUSESIM.COM ") + (c.wheel ? "/W " : "") + "EMPTY.MS");
            // The printed output of this launch is more than a result to check: the tools below
            // get its file name as an argument to find the installed block.
            addRun(session, ProgramRun{tag + "I"}, "WHLDRV.COM", splitWords(c.arguments));
            session.addCommand("VECTORS.COM > " + tag + "V.OUT");
            session.addCommand("MEMBLOCK.COM " + tag + "I.OUT > " + tag + "M.OUT");
            // Copied under the case's own name, so that another case with -k cannot overwrite it.
            if (std::string(c.arguments).find("-k") != std::string::npos)
                session.addCommand("COPY KILLTSR.BAT " + tag + "K.BAT > NUL");
            session.addCommand("GAMESIM.COM " + tag + "I.OUT 1 " + tag + ".REC > " + tag + "G.OUT");
            // Removal comes last, after every step that needs the resident block.
            session.addCommand("WITHADDR.COM " + tag + "I.OUT WHLDRV.COM -u @ > " + tag + "U.OUT");
            if (*c.takenVectors) {
                std::string clear = "VECTORS.COM";
                std::vector<std::string> taken = splitWords(c.takenVectors);
                // The arguments are triples of vector, segment and offset. "60 1234 5678 61 F000
                // 0001" gives "VECTORS.COM 60 0 0 61 0 0", so that a later case finds these
                // vectors free again.
                for (size_t i = 0; i + 2 < taken.size(); i += 3)
                    clear += " " + taken[i] + " 0 0";
                session.addCommand(clear);
            }
        }
    }
};

// Each test runs once for each table row and only reads files; the session with all rows has
// finished before the first test.
class Install : public DosBoxSuite<InstallScenarios, testing::TestWithParam<InstallCase>> {
protected:
    std::string text(const std::string& suffix) const { return file(GetParam().tag + suffix); }
    RunStreams install() const { return readRun(session(), ProgramRun{std::string(GetParam().tag) + "I"}); }
};

TEST_P(Install, PrintsTheConsoleTextsAndGoesResident) {
    RunStreams run = install();
    std::optional<PrintedBlock> block = findPrintedBlock(run.output);
    ASSERT_TRUE(block) << run.output;
    std::string expected = GetParam().output;
    // A case that prints something else, such as the DOOM launch line, spells out its whole
    // output, including the memory block line.
    if (expected.find("Memory block") == std::string::npos)
        expected += heretic;
    EXPECT_EQ(run.output, withBlock(expected, *block));
    if (std::string(GetParam().arguments).find("-k") != std::string::npos) {
        EXPECT_EQ(text("K.BAT"), withBlock("@ECHO OFF\r\nC:\\WHLDRV.COM /u {A}\r\n", *block));
    }
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.ending, "resident");
}

TEST_P(Install, PrintedAddressIsTheSegmentAndOffset) {
    std::optional<PrintedBlock> block = findPrintedBlock(install().output);
    ASSERT_TRUE(block);
    // For example, 1234:0005 is 12340h + 5 = 12345h, printed as 74565.
    EXPECT_EQ(block->address, int32_t(block->segment) * 16 + block->offset);
    EXPECT_EQ(findGameAddress(install().output), block->addressText);
}

TEST_P(Install, HooksTheVectorToCodeInFrontOfTheBlock) {
    std::optional<PrintedBlock> block = findPrintedBlock(install().output);
    ASSERT_TRUE(block);
    char vector[8];
    // Two upper-case digits, to match the start of a line in the vector list.
    std::snprintf(vector, sizeof vector, "%02X", GetParam().vector);
    std::string line = vectorLine(text("V.OUT"), vector);
    unsigned segment = 0, offset = 0;
    // Skips the two digits and the blank. The placeholder for a missing line does not parse as an
    // address, so it fails here with its text shown.
    ASSERT_EQ(std::sscanf(line.c_str() + 3, "%4X:%4X", &segment, &offset), 2) << line;
    // Compared as linear addresses because different pairs can name the same byte: 1234:0005 and
    // 1230:0045 are both 12345h.
    int32_t entry = int32_t(segment) * 16 + int32_t(offset);
    EXPECT_LT(entry, block->address) << line;
    EXPECT_GT(entry, block->address - 2048) << line;
}

TEST_P(Install, KeepsOneMemoryBlockEndingWithTheControlBlock) {
    std::optional<PrintedBlock> block = findPrintedBlock(install().output);
    ASSERT_TRUE(block);
    unsigned start = 0, owner = 0, paragraphs = 0, owned = 0;
    ASSERT_EQ(std::sscanf(text("M.OUT").c_str(), "block %4X owner %4X paragraphs %u\r\nblocks of this owner: %u",
                          &start, &owner, &paragraphs, &owned), 4)
        << text("M.OUT");
    EXPECT_EQ(start, owner) << "the kept block begins with the driver's program segment prefix";
    EXPECT_EQ(owned, 1u) << "the environment block is released, nothing else is kept";
    // The block's last byte is at its address plus 89, counted here from the start of the kept
    // memory. With start 1000h and the block at 10500h this is 1280 + 89 = 1369, which lies in
    // paragraph 85 counted from 0, so 86 paragraphs must be kept.
    const int32_t lastByte = block->address + 89 - int32_t(start) * 16;
    EXPECT_EQ(paragraphs, unsigned(lastByte / 16 + 1)) << "kept up to the paragraph of the block's last byte";
    std::cout << "[ figure ] resident bytes as DOS keeps them: " << paragraphs * 16 << " (" << paragraphs
              << " paragraphs)\n";
}

TEST_P(Install, BlockHoldsTheEffectiveSettings) {
    std::vector<ControlBlock> blocks = splitRecords(text(".REC"));
    ASSERT_EQ(blocks.size(), 1u) << text("G.OUT");
    const ControlBlock& b = blocks[0];
    const Settings& want = GetParam().settings;
    EXPECT_EQ(b.vector, GetParam().vector);
    EXPECT_EQ(b.doomMode, want.doomMode);
    EXPECT_EQ(b.testMode, want.testMode);
    EXPECT_EQ(b.flightWheel, want.flightWheel);
    EXPECT_EQ(b.weaponsWheel, want.weaponsWheel);
    EXPECT_EQ(b.alwaysRun, want.alwaysRun);
    EXPECT_EQ(b.nonLinear, want.nonLinear);
    EXPECT_EQ(b.lookStepMultiplier, want.lookStepMultiplier);
    EXPECT_EQ(b.sensitivity, want.sensitivity);
    EXPECT_EQ(b.wheelPresent, want.wheelPresent);
    // The default multiplier 5 gives a step of 35; the DOOM case has multiplier 0 and so step 0.
    EXPECT_EQ(b.lookStep, 7 * want.lookStepMultiplier);
    // The explicit length makes the comparison cover zero bytes too; a string built without it
    // would end at the first zero.
    EXPECT_EQ(std::string(b.signature, 9), std::string(CONTROL_BLOCK_SIGNATURE "\0", 9));
    // The mouse script holds no activity, so every movement and button must be zero. DOOM mode has
    // a different set of fields, hence the two texts.
    EXPECT_EQ(describeTic(b), b.doomMode ? "turn-byte 0 turn-word 0 buttons 00"
                                         : "turn 0 ramp 0 look 0 fly 0 buttons 0000");
}

TEST_P(Install, IsRemovedByItsAddress) {
    char expected[64];
    // The text ends after the dots and a blank, without a line end. As the whole file is compared,
    // anything printed after it fails the test.
    std::snprintf(expected, sizeof expected, "Removing Driver\r\nVector 0x%x\r\nUninstall command sent... ",
                  GetParam().vector);
    EXPECT_EQ(text("U.OUT"), expected);
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Dosbox, Install, testing::ValuesIn(installCases),
                         [](const testing::TestParamInfo<InstallCase>& info) { return info.param.name; });

}  // namespace
