// Hops in the original through the applier's windows (on the host a stream
// window of HOST_WINDOW_SIZE bytes for copies in a row, side windows of
// HOST_SIDE_WINDOW_SIZE for copies from far away; a read after a hop asks
// for little more than the copy needs, a read that goes on for more and
// more): inside what a window holds, just past its end and further, back
// into the stream window that a copy from far away left alone, through more
// places than there are windows, and at the ends of the 32-bit positions;
// through regular files and a pipe. Every run must give what the patch
// describes, and the copy block by block (the way of the full trace) the
// same bytes and exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "apply_in_process.h"
#include "hex_bytes.h"
#include "random_patch.h"

namespace {

const int32_t window = HOST_WINDOW_SIZE;
const int32_t sideWindow = HOST_SIDE_WINDOW_SIZE;
const int32_t readOverLimit = 1024;  // what a hop in a pipe may pass

struct Applied {
    int exitCode;
    std::string output;
};

FILE* regularFileHolding(const std::string& bytes) {
    FILE* file = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), file);
    rewind(file);
    return file;
}

// Applies with the original from `original` (closed here) to a regular file,
// as mender does; level 3 copies block by block.
Applied applyFrom(FILE* original, const std::string& patch, int16_t traceLevel) {
    static FILE* const traceLines = fopen("/dev/null", "w");
    FILE* patchStream = fmemopen(const_cast<char*>(patch.data()), patch.size(), "rb");
    FILE* output = tmpfile();
    Applied applied{applyInProcess(original, patchStream, output, traceLevel, traceLines), ""};
    fflush(output);
    applied.output.resize(static_cast<size_t>(ftell(output)));
    rewind(output);
    applied.output.resize(fread(&applied.output[0], 1, applied.output.size(), output));
    fclose(output);
    fclose(patchStream);
    fclose(original);
    return applied;
}

