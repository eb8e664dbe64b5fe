// Prints the calls a second that WHLTEST.COM keeps up in DOSBox, at several
// speeds of the emulated machine, and its size: it paces its calls of the
// driver by the clock, so every speed that leaves it time should give 35.
// Each speed runs WHLTEST twice, with a few calls and with `calls` more, so
// that what starting and ending it takes drops out of the difference; each
// run is timed by the DOS machine's BIOS ticks (TICKS.COM before and after)
// and by the host's clock (marker files).
//
//   whltest_dosbox_bench [calls] [cycles...]
// Defaults: 700 calls (20 s at 35 a second); cycles max, 20000, 3000, 1000.
#include <dosbox_session.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mark_watcher.h"

namespace {

const double ticksPerSecond = 1193182.0 / 65536;

long ticksIn(const dosbox::Session& session, const std::string& name) {
    const std::string text = session.readFile(name).value_or("");
    return text.compare(0, 6, "ticks ") == 0 ? std::atol(text.c_str() + 6) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 700;
    std::vector<std::string> speeds;
    for (int index = 2; index < argc; ++index)
        speeds.push_back(argv[index]);
    if (speeds.empty())
        speeds = {"max", "20000", "3000", "1000"};

    std::printf("WHLTEST.COM: %lld bytes\n", static_cast<long long>(std::filesystem::file_size(WHLTEST_COM)));
    std::printf("%ld calls a run, WHLDRV under DOSBox's own mouse driver\n", calls);
    std::printf("%-12s %14s %14s\n", "cycles", "calls/s (DOS)", "calls/s (host)");
    for (const std::string& cycles : speeds) {
        dosbox::Session session;
        session.installLauncher();
        session.configure("cpu", "cycles", cycles);
        session.copyFile(WHLDRV_COM, "WHLDRV.COM");
        session.copyFile(WHLTEST_COM, "WHLTEST.COM");
        session.copyFile(TICKS_COM, "TICKS.COM");
        session.writeFile("EMPTY.TXT", "");
        session.addCommand("WHLDRV.COM > NUL");
        const long fewCalls = 35;
        for (int run = 0; run < 2; ++run) {
            const std::string tag = std::to_string(run);
            session.addCommand("ECHO > MARK" + std::to_string(2 * run) + ".TXT");
            session.addCommand("TICKS.COM > T" + tag + "A.TXT");
            session.addCommand("RUN.COM NUL NUL EMPTY.TXT RC" + tag + ".TXT WHLTEST.COM /N:" +
                               std::to_string(run == 0 ? fewCalls : fewCalls + calls));
            session.addCommand("TICKS.COM > T" + tag + "B.TXT");
            session.addCommand("ECHO > MARK" + std::to_string(2 * run + 1) + ".TXT");
        }
        MarkWatcher marks(session.folder(), 4);
        const dosbox::SessionResult result = session.run(std::chrono::minutes(5));
        double dosSeconds[2], hostSeconds[2];
        bool failed = !result.finished;
        for (int run = 0; run < 2; ++run) {
            const std::string tag = std::to_string(run);
            const long before = ticksIn(session, "T" + tag + "A.TXT"), after = ticksIn(session, "T" + tag + "B.TXT");
            failed = failed || before < 0 || after < 0 || session.readFile("RC" + tag + ".TXT") != "0\r\n";
            dosSeconds[run] = (after - before) / ticksPerSecond;
            hostSeconds[run] = marks.secondsBetween(2 * run, 2 * run + 1);
        }
        if (failed) {
            std::fprintf(stderr, "cycles %s: a run failed\n%s\n", cycles.c_str(), result.log.c_str());
            return 1;
        }
        std::printf("%-12s %14.2f %14.2f\n", cycles.c_str(), calls / (dosSeconds[1] - dosSeconds[0]),
                    calls / (hostSeconds[1] - hostSeconds[0]));
    }
    return 0;
}
