// The check line: what the reader makes of each patch start of the table,
// and the line that mendiff writes.
#include <gtest/gtest.h>

#include <vector>

#include "check_line.h"
#include "check_line_cases.h"

// The reader's types are global, and so must be what gtest finds for them.
static bool operator==(const CheckLine& a, const CheckLine& b) {
    return a.originalSize == b.originalSize && a.originalCrc == b.originalCrc && a.newSize == b.newSize &&
           a.newCrc == b.newCrc;
}

static void PrintTo(const CheckLine& check, std::ostream* out) {
    *out << "original " << check.originalSize << ":" << std::hex << check.originalCrc << std::dec << " new "
         << check.newSize << ":" << std::hex << check.newCrc << std::dec;
}

static void PrintTo(CheckLineFound found, std::ostream* out) {
    const char* const names[] = {"noCheckLine", "damagedCheckLine", "checkLineRead"};
    *out << names[found];
}

namespace {

class CheckLineRead : public testing::TestWithParam<CheckLineCase> {};

// The reader gets the patch's bytes in a buffer of their own size, so that a
// read past them is found by the sanitizers.
TEST_P(CheckLineRead, AsTheTableSays) {
    const CheckLineCase& c = GetParam();
    const std::vector<uint8_t> patchStart(c.patchStart.begin(), c.patchStart.end());
    CheckLine check = {-1, 1, -1, 1};
    const CheckLine untouched = check;

    const CheckLineFound found = readCheckLine(patchStart.data(), static_cast<int32_t>(patchStart.size()), check);

    EXPECT_EQ(found, c.found);
    EXPECT_EQ(check, c.found == checkLineRead ? c.check : untouched);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckLineRead, testing::ValuesIn(checkLineCases()),
                         [](const testing::TestParamInfo<CheckLineCase>& info) { return std::string(info.param.name); });

const CheckLineCase& tableCase(const std::string& name) {
    for (const CheckLineCase& c : checkLineCases()) {
        if (name == c.name)
            return c;
    }
    throw std::invalid_argument(name);
}

// mendiff's line is the table's line for the same figures, byte for byte.
TEST(CheckLineFormat, WritesTheLineThatIsRead) {
    for (const char* name : {"MendiffsForm", "SizesAtTheirLimits"}) {
        const CheckLineCase& c = tableCase(name);
        uint8_t text[checkLineLimit];
        const int32_t length = formatCheckLine(c.check, text);
        EXPECT_EQ(std::string(text, text + length), c.patchStart) << name;
    }
}

}  // namespace
