// The test tools' own checks are real. Against a handler with faults on
// purpose the game stand-in names every register it got back changed, and its
// stack figure counts exactly the INT frame and what the handler left below
// it. The tenant counts every call of its vector and leaves again without a
// trace, VECTORS points a vector at a bare IRET and shows a vector alone,
// and BREAKER leaves without a trace.
#include <cstdio>

#include "dosbox_suite.h"

namespace {

struct ToolScenarios {
    static void prepare(dosbox::Session& session) {
        session.addCommand("FAULTY.COM > FAULTY.OUT");
        session.addCommand("GAMESIM.COM FAULTY.OUT 2 FAULTY.REC > GAME.OUT");
        session.addCommand("IF ERRORLEVEL 1 ECHO failed> GAMERC.OUT");

        session.addCommand("FREEMEM.COM > TFREE0.OUT");
        session.addCommand("TENANT.COM 62 > TENANT.OUT");
        session.addCommand("GAMESIM.COM TENANT.OUT 3 TENANT.REC > TGAME.OUT");
        session.addCommand("TENANT.COM /Q 62 > TCALLS.OUT");
        session.addCommand("TENANT.COM /U 62");
        session.addCommand("TENANT.COM /Q 62 > TGONE.OUT");
        session.addCommand("VECTORS.COM > TVEC.OUT");
        session.addCommand("FREEMEM.COM > TFREE1.OUT");

        session.addCommand("VECTORS.COM 63 IRET 64 1234 5678");
        session.addCommand("VECTORS.COM > IVEC.OUT");
        session.addCommand("VECTORS.COM 64 > ONEVEC.OUT");

        session.addCommand("VECTORS.COM 16 > KVEC0.OUT");
        session.addCommand("FREEMEM.COM > KFREE0.OUT");
        session.addCommand("BREAKER.COM 3 > KIN.OUT");
        session.addCommand("BREAKER.COM /U > KOUT.OUT");
        session.addCommand("VECTORS.COM 16 > KVEC1.OUT");
        session.addCommand("FREEMEM.COM > KFREE1.OUT");
    }
};

using ToolSession = DosBoxSuite<ToolScenarios>;
class GameStandIn : public ToolSession {};
class Tenant : public ToolSession {};
class Vectors : public ToolSession {};
class Breaker : public ToolSession {};

TEST_F(GameStandIn, NamesEveryChangedRegisterAndMeasuresTheStack) {
    EXPECT_EQ(file("GAME.OUT"),
              "call 1: ESI changed\r\ncall 1: FS  changed\r\ncall 1: flags changed\r\n"
              "call 2: ESI changed\r\ncall 2: FS  changed\r\ncall 2: flags changed\r\n"
              "stack bytes per call: max 12, min 12\r\n");
    EXPECT_EQ(file("GAMERC.OUT"), "failed\r\n");
    EXPECT_EQ(file("FAULTY.REC").size(), 2u * 90u);
}

TEST_F(Tenant, CountsEveryCallAndLeavesNoTrace) {
    const std::string installed = file("TENANT.OUT");
    unsigned segment = 0, handlerSegment = 0, handlerOffset = 0;
    ASSERT_EQ(std::sscanf(installed.c_str(), "tenant %4X handler %4X:%4X\r\n-externdriver ", &segment, &handlerSegment,
                          &handlerOffset),
              3)
        << installed;
    EXPECT_EQ(handlerSegment, segment);
    EXPECT_EQ(handlerOffset, 0x103u);
    EXPECT_EQ(file("TGAME.OUT").find("registers: unchanged"), 0u) << file("TGAME.OUT");
    EXPECT_EQ(file("TCALLS.OUT"), "calls 3\r\n");
    EXPECT_EQ(file("TGONE.OUT"), "TENANT: no tenant on the vector\r\n");
    EXPECT_EQ(vectorLine(file("TVEC.OUT"), "62"), "62 0000:0000");
    EXPECT_EQ(file("TFREE1.OUT"), file("TFREE0.OUT"));
}

TEST_F(Vectors, SetsABareIretAmongAddresses) {
    EXPECT_EQ(vectorLine(file("IVEC.OUT"), "63"), "63 0040:00F0");
    EXPECT_EQ(vectorLine(file("IVEC.OUT"), "64"), "64 1234:5678");
    EXPECT_EQ(file("ONEVEC.OUT"), "64 1234:5678\r\n");
}

// Its raising is seen in the WHLTEST tests; here it counts only the calls it
// is told to and leaves without a trace.
TEST_F(Breaker, LeavesNoTrace) {
    EXPECT_EQ(file("KIN.OUT"), "");
    EXPECT_EQ(file("KOUT.OUT"), "raised 0\r\n") << "no keyboard status call came";
    EXPECT_EQ(file("KVEC1.OUT"), file("KVEC0.OUT"));
    EXPECT_EQ(file("KFREE1.OUT"), file("KFREE0.OUT"));
}

}  // namespace
