// Makes the files of one benchmark shape: an original of the given size, a
// mender patch and the new file that the patch must give.
//   make_case <shape> <megabytes> <original> <patch> <new>
// Shapes: sparse, dense, insert, rearranged. The content is pseudo-random
// with a fixed seed, so every run measures the same files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "patch_writer.h"

namespace {

std::mt19937_64 random64(20261218);

int64_t between(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random64);
}

// Random bytes; every `escapeEvery`-th byte on average is 0xA7.
std::string randomBytes(size_t length, int escapeEvery = 0) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; i += 8) {
        uint64_t word = random64();
        std::memcpy(&bytes[i], &word, std::min<size_t>(8, length - i));
    }
    if (escapeEvery > 0)
        for (char& byte : bytes)
            if (between(1, escapeEvery) == 1) byte = static_cast<char>(0xA7);
    return bytes;
}

// Long equal runs with a small edit about every MiB.
void sparse(PatchWriter& writer, int64_t size) {
    while (writer.position() < size - 64) {
        writer.copy(static_cast<int32_t>(std::min<int64_t>(between(512 << 10, 1536 << 10), size - 64 - writer.position())));
        writer.modify(randomBytes(between(1, 16)));
        if (between(0, 3) == 0) writer.insert(randomBytes(between(1, 32)));
    }
    writer.copy(static_cast<int32_t>(size - writer.position()));
}

// An edit every few hundred bytes: replaced bytes, now and then an insert or
// a deletion.
void dense(PatchWriter& writer, int64_t size) {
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
void insertHeavy(PatchWriter& writer, int64_t size) {
    int64_t written = 0;
    while (written < size) {
        std::string data = randomBytes(between(2048, 8192), 8);
        writer.insert(data);
        int32_t copied = static_cast<int32_t>(std::min<int64_t>(between(256, 2048), size - writer.position()));
        writer.copy(copied);
        written += static_cast<int64_t>(data.size()) + copied;
        if (writer.position() >= size - 2048) writer.back(static_cast<int32_t>(writer.position()));
    }
}

// The original cut into blocks of 16 KiB to 1 MiB, put together in a shuffled
// order; the writer reaches each block with BKT or DEL.
void rearranged(PatchWriter& writer, int64_t size) {
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (int64_t start = 0; start < size;) {
        int64_t length = std::min<int64_t>(between(16 << 10, 1 << 20), size - start);
        blocks.push_back({start, length});
        start += length;
    }
    std::shuffle(blocks.begin(), blocks.end(), random64);
    for (const auto& [start, length] : blocks) {
        int64_t hop = start - writer.position();
        if (hop < 0) writer.back(static_cast<int32_t>(-hop));
        if (hop > 0) writer.skip(static_cast<int32_t>(hop));
        writer.copy(static_cast<int32_t>(length));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::cerr << "usage: make_case <shape> <megabytes> <original> <patch> <new>\n";
        return 2;
    }
    const std::string shape = argv[1];
    const int64_t size = std::stoll(argv[2]) << 20;
    std::string original = randomBytes(static_cast<size_t>(size), 256);
    std::ofstream(argv[3], std::ios::binary).write(original.data(), static_cast<std::streamsize>(original.size()));

    std::ofstream patch(argv[4], std::ios::binary), produced(argv[5], std::ios::binary);
    PatchWriter writer(original, patch, produced);
    if (shape == "sparse") sparse(writer, size);
    else if (shape == "dense") dense(writer, size);
    else if (shape == "insert") insertHeavy(writer, size);
    else if (shape == "rearranged") rearranged(writer, size);
    else {
        std::cerr << "unknown shape " << shape << "\n";
        return 2;
    }
    return patch && produced ? 0 : 1;
}
