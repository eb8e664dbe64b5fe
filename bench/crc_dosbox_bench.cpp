// Prints how fast MENDER.COM's CRC-32 runs in DOSBox: CRCSPEED.COM over a
// buffer in memory, timed by the host as a session that makes the passes
// against one that makes none, so that DOSBox's start and end drop out.
//
//   crc_dosbox_bench [MiB]
// Default: 64.
#include <dosbox_session.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crc32.h"

namespace {

const int32_t bufferSize = 16384;
const int32_t runs = 3;

// The best time of a session that runs CRCSPEED.COM with `passes`; false
// when a session failed or printed another CRC than `expected`.
bool bestSession(int32_t passes, const std::string& expected, double& best) {
    best = 1e9;
    for (int32_t run = 0; run < runs; ++run) {
        dosbox::Session session;
        session.copyFile(CRC_SPEED_COM, "CRCSPEED.COM");
        session.addCommand("CRCSPEED " + std::to_string(passes) + " > OUT.TXT");
        const dosbox::SessionResult result = session.run(std::chrono::minutes(10));
        if (!result.finished || session.readFile("OUT.TXT") != expected) {
            std::fprintf(stderr, "CRCSPEED.COM %d failed:\n%s\n", passes, result.log.c_str());
            return false;
        }
        best = std::min(best, result.seconds);
    }
    return true;
}

std::string expectedOutput(int32_t passes) {
    std::vector<uint8_t> buffer(bufferSize);
    for (int32_t index = 0; index < bufferSize; ++index)
        buffer[index] = static_cast<uint8_t>(index * 31 % 251);
    uint32_t crc = 0;
    for (int32_t pass = 0; pass < passes; ++pass)
        crc = crc32Update(crc, buffer.data(), bufferSize);
    char line[16];
    std::snprintf(line, sizeof line, "%08x\r\n", crc);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t megabytes = argc > 1 ? std::atoi(argv[1]) : 64;
    const int32_t passes = megabytes * ((1 << 20) / bufferSize);
    double idle = 0;
    double working = 0;
    if (!bestSession(0, expectedOutput(0), idle) || !bestSession(passes, expectedOutput(passes), working))
        return 1;
    const double seconds = working - idle;
    std::printf("MENDER.COM's CRC-32 in DOSBox (cycles=max), %d MiB in memory, best of %d sessions; MB = 10^6 bytes\n",
                megabytes, runs);
    std::printf("%.2f s, %.1f MB/s\n", seconds, megabytes * 1048576.0 / seconds / 1e6);
    return 0;
}
