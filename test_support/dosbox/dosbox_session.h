// One headless DOSBox session for a test: a fresh host folder mounted as C:,
// a batch file of commands run in it, and a time limit so that a DOS program
// that hangs fails the test instead of hanging the suite.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "session_setup.h"

namespace dosbox {

struct SessionResult {
    bool finished = false;  // DOSBox ended by itself within the time limit
    int exitStatus = -1;    // DOSBox's own exit status when it finished
    double seconds = 0;
    std::string log;  // what DOSBox printed, for failure messages
};

// The files, commands and settings are SessionSetup's; the commands go into
// C:\SESSION.BAT, which DOSBox's [autoexec] calls.
class Session : public SessionSetup {
public:
    Session();  // creates the folder; DOSBOX_KEEP=1 in the environment keeps it afterwards

    // Runs DOSBox in a window on X display `display` (":5") instead of
    // headless, so that the pointer and the buttons of that display reach it.
    void showOn(const std::string& display);

    // Runs the batch in DOSBox. `alongside`, if given, runs on a thread of its
    // own meanwhile (to act on the DOS programs from outside) and must end by
    // itself; run returns when both have ended.
    SessionResult run(std::chrono::milliseconds timeLimit = std::chrono::seconds(60),
                      const std::function<void()>& alongside = {}) const;
    // Waits until the DOS programs have written `dosPath`: false when `limit`
    // passes or DOSBox ends first. For `alongside`.
    bool waitForFile(const std::string& dosPath, std::chrono::milliseconds limit) const;

private:
    std::string configuration() const;

    std::string display_;
    mutable std::atomic<bool> running_{false};
};

// LF -> CR LF, as a DOS text stream writes it.
std::string withDosLineEnds(const std::string& text);

}  // namespace dosbox
