// What a test gives a DOS machine before it runs, the same for DOSBox
// (dosbox_session.h) and DOSBox-X (../dosbox_x): a fresh host folder that the
// machine mounts as C:, the commands to run there, and the settings of its
// configuration.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dosbox {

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

struct Setting {
    std::string section, name, value;
};

// A fresh folder under $TMPDIR whose name starts with `prefix`.
std::filesystem::path createFolder(const std::string& prefix);
// DOSBOX_KEEP=1 in the environment: the folders of a session stay for a look.
bool keepFolders();

class SessionSetup {
public:
    // Creates the folder; `settings` are the machine's own defaults.
    SessionSetup(const std::string& folderPrefix, std::vector<Setting> settings);
    ~SessionSetup();
    SessionSetup(const SessionSetup&) = delete;
    SessionSetup& operator=(const SessionSetup&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Paths are relative to C:\ with '\' or '/' between folders; 8.3 names.
    void writeFile(const std::string& dosPath, const std::string& bytes) const;
    void copyFile(const std::filesystem::path& hostFile, const std::string& dosPath) const;
    // Finds the file the way DOS names it, whatever the case of its host name.
    std::optional<std::string> readFile(const std::string& dosPath) const;
    // The host path of `dosPath`: an existing entry of any case, else the
    // upper-case name DOS would create.
    std::filesystem::path hostPath(const std::string& dosPath) const;
    // Copies RUN.COM to C:\RUN.COM.
    void installLauncher() const;

    // Adds a line to the commands that the session runs.
    void addCommand(const std::string& line);
    // Adds the RUN.COM line for `launch`; RUN.COM must be installed.
    void addLaunch(const Launch& launch);

    // Sets `name` in `section` of the configuration to `value`, in place of
    // the machine's default if it has one: configure("sdl", "autolock",
    // "false").
    void configure(const std::string& section, const std::string& name, const std::string& value);

protected:
    const std::vector<std::string>& commands() const { return commands_; }
    // The settings by section, in the order the sections first appear.
    std::string settingsText() const;
    // True when the session's folders stay afterwards.
    bool keep() const { return keep_; }

private:
    std::filesystem::path folder_;
    std::vector<std::string> commands_;
    std::vector<Setting> settings_;
    bool keep_ = false;
};

LaunchResult readLaunchResult(const SessionSetup& session, const std::string& resultFile);

// Host files the tests read and write whole.
std::string readHostFile(const std::filesystem::path& path);
void writeHostFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace dosbox
