// How the planner writes the bytes between copies: replaced or inserted data,
// a second mode switch where a run is both, DEL and BKT where the source is
// elsewhere, and the two byte-saving moves at a copy's edges. Each plan must
// also give the new file through mender's applier.
#include <gtest/gtest.h>

#include "hex_bytes.h"
#include "operation_planner.h"
#include "patch_maker.h"

namespace {

struct PlannerCase {
    const char* name;
    std::string original;
    std::string changed;
    std::vector<Copy> copies;
    const char* expected;  // the operations: data runs by their length
};

class Recorder : public OperationSink {
public:
    void put(const Operation& operation) override {
        const char* names[] = {"BKT", "EQL", "DEL", "INS", "MOD"};
        if (!text.empty())
            text += ", ";
        text += names[operation.opcode - BKT] + std::string(" ") + std::to_string(operation.length);
        operations.push_back(operation);
    }
    std::string text;
    std::vector<Operation> operations;
};

const std::string letters = "ABCDEFGHIJ";

const PlannerCase plannerCases[] = {
    {"Nothing", letters, "", {}, ""},
    {"AllData", letters, "xyz", {}, "INS 3"},
    {"Replaced", letters, "ABxyEFGHIJ", {{0, 0, 2}, {4, 4, 6}}, "EQL 2, MOD 2, EQL 6"},
    {"Inserted", letters, "ABxyCDEFGHIJ", {{0, 0, 2}, {4, 2, 8}}, "EQL 2, INS 2, EQL 8"},
    {"InsertedThenReplaced", letters, "ABxyzDEFGHIJ", {{0, 0, 2}, {5, 3, 7}}, "EQL 2, INS 2, MOD 1, EQL 7"},
    {"ReplacedThenLeftOut", letters, "ABxyGHIJ", {{0, 0, 2}, {4, 6, 4}}, "EQL 2, MOD 2, DEL 2, EQL 4"},
    {"LeftOut", letters, "ABGHIJ", {{0, 0, 2}, {2, 6, 4}}, "EQL 2, DEL 4, EQL 4"},
    {"Back", letters, "ABCDEFABCD", {{0, 0, 6}, {6, 0, 4}}, "EQL 6, BKT 6, EQL 4"},
    {"InsertedThenBack", letters, "ABCDxAB", {{0, 0, 4}, {5, 0, 2}}, "EQL 4, INS 1, BKT 4, EQL 2"},
    {"DataFirst", letters, "xyEFGH", {{2, 4, 4}}, "MOD 2, DEL 2, EQL 4"},
    {"DataLast", letters, "ABCDxyz", {{0, 0, 4}}, "EQL 4, INS 3"},
    // Replaced data that ends in 0xA7 takes the copy's first byte along, so
    // that both go out as one lone escape.
    {"EscapeTakesNextByte", letters, "AB\xA7" "DEFGHIJ", {{0, 0, 2}, {3, 3, 7}}, "EQL 2, MOD 2, EQL 6"},
    {"EscapeTakesNextByteBeforeBack", letters, "ABCDEF\xA7" "BCD", {{0, 0, 6}, {7, 1, 3}},
     "EQL 6, INS 2, BKT 4, EQL 2"},
    // ... but not after pure inserts (it would cost a DEL), nor a byte with a
    // role after ESC.
    {"EscapeBeforeCopyAfterInsert", letters, "AB\xA7" "CDEFGHIJ", {{0, 0, 2}, {3, 2, 8}}, "EQL 2, INS 1, EQL 8"},
    {"EscapeBeforeRoleByte", "ABC\xA5" "EFGH", "AB\xA7\xA5" "EFGH", {{0, 0, 2}, {3, 3, 5}}, "EQL 2, MOD 1, EQL 5"},
    // A copy that went on a byte too far into inserted data gives it back
    // rather than paying a BKT for it.
    {"CopyGivesBackAByte", letters, "ABCDEFzFGHIJ", {{0, 0, 6}, {7, 5, 5}}, "EQL 5, INS 2, EQL 5"},
    {"CopyGivesBackTwoBytes", letters, "ABCDEFzEFGHIJ", {{0, 0, 6}, {7, 4, 6}}, "EQL 4, INS 3, EQL 6"},
};

void PrintTo(const PlannerCase& c, std::ostream* out) {
    *out << c.name;
}

class PlannerTest : public testing::TestWithParam<PlannerCase> {};

TEST_P(PlannerTest, PlansTheOperations) {
    const PlannerCase& c = GetParam();
    PaddedBytes changed(c.changed);
    Recorder recorder;
    planOperations(changed.bytes(), c.copies, recorder);
    EXPECT_EQ(recorder.text, c.expected);
    Applied applied = applyPatchTo(c.original, encoded(recorder.operations));
    EXPECT_EQ(applied.exitCode, 0);
    EXPECT_EQ(applied.output, c.changed);
}

INSTANTIATE_TEST_SUITE_P(Table, PlannerTest, testing::ValuesIn(plannerCases),
                         [](const testing::TestParamInfo<PlannerCase>& info) { return std::string(info.param.name); });

TEST(PositioningCost, CountsTheBytesOfEachWay) {
    EXPECT_EQ(positioningCost(0, 0), 0);       // the next copy goes on
    EXPECT_EQ(positioningCost(5, 0), 0);       // inserted
    EXPECT_EQ(positioningCost(5, 5), 0);       // replaced
    EXPECT_EQ(positioningCost(5, 2), 2);       // inserted, then replaced
    EXPECT_EQ(positioningCost(5, 9), 3);       // replaced, then DEL 4
    EXPECT_EQ(positioningCost(0, -300), 4);    // BKT 300
    EXPECT_EQ(positioningCost(5, -70000), 7);  // inserted, then BKT 70000
}

}  // namespace
