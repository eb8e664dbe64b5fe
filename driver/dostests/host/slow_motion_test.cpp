// Slow motion in DOSBox: the scripted mouse moves one mickey a tic, and the
// game stand-in records what the driver made of it. At sensitivities that
// are no multiple of 10, and for the look at any, a single mickey is less
// than a unit of turn or look; what the scaling leaves over must be carried
// from tic to tic, so that the whole run turns and looks by the exact scaled
// total, as one move over the same distance would.
#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

struct SlowCase {
    const char* name;
    const char* tag;
    const char* options;  // WHLDRV's
    int16_t dx, dy;       // every tic
    int tics;             // after the first call, which only prepares
    int32_t turn;         // summed over the tics
    int16_t look;         // at the end
};

const SlowCase slowCases[] = {
    {"Sensitivity5", "S5", "-s5", 1, 0, 30, -120, 0},
    {"Sensitivity9", "S9", "-s9", 1, 0, 30, -216, 0},
    {"Sensitivity9Left", "L9", "-s9", -1, 0, 30, 216, 0},
    {"Sensitivity15", "S15", "-s15", 1, 0, 30, -360, 0},
    {"LookAtSensitivity10", "K10", "", 0, 1, 40, 0, -20},
    {"LookUpAtSensitivity7", "K7", "-s7", 0, -1, 40, 0, 14},
    {"DoomSensitivity5", "D5", "-d -s5", 1, 0, 30, -120, 0},
};

struct SlowScenarios {
    static void prepare(dosbox::Session& session) {
        for (const SlowCase& c : slowCases) {
            const std::string tag = c.tag;
            std::string script = "0 0 0 0 0 0 0\r\n";
            for (int tic = 0; tic < c.tics; ++tic)
                script += "0 0 0 0 0 " + std::to_string(c.dx) + " " + std::to_string(c.dy) + "\r\n";
            session.writeFile(tag + ".MS", script);
            session.addCommand("MOUSESIM.COM /W " + tag + ".MS");
            session.addCommand("WHLDRV.COM " + std::string(c.options) + " > " + tag + "I.OUT");
            session.addCommand("GAMESIM.COM " + tag + "I.OUT " + std::to_string(c.tics + 1) + " " + tag + ".REC > " +
                               tag + "G.OUT");
            session.addCommand("WITHADDR.COM " + tag + "I.OUT WHLDRV.COM -u @ > " + tag + "U.OUT");
        }
    }
};

class SlowMotion : public DosBoxSuite<SlowScenarios, testing::TestWithParam<SlowCase>> {};

TEST_P(SlowMotion, ManySmallMovesAddUpToTheScaledTotal) {
    const SlowCase& c = GetParam();
    const std::vector<ControlBlock> tics = splitRecords(file(std::string(c.tag) + ".REC"));
    ASSERT_EQ(tics.size(), size_t(c.tics + 1)) << file(std::string(c.tag) + "G.OUT");
    int32_t turn = 0;
    for (size_t call = 1; call < tics.size(); ++call) {
        const ControlBlock& tic = tics[call];
        EXPECT_EQ(tic.motionX, c.dx) << "call " << call + 1 << ": one step of the script a tic";
        EXPECT_EQ(tic.motionY, c.dy) << "call " << call + 1;
        turn += tic.doomMode ? tic.ticCommand.doom.doomHorizontalWord : tic.ticCommand.heretic.hereticHorizontal;
    }
    EXPECT_EQ(turn, c.turn);
    EXPECT_EQ(tics.back().lookAngle, c.look);
    if (!tics.back().doomMode) {
        EXPECT_EQ(tics.back().ticCommand.heretic.hereticLook, c.look);
    }
    EXPECT_EQ(file(std::string(c.tag) + "U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
}

INSTANTIATE_TEST_SUITE_P(Dosbox, SlowMotion, testing::ValuesIn(slowCases),
                         [](const testing::TestParamInfo<SlowCase>& info) { return info.param.name; });

}  // namespace
