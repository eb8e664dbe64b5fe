// One headless DOSBox session for a test: a fresh host folder mounted as C:,
// a batch file of commands run in it, and a time limit so that a DOS program
// that hangs fails the test instead of hanging the suite.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dosbox {

struct SessionResult {
    bool finished = false;  // DOSBox ended by itself within the time limit
    int exitStatus = -1;    // DOSBox's own exit status when it finished
    double seconds = 0;
    std::string log;  // what DOSBox printed, for failure messages
};

// The streams of one program started through RUN.COM (see dos/launcher/run.cpp).
struct Launch {
    std::string program;                 // DOS path of the program, e.g. C:\MENDER.COM
    std::vector<std::string> arguments;  // joined with single blanks
    std::string standardOutput = "-";    // DOS file names; "-" leaves a stream alone
    std::string standardError = "-";
    std::string standardInput = "-";
    std::string result = "-";  // receives the exit code line
};

// How a program run through RUN.COM ended, read from its result file.
struct LaunchResult {
    bool started = false;  // false: no result file, or RUN could not start the program
    int exitCode = -1;
    std::string ending;  // "", "resident", "ctrl-c" or "critical"
    std::string text;    // the result file as written
};

class Session {
public:
    Session();  // creates the folder; DOSBOX_KEEP=1 in the environment keeps it afterwards
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Paths are relative to C:\ with '\' or '/' between folders; 8.3 names.
    void writeFile(const std::string& dosPath, const std::string& bytes) const;
    void copyFile(const std::filesystem::path& hostFile, const std::string& dosPath) const;
    // Finds the file the way DOS names it, whatever the case of its host name.
    std::optional<std::string> readFile(const std::string& dosPath) const;
    // Copies RUN.COM to C:\RUN.COM.
    void installLauncher() const;

    // Adds a line to the batch file that the session runs.
    void addCommand(const std::string& line);
    // Adds the RUN.COM line for `launch`; RUN.COM must be installed.
    void addLaunch(const Launch& launch);

    // Sets `name` in `section` of DOSBox's configuration to `value`, in place
    // of the harness's own value if it has one: configure("sdl", "autolock",
    // "false").
    void configure(const std::string& section, const std::string& name, const std::string& value);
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
    struct Setting {
        std::string section, name, value;
    };
    std::string configuration() const;

    std::filesystem::path folder_;
    std::vector<std::string> commands_;
    std::vector<Setting> settings_;
    std::string display_;
    bool keep_ = false;
    mutable std::atomic<bool> running_{false};
};

LaunchResult readLaunchResult(const Session& session, const std::string& resultFile);

// LF -> CR LF, as a DOS text stream writes it.
std::string withDosLineEnds(const std::string& text);

}  // namespace dosbox
