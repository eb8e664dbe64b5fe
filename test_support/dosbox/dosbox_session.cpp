/*
 * Runs DOS programs inside a DOSBox child process, with a temporary host folder as their C: drive.
 * Files are placed and commands gathered first; run then writes the batch and the configuration
 * into that folder, starts DOSBox and polls it until it ends or the time limit passes. Each DOS
 * path is matched to a host name whatever its case, so files that DOS programs create can be read
 * back. An atomic flag tells waitForFile, called from the thread beside the run, whether DOSBox is
 * still alive. Program results come back as small text files that readLaunchResult parses.
 */
#include "dosbox_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dosbox {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Empty parts are dropped, so "\A//B" gives A and B. A drive would count as an ordinary folder
// name, hence paths relative to C:\.
std::vector<std::string> components(const std::string& dosPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : dosPath) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The host path that DOSBox shows as `dosPath`: an existing entry of any
// case, else the upper-case name DOS would create.
fs::path hostPath(const fs::path& root, const std::string& dosPath) {
    fs::path path = root;
    for (const std::string& part : components(dosPath)) {
        fs::path found = path / upper(part);
        std::error_code error;
        // With the error code a folder that does not exist yields no entries instead of throwing,
        // so the rest of the path simply becomes upper case: "new\a.txt" gives NEW/A.TXT.
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            if (upper(entry.path().filename().string()) == upper(part)) {
                found = entry.path();
                break;
            }
        }
        path = found;
    }
    return path;
}

// A file that cannot be opened reads as an empty string, so callers that must tell the two apart
// check for the file first.
std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeHostFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

Session::Session()
    : settings_{{"sdl", "fullscreen", "false"}, {"sdl", "output", "surface"}, {"cpu", "core", "dynamic"},
                {"cpu", "cycles", "max"},       {"mixer", "nosound", "true"}, {"speaker", "pcspeaker", "false"}} {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so the string holds
    // the real folder name afterwards.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/dosbox-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a session folder: " + std::string(std::strerror(errno)));
    folder_ = pattern;
    const char* keep = std::getenv("DOSBOX_KEEP");
    keep_ = keep != nullptr && std::strcmp(keep, "1") == 0;
}

Session::~Session() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal instead of throwing out of the
    // destructor.
    if (!keep_)
        fs::remove_all(folder_, ignored);
}

void Session::writeFile(const std::string& dosPath, const std::string& bytes) const {
    writeHostFile(hostPath(folder_, dosPath), bytes);
}

void Session::copyFile(const fs::path& hostFile, const std::string& dosPath) const {
    // Without this check a missing host file would be copied as an empty one.
    if (!fs::exists(hostFile))
        throw std::runtime_error("no file " + hostFile.string());
    writeHostFile(hostPath(folder_, dosPath), readHostFile(hostFile));
}

std::optional<std::string> Session::readFile(const std::string& dosPath) const {
    const fs::path path = hostPath(folder_, dosPath);
    // A missing file or a folder gives nullopt, while an empty file gives an empty string.
    if (!fs::is_regular_file(path))
        return std::nullopt;
    return readHostFile(path);
}

void Session::installLauncher() const {
    copyFile(DOS_LAUNCHER_COM, "RUN.COM");
}

void Session::addCommand(const std::string& line) {
    commands_.push_back(line);
}

void Session::addLaunch(const Launch& launch) {
    std::string line = "C:\\RUN.COM " + launch.standardOutput + " " + launch.standardError + " " +
                       launch.standardInput + " " + launch.result + " " + launch.program;
    for (const std::string& argument : launch.arguments)
        line += " " + argument;
    // With all four streams left at "-", 19 characters precede the program, which leaves 107 for
    // it and its arguments. A longer line throws before anything is added to the batch.
    if (line.size() > 126)
        throw std::runtime_error("DOS command line longer than 126 characters: " + line);
    addCommand(line);
}

void Session::configure(const std::string& section, const std::string& name, const std::string& value) {
    for (Setting& setting : settings_) {
        if (setting.section == section && setting.name == name) {
            setting.value = value;
            return;
        }
    }
    // A new setting goes to the end of the list whatever its section; configuration() puts it
    // under the right heading.
    settings_.push_back(Setting{section, name, value});
}

