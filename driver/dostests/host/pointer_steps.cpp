/*
 * Plays a list of xdotool commands to a running DOS program, taking two files written by the
 * session as its start and end marks; an empty string reports success.
 */
#include "pointer_steps.h"

#include <chrono>
#include <thread>

std::string sendPointerSteps(const dosbox::XDisplay& display, const dosbox::Session& session,
                             const std::string& readyFile, const std::string& doneFile,
                             const std::vector<PointerStep>& steps) {
    if (!session.waitForFile(readyFile, std::chrono::seconds(60)))
        return "the program never started";
    // Its first call, which only empties the counters, comes first.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    for (const PointerStep& step : steps) {
        // The failure text reads the first two words, so every step needs at least two.
        if (!display.xdotool(step.xdotool))
            return "xdotool " + step.xdotool[0] + " " + step.xdotool[1] + " failed";
        std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMilliseconds));
    }
    if (session.readFile(doneFile))
        return "the program finished before the last event";
    return "";
}
