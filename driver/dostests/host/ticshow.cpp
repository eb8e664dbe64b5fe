// ticshow [-p] RECORD: prints the tic commands that GAMESIM.COM recorded,
// one readable line per call of the driver; with -p each line begins with
// what the driver polled from the mouse driver in that call, where anything.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tic_record.h"

namespace {

std::string describePoll(const ControlBlock& block) {
    char text[96] = "";
    size_t used = 0;
    const auto add = [&](const char* format, int value) {
        if (value != 0 && used < sizeof text)
            used += std::snprintf(text + used, sizeof text - used, format, value);
    };
    add("wheel %+d ", block.wheelCount);
    add("left x%d ", block.leftPresses);
    add("right x%d ", block.rightPresses);
    add("middle x%d ", block.middlePresses);
    add("motion x%+d ", block.motionX);
    add("motion y%+d ", block.motionY);
    return used == 0 ? "-" : std::string(text, used - 1);
}

}  // namespace

int main(int argc, char** argv) {
    const bool polled = argc == 3 && std::strcmp(argv[1], "-p") == 0;
    if (argc != 2 && !polled) {
        std::fprintf(stderr, "usage: ticshow [-p] RECORD\n");
        return 2;
    }
    const char* file = argv[argc - 1];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ticshow: cannot read %s\n", file);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ControlBlock> blocks = splitRecords(bytes);
    for (size_t call = 0; call < blocks.size(); ++call) {
        if (polled)
            std::printf("tic %3zu  polled: %-18s  %s\n", call + 1, describePoll(blocks[call]).c_str(),
                        describeTic(blocks[call]).c_str());
        else
            std::printf("tic %2zu  %s\n", call + 1, describeTic(blocks[call]).c_str());
    }
    return 0;
}
