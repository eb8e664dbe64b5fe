// ticshow RECORD: prints the tic commands that GAMESIM.COM recorded, one
// readable line per call of the driver.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tic_record.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ticshow RECORD\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ticshow: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ControlBlock> blocks = splitRecords(bytes);
    for (size_t call = 0; call < blocks.size(); ++call)
        std::printf("tic %2zu  %s\n", call + 1, describeTic(blocks[call]).c_str());
    return 0;
}
