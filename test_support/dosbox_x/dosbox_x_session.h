// One headless DOSBox-X session for a test: DOSBox-X's WebAssembly build
// under Node.js (run-dosbox-x.js), with its own INT 33h driver, which has the
// wheel extension. A fresh host folder is drive C:, the commands run at the
// prompt, and scripted mouse, wheel and key input goes in meanwhile.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "session_setup.h"

namespace dosbox_x {

enum class Button { left = 0, right = 1, middle = 2 };

// The input of a session, sent step by step while its commands run. Every
// step waits for the ones before it.
class Input {
public:
    // Waits until the console shows a line that begins with `lineStart`,
    // after the line that the previous wait found. A command's own echo
    // begins with its prompt, so `ECHO ready` is found by "ready" once.
    Input& waitFor(const std::string& lineStart);
    Input& pause(std::chrono::milliseconds duration);
    // Relative motion in mickeys: positive x to the right, positive y
    // towards the user.
    Input& motion(int x, int y);
    Input& press(Button button);
    Input& release(Button button);
    // Press, hold for `hold`, release.
    Input& click(Button button, std::chrono::milliseconds hold = std::chrono::milliseconds(150));
    // Adds `steps` to the driver's wheel counter at once: they are read as
    // one count. Positive steps are towards the user, negative away.
    Input& wheel(int steps);
    // js-dos key codes: a letter or digit is its upper-case ASCII code,
    // Enter 257, Escape 256 (README.md has the list).
    Input& keyDown(int code);
    Input& keyUp(int code);
    Input& key(int code);

    // The steps as a JSON array, the form run-dosbox-x.js reads.
    std::string json() const;

private:
    Input& add(std::string step);
    std::vector<std::string> steps_;
};

struct SessionResult {
    bool finished = false;  // the commands ran to their end, within the time limit
    std::string problem;    // why not, or why the input was not all sent; empty when all went well
    int attempts = 0;       // the runs it took: the emulator's own crashes are tried again
    int crashes = 0;
    double seconds = 0;   // of the last run: start to the end of the commands
    std::string console;  // what the console showed, commands and their output, CR LF as DOS wrote them
    bool ok() const { return finished && problem.empty(); }
};

// Files, commands (each run at the prompt, as if typed), settings: see
// SessionSetup. configure() sets values of DOSBox-X's configuration.
class Session : public dosbox::SessionSetup {
public:
    Session();  // DOSBOX_KEEP=1 in the environment keeps its folders afterwards
    ~Session();

    Input& input() { return input_; }

    // Runs the commands. Each attempt has `timeLimit`; an attempt in which
    // the emulator itself crashed is tried again, up to `attempts` in all.
    // The files on C: at the end are in folder() afterwards.
    SessionResult run(std::chrono::seconds timeLimit = std::chrono::seconds(60), int attempts = 3) const;

private:
    std::filesystem::path jobFolder_;
    Input input_;
};

}  // namespace dosbox_x
