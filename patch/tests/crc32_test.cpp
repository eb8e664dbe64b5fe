// The CRC-32 of a build against the figures that zlib gives, whole and fed
// in pieces. Built once with each build's implementation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crc32.h"

namespace {

struct CrcCase {
    const char* name;
    std::string bytes;
    uint32_t crc;
};

void PrintTo(const CrcCase& c, std::ostream* out) {
    *out << c.name;
}

std::string allByteValues() {
    std::string bytes;
    for (int32_t value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

// Long enough for every wide step of a folding implementation.
std::string mebibyteOfPattern() {
    std::string bytes(1 << 20, '\0');
    for (size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = static_cast<char>(index * 31 % 251);
    return bytes;
}

uint32_t crcOf(const std::string& bytes, uint32_t crc = 0) {
    return crc32Update(crc, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

const std::vector<CrcCase>& crcCases() {
    static const std::vector<CrcCase> cases = {
        {"Empty", "", 0x00000000},
        {"CheckValue", "123456789", 0xcbf43926},
        {"OneByte", "a", 0xe8b7be43},
        {"Sentence", "The quick brown fox jumps over the lazy dog", 0x414fa339},
        {"AllByteValues", allByteValues(), 0x29058c73},
        {"MebibyteOfZeros", std::string(1 << 20, '\0'), 0xa738ea1c},
        {"MebibyteOfPattern", mebibyteOfPattern(), 0x87444ed4},
    };
    return cases;
}

class Crc32 : public testing::TestWithParam<CrcCase> {};

TEST_P(Crc32, GivesZlibsFigure) {
    EXPECT_EQ(crcOf(GetParam().bytes), GetParam().crc);
}

INSTANTIATE_TEST_SUITE_P(Table, Crc32, testing::ValuesIn(crcCases()),
                         [](const testing::TestParamInfo<CrcCase>& info) { return std::string(info.param.name); });

// Split at every place and fed in two pieces, and fed in pieces of every
// length from 1 to 300, the bytes give the CRC of the whole.
TEST(Crc32Pieces, GiveTheCrcOfTheWhole) {
    const std::string bytes = mebibyteOfPattern().substr(0, 3000);
    const uint32_t whole = crcOf(bytes);
    for (size_t split = 0; split <= bytes.size(); ++split)
        ASSERT_EQ(crcOf(bytes.substr(split), crcOf(bytes.substr(0, split))), whole) << "split at " << split;
    for (size_t piece = 1; piece <= 300; ++piece) {
        uint32_t crc = 0;
        for (size_t start = 0; start < bytes.size(); start += piece)
            crc = crcOf(bytes.substr(start, piece), crc);
        ASSERT_EQ(crc, whole) << "pieces of " << piece;
    }
}

}  // namespace
