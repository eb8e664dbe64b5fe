// Ctrl-C and Ctrl-Break end WHLTEST.COM in DOSBox as Esc does, with its end:
// the settings kept, the private state as after installation (the game
// stand-in's first call reads an empty command with the new settings), the
// WHLDRV line printed, exit code 0.
//
// DOSBox 0.74 passes Ctrl-C to a program only as the keystroke 2E03h: its
// DOS never takes the break exit (INT 23h), whatever the call and the BREAK
// setting, and Ctrl-Break (Ctrl+Pause, Ctrl+Scroll Lock) reaches a program
// in no way at all: no keystroke, no BIOS break flag, no INT 1Bh. So the
// keyboard suite types Ctrl-C on a virtual X display, and the break exit
// that DOS takes elsewhere comes from BREAKER.COM.
#include <algorithm>
#include <chrono>

#include "dosbox_suite.h"
#include "fresh_start.h"
#include "pointer_steps.h"
#include "x_display.h"

namespace {

std::string lastCall(const std::string& screenFile) {
    const std::string title = splitDosLines(screenFile).empty() ? "" : splitDosLines(screenFile)[0];
    return title.substr(std::min(title.find("call "), title.size()));
}

std::string endLines(const std::string& installOutput, const std::string& settings) {
    const std::optional<PrintedBlock> block = findPrintedBlock(installOutput);
    const std::string number = block ? block->addressText : "<no address>";
    return "WHLDRV on vector 0x60, memory block " + number + ", keeps these settings:\r\n" + settings +
           "\r\nHERETIC -nomouse -externdriver " + number + "\r\n";
}

// DOS's break exit in the fifth call, after a - from the key file. WHLTEST
// runs from the batch itself, not through RUN.COM, so that the INT 23h that
// DOS puts back at its end is the shell's.
struct BreakExitScenario {
    static void prepare(dosbox::Session& session) {
        session.copyFile(WHLTEST_COM, "WHLTEST.COM");
        session.writeFile("KEYS.TXT", "-");
        session.addCommand("WHLDRV.COM > I.OUT");
        session.addCommand("MEMBLOCK.COM I.OUT > M0.OUT");
        session.addCommand("VECTORS.COM 23 > V0.OUT");
        session.addCommand("BREAKER.COM 5 > NUL");
        session.addCommand("WHLTEST.COM /N:40 /S:S.TXT < KEYS.TXT > T.OUT");
        session.addCommand("IF NOT ERRORLEVEL 1 ECHO code 0> T.RC");
        session.addCommand("BREAKER.COM /U > B.OUT");
        session.addCommand("VECTORS.COM 23 > V1.OUT");
        session.addCommand("MEMBLOCK.COM I.OUT > M1.OUT");
        session.addCommand("GAMESIM.COM I.OUT 3 G.REC > G.OUT");
    }
};

using BreakExit = DosBoxSuite<BreakExitScenario>;

TEST_F(BreakExit, EndsTheRunAsEscDoes) {
    EXPECT_EQ(file("B.OUT"), "raised 1\r\n");
    EXPECT_EQ(file("T.OUT"), endLines(file("I.OUT"), "WHLDRV -s9"));
    EXPECT_EQ(file("T.RC"), "code 0\r\n");
    EXPECT_EQ(lastCall(file("S.TXT")), "call 5");
    EXPECT_EQ(file("V1.OUT"), file("V0.OUT")) << "INT 23h is the shell's again";
    expectFreshStart(file("M0.OUT"), file("M1.OUT"), file("G.REC"), file("G.OUT"),
                     [](ControlBlock& block) { block.sensitivity = 9; }, "the break exit");
}

// Ctrl-C typed: once with the keys from the keyboard, after an A; once while
// they come from a file (a +, then keys that change nothing), which does not
// hold the break back.
struct KeyboardScenario {
    static void prepare(dosbox::Session& session) {
        session.copyFile(WHLTEST_COM, "WHLTEST.COM");
        session.writeFile("KEYS.TXT", "+" + std::string(700, '\n'));
        session.addCommand("WHLDRV.COM > I.OUT");
        session.addCommand("MEMBLOCK.COM I.OUT > M0.OUT");
        for (const char* run : {"1", "2"}) {
            const std::string tag = run;
            session.addCommand("ECHO ready> READY" + tag + ".TXT");
            addRun(session, ProgramRun{"T" + tag}, "WHLTEST.COM", {callLimit, "/S:S" + tag + ".TXT"},
                   tag == "1" ? "-" : "KEYS.TXT");
            session.addCommand("ECHO done> DONE" + tag + ".TXT");
            session.addCommand("MEMBLOCK.COM I.OUT > M" + tag + ".OUT");
            session.addCommand("GAMESIM.COM I.OUT 3 G" + tag + ".REC > G" + tag + ".OUT");
        }
    }

