// WHLDRV in DOSBox on a machine without a mouse driver: vector 33h holds
// 0000:0000, or leads to a bare IRET. The installation ends with its failure
// line and exit code 0, keeps nothing resident and does not hang.
#include "dosbox_suite.h"

namespace {

const char* const noDriver = "No mouse driver found\r\n";
const char* const response = "-skill 4\r\n";
const char* const banner = "Initializing Driver\r\nVector 0x60\r\n";

struct NoDriverCase {
    const char* name;
    const char* tag;
    const char* mouseVector;  // VECTORS.COM's words for vector 33h
    const char* arguments;
    const char* input;  // standard input file, "-" for the console
    std::string output;
};

const NoDriverCase noDriverCases[] = {
    {"VectorZero", "Z1", "0 0", "", "-", banner},
    {"VectorZeroWithKillBatchAndFlightWheel", "Z2", "0 0", "-k -f", "-", banner},
    {"BareIret", "I1", "IRET", "", "-", banner},
    {"BareIretDoomInResponseMode", "I2", "IRET", "-d -k", "RESPONSE", response},
};

struct NoDriverScenarios {
    static void prepare(dosbox::Session& session) {
        session.writeFile("RESPONSE", response);
        session.addCommand("FREEMEM.COM > FREE0.OUT");
        session.addCommand("VECTORS.COM > VEC0.OUT");
        for (const NoDriverCase& c : noDriverCases) {
            session.addCommand(std::string("VECTORS.COM 33 ") + c.mouseVector);
            addRun(session, ProgramRun{c.tag}, "WHLDRV.COM", splitWords(c.arguments), c.input);
        }
        session.addCommand("FREEMEM.COM > FREE1.OUT");
        session.addCommand("VECTORS.COM > VEC1.OUT");
    }
};

class NoMouseDriver : public DosBoxSuite<NoDriverScenarios, testing::TestWithParam<NoDriverCase>> {};

TEST_P(NoMouseDriver, FailsWithItsLineAndStaysOutOfMemory) {
    RunStreams run = readRun(session(), ProgramRun{GetParam().tag});
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.error, noDriver);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.ending, "");
}

INSTANTIATE_TEST_SUITE_P(Dosbox, NoMouseDriver, testing::ValuesIn(noDriverCases),
                         [](const testing::TestParamInfo<NoDriverCase>& info) { return info.param.name; });

// The same session, read as a whole.
class NoMouseDriverAftermath : public NoMouseDriver {};

TEST_F(NoMouseDriverAftermath, LeavesVectorsMemoryAndFolderAsTheyWere) {
    EXPECT_EQ(file("VEC1.OUT"), file("VEC0.OUT"));
    EXPECT_EQ(file("FREE1.OUT"), file("FREE0.OUT"));
    EXPECT_FALSE(session().readFile("KILLTSR.BAT")) << "runs with -k wrote KILLTSR.BAT";
}

}  // namespace
