// Prints how fast MENDER.COM applies large patches inside DOSBox, against
// DOS's own COPY of a file of the same size in the same session: the file
// that COPY makes is as large as the one MENDER.COM makes; and the same
// patch after its check line, checked ("MENDER+CHK": one more read of the
// original, and the CRC-32 of it and of the new file) and with -f ("MENDER
// -f"). The shapes are those of bench/run.sh. The time is the host's: DOSBox runs COPY, and every
// DOS call, without advancing the emulated clock, so the session marks the
// end of each command with a file that a thread here watches for.
//
//   mender_dosbox_bench [original size in MiB] [runs] [shapes...]
// Defaults: 16, 3, sparse dense.
#include <dosbox_session.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_shapes.h"
#include "checked_patch.h"
#include "mark_watcher.h"

namespace {

// Instructions per millisecond of the emulated processor.
const int32_t emulatedCycles = 200000;

}  // namespace

int main(int argc, char** argv) {
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 16;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<std::string> shapes;
    for (int index = 3; index < argc; ++index)
        shapes.push_back(argv[index]);
    if (shapes.empty())
        shapes = {"sparse", "dense"};

    std::printf(
        "original: %lld MiB; %d runs of each command, in one DOSBox session per shape, cycles fixed at %ld; MB = 10^6 "
        "bytes of output\n",
        static_cast<long long>(megabytes), runs, static_cast<long>(emulatedCycles));
    std::printf("%-11s %-10s %9s %11s %7s\n", "shape", "command", "per run", "throughput", "ratio");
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
        // With cycles=max the speed of a run follows the run before it (one
        // that computes CRCs left the next one twice as fast, one that
        // waits on files slow): a fixed rate, a fast machine's, gives each
        // command its own figure.
        session.configure("cpu", "cycles", "fixed " + std::to_string(emulatedCycles));
        session.copyFile(MENDER_COM, "MENDER.COM");
        session.writeFile("ORIG.BIN", original);
        session.writeFile("PATCH.PAT", patch.str());
        session.writeFile("CHECKED.PAT", checkedPatch(original, newFile, patch.str()));
        session.writeFile("SAME.BIN", newFile);
        // Every run between two marks; each command's runs follow one run of
        // it that is not counted, in which DOSBox's dynamic core translates
        // the program.
        const std::pair<const char*, const char*> commands[] = {
            {"COPY", "COPY SAME.BIN COPY.BIN > NUL"},
            {"MENDER", "MENDER ORIG.BIN PATCH.PAT OUT.BIN"},
            {"MENDER+CHK", "MENDER ORIG.BIN CHECKED.PAT CHK.BIN"},
            {"MENDER -f", "MENDER -f ORIG.BIN CHECKED.PAT F.BIN"},
        };
        const int commandCount = static_cast<int>(std::size(commands));
        std::vector<int> commandBeforeMark = {-1};  // the command counted before each mark, -1 for none
        session.addCommand("ECHO > MARK0.TXT");
        const auto addRun = [&](int command, bool counted) {
            session.addCommand(commands[command].second);
            session.addCommand("ECHO > MARK" + std::to_string(commandBeforeMark.size()) + ".TXT");
            commandBeforeMark.push_back(counted ? command : -1);
        };
        for (int command = 0; command < commandCount; ++command) {
            addRun(command, false);
            for (int run = 0; run < runs; ++run)
                addRun(command, true);
        }
        const int markCount = static_cast<int>(commandBeforeMark.size());
        std::vector<double> seconds(commandCount);
        {
            MarkWatcher marks(session.folder(), markCount);
            const dosbox::SessionResult result = session.run(std::chrono::minutes(20));
            if (!result.finished) {
                std::fprintf(stderr, "DOSBox did not finish:\n%s\n", result.log.c_str());
                return 1;
            }
            for (int end = 1; end < markCount; ++end) {
                if (commandBeforeMark[end] >= 0)
                    seconds[commandBeforeMark[end]] += marks.secondsBetween(end - 1, end) / runs;
            }
        }
        for (const char* made : {"COPY.BIN", "OUT.BIN", "CHK.BIN", "F.BIN"}) {
            if (session.readFile(made) != newFile) {
                std::fprintf(stderr, "%s: %s is not the new file\n", shape.c_str(), made);
                return 1;
            }
        }
        const double megabytesOut = static_cast<double>(newFile.size()) / 1e6;
        for (int command = 0; command < commandCount; ++command) {
            std::printf("%-11s %-10s %7.3f s %6.1f MB/s %7.4f\n", shape.c_str(), commands[command].first,
                        seconds[command], megabytesOut / seconds[command], seconds[0] / seconds[command]);
        }
    }
    return 0;
}