    static dosbox::SessionResult run(dosbox::Session& session) {
        dosbox::XDisplay display;
        session.showOn(display.name());
        return session.run(std::chrono::seconds(90), [&] {
            eventProblem = typeThenBreak(display, session, "1", {{{"key", "a"}, 300}});
            if (eventProblem.empty())
                eventProblem = typeThenBreak(display, session, "2", {});
        });
    }

    // The pointer into the window, which then has the keyboard, `keys`, and
    // Ctrl-C; what went wrong, if anything.
    static std::string typeThenBreak(const dosbox::XDisplay& display, const dosbox::Session& session,
                                     const std::string& run, std::vector<PointerStep> keys) {
        keys.insert(keys.begin(), PointerStep{{"mousemove", "320", "200"}, 300});
        const std::string done = "DONE" + run + ".TXT";
        const std::string problem = sendPointerSteps(display, session, "READY" + run + ".TXT", done, keys);
        if (!problem.empty())
            return "run " + run + ": " + problem;
        if (!display.xdotool({"key", "ctrl+c"}))
            return "run " + run + ": xdotool key ctrl+c failed";
        if (!session.waitForFile(done, std::chrono::seconds(10)))
            return "run " + run + ": WHLTEST still ran 10 s after Ctrl-C";
        return "";
    }

    // 20 s: far longer than the run needs.
    static inline const char* const callLimit = "/N:700";
    static inline std::string eventProblem;
};

class Keyboard : public DosBoxSuite<KeyboardScenario> {
protected:
    void SetUp() override {
        DosBoxSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(KeyboardScenario::eventProblem, "") << outcome().log;
    }
};

TEST_F(Keyboard, CtrlCEndsTheRunAsEscDoes) {
    struct Case {
        const char* run;
        const char* keys;
        const char* settings;
        std::function<void(ControlBlock&)> chosen;
    };
    const Case cases[] = {
        {"1", "from the keyboard", "WHLDRV -s10 -a", [](ControlBlock& block) { block.alwaysRun = 1; }},
        {"2", "from a file", "WHLDRV -s11 -a",
         [](ControlBlock& block) {
             block.alwaysRun = 1;
             block.sensitivity = 11;
         }},
    };
    for (const Case& c : cases) {
        const std::string tag = c.run;
        const RunStreams run = readRun(session(), ProgramRun{"T" + tag});
        EXPECT_EQ(run.result.exitCode, 0) << c.keys << ": " << run.error;
        EXPECT_EQ(run.output, endLines(file("I.OUT"), c.settings)) << c.keys;
        EXPECT_NE(lastCall(file("S" + tag + ".TXT")), "call 700") << c.keys << ": the call limit ended it";
        expectFreshStart(file("M0.OUT"), file("M" + tag + ".OUT"), file("G" + tag + ".REC"),
                         file("G" + tag + ".OUT"), c.chosen, c.keys);
    }
}

}  // namespace
