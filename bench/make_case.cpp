// Makes the files of one benchmark shape: an original of the given size, a
// mender patch and the new file that the patch must give.
//   make_case <shape> <megabytes> <original> <patch> <new>
// Shapes: sparse, dense, insert, rearranged (bench_shapes.h).
#include <fstream>
#include <iostream>

#include "bench_shapes.h"

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::cerr << "usage: make_case <shape> <megabytes> <original> <patch> <new>\n";
        return 2;
    }
    const std::string shape = argv[1];
    const int64_t size = std::stoll(argv[2]) << 20;
    const std::string original = bench_shapes::original(size);
    std::ofstream(argv[3], std::ios::binary).write(original.data(), static_cast<std::streamsize>(original.size()));

    std::ofstream patch(argv[4], std::ios::binary), produced(argv[5], std::ios::binary);
    PatchWriter writer(original, patch, produced);
    if (!bench_shapes::writeShape(shape, writer, size)) {
        std::cerr << "unknown shape " << shape << "\n";
        return 2;
    }
    return patch && produced ? 0 : 1;
}
