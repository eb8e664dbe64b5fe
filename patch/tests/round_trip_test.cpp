// Long random patches against files larger than every buffer on the way:
// what the case table's small files cannot show (block copies that cross
// stream buffers, hops forwards and backwards by every distance, escapes in
// bulk) must still give exactly the file that the patch describes.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "mender_process.h"
#include "patch_writer.h"

namespace {

// Bytes with a role in the patch format come often, to stress escaping.
std::string randomBytes(std::mt19937& random, size_t length) {
    std::string bytes(length, '\0');
    std::uniform_int_distribution<int> any(0, 255), special(0xA2, 0xA7), pick(0, 3);
    for (char& byte : bytes) byte = static_cast<char>(pick(random) == 0 ? special(random) : any(random));
    return bytes;
}

struct RoundTrip {
    std::string original, patch, expected;
};

RoundTrip randomRoundTrip(uint32_t seed, bool lonePairs) {
    std::mt19937 random(seed);
    RoundTrip trip;
    trip.original = randomBytes(random, 300000);
    std::ostringstream patch, expected;
    PatchWriter writer(trip.original, patch, expected, lonePairs);
    const int64_t size = static_cast<int64_t>(trip.original.size());
    auto upTo = [&](int64_t limit) {
        return limit <= 0 ? int64_t{0} : std::uniform_int_distribution<int64_t>(0, limit)(random);
    };
    // A short, a middling or a long distance, so hops land inside and
    // outside the stream buffers.
    auto distance = [&]() {
        static const int64_t scales[] = {16, 1500, 70000, 200000};
        return upTo(scales[std::uniform_int_distribution<int>(0, 3)(random)]);
    };
    for (int step = 0; step < 3000; ++step) {
        int64_t left = size - writer.position();
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0: writer.copy(static_cast<int32_t>(std::min(distance(), left))); break;
        case 1: writer.skip(static_cast<int32_t>(std::min(distance(), left))); break;
        case 2: writer.back(static_cast<int32_t>(std::min(distance(), writer.position()))); break;
        case 3: writer.modify(randomBytes(random, static_cast<size_t>(std::min(upTo(40), left)))); break;
        case 4: writer.insert(randomBytes(random, static_cast<size_t>(upTo(40)))); break;
        }
    }
    trip.patch = patch.str();
    trip.expected = expected.str();
    return trip;
}

struct RoundTripCase {
    const char* name;
    uint32_t seed;
    bool lonePairs;
    std::vector<std::string> args;  // the original is orig.bin or standard input
    bool originalOnStandardInput;
    bool outputOnStandardOutput;
};

const RoundTripCase roundTripCases[] = {
    {"Files", 1, true, {"orig.bin", "patch.pat", "out.bin"}, false, false},
    {"FilesEscapesOnly", 2, false, {"orig.bin", "patch.pat", "out.bin"}, false, false},
    {"FullTraceChangesNothing", 3, true, {"-vvv", "orig.bin", "patch.pat", "out.bin"}, false, false},
    {"StandardStreams", 4, true, {"-", "patch.pat"}, true, true},
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, GivesTheDescribedFile) {
    const RoundTripCase& c = GetParam();
    RoundTrip trip = randomRoundTrip(c.seed, c.lonePairs);
    TemporaryFolder folder;
    writeFile(folder.file("orig.bin"), trip.original);
    writeFile(folder.file("patch.pat"), trip.patch);

    ProcessResult result = runMender(folder.path(), c.args, c.originalOnStandardInput ? trip.original : "");

    ASSERT_EQ(result.exitCode, 0) << result.standardError.substr(0, 500);
    std::string output = result.standardOutput;
    if (!c.outputOnStandardOutput) {
        ASSERT_TRUE(readFile(folder.file("out.bin"), output));
    }
    ASSERT_EQ(output.size(), trip.expected.size());
    EXPECT_TRUE(output == trip.expected) << "output differs from the described file";
}

INSTANTIATE_TEST_SUITE_P(Random, RoundTripTest, testing::ValuesIn(roundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

}  // namespace
