// Real mouse events for a DOSBox session in a window on a virtual X display:
// pointer moves and clicks sent with xdotool while a DOS program polls the
// mouse, paced by the program's start and end.
#pragma once
#include <string>
#include <vector>

#include "dosbox_session.h"
#include "x_display.h"

// One xdotool command ({"mousemove", "500", "300"}, {"click", "2"}: 1 left,
// 2 middle, 3 right) and the pause after it.
struct PointerStep {
    std::vector<std::string> xdotool;
    int pauseMilliseconds;
};

// Waits until the session has written `readyFile` (a batch line just before
// the program), lets the program's first call pass, sends the steps, and
// says what went wrong, if anything: an event that failed or came after the
// session had written `doneFile` (a batch line just after the program).
std::string sendPointerSteps(const dosbox::XDisplay& display, const dosbox::Session& session,
                             const std::string& readyFile, const std::string& doneFile,
                             const std::vector<PointerStep>& steps);
