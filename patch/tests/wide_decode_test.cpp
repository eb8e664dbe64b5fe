// The host's wide data decoder against a byte-by-byte reading of the same
// patch bytes: runs of escapes of every length before plain bytes, opcodes
// and pairs, an opcode at every position of a step, steps cut by the room.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "patch_format.h"
#include "wide_decode.h"

namespace {

struct Reading {
    std::vector<uint8_t> data;        // what the data items stand for
    std::vector<int32_t> dataBefore;  // data bytes before each patch byte that begins an item
    int32_t opcodeAt;                 // the escape that opens the first opcode, or the size
};

Reading readByteByByte(const std::vector<uint8_t>& patch) {
    Reading reading{{}, std::vector<int32_t>(patch.size() + 1, -1), static_cast<int32_t>(patch.size())};
    size_t i = 0;
    while (i < patch.size()) {
        reading.dataBefore[i] = static_cast<int32_t>(reading.data.size());
        if (patch[i] != ESC || i + 1 == patch.size()) {
            reading.data.push_back(patch[i++]);
            continue;
        }
        const uint8_t second = patch[i + 1];
        if (second >= BKT && second <= MOD) {
            reading.opcodeAt = static_cast<int32_t>(i);
            return reading;
        }
        reading.data.push_back(ESC);
        if (second != ESC) {
            // A lone escape: its second byte stands for itself, and no item
            // begins there that the decoder could misread.
            reading.dataBefore[i + 1] = static_cast<int32_t>(reading.data.size());
            reading.data.push_back(second);
        }
        i += 2;
    }
    reading.dataBefore[i] = static_cast<int32_t>(reading.data.size());
    return reading;
}

// Patch bytes: plain ones, runs of escapes, now and then an opcode byte.
std::vector<uint8_t> randomPatchBytes(std::mt19937& random, size_t length, int32_t escapeEvery, int32_t opcodeEvery) {
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random());
        if (random() % escapeEvery == 0)
            byte = ESC;
        else if (byte >= BKT && byte <= MOD && random() % opcodeEvery != 0)
            byte = static_cast<uint8_t>(byte - 0x10);
    }
    return bytes;
}

// Decodes with the wide decoder into a target guarded on both sides and
// checks what it did against the byte-by-byte reading.
void expectAgrees(const std::vector<uint8_t>& patch, int32_t room, const char* what) {
    SCOPED_TRACE(what);
    const Reading reading = readByteByByte(patch);
    const int32_t guard = 64;
    std::vector<uint8_t> target(room + 2 * guard, 0x5A);
    const DecodedSpan span = decodeDataWide(patch.data(), patch.data() + patch.size(), target.data() + guard, room);
    ASSERT_GE(span.consumed, 0);
    ASSERT_LE(span.consumed, reading.opcodeAt);
    ASSERT_LE(span.written, room);
    ASSERT_EQ(reading.dataBefore[span.consumed], span.written) << "stopped inside an item";
    EXPECT_TRUE(std::equal(reading.data.begin(), reading.data.begin() + span.written, target.begin() + guard));
    for (int32_t i = 0; i < guard; ++i) {
        ASSERT_EQ(target[i], 0x5A);
        ASSERT_EQ(target[guard + room + i], 0x5A);
    }
}

TEST(WideDecode, AgreesWithTheByteByByteReading) {
    std::mt19937 random(7);
    const struct {
        int32_t escapeEvery, opcodeEvery;
    } mixes[] = {{256, 1000000}, {8, 1000000}, {2, 1000000}, {8, 40}, {3, 9}, {1, 1000000}};
    for (const auto& mix : mixes)
        for (int32_t round = 0; round < 400; ++round) {
            const std::vector<uint8_t> patch = randomPatchBytes(random, 1 + random() % 700, mix.escapeEvery, mix.opcodeEvery);
            expectAgrees(patch, static_cast<int32_t>(random() % 800), "random bytes");
        }
}

TEST(WideDecode, RunsOfEscapesBeforeEachKindOfByteAtEveryPlace) {
    const uint8_t after[] = {0x41, BKT, MOD, 0xA1, 0xA8};
    for (int32_t runLength = 1; runLength <= 6; ++runLength)
        for (const uint8_t byte : after)
            for (int32_t at = 0; at < 140; ++at) {
                std::vector<uint8_t> patch(200, 0x30);
                for (int32_t i = 0; i < runLength; ++i)
                    patch[at + i] = ESC;
                patch[at + runLength] = byte;
                expectAgrees(patch, 300, "a run of escapes");
            }
}

TEST(WideDecode, DecodesLongDataWhole) {
    // Only where the platform decodes wide: the portable decoder does it all elsewhere.
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("ssse3"))
        GTEST_SKIP() << "no byte shuffle on this processor";
    std::mt19937 random(11);
    std::vector<uint8_t> patch = randomPatchBytes(random, 4096, 8, 1000000);
    patch.back() = 0x30;  // so that the escape below opens the opcode
    patch.push_back(ESC);
    patch.push_back(EQL);
    patch.resize(patch.size() + 70, 0);
    const Reading reading = readByteByByte(patch);
    std::vector<uint8_t> target(8192);
    const DecodedSpan span = decodeDataWide(patch.data(), patch.data() + patch.size(), target.data(), 8192);
    EXPECT_EQ(span.consumed, reading.opcodeAt);
    EXPECT_EQ(span.written, static_cast<int32_t>(reading.data.size()));
#else
    GTEST_SKIP() << "no wide decoder on this platform";
#endif
}

}  // namespace
