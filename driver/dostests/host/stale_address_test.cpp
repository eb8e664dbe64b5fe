// -u with the address of a driver that has gone, in DOSBox: its block still
// reads as a driver's, and another resident program (TENANT.COM) has taken
// its vector, once loaded at the driver's old segment over the block, once
// elsewhere while the block lies in free memory. The client must back out
// without writing into the block and without calling the tenant.
#include <cstdio>

#include "dosbox_suite.h"
#include "tic_record.h"

namespace {

const char* const notConfirmed = "Unable to confirm driver is loaded; backing out\r\n";

struct StaleCase {
    const char* name;
    const char* tag;
    bool sameSegment;  // the tenant loads where the driver was
};

const StaleCase staleCases[] = {
    {"TenantAtTheDriversOldSegment", "A", true},
    {"TenantElsewhereBlockInFreeMemory", "B", false},
};

struct StaleScenarios {
    static void prepare(dosbox::Session& session) {
        session.addCommand("FREEMEM.COM > FREE0.OUT");
        for (const StaleCase& c : staleCases) {
            const std::string tag = c.tag;
            // Started from the batch itself, so that the memory the driver
            // leaves is the tenant's next.
            session.addCommand("WHLDRV.COM > " + tag + "I.OUT");
            // A second driver above the first keeps the first one's memory
            // from joining the free memory above, where the tenant then goes.
            if (!c.sameSegment)
                session.addCommand("WHLDRV.COM > " + tag + "K.OUT");
            session.addCommand("WITHADDR.COM " + tag + "I.OUT WHLDRV.COM -u @ > " + tag + "U.OUT");
            session.addCommand("TENANT.COM 60 > " + tag + "T.OUT");
            session.addCommand("MEMBLOCK.COM " + tag + "I.OUT > " + tag + "M1.OUT");
            addRun(session, ProgramRun{tag + "S"}, "WITHADDR.COM", {tag + "I.OUT", "WHLDRV.COM", "-u", "@"});
            session.addCommand("MEMBLOCK.COM " + tag + "I.OUT > " + tag + "M2.OUT");
            session.addCommand("TENANT.COM /Q 60 > " + tag + "Q.OUT");
            session.addCommand("TENANT.COM /U 60");
            if (!c.sameSegment)
                session.addCommand("WITHADDR.COM " + tag + "K.OUT WHLDRV.COM -u @ > " + tag + "KU.OUT");
            session.addCommand("FREEMEM.COM > " + tag + "F.OUT");
        }
    }
};

class StaleAddress : public DosBoxSuite<StaleScenarios, testing::TestWithParam<StaleCase>> {
protected:
    std::string text(const std::string& suffix) const { return file(GetParam().tag + suffix); }
};

TEST_P(StaleAddress, CaseIsWhatItClaims) {
    const std::optional<PrintedBlock> driver = findPrintedBlock(text("I.OUT"));
    ASSERT_TRUE(driver) << text("I.OUT");
    EXPECT_EQ(text("U.OUT"), "Removing Driver\r\nVector 0x60\r\nUninstall command sent... ");
    unsigned tenantSegment = 0;
    ASSERT_EQ(std::sscanf(text("T.OUT").c_str(), "tenant %4X", &tenantSegment), 1) << text("T.OUT");
    if (GetParam().sameSegment) {
        EXPECT_EQ(tenantSegment, driver->segment) << "the tenant did not load where the driver was";
    } else {
        EXPECT_NE(tenantSegment, driver->segment) << "the tenant loaded where the driver was";
    }
    // The block has outlived its driver.
    const ControlBlock stale = blockShownByMemblock(text("M1.OUT"));
    EXPECT_EQ(std::string(stale.signature, 9), std::string(CONTROL_BLOCK_SIGNATURE "\0", 9)) << text("M1.OUT");
    EXPECT_EQ(stale.vector, 0x60);
}

TEST_P(StaleAddress, ClientBacksOutTouchingNothing) {
    RunStreams run = readRun(session(), ProgramRun{GetParam().tag + std::string("S")});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, notConfirmed);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.ending, "");
    EXPECT_EQ(text("Q.OUT"), "calls 0\r\n") << "the tenant was called";
    const std::string before = text("M1.OUT"), after = text("M2.OUT");
    EXPECT_EQ(after.substr(after.find("bytes ")), before.substr(before.find("bytes "))) << "the block was written";
}

TEST_P(StaleAddress, EverythingComesOffAgain) {
    if (!GetParam().sameSegment) {
        EXPECT_EQ(text("KU.OUT"), "Removing Driver\r\nVector 0x61\r\nUninstall command sent... ");
    }
    EXPECT_EQ(text("F.OUT"), file("FREE0.OUT"));
}

INSTANTIATE_TEST_SUITE_P(Dosbox, StaleAddress, testing::ValuesIn(staleCases),
                         [](const testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

}  // namespace
