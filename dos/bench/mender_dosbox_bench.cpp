// Prints how fast MENDER.COM applies large patches inside DOSBox (cycles=max),
// which is mostly the DOS runtime's stream layer at work: single-byte reads
// of the patch, single-byte writes of MOD/INS data, 1024-byte block copies
// and repositioning of the original. Each figure is the session time minus
// that of an empty session, divided by the number of runs.
//
//   mender_dosbox_bench [runs]
#include <dosbox_session.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const uint8_t escape = 0xA7;

// The five-byte form of a length number carries the value itself.
void appendLength(std::string& patch, int32_t length)
{
    patch += static_cast<char>(0xFE);
    for (int shift = 24; shift >= 0; shift -= 8)
        patch += static_cast<char>(static_cast<uint32_t>(length) >> shift);
}

void appendOperation(std::string& patch, uint8_t opcode, int32_t length)
{
    patch += static_cast<char>(escape);
    patch += static_cast<char>(opcode);
    appendLength(patch, length);
}

struct Scenario {
    const char* name;
    std::string original;
    std::string patch;
    int32_t outputBytes;
};

std::string pattern(int32_t length)
{
    std::string bytes(static_cast<size_t>(length), '\0');
    for (int32_t index = 0; index < length; ++index)
        bytes[static_cast<size_t>(index)] = static_cast<char>('a' + index % 26);
    return bytes;
}

Scenario blockCopy()
{
    std::string patch;
    appendOperation(patch, 0xA3, 200000);
    return {"block copy of 200000 bytes (EQL)", pattern(200000), patch, 200000};
}

Scenario smallCopy()
{
    std::string patch;
    appendOperation(patch, 0xA3, 16);
    return {"start-up and copy of 16 bytes", pattern(16), patch, 16};
}

Scenario byteData()
{
    std::string patch;
    patch += static_cast<char>(escape);
    patch += static_cast<char>(0xA5); // INS
    patch += pattern(100000);
    return {"100000 inserted data bytes (INS)", pattern(16), patch, 100000};
}

Scenario scatteredEdits()
{
    // 2000 times: copy 90 bytes, replace 5, skip 5: many short hops.
    std::string patch;
    for (int round = 0; round < 2000; ++round) {
        appendOperation(patch, 0xA3, 90);
        patch += static_cast<char>(escape);
        patch += static_cast<char>(0xA6); // MOD
        patch += "XXXXX";
        appendOperation(patch, 0xA4, 5);
    }
    return {"2000 rounds of EQL 90, MOD 5, DEL 5", pattern(200000), patch, 2000 * 95};
}

double sessionSeconds(const dosbox::Session& session)
{
    const dosbox::SessionResult result = session.run(std::chrono::minutes(5));
    if (!result.finished) {
        std::fprintf(stderr, "DOSBox did not finish:\n%s\n", result.log.c_str());
        std::exit(1);
    }
    return result.seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    dosbox::Session empty;
    const double baseline = sessionSeconds(empty);
    std::printf("empty DOSBox session: %.2f s\n", baseline);
    for (const Scenario& scenario : {smallCopy(), blockCopy(), byteData(), scatteredEdits()}) {
        dosbox::Session session;
        session.installLauncher();
        session.copyFile(MENDER_COM, "MENDER.COM");
        session.writeFile("ORIG.BIN", scenario.original);
        session.writeFile("PATCH.PAT", scenario.patch);
        session.writeFile("EMPTY.TXT", "");
        for (int run = 0; run < runs; ++run)
            session.addLaunch({"C:\\MENDER.COM", {"ORIG.BIN", "PATCH.PAT", "OUT.BIN"}, "SO.TXT", "SE.TXT", "EMPTY.TXT", "RC.TXT"});
        const double seconds = (sessionSeconds(session) - baseline) / runs;
        const std::optional<std::string> output = session.readFile("OUT.BIN");
        const bool complete = output && static_cast<int32_t>(output->size()) == scenario.outputBytes;
        std::printf("%-40s %7.3f s per run, %7.0f KiB/s of output%s\n", scenario.name, seconds,
                    scenario.outputBytes / 1024.0 / seconds, complete ? "" : "  (OUTPUT WRONG SIZE)");
    }
    return 0;
}
