// Response mode in DOSBox: WHLDRV -k < RESPONSE > RESP.TMP leaves the user's
// lines followed by the two game parameter lines and nothing else, and the
// game stand-in finds the driver through the file.
#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

const std::string longLine(120, 'x');
// An empty line, a line longer than the driver's line buffer, and a last
// line without its line end.
const std::string responseInput = "-skill 4\r\n\r\n-file " + longLine + "\r\n-warp 2 3";
const std::string responseEcho = "-skill 4\r\n\r\n-file " + longLine + "\r\n-warp 2 3\r\n";
// Lines ended by a line feed alone, one with a zero byte in it, then the
// Ctrl-Z that ends the text, with bytes behind it that are no part of it.
const std::string endedInput = std::string("-skill 4\n-file a") + '\0' + "b\n-warp 1 1\n\x1A-junk\r\n";
const std::string endedEcho = std::string("-skill 4\r\n-file a") + '\0' + "b\r\n-warp 1 1\r\n";

struct ResponseScenarios {
    static void prepare(dosbox::Session& session) {
        session.writeFile("RESPONSE", responseInput);
        session.writeFile("EMPTY.MS", "");
        session.addCommand("MOUSESIM.COM /W EMPTY.MS");
        addRun(session, ProgramRun{"RH"}, "WHLDRV.COM", {"-k", "-f"}, "RESPONSE");
        session.addCommand("COPY RH.OUT RESP.TMP > NUL");
        session.addCommand("COPY KILLTSR.BAT RHK.BAT > NUL");
        session.addCommand("GAMESIM.COM RESP.TMP 2 RH.REC > RHG.OUT");
        addRun(session, ProgramRun{"RHU"}, "Z:\\COMMAND.COM", {"/C", "KILLTSR.BAT"});
        addRun(session, ProgramRun{"RD"}, "WHLDRV.COM", {"-d", "-s20"}, "RESPONSE");
        session.addCommand("GAMESIM.COM RD.OUT 2 RD.REC > RDG.OUT");
        session.addCommand("WITHADDR.COM RD.OUT WHLDRV.COM -u @ > RDU.OUT");
        session.writeFile("ENDED", endedInput);
        // WITHADDR stops reading at the zero byte: KILLTSR.BAT removes this one.
        addRun(session, ProgramRun{"RZ"}, "WHLDRV.COM", {"-k"}, "ENDED");
        addRun(session, ProgramRun{"RZU"}, "Z:\\COMMAND.COM", {"/C", "KILLTSR.BAT"});
        // An empty file is no response file: the run is an ordinary one.
        session.writeFile("NOTHING", "");
        addRun(session, ProgramRun{"RN"}, "WHLDRV.COM", {}, "NOTHING");
        session.addCommand("WITHADDR.COM RN.OUT WHLDRV.COM -u @ > RNU.OUT");
    }
};

class Response : public DosBoxSuite<ResponseScenarios> {};

TEST_F(Response, HereticFileHoldsTheEchoThenTheTwoParameterLines) {
    RunStreams run = readRun(session(), ProgramRun{"RH"});
    std::string address = findGameAddress(run.output);
    ASSERT_NE(address, "") << run.output;
    EXPECT_EQ(run.output, responseEcho + "-nomouse\r\n-externdriver " + address + "\r\n");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.ending, "resident");
    EXPECT_EQ(file("RHK.BAT"), "@ECHO OFF\r\nC:\\WHLDRV.COM /u " + address + "\r\n");
}

TEST_F(Response, DoomFileNamesTheControlParameter) {
    RunStreams run = readRun(session(), ProgramRun{"RD"});
    std::string address = findGameAddress(run.output);
    ASSERT_NE(address, "") << run.output;
    EXPECT_EQ(run.output, responseEcho + "-nomouse\r\n-control " + address + "\r\n");
    EXPECT_EQ(run.error, "");
}

TEST_F(Response, EchoEndsAtCtrlZAndEndsEveryLineWithCarriageReturn) {
    RunStreams run = readRun(session(), ProgramRun{"RZ"});
    std::string address = findGameAddress(run.output);
    ASSERT_NE(address, "") << run.output;
    EXPECT_EQ(run.output, endedEcho + "-nomouse\r\n-externdriver " + address + "\r\n");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.result.ending, "resident");
    EXPECT_EQ(readRun(session(), ProgramRun{"RZU"}).output,
              "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

TEST_F(Response, AnEmptyFileGetsTheScreenTexts) {
    RunStreams run = readRun(session(), ProgramRun{"RN"});
    const std::optional<PrintedBlock> block = findPrintedBlock(run.output);
    ASSERT_TRUE(block) << run.output;
    EXPECT_EQ(run.output, withBlock("Initializing Driver\r\nVector 0x60\r\nMouse wheel detected.\r\n"
                                    "Sensitivity: 10.\r\nMemory block: {A} ({S}:{O})\r\n"
                                    "HERETIC -nomouse -externdriver {A}\r\n",
                                    *block));
    EXPECT_EQ(file("RNU.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

TEST_F(Response, GameFindsTheDriverThroughTheFile) {
    for (const char* tag : {"RH", "RD"}) {
        SCOPED_TRACE(tag);
        std::vector<ControlBlock> blocks = splitRecords(file(std::string(tag) + ".REC"));
        ASSERT_EQ(blocks.size(), 2u) << file(std::string(tag) + "G.OUT");
        EXPECT_EQ(blocks[1].initialised, 1);
        EXPECT_NE(file(std::string(tag) + "G.OUT").find("registers: unchanged"), std::string::npos);
    }
}

TEST_F(Response, DriversAreRemovedAfterwards) {
    EXPECT_EQ(readRun(session(), ProgramRun{"RHU"}).output,
              "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
    EXPECT_EQ(file("RDU.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

}  // namespace
