// The game stand-in's checks are real: against a handler with faults on
// purpose it names every register it got back changed, and its stack figure
// counts exactly the INT frame and what the handler left below it.
#include "dosbox_suite.h"

namespace {

struct FaultyHandlerScenario {
    static void prepare(dosbox::Session& session) {
        session.addCommand("FAULTY.COM > FAULTY.OUT");
        session.addCommand("GAMESIM.COM FAULTY.OUT 2 FAULTY.REC > GAME.OUT");
        session.addCommand("IF ERRORLEVEL 1 ECHO failed> GAMERC.OUT");
    }
};

class GameStandIn : public DosBoxSuite<FaultyHandlerScenario> {};

TEST_F(GameStandIn, NamesEveryChangedRegisterAndMeasuresTheStack) {
    EXPECT_EQ(file("GAME.OUT"),
              "call 1: ESI changed\r\ncall 1: FS  changed\r\ncall 1: flags changed\r\n"
              "call 2: ESI changed\r\ncall 2: FS  changed\r\ncall 2: flags changed\r\n"
              "stack bytes per call: max 12, min 12\r\n");
    EXPECT_EQ(file("GAMERC.OUT"), "failed\r\n");
    EXPECT_EQ(file("FAULTY.REC").size(), 2u * 90u);
}

}  // namespace
