// Runs of WHLDRV in DOSBox that must neither install nor remove anything: the
// error paths and the usage screen. Each writes its texts, ends with exit
// code 0 without staying resident, and leaves vectors and memory as they were.
#include "dosbox_suite.h"

namespace {

const char* const notConfirmed = "Unable to confirm driver is loaded; backing out\r\n";
const char* const response = "-skill 4\r\n";

struct RefusalCase {
    const char* name;
    const char* tag;
    const char* arguments;
    const char* input;        // standard input file, "-" for the console
    std::string output;
    std::string error;
};

const char* const usage =
    "\r\nWheelhand Driver.\r\n"
    "Usage: WHLDRV [-v0x<vector>] [-u<address>] [-s<sensitivity>|-n] \r\n"
    "              [-a] [-f|w] [-k] [-d] [-t] [-m<multiplier>]\r\n"
    "                 where <vector> is from (60-67),\r\n"
    "                 <address> is memory block output by the driver before,\r\n"
    "                 <sensitivity> is from (1-50),\r\n"
    "                 \"n\" changes how sensitivity is applied,\r\n"
    "                 \"a\" is for always run,\r\n"
    "                 \"f\" is for flight mousewheel control\r\n"
    "                 \"w\" is for weapons mousewheel control\r\n"
    "                 \"d\" is for Doom/Ultimate Doom/Doom II/...\r\n\r\n"
    "                 \"k\" will generate KILLTSR.BAT in current directory\r\n"
    "                 \"t\" is to active test mode for developers\r\n"
    "                 <multiplier> can be 1, 2 or 5 and is for use with modded game\r\n\r\n"
    "Or:    TYPE RESPONSE | WHLDRV [...] > RESP.TMP\r\n"
    "       HERETIC @RESP.TMP\r\n"
    "if -k: KILLTSR\r\n";

// Run in this order; the vectors 0x60 and 0x64 are occupied by the batch
// around them as their comments say.
const RefusalCase refusalCases[] = {
    {"UninstallWithoutAddress", "E1", "-u", "-", "", notConfirmed},
    {"UninstallAddressNotANumber", "E2", "-u x12", "-", "", notConfirmed},
    {"UninstallAddressHoldingNoBlock", "E3", "/u 1024", "-", "", notConfirmed},
    {"UninstallInResponseModeFails", "E4", "-u 1024", "RESPONSE", response, notConfirmed},
    {"VectorAboveRange", "E5", "-v0x68", "-", "Initializing Driver\r\nVector 0x68\r\n",
     "Vector 0x68 not in (0x60-0x67)\r\n"},
    {"VectorBelowRange", "E6", "-v 0x5f -k", "-", "Initializing Driver\r\nVector 0x5f\r\n",
     "Vector 0x5f not in (0x60-0x67)\r\n"},
    {"VectorOutOfRangeInResponseMode", "E7", "-v0x68", "RESPONSE", response,
     "Vector 0x68 not in (0x60-0x67)\r\n"},
    // 0x64 holds another program's address
    {"VectorHeldByAnotherProgram", "E8", "-v0x64", "-", "Initializing Driver\r\nVector 0x64\r\n",
     "Vector 0x64 not free\r\n"},
    // 0x60 holds a copy of the driver
    {"VectorHeldByTheDriver", "E9", "-v0x60 -d", "-", "Initializing Driver\r\nVector 0x60\r\n",
     "Vector 0x60 not free\r\n"},
    {"HelpWinsOverEverything", "EH", "-s20 /? -u 1024", "-", usage, ""},
    {"HelpInResponseMode", "EJ", "-h", "RESPONSE", std::string(response) + usage, ""},
    // every vector from 0x60 to 0x67 holds an address
    {"NoFreeVector", "EN", "", "-", "", "Unable to locate a free vector from (0x60-0x67)\r\n"},
};

struct RefusalScenarios {
    static void prepare(dosbox::Session& session) {
        session.writeFile("RESPONSE", response);
        session.writeFile("EMPTY.MS", "");
        session.addCommand("MOUSESIM.COM /W EMPTY.MS");
        session.addCommand("FREEMEM.COM > FREE0.OUT");
        session.addCommand("VECTORS.COM > VEC0.OUT");
        for (const RefusalCase& c : refusalCases) {
            const std::string tag = c.tag;
            if (tag == "E8")
                session.addCommand("VECTORS.COM 64 1234 5678");
            if (tag == "E9")
                addRun(session, ProgramRun{"DI"}, "WHLDRV.COM", {});
            if (tag == "EN") {
                session.addCommand("FREEMEM.COM > FREE1.OUT");
                session.addCommand("VECTORS.COM > VEC1.OUT");
                session.addCommand("VECTORS.COM 60 1 2 61 1 2 62 1 2 63 1 2 64 1 2 65 1 2 66 1 2 67 1 2");
            }
            addRun(session, ProgramRun{tag}, "WHLDRV.COM", splitWords(c.arguments), c.input);
            if (tag == "E8")
                session.addCommand("VECTORS.COM 64 0 0");
            if (tag == "E9")
                session.addCommand("WITHADDR.COM DI.OUT WHLDRV.COM -u @ > DU.OUT");
        }
        session.addCommand("FREEMEM.COM > FREE2.OUT");
    }
};

class Refusal : public DosBoxSuite<RefusalScenarios, testing::TestWithParam<RefusalCase>> {};

TEST_P(Refusal, WritesItsTextsAndEndsWithoutStayingResident) {
    RunStreams run = readRun(session(), ProgramRun{GetParam().tag});
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.error, GetParam().error);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.ending, "");
}

INSTANTIATE_TEST_SUITE_P(Dosbox, Refusal, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The same session, read as a whole.
class RefusalAftermath : public Refusal {};

TEST_F(RefusalAftermath, LeavesVectorsAndMemoryAsTheyWere) {
    EXPECT_EQ(file("VEC1.OUT"), file("VEC0.OUT"));
    EXPECT_EQ(file("FREE1.OUT"), file("FREE0.OUT"));
    EXPECT_EQ(file("FREE2.OUT"), file("FREE0.OUT"));
    EXPECT_EQ(file("DU.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

TEST_F(RefusalAftermath, FailedInstallWritesNoKillBatch) {
    EXPECT_FALSE(session().readFile("KILLTSR.BAT")) << "E6 ran with -k";
}

}  // namespace
