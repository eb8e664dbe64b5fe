// The whole of mendiff in this process, against mender's applier: every pair
// of the table and pairs large enough for several search segments and index
// pieces come back exactly; patches for simple changes stay as small as the
// format allows; the patch is the same however many threads search.
#include <gtest/gtest.h>

#include "file_pairs.h"
#include "patch_maker.h"

namespace {

class SearchRoundTrip : public testing::TestWithParam<FilePair> {};

TEST_P(SearchRoundTrip, GivesTheNewFileBack) {
    const FilePair& pair = GetParam();
    Applied applied = applyPatchTo(pair.original, patchFor(pair.original, pair.changed));
    ASSERT_EQ(applied.exitCode, 0);
    ASSERT_EQ(applied.output.size(), pair.changed.size());
    EXPECT_TRUE(applied.output == pair.changed);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SearchRoundTrip, testing::ValuesIn(filePairs()),
                         [](const testing::TestParamInfo<FilePair>& info) { return std::string(info.param.name); });

// Many search segments and index pieces (of 256 KiB each at this size), so that the
// segments' copies are joined and matches are looked up in several pieces.
// Made when the test runs, not when the tests are listed.
struct LargePair {
    const char* name;
    std::string (*changed)(const std::string& original);
};

const std::string& largeOriginal() {
    static const std::string original = file_pairs::randomBytes(21, 9 << 20, 64);
    return original;
}

const LargePair largePairs[] = {
    {"ManySegmentsEdited", [](const std::string& original) { return file_pairs::edited(original, 22, 3000, 30, 8); }},
    {"ManySegmentsRearranged",
     [](const std::string& original) {
         std::vector<std::pair<size_t, size_t>> shuffled;
         for (size_t start = 0; start < original.size(); start += 700000)
             shuffled.push_back({start, std::min<size_t>(700000, original.size() - start)});
         for (size_t i = 0; i + 2 < shuffled.size(); i += 3) std::swap(shuffled[i], shuffled[i + 2]);
         return file_pairs::pieces(original, shuffled);
     }},
    {"ManySegmentsMostlyNew",
     [](const std::string& original) {
         return file_pairs::edited(file_pairs::randomBytes(23, 9 << 20), 24, 50000, 4000, 8) +
                original.substr(4 << 20, 100000);
     }},
};

void PrintTo(const LargePair& pair, std::ostream* out) {
    *out << pair.name;
}

class LargeRoundTrip : public testing::TestWithParam<LargePair> {};

TEST_P(LargeRoundTrip, GivesTheNewFileBackWithAnyNumberOfThreads) {
    const std::string& original = largeOriginal();
    const std::string changed = GetParam().changed(original);
    const std::string patch = patchFor(original, changed, 8);
    Applied applied = applyPatchTo(original, patch);
    ASSERT_EQ(applied.exitCode, 0);
    ASSERT_EQ(applied.output.size(), changed.size());
    EXPECT_TRUE(applied.output == changed);
    EXPECT_TRUE(patchFor(original, changed, 1) == patch) << "the patch depends on the thread count";
}

INSTANTIATE_TEST_SUITE_P(Pairs, LargeRoundTrip, testing::ValuesIn(largePairs),
                         [](const testing::TestParamInfo<LargePair>& info) { return std::string(info.param.name); });

// Changes whose best patch is known: the search must find it.
struct SmallestCase {
    const char* name;
    std::string (*changed)(const std::string& original);
    size_t largest;  // patch bytes at most
};

const std::string& smallOriginal() {
    static const std::string original = file_pairs::randomBytes(31, 1 << 20);
    return original;
}

const SmallestCase smallestCases[] = {
    // EQL with a five-byte length.
    {"Identical", [](const std::string& original) { return original; }, 7},
    // EQL, MOD, one byte, EQL.
    {"OneByteReplaced",
     [](const std::string& original) {
         std::string changed = original;
         changed[500000] ^= 1;
         return changed;
     },
     17},
    // EQL, INS, three bytes, EQL.
    {"BytesInserted",
     [](const std::string& original) { return original.substr(0, 1000) + "new" + original.substr(1000); }, 17},
    // EQL, DEL, EQL.
    {"BytesLeftOut", [](const std::string& original) { return original.substr(0, 1000) + original.substr(1010); },
     15},
    // DEL, EQL, BKT, EQL: the two halves swapped.
    {"HalvesSwapped", [](const std::string& original) { return original.substr(600000) + original.substr(0, 600000); },
     28},
    // EQL, BKT, EQL: a piece copied twice.
    {"PieceTwice", [](const std::string& original) { return original.substr(0, 300000) + original.substr(0, 300000); },
     21},
};

void PrintTo(const SmallestCase& c, std::ostream* out) {
    *out << c.name;
}

class SmallestPatch : public testing::TestWithParam<SmallestCase> {};

TEST_P(SmallestPatch, IsFound) {
    const std::string& original = smallOriginal();
    const std::string changed = GetParam().changed(original);
    const std::string patch = patchFor(original, changed);
    EXPECT_LE(patch.size(), GetParam().largest);
    EXPECT_TRUE(applyPatchTo(original, patch).output == changed);
}

INSTANTIATE_TEST_SUITE_P(Changes, SmallestPatch, testing::ValuesIn(smallestCases),
                         [](const testing::TestParamInfo<SmallestCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A run of bytes that the original holds in many places, after an edit, and
// the one place where the original goes on as the new file does: the index
// keeps a few places of a run, so the search must find that place through
// the runs further on, and copy from it at once rather than the run from
// where the last copy would have gone on.
TEST(SearchAnywhere, FindsTheLongMatchBehindARunThatOccursOften) {
    std::string original = file_pairs::randomBytes(51, 1 << 20);
    const std::string run = file_pairs::randomBytes(52, 20);
    const size_t place = 300000;
    original.replace(100001, run.size(), run);
    original.replace(place, run.size(), run);
    for (size_t at = 500000; at < 560000; at += 1001) original.replace(at, run.size(), run);
    std::string changed = original.substr(0, 100000) + '\x5A' + original.substr(place, 3000);
    const std::string patch = patchFor(original, changed);
    // EQL 100000 (7 bytes), MOD and the byte (3), the hop to the place (7),
    // EQL 3000 (5).
    EXPECT_LE(patch.size(), 22u);
    EXPECT_TRUE(applyPatchTo(original, patch).output == changed);
}

}  // namespace

namespace {

// A short copy near the last one, and a longer one from elsewhere that
// begins in the new bytes before it, where neither end of that stretch
// shows it: the search must take the copy from elsewhere.
TEST(SearchAnywhere, FindsTheCopyFromElsewhereThatBeginsBeforeAShortNearOne) {
    std::string original = file_pairs::randomBytes(61, 1 << 20);
    const size_t place = 600000;
    // The piece from elsewhere ends on the bytes where the near copy begins.
    original.replace(place + 30, 4, original.substr(100036, 4));
    const std::string changed = original.substr(0, 100000) + file_pairs::randomBytes(62, 6) +
                                original.substr(place, 34) + original.substr(100040, 8) +
                                file_pairs::randomBytes(63, 100) + original.substr(200000, 3000);
    // EQL 100000 (7 bytes), the six new bytes and the hop to the place (15),
    // EQL 34 (3), 108 new bytes (110), the hop back (7), EQL 3000 (5): 147,
    // where the near copy of 12 bytes makes 162.
    const std::string patch = patchFor(original, changed);
    EXPECT_LE(patch.size(), 150u);
    EXPECT_TRUE(applyPatchTo(original, patch).output == changed);
}

}  // namespace
