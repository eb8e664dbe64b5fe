// The mouse driver unloaded under a loaded WHLDRV, in DOSBox: vector 33h put
// back to 0000:0000, then to a bare IRET, as a driver's unload switch leaves
// it, while the game stand-in goes on calling. Every call must come back, the
// game must read empty tic commands and the driver's state must wait; a
// mouse driver loaded again is used again, and KILLTSR-style removal works
// throughout.
#include <cstring>

#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

// One step a tic: the first call only empties the counters; then a look
// upwards, and ten mickeys right in every tic after it. While the vector is
// gone the stand-in is not called, so its steps wait.
const char* const firstScript =
    "0 0 0 0 0 0 0\r\n"
    "0 0 0 0 0 0 -100\r\n"
    "0 0 0 0 0 10 0\r\n"
    "0 0 0 0 0 10 0\r\n";
const char* const laterScript =
    "0 0 0 0 0 10 0\r\n"
    "0 0 0 0 0 10 0\r\n"
    "0 0 0 0 0 10 0\r\n";
const int ticsWithDriver = 4, ticsWithout = 20, ticsBack = 3;

struct GoneScenarios {
    static void prepare(dosbox::Session& session) {
        session.writeFile("FIRST.MS", firstScript);
        session.writeFile("LATER.MS", laterScript);
        session.addCommand("MOUSESIM.COM /W FIRST.MS");
        // Always run: a builder that ran on nothing would still send its bit.
        session.addCommand("WHLDRV.COM -a > INSTALL.OUT");
        session.addCommand("GAMESIM.COM INSTALL.OUT " + std::to_string(ticsWithDriver) + " WITH.REC > WITH.OUT");
        session.addCommand("VECTORS.COM 33 0 0");
        session.addCommand("GAMESIM.COM INSTALL.OUT " + std::to_string(ticsWithout) + " ZERO.REC > ZERO.OUT");
        session.addCommand("VECTORS.COM 33 IRET");
        session.addCommand("GAMESIM.COM INSTALL.OUT " + std::to_string(ticsWithout) + " IRET.REC > IRET.OUT");
        // Behind a bare IRET MOUSESIM finds no copy of itself and loads anew.
        session.addCommand("MOUSESIM.COM /W LATER.MS");
        session.addCommand("GAMESIM.COM INSTALL.OUT " + std::to_string(ticsBack) + " BACK.REC > BACK.OUT");
        session.addCommand("VECTORS.COM 33 0 0");
        session.addCommand("WITHADDR.COM INSTALL.OUT WHLDRV.COM -u @ > REMOVE.OUT");
        session.addCommand("VECTORS.COM > VECTORS.OUT");
    }
};

class MouseDriverUnloaded : public DosBoxSuite<GoneScenarios> {
protected:
    static std::vector<ControlBlock> records(const std::string& name) { return splitRecords(file(name + ".REC")); }
};

TEST_F(MouseDriverUnloaded, EveryCallComesBack) {
    const std::pair<const char*, int> runs[] = {
        {"WITH", ticsWithDriver}, {"ZERO", ticsWithout}, {"IRET", ticsWithout}, {"BACK", ticsBack}};
    for (const auto& run : runs) {
        EXPECT_EQ(file(std::string(run.first) + ".OUT").find("registers: unchanged"), 0u)
            << run.first << ": " << file(std::string(run.first) + ".OUT");
        EXPECT_EQ(records(run.first).size(), size_t(run.second)) << run.first;
    }
}

TEST_F(MouseDriverUnloaded, WithTheDriverTheMouseTurnsAndLooks) {
    const std::vector<std::string> expected = {
        "turn 0 ramp 0 look 0 fly 0 buttons 0000",
        "turn 0 ramp 0 look 50 fly 0 buttons 0004 (run)",
        "turn -80 ramp 0 look 50 fly 0 buttons 0004 (run)",
        "turn -80 ramp 0 look 50 fly 0 buttons 0004 (run)",
    };
    std::vector<std::string> got;
    for (const ControlBlock& block : records("WITH"))
        got.push_back(describeTic(block));
    EXPECT_EQ(got, expected);
}

// Empty commands: no look, no run bit, though the state holds both; the
// state itself waits as the last call with the driver left it.
TEST_F(MouseDriverUnloaded, WithoutADriverTheGameReadsEmptyCommands) {
    const std::vector<ControlBlock> with = records("WITH");
    ASSERT_FALSE(with.empty());
    ControlBlock waiting = with.back();
    waiting.ticCommand = TicCommand{};
    for (const char* run : {"ZERO", "IRET"}) {
        const std::vector<ControlBlock> without = records(run);
        for (size_t call = 0; call < without.size(); ++call) {
            EXPECT_EQ(describeTic(without[call]), "turn 0 ramp 0 look 0 fly 0 buttons 0000") << run << " " << call + 1;
            EXPECT_EQ(std::memcmp(&without[call], &waiting, sizeof waiting), 0) << run << " " << call + 1;
        }
    }
}

TEST_F(MouseDriverUnloaded, AMouseDriverLoadedAgainIsUsed) {
    for (const ControlBlock& block : records("BACK"))
        EXPECT_EQ(describeTic(block), "turn -80 ramp 0 look 50 fly 0 buttons 0004 (run)");
}

TEST_F(MouseDriverUnloaded, RemovalNeedsNoMouseDriver) {
    EXPECT_EQ(file("REMOVE.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
    EXPECT_EQ(vectorLine(file("VECTORS.OUT"), "60"), "60 0000:0000");
}

}  // namespace
