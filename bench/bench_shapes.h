// The shapes of edits that the benchmarks measure, each written as a mender
// patch beside the new file it must give: shared by the host benchmark's
// case maker and the DOSBox benchmark. The content is pseudo-random with a
// fixed seed, so every run measures the same files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "patch_writer.h"

namespace bench_shapes {

inline std::mt19937_64 random64(20261218);

inline int64_t between(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random64);
}

// Random bytes; every `escapeEvery`-th byte on average is 0xA7.
inline std::string randomBytes(size_t length, int escapeEvery = 0) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; i += 8) {
        uint64_t word = random64();
        std::memcpy(&bytes[i], &word, std::min<size_t>(8, length - i));
    }
    if (escapeEvery > 0)
        for (char& byte : bytes)
            if (between(1, escapeEvery) == 1)
                byte = static_cast<char>(0xA7);
    return bytes;
}

// Long equal runs with a small edit about every MiB.
inline void sparse(PatchWriter& writer, int64_t size) {
    while (writer.position() < size - 64) {
        writer.copy(
            static_cast<int32_t>(std::min<int64_t>(between(512 << 10, 1536 << 10), size - 64 - writer.position())));
        writer.modify(randomBytes(between(1, 16)));
        if (between(0, 3) == 0)
            writer.insert(randomBytes(between(1, 32)));
    }
    writer.copy(static_cast<int32_t>(size - writer.position()));
}

// An edit every few hundred bytes: replaced bytes, now and then an insert or
// a deletion.
inline void dense(PatchWriter& writer, int64_t size) {
    while (writer.position() < size - 600) {
        writer.copy(static_cast<int32_t>(between(150, 500)));
        switch (between(0, 5)) {
        case 0: writer.insert(randomBytes(between(1, 8))); break;
        case 1: writer.skip(static_cast<int32_t>(between(1, 8))); break;
        default: writer.modify(randomBytes(between(1, 8))); break;
        }
    }
    writer.copy(static_cast<int32_t>(size - writer.position()));
}

// Mostly new data, one byte in eight is 0xA7, with short pieces of the
// original between.
inline void insertHeavy(PatchWriter& writer, int64_t size) {
    int64_t written = 0;
    while (written < size) {
        std::string data = randomBytes(between(2048, 8192), 8);
        writer.insert(data);
        int32_t copied = static_cast<int32_t>(std::min<int64_t>(between(256, 2048), size - writer.position()));
        writer.copy(copied);
        written += static_cast<int64_t>(data.size()) + copied;
        if (writer.position() >= size - 2048)
            writer.back(static_cast<int32_t>(writer.position()));
    }
}

// The original cut into blocks of 16 KiB to 1 MiB, put together in a shuffled
// order; the writer reaches each block with BKT or DEL.
inline void rearranged(PatchWriter& writer, int64_t size) {
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (int64_t start = 0; start < size;) {
        int64_t length = std::min<int64_t>(between(16 << 10, 1 << 20), size - start);
        blocks.push_back({start, length});
        start += length;
    }
    std::shuffle(blocks.begin(), blocks.end(), random64);
    for (const auto& [start, length] : blocks) {
        int64_t hop = start - writer.position();
        if (hop < 0)
            writer.back(static_cast<int32_t>(-hop));
        if (hop > 0)
            writer.skip(static_cast<int32_t>(hop));
        writer.copy(static_cast<int32_t>(length));
    }
}

// Writes the patch of `shape` for `original` (sparse, dense, insert or
// rearranged); false for an unknown shape.
inline bool writeShape(const std::string& shape, PatchWriter& writer, int64_t size) {
    if (shape == "sparse")
        sparse(writer, size);
    else if (shape == "dense")
        dense(writer, size);
    else if (shape == "insert")
        insertHeavy(writer, size);
    else if (shape == "rearranged")
        rearranged(writer, size);
    else
        return false;
    return true;
}

// The original of every shape: random bytes, one in 256 of them 0xA7 on average.
inline std::string original(int64_t size) {
    return randomBytes(static_cast<size_t>(size), 256);
}

}  // namespace bench_shapes
