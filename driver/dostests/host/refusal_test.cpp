// Runs of WHLDRV in DOSBox that must neither install nor remove anything: the
// error paths and the usage screen. Each writes its texts, ends with exit
// code 0 without staying resident, and leaves vectors and memory as they were.
#include "dosbox_suite.h"

namespace {

// The runs whose outcome depends on the DOS machine itself: what lies in
// real memory, what other programs put into the vectors, a copy of the
// driver already loaded. The refusals that only the program's own logic
// decides are the host tests' (installer/tests).
struct RefusalCase {
    const char* name;
    const char* tag;
    const char* arguments;
    std::string output;
    std::string error;
};

// Run in this order; the vectors 0x60 and 0x64 are occupied by the batch
// around them as their comments say.
const RefusalCase refusalCases[] = {
    // 0040:0000, the BIOS data area: memory that holds no block
    {"UninstallAddressHoldingNoBlock", "E3", "/u 1024", "",
     "Unable to confirm driver is loaded; backing out\r\n"},
    // 0x64 holds another program's address
    {"VectorHeldByAnotherProgram", "E8", "-v0x64", "Initializing Driver\r\nVector 0x64\r\n",
     "Vector 0x64 not free\r\n"},
    // 0x60 holds a copy of the driver
    {"VectorHeldByTheDriver", "E9", "-v0x60 -d", "Initializing Driver\r\nVector 0x60\r\n",
     "Vector 0x60 not free\r\n"},
    // every vector from 0x60 to 0x67 holds an address
    {"NoFreeVector", "EN", "", "", "Unable to locate a free vector from (0x60-0x67)\r\n"},
};

struct RefusalScenarios {
    static void prepare(dosbox::Session& session) {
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
            addRun(session, ProgramRun{tag}, "WHLDRV.COM", splitWords(c.arguments));
            if (tag == "E8")
                session.addCommand("VECTORS.COM 64 0 0");
            if (tag == "E9")
                session.addCommand("WITHADDR.COM DI.OUT WHLDRV.COM -u @ > DU.OUT");
        }
        addRun(session, ProgramRun{"EH"}, "WHLDRV.COM", {"-s20", "/?", "-u", "1024"});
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

// The usage screen as DOS shows it, over every other option (its text is
// the host tests'): lines ended by CR LF on standard output, exit code 0.
TEST_F(RefusalAftermath, UsageScreenIsADosText) {
    RunStreams run = readRun(session(), ProgramRun{"EH"});
    EXPECT_EQ(run.output.rfind("\r\nWheelhand Driver.\r\nUsage: WHLDRV ", 0), 0u) << run.output;
    const std::string lastLine = "if -k: KILLTSR\r\n";
    EXPECT_EQ(run.output.size() - run.output.rfind(lastLine), lastLine.size()) << "the screen ends with its last line";
    for (size_t at = run.output.find('\n'); at != std::string::npos; at = run.output.find('\n', at + 1))
        EXPECT_EQ(run.output[at - 1], '\r') << "a line feed alone at " << at;
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.ending, "");
}

}  // namespace
