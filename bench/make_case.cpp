// Makes the files of one benchmark shape: an original of the given size, a
// mender patch and the new file that the patch must give; with a sixth name,
// also the same patch after the check line that names the two files.
//   make_case <shape> <megabytes> <original> <patch> <new> [<checked patch>]
// Shapes: sparse, dense, insert, rearranged (bench_shapes.h).
#include <fstream>
#include <iostream>
#include <vector>

#include "bench_shapes.h"
#include "checked_patch.h"

namespace {

// The CRC-32 of a file, read in pieces.
uint32_t crcOfFile(const char* name) {
    std::ifstream file(name, std::ios::binary);
    std::vector<char> piece(1 << 20);
    uint32_t crc = 0;
    while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || file.gcount() > 0)
        crc = crc32Update(crc, reinterpret_cast<const uint8_t*>(piece.data()), static_cast<int32_t>(file.gcount()));
    return crc;
}

// The new file is read back rather than held: the shapes are large.
bool writeCheckedPatch(const std::string& original, const char* patchName, const char* newName,
                       const char* checkedName) {
    std::ifstream newFile(newName, std::ios::binary | std::ios::ate);
    const CheckLine check = {static_cast<int32_t>(original.size()), crcOf(original),
                             static_cast<int32_t>(newFile.tellg()), crcOfFile(newName)};
    std::ofstream checked(checkedName, std::ios::binary);
    checked << checkLineOf(check) << std::ifstream(patchName, std::ios::binary).rdbuf();
    return static_cast<bool>(checked);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 6 && argc != 7) {
        std::cerr << "usage: make_case <shape> <megabytes> <original> <patch> <new> [<checked patch>]\n";
        return 2;
    }
    const std::string shape = argv[1];
    const int64_t size = std::stoll(argv[2]) << 20;
    const std::string original = bench_shapes::original(size);
    std::ofstream(argv[3], std::ios::binary).write(original.data(), static_cast<std::streamsize>(original.size()));

    {
        std::ofstream patch(argv[4], std::ios::binary), produced(argv[5], std::ios::binary);
        PatchWriter writer(original, patch, produced);
        if (!bench_shapes::writeShape(shape, writer, size)) {
            std::cerr << "unknown shape " << shape << "\n";
            return 2;
        }
        if (!patch || !produced)
            return 1;
    }
    return argc == 6 || writeCheckedPatch(original, argv[4], argv[5], argv[6]) ? 0 : 1;
}
