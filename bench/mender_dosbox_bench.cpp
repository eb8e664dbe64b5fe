// Prints how fast MENDER.COM applies large patches inside DOSBox, against
// DOS's own COPY of a file of the same size in the same session: the file
// that COPY makes is as large as the one MENDER.COM makes. The shapes are
// those of bench/run.sh. The time is the host's: DOSBox runs COPY, and every
// DOS call, without advancing the emulated clock, so the session marks the
// end of each command with a file that a thread here watches for.
//
//   mender_dosbox_bench [original size in MiB] [runs] [shapes...]
// Defaults: 16, 3, sparse dense.
#include <dosbox_session.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench_shapes.h"
#include "mark_watcher.h"

int main(int argc, char** argv) {
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 16;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<std::string> shapes;
    for (int index = 3; index < argc; ++index)
        shapes.push_back(argv[index]);
    if (shapes.empty())
        shapes = {"sparse", "dense"};

    std::printf(
        "original: %lld MiB; %d runs of each command, in one DOSBox session per shape; MB = 10^6 bytes of output\n",
        static_cast<long long>(megabytes), runs);
    std::printf("%-11s %-8s %9s %11s %7s\n", "shape", "command", "per run", "throughput", "ratio");
    const int64_t size = megabytes << 20;
    const std::string original = bench_shapes::original(size);
    for (const std::string& shape : shapes) {
        std::ostringstream patch, expected;
        PatchWriter writer(original, patch, expected);
        if (!bench_shapes::writeShape(shape, writer, size)) {
            std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
            return 2;
        }
        const std::string newFile = expected.str();

        dosbox::Session session;
        session.copyFile(MENDER_COM, "MENDER.COM");
        session.writeFile("ORIG.BIN", original);
        session.writeFile("PATCH.PAT", patch.str());
        session.writeFile("SAME.BIN", newFile);
        session.addCommand("ECHO > MARK0.TXT");
        for (int run = 0; run < runs; ++run)
            session.addCommand("COPY SAME.BIN COPY.BIN > NUL");
        session.addCommand("ECHO > MARK1.TXT");
        for (int run = 0; run < runs; ++run)
            session.addCommand("MENDER ORIG.BIN PATCH.PAT OUT.BIN");
        session.addCommand("ECHO > MARK2.TXT");
        double copySeconds = 0;
        double menderSeconds = 0;
        {
            MarkWatcher marks(session.folder(), 3);
            const dosbox::SessionResult result = session.run(std::chrono::minutes(20));
            if (!result.finished) {
                std::fprintf(stderr, "DOSBox did not finish:\n%s\n", result.log.c_str());
                return 1;
            }
            copySeconds = marks.secondsBetween(0, 1) / runs;
            menderSeconds = marks.secondsBetween(1, 2) / runs;
        }
        if (session.readFile("OUT.BIN") != newFile || session.readFile("COPY.BIN") != newFile) {
            std::fprintf(stderr, "%s: MENDER.COM or COPY gave a wrong file\n", shape.c_str());
            return 1;
        }
        const double megabytesOut = static_cast<double>(newFile.size()) / 1e6;
        std::printf("%-11s %-8s %7.3f s %6.1f MB/s %7.4f\n", shape.c_str(), "COPY", copySeconds,
                    megabytesOut / copySeconds, 1.0);
        std::printf("%-11s %-8s %7.3f s %6.1f MB/s %7.4f\n", shape.c_str(), "MENDER", menderSeconds,
                    megabytesOut / menderSeconds, copySeconds / menderSeconds);
    }
    return 0;
}
