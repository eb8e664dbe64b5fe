/*
 * Builds the description of a DOSBox-X session as JSON text, has Node.js run it, and reads the
 * outcome back from files. Input turns each call into one or more finished JSON steps and keeps
 * them in call order. Session::run joins those steps with the commands and settings gathered in
 * the SessionSetup base, writes them as job.json in a job folder apart from drive C:, and starts
 * the runner there. The console text and a summary of name and value lines come back through the
 * same folder. Files, commands and input must therefore be set before run, which leaves them
 * unchanged.
 */
#include "dosbox_x_session.h"

#include <cstdio>
#include <sstream>

#include "program_run.h"

namespace dosbox_x {

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// The items must already be JSON, since they are joined without quoting.
std::string jsonList(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i)
        json += (i == 0 ? "" : ", ") + items[i];
    return json + "]";
}

std::string buttonStep(Button button, bool down) {
    return "{\"button\": " + std::to_string(static_cast<int>(button)) + ", \"down\": " + (down ? "true" : "false") +
           "}";
}

std::string keyStep(int code, bool down) {
    return "{\"key\": " + std::to_string(code) + ", \"down\": " + (down ? "true" : "false") + "}";
}

// Why DOSBox-X cannot run here, or "" when it can.
std::string missingEmulator() {
    // The first line of a non-empty file is the reason, and it takes precedence over the check for
    // the package.
    if (const std::string line = dosbox::readHostFile(EMULATORS_MISSING_LINE); !line.empty())
        return line.substr(0, line.find('\n'));
    if (!fs::exists(fs::path(EMULATORS_PACKAGE) / "dist" / "wdosbox-x.wasm"))
        return "The npm package emulators is not installed in " EMULATORS_PACKAGE
               " (cmake --build <build> --target emulators_package installs it)";
    return "";
}

}  // namespace

Input& Input::add(std::string step) {
    steps_.push_back(std::move(step));
    return *this;
}

Input& Input::waitFor(const std::string& lineStart) {
    return add("{\"waitFor\": " + quoted(lineStart) + "}");
}

Input& Input::pause(std::chrono::milliseconds duration) {
    return add("{\"pause\": " + std::to_string(duration.count()) + "}");
}

Input& Input::motion(int x, int y) {
    return add("{\"motion\": [" + std::to_string(x) + ", " + std::to_string(y) + "]}");
}

Input& Input::press(Button button) {
    return add(buttonStep(button, true));
}

Input& Input::release(Button button) {
    return add(buttonStep(button, false));
}

// Three steps, so the hold time passes between the two button events.
Input& Input::click(Button button, std::chrono::milliseconds hold) {
    return press(button).pause(hold).release(button);
}

Input& Input::wheel(int steps) {
    return add("{\"wheel\": " + std::to_string(steps) + "}");
}

Input& Input::keyDown(int code) {
    return add(keyStep(code, true));
}

Input& Input::keyUp(int code) {
    return add(keyStep(code, false));
}

// key('N') adds {"key": 78, "down": true}, {"pause": 50} and {"key": 78, "down": false}.
Input& Input::key(int code) {
    return keyDown(code).pause(std::chrono::milliseconds(50)).keyUp(code);
}

std::string Input::json() const {
    return jsonList(steps_);
}

// No start banner, so that the console begins with the commands; a fixed
// speed, which is plenty for real-mode programs and leaves the other
// processors free.
Session::Session()
    : SessionSetup("dosbox-x", {{"dosbox", "startbanner", "false"}, {"cpu", "cycles", "fixed 10000"}}),
      jobFolder_(dosbox::createFolder("dosbox-x-job")) {}

// The error code overload keeps a failed removal from throwing out of the destructor.
Session::~Session() {
    std::error_code ignored;
    if (!keep())
        fs::remove_all(jobFolder_, ignored);
}

SessionResult Session::run(std::chrono::seconds timeLimit, int attempts) const {
    SessionResult result;
    result.problem = missingEmulator();
    if (!result.problem.empty())
        return result;

    std::vector<std::string> commands;
    // this-> is needed because the local vector hides the base class method of the same name.
    for (const std::string& command : this->commands())
        commands.push_back(quoted(command));
    const fs::path console = jobFolder_ / "console.txt";
    const fs::path summary = jobFolder_ / "result.txt";
    const std::string job = "{\"emulators\": " + quoted(EMULATORS_PACKAGE) + ",\n \"drive\": " +
                            quoted(folder().string()) + ",\n \"settings\": " + quoted(settingsText()) +
                            ",\n \"commands\": " + jsonList(commands) + ",\n \"input\": " + input_.json() +
                            ",\n \"timeLimitSeconds\": " + std::to_string(timeLimit.count()) +
                            ",\n \"attempts\": " + std::to_string(attempts) + ",\n \"console\": " +
                            quoted(console.string()) + ",\n \"result\": " + quoted(summary.string()) + "}\n";
    dosbox::writeHostFile(jobFolder_ / "job.json", job);

    // The runner gets job.json as a relative name, which works because the program starts in
    // jobFolder_.
    const ProcessResult node = runProgram(NODE_EXECUTABLE, jobFolder_.string(), {DOSBOX_X_RUNNER, "job.json"}, "");
    result.console = dosbox::readHostFile(console);
    std::istringstream lines(dosbox::readHostFile(summary));
    std::string name;
    // The first word is the name and the rest of the line, without its leading blank, the value:
    // "problem the time limit" gives "the time limit". Unknown names are skipped.
    while (lines >> name) {
        std::string value;
        std::getline(lines, value);
        if (!value.empty())
            value.erase(0, 1);
        if (name == "finished")
            result.finished = value == "yes";
        else if (name == "attempts")
            result.attempts = std::stoi(value);
        else if (name == "crashes")
            result.crashes = std::stoi(value);
        else if (name == "seconds")
            result.seconds = std::stod(value);
        else if (name == "problem")
            result.problem = value;
    }
    // A problem named in the summary wins; the exit code and standard error serve only when there
    // is none.
    if (node.exitCode != 0 && result.problem.empty())
        result.problem = "run-dosbox-x.js ended with " + std::to_string(node.exitCode) + ": " + node.standardError;
    return result;
}

}  // namespace dosbox_x