// The original through a pipe, fed by a thread of its own.
Applied applyThroughPipe(const std::string& original, const std::string& patch, int16_t traceLevel) {
    signal(SIGPIPE, SIG_IGN);  // the applier may stop reading before the end
    int ends[2];
    if (pipe(ends) != 0)
        return {-1, ""};
    std::thread feeder([&original, in = ends[1]]() {
        for (size_t done = 0; done < original.size();) {
            const ssize_t wrote = write(in, original.data() + done, original.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<size_t>(wrote);
        }
        close(in);
    });
    Applied applied = applyFrom(fdopen(ends[0], "rb"), patch, traceLevel);
    feeder.join();
    return applied;
}

struct Trip {
    std::string original, patch, expected;
};

// A patch that the writer makes of `original` with `steps`.
Trip tripOf(const std::string& original, const std::function<void(PatchWriter&)>& steps) {
    std::ostringstream patch, expected;
    PatchWriter writer(original, patch, expected);
    steps(writer);
    return {original, patch.str(), expected.str()};
}

std::string originalOfSize(size_t size) {
    std::mt19937 random(11);
    return randomBytes(random, size);
}

struct HopCase {
    const char* name;
    std::function<void(PatchWriter&)> steps;
    bool forwardOnly;  // a pipe takes it too
};

const HopCase hopCases[] = {
    {"ForwardInsideTheFirstRead", [](PatchWriter& w) { w.copy(10); w.skip(100); w.copy(10); w.modify("xy"); w.copy(5); },
     true},
    {"BackInsideTheFirstRead", [](PatchWriter& w) { w.copy(500); w.back(300); w.copy(200); }, false},
    {"ShortCopiesInARowPastManyWindows",
     [](PatchWriter& w) {
         for (int copy = 0; copy < 400; ++copy) {
             w.copy(300);
             w.modify("m");
         }
     },
     true},
    {"JustPastTheEndReadOver",
     [](PatchWriter& w) {
         w.copy(2000);  // the first read holds these bytes and no more
         w.skip(1);
         w.copy(10);  // the read that goes on asks for 4000 bytes from 2000 on
         w.copy(3989);
         w.skip(readOverLimit);
         w.copy(10);
     },
     true},
    {"FurtherPastTheEnd",
     [](PatchWriter& w) {
         w.copy(2000);
         w.skip(readOverLimit + 1);
         w.copy(10);
         w.skip(window);
         w.copy(3000);
     },
     false},
    {"AwayAndBack",
     [](PatchWriter& w) {
         w.copy(100);
         for (int trip = 0; trip < 50; ++trip) {
             w.skip(200000);
             w.copy(20);
             w.back(200000 + 20 - 3);
             w.copy(40);
         }
     },
     false},
    {"MorePlacesThanWindows",
     [](PatchWriter& w) {
         for (int round = 0; round < 3; ++round) {
             for (int place = 0; place < 6; ++place) {
                 w.skip(40000);
                 w.copy(sideWindow - 100);
             }
             w.back(static_cast<int32_t>(w.position()) - round * 7);
         }
     },
     false},
    {"LongCopiesFromInsideAWindow",
     [](PatchWriter& w) {
         w.copy(50);
         w.copy(window);
         w.back(window / 2);
         w.copy(window - 1);
         w.skip(3);
         w.copy(3 * window + 5);
     },
     false},
    {"BackBeforeAFarRead",
     [](PatchWriter& w) {
         w.skip(100000);
         w.copy(30);
         w.back(31);
         w.copy(30);
         w.back(5000);
         w.copy(6000);
     },
     false},
    {"ToTheEndAfterHops", [](PatchWriter& w) { w.skip(250000); w.copy(20); w.back(3000); w.copy(52980); }, false},
};

void PrintTo(const HopCase& c, std::ostream* out) {
    *out << c.name;
}

class OriginalHopsTest : public testing::TestWithParam<HopCase> {};

TEST_P(OriginalHopsTest, EveryWayGivesTheDescribedFile) {
    const Trip trip = tripOf(originalOfSize(300000), GetParam().steps);
    for (int16_t level : {0, 1, 3}) {
        const Applied applied = applyFrom(regularFileHolding(trip.original), trip.patch, level);
        EXPECT_EQ(applied.exitCode, 0) << "trace level " << level;
        EXPECT_TRUE(applied.output == trip.expected) << "trace level " << level;
    }
    if (!GetParam().forwardOnly)
        return;
    for (int16_t level : {0, 3}) {
        const Applied applied = applyThroughPipe(trip.original, trip.patch, level);
        EXPECT_EQ(applied.exitCode, 0) << "pipe, trace level " << level;
        EXPECT_TRUE(applied.output == trip.expected) << "pipe, trace level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Hops, OriginalHopsTest, testing::ValuesIn(hopCases),
                         [](const testing::TestParamInfo<HopCase>& info) { return std::string(info.param.name); });

// Random hops of distances around a window's size and the bytes a read
// over may pass: the same file from a regular file and block by block.
TEST(OriginalHopsTest, RandomHopsAroundTheWindows) {
    const RoundTripShape shape = {400000, 600, {readOverLimit + 2, sideWindow + 100, window + 100, 200000}};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        const RoundTrip trip = randomRoundTrip(seed, true, shape);
        const Applied fast = applyFrom(regularFileHolding(trip.original), trip.patch, 0);
        const Applied inBlocks = applyFrom(regularFileHolding(trip.original), trip.patch, 3);
        ASSERT_EQ(fast.exitCode, 0) << "seed " << seed;
        ASSERT_TRUE(fast.output == trip.expected) << "seed " << seed;
        ASSERT_EQ(inBlocks.exitCode, 0) << "seed " << seed;
        ASSERT_TRUE(inBlocks.output == trip.expected) << "seed " << seed;
    }
}

// A pipe moves only forwards: a hop back is refused even where the bytes
// are still in a window, and so is a hop past what a read over allows.
TEST(OriginalHopsTest, PipeRefusesHopsBackAndFar) {
    const std::string original = originalOfSize(100000);
    const Applied back = applyThroughPipe(original, hexBytes("A7 A3 FD 07 D0 A7 A2 01 A7 A3 00"), 0);
    EXPECT_EQ(back.exitCode, 6);
    EXPECT_TRUE(back.output == original.substr(0, 2000));
    const Applied far = applyThroughPipe(original, hexBytes("A7 A3 FD 07 D0 A7 A4 FD 04 01 A7 A3 00"), 0);
    EXPECT_EQ(far.exitCode, 6);
    EXPECT_TRUE(far.output == original.substr(0, 2000));
}

// A hop past the end of the file, by less than a read over passes, from a
// window that ends before it: the read that goes on there comes back short
// of the position. A file fails the copy (code 8), a pipe the hop (code 6).
TEST(OriginalHopsTest, HopPastTheEndJustAfterAWindow) {
    const std::string original = originalOfSize(1500);
    // EQL 1024 (the first read holds these bytes), DEL 1000, EQL 1.
    const std::string patch = hexBytes("A7 A3 FD 04 00 A7 A4 FD 03 E8 A7 A3 00");
    for (int16_t level : {0, 1, 3}) {
        const Applied applied = applyFrom(regularFileHolding(original), patch, level);
        EXPECT_EQ(applied.exitCode, 8) << "trace level " << level;
        EXPECT_TRUE(applied.output == original.substr(0, 1024)) << "trace level " << level;
    }
    const Applied piped = applyThroughPipe(original, patch, 0);
    EXPECT_EQ(piped.exitCode, 6);
    EXPECT_TRUE(piped.output == original.substr(0, 1024));
}

// A file may be positioned past its end without a read: at the last 32-bit
// position of a short file, a copy finds no byte there, as anywhere past the
// end (code 8), whichever way it goes.
TEST(OriginalHopsTest, CopyAtTheLastPositionOfAShortFile) {
    const std::string original = originalOfSize(8);
    // BKT -2147483647 (to position 2147483647), EQL 2.
    const std::string patch = hexBytes("A7 A2 FE 80 00 00 01 A7 A3 01");
    for (int16_t level : {0, 1, 3}) {
        const Applied applied = applyFrom(regularFileHolding(original), patch, level);
        EXPECT_EQ(applied.exitCode, 8) << "trace level " << level;
        EXPECT_TRUE(applied.output.empty()) << "trace level " << level;
    }
}

// An original of 2 GiB, a file with holes: its first and last 64 KiB hold
// bytes of their own, the rest reads as zeros. Positions stop at
// 2147483647, so its last byte cannot be copied.
class LargestOriginalTest : public testing::Test {
protected:
    static constexpr int32_t part = 65536;
    static constexpr int64_t size = int64_t{1} << 31;

    void SetUp() override {
        file_ = tmpfile();
        std::mt19937 random(3);
        head_ = randomBytes(random, part);
        tail_ = randomBytes(random, part);
        ASSERT_EQ(pwrite(fileno(file_), head_.data(), part, 0), part);
        ASSERT_EQ(pwrite(fileno(file_), tail_.data(), part, size - part), part);
    }
    void TearDown() override {
        if (file_ != nullptr)
            fclose(file_);
    }
    // Applies in pieces and block by block, each from a new stream of the
    // same file.
    void expectEachWay(const std::string& patch, int exitCode, const std::string& expected) {
        const std::string name = "/proc/self/fd/" + std::to_string(fileno(file_));
        for (int16_t level : {0, 3}) {
            const Applied applied = applyFrom(fopen(name.c_str(), "rb"), patch, level);
            EXPECT_EQ(applied.exitCode, exitCode) << "trace level " << level;
            EXPECT_TRUE(applied.output == expected) << "trace level " << level;
        }
    }

    FILE* file_ = nullptr;
    std::string head_, tail_;
};

TEST_F(LargestOriginalTest, HopsBetweenTheEnds) {
    // DEL 2147418112 (the tail's start), EQL 100, BKT 2147418212 - 50,
    // EQL 100, DEL 2147483547 - 150 (100 before the last position), EQL 99.
    const std::string patch = hexBytes("A7 A4 FE 7F FF 00 00 A7 A3 63 A7 A2 FE 7F FF 00 32 A7 A3 63"
                                       " A7 A4 FE 7F FF FF 05 A7 A3 62");
    expectEachWay(patch, 0, tail_.substr(0, 100) + head_.substr(50, 100) + tail_.substr(part - 101, 99));
}

TEST_F(LargestOriginalTest, CopyThroughTheLastPositionWritesItsWholeBlocks) {
    // DEL 2147483647 - 3000, EQL 3001: two whole blocks, then code 6, since
    // the last byte lies past the last position a patch can name.
    expectEachWay(hexBytes("A7 A4 FE 7F FF F4 47 A7 A3 FD 0B B9"), 6, tail_.substr(part - 3001, 2048));
}

TEST_F(LargestOriginalTest, HopPastTheLastPositionRefused) {
    // DEL 2147483647 - 10, EQL 5, DEL 6: code 6 after the five bytes.
    expectEachWay(hexBytes("A7 A4 FE 7F FF FF F5 A7 A3 04 A7 A4 05"), 6, tail_.substr(part - 11, 5));
}

}  // namespace
