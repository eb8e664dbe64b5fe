// The encoder on its own: each operation's bytes, with every length number
// in its shortest form and the escape rules for data; and random operations,
// encoded, give through mender's applier exactly what they describe.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>

#include "file_pairs.h"
#include "hex_bytes.h"
#include "patch_encoder.h"
#include "patch_maker.h"

namespace {

struct EncoderCase {
    const char* name;
    std::vector<Operation> operations;
    const char* expected;  // hexadecimal bytes
};

Operation op(PatchByte opcode, int32_t length) {
    return Operation{opcode, length, nullptr};
}

// Data operations keep pointers to their bytes, so the texts live here.
Operation data(PatchByte opcode, const char* hex) {
    static std::vector<std::unique_ptr<std::string>> texts;
    texts.push_back(std::make_unique<std::string>(hexBytes(hex)));
    const std::string& bytes = *texts.back();
    return Operation{opcode, static_cast<int32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data())};
}

const EncoderCase encoderCases[] = {
    // Length numbers: each form at both of its ends, and the values only the
    // longer forms can hold.
    {"Length1", {op(EQL, 1)}, "A7 A3 00"},
    {"Length252", {op(EQL, 252)}, "A7 A3 FB"},
    {"Length253", {op(EQL, 253)}, "A7 A3 FC 00"},
    {"Length508", {op(EQL, 508)}, "A7 A3 FC FF"},
    {"Length509", {op(DEL, 509)}, "A7 A4 FD 01 FD"},
    {"Length65535", {op(BKT, 65535)}, "A7 A2 FD FF FF"},
    {"Length65536", {op(EQL, 65536)}, "A7 A3 FE 00 01 00 00"},
    {"Length0", {op(DEL, 0)}, "A7 A4 FD 00 00"},
    {"LengthMinus1", {op(DEL, -1)}, "A7 A4 FE FF FF FF FF"},
    {"LengthLargest", {op(EQL, INT32_MAX)}, "A7 A3 FE 7F FF FF FF"},
    // Mode switches: only where the mode changes; an EQL, DEL or BKT is a
    // mode of its own, so data after it switches again.
    {"OneSwitchForTwoRuns", {data(MOD, "61 62"), data(MOD, "63")}, "A7 A6 61 62 63"},
    {"SwitchBetweenKinds", {data(MOD, "61"), data(INS, "62"), data(MOD, "63")}, "A7 A6 61 A7 A5 62 A7 A6 63"},
    {"SwitchAfterCopy", {data(INS, "61"), op(EQL, 2), data(INS, "62")}, "A7 A5 61 A7 A3 01 A7 A5 62"},
    // Escapes: a lone escape carries 0xA7 and a byte without a role; every
    // other 0xA7 is doubled, also the last of a run before an opcode.
    {"EscapeAlone", {data(INS, "A7")}, "A7 A5 A7 A7"},
    {"EscapeThenPlainByte", {data(INS, "A7 41")}, "A7 A5 A7 41"},
    {"EscapeThenByteBeforeRoles", {data(INS, "A7 A1 A7 A8")}, "A7 A5 A7 A1 A7 A8"},
    {"EscapeThenRoleBytes", {data(MOD, "A7 A2 A7 A3 A7 A4 A7 A5 A7 A6")},
     "A7 A6 A7 A7 A2 A7 A7 A3 A7 A7 A4 A7 A7 A5 A7 A7 A6"},
    {"EscapeTwice", {data(INS, "A7 A7 41")}, "A7 A5 A7 A7 A7 41"},
    {"EscapeEndsRun", {data(MOD, "41 A7"), op(EQL, 1)}, "A7 A6 41 A7 A7 A7 A3 00"},
    {"EscapeNotPairedAcrossRuns", {data(INS, "A7"), data(INS, "41")}, "A7 A5 A7 A7 41"},
    {"RoleBytesAsData", {data(INS, "A2 A3 A4 A5 A6")}, "A7 A5 A2 A3 A4 A5 A6"},
};

void PrintTo(const EncoderCase& c, std::ostream* out) {
    *out << c.name;
}

class EncoderTest : public testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderTest, WritesTheBytes) {
    EXPECT_EQ(encoded(GetParam().operations), hexBytes(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, EncoderTest, testing::ValuesIn(encoderCases),
                         [](const testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.name); });

// What a list of operations describes, straight from their meaning.
std::string described(const std::string& original, const std::vector<Operation>& operations) {
    std::string output;
    int64_t position = 0;
    for (const Operation& operation : operations) {
        const char* bytes = reinterpret_cast<const char*>(operation.data);
        switch (operation.opcode) {
        case EQL: output.append(original, static_cast<size_t>(position), operation.length); [[fallthrough]];
        case DEL: position += operation.length; break;
        case BKT: position -= operation.length; break;
        case MOD: position += operation.length; [[fallthrough]];
        default: output.append(bytes, operation.length); break;
        }
    }
    return output;
}

// Random operations with many escapes and role bytes in their data, and
// lengths of every form; the position stays inside the original.
TEST(EncoderRoundTrip, RandomOperationsGiveWhatTheyDescribe) {
    const std::string original = file_pairs::randomBytes(1, 150000, 4);
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::deque<std::string> texts;
        std::vector<Operation> operations;
        int64_t position = 0;
        for (int step = 0; step < 300; ++step) {
            const int64_t left = static_cast<int64_t>(original.size()) - position;
            const int64_t reach[] = {300, 520, 70000};
            int64_t length = 1 + static_cast<int64_t>(random() % reach[random() % 3]);
            const PatchByte kinds[] = {EQL, DEL, BKT, MOD, INS};
            const PatchByte kind = kinds[random() % 5];
            if (kind == MOD || kind == INS) {
                length = std::min<int64_t>(static_cast<int64_t>(random() % 40), kind == MOD ? left : 40);
                texts.push_back(file_pairs::randomBytes(random(), static_cast<size_t>(length), 2));
                operations.push_back(Operation{kind, static_cast<int32_t>(length),
                                               reinterpret_cast<const uint8_t*>(texts.back().data())});
                if (kind == MOD)
                    position += length;
                continue;
            }
            length = std::min(length, kind == BKT ? position : left);
            if (length == 0)
                continue;
            operations.push_back(op(kind, static_cast<int32_t>(length)));
            position += kind == BKT ? -length : length;
        }
        Applied applied = applyPatchTo(original, encoded(operations));
        ASSERT_EQ(applied.exitCode, 0) << "round " << round;
        ASSERT_TRUE(applied.output == described(original, operations)) << "round " << round;
    }
}

}  // namespace
