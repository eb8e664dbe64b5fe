// Prints how fast the host's CRC-32 (the one of the check line) runs: over a
// buffer in memory, and over a file read from the page cache in the pieces
// a reader of the original would take, beside the read alone.
//
//   crc_bench [size in MiB] [folder for the file]
// Defaults: 1024, the temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "crc32.h"

namespace {

const int32_t runs = 5;
const size_t readPiece = 256 << 10;

// The best of `runs` runs, in seconds.
double bestSeconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int32_t run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Reads the file through in pieces, each handed to `take`.
void readThrough(const std::string& path, std::vector<uint8_t>& piece,
                 const std::function<void(const uint8_t*, int32_t)>& take) {
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    for (ssize_t got; (got = read(file, piece.data(), piece.size())) > 0;)
        take(piece.data(), static_cast<int32_t>(got));
    close(file);
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    if (megabytes < 1 || megabytes > 2047) {
        std::fprintf(stderr, "size: 1 to 2047 MiB\n");
        return 2;
    }
    const int32_t size = static_cast<int32_t>(megabytes << 20);
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(1);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());

    uint32_t inMemory = 0;
    const double memorySeconds = bestSeconds([&] { inMemory = crc32Update(0, bytes.data(), size); });

    const std::string path = (folder / "crc_bench.bin").string();
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    std::vector<uint8_t> piece(readPiece);
    uint32_t fromFile = 0;
    readThrough(path, piece, [](const uint8_t*, int32_t) {});  // into the page cache
    const double readSeconds = bestSeconds([&] { readThrough(path, piece, [](const uint8_t*, int32_t) {}); });
    const double fileSeconds = bestSeconds([&] {
        fromFile = 0;
        readThrough(path, piece,
                    [&](const uint8_t* data, int32_t count) { fromFile = crc32Update(fromFile, data, count); });
    });
    std::filesystem::remove(path);
    if (fromFile != inMemory) {
        std::fprintf(stderr, "the file's CRC %08x differs from the buffer's %08x\n", fromFile, inMemory);
        return 1;
    }

    std::printf("CRC-32 of %lld MiB, best of %d runs; GB = 10^9 bytes; file read in %zu KiB pieces\n",
                static_cast<long long>(megabytes), runs, readPiece >> 10);
    std::printf("%-28s %7.2f GB/s\n", "in memory", size / memorySeconds / 1e9);
    std::printf("%-28s %7.2f GB/s\n", "file from the page cache", size / fileSeconds / 1e9);
    std::printf("%-28s %7.2f GB/s\n", "  the read alone", size / readSeconds / 1e9);
    return 0;
}
