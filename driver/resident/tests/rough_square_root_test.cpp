#include <gtest/gtest.h>

#include "tic_builder.h"

namespace {

struct RootCase {
    int16_t value;
    int16_t root;
};

// The estimate is not monotonic; these values show each of its turns, and the
// magnitudes of 16384 and more, whose Heron sum outgrows 16 bits.
const RootCase rootCases[] = {
    {0, 0},      {1, 1},       {2, 1},       {3, 1},       {4, 2},      {8, 3},        {12, 4},
    {13, 3},     {15, 3},      {16, 4},      {32, 6},      {63, 7},     {100, 10},     {128, 12},
    {255, 15},   {1000, 31},   {1023, 31},   {1024, 32},   {3000, 55},  {10000, 110},  {16383, 127},
    {16384, 128}, {24576, 160}, {32767, 191}, {-32768, 192},
};

TEST(RoughSquareRoot, MagnitudeOnlyIsNeverNegative) {
    for (const RootCase& c : rootCases) {
        EXPECT_EQ(roughSquareRoot(c.value, true), c.root) << c.value;
        EXPECT_EQ(roughSquareRoot(int16_t(-c.value), true), c.root) << -c.value;
    }
}

}  // namespace