void Session::showOn(const std::string& display) {
    display_ = display;
}

// The settings by section, in the order the sections first appear, and the
// autoexec lines that run the batch and end DOSBox.
std::string Session::configuration() const {
    // A section's settings need not be adjacent: a later "sdl" entry still lands under the single
    // [sdl] heading.
    std::vector<std::string> sections;
    for (const Setting& setting : settings_)
        if (std::find(sections.begin(), sections.end(), setting.section) == sections.end())
            sections.push_back(setting.section);
    std::string text;
    for (const std::string& section : sections) {
        text += "[" + section + "]\n";
        for (const Setting& setting : settings_)
            if (setting.section == section)
                text += setting.name + "=" + setting.value + "\n";
    }
    // Without "call" the batch would not return here and "exit" would never run.
    return text + "[autoexec]\nmount c " + folder_.string() + "\nc:\ncall SESSION.BAT\nexit\n";
}

bool Session::waitForFile(const std::string& dosPath, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The file is looked for first, so one already there gives true even with a limit of zero.
    // True means only that it exists; its program may still be writing.
    while (!fs::exists(hostPath(folder_, dosPath))) {
        if (!running_ || std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

SessionResult Session::run(std::chrono::milliseconds timeLimit, const std::function<void()>& alongside) const {
    std::string batch = "@ECHO OFF\r\n";
    for (const std::string& command : commands_)
        batch += command + "\r\n";
    writeHostFile(folder_ / "SESSION.BAT", batch);
    const fs::path config = folder_ / "dosbox.conf";
    const fs::path log = folder_ / "dosbox.log";
    writeHostFile(config, configuration());

    if (!fs::exists(DOSBOX_EXECUTABLE))
        throw std::runtime_error("DOSBox not found at " DOSBOX_EXECUTABLE " (Debian package dosbox)");
    // DOSBox keeps its own settings file under HOME: one per session, so
    // that parallel sessions never share it.
    std::vector<std::string> environment = {"HOME=" + folder_.string(), "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
    if (display_.empty()) {
        environment.push_back("SDL_VIDEODRIVER=dummy");
    } else {
        environment.push_back("SDL_VIDEODRIVER=x11");
        environment.push_back("DISPLAY=" + display_);
    }
    // Pointers are taken only once the list is complete, because a later push_back could move the
    // strings.
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // A process group of its own lets the time limit kill whatever DOSBox has started too.
        setpgid(0, 0);
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, 1);
        dup2(output, 2);
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        execle(DOSBOX_EXECUTABLE, DOSBOX_EXECUTABLE, "-conf", config.c_str(), "-exit", static_cast<char*>(nullptr),
               environmentPointers.data());
        // Reached only when DOSBox could not be executed; the caller then sees a finished session
        // with exit status 127. _exit keeps the child from running the test process's exit
        // handlers.
        _exit(127);
    }
    // Set before the thread starts, or its first waitForFile could give up at once.
    running_ = true;
    std::thread beside;
    if (alongside)
        beside = std::thread(alongside);
    SessionResult result;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            result.finished = true;
            // An end by a signal also counts as finished, with status -1.
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() - start > timeLimit) {
            kill(-child, SIGKILL);
            // The group may not exist yet if the child has not reached setpgid, so the child is
            // killed by its own number as well.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleared before the join, so that a waitForFile still waiting gives up instead of using up
    // its whole limit.
    running_ = false;
    if (beside.joinable())
        beside.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.log = readHostFile(log);
    return result;
}

LaunchResult readLaunchResult(const Session& session, const std::string& resultFile) {
    LaunchResult result;
    const std::optional<std::string> text = session.readFile(resultFile);
    if (!text)
        return result;
    result.text = *text;
    std::istringstream words(*text);
    std::string first;
    words >> first;
    // Only a first word made of digits means that the program ran: "0 resident" gives exit code 0
    // and the ending "resident". Otherwise started stays false, with the text kept for messages.
    if (first.empty() || first.find_first_not_of("0123456789") != std::string::npos)
        return result;
    result.started = true;
    result.exitCode = std::stoi(first);
    words >> result.ending;
    return result;
}

// Each LF gains a CR even after an existing one: "a\r\n" becomes "a\r\r\n".
std::string withDosLineEnds(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

}  // namespace dosbox
