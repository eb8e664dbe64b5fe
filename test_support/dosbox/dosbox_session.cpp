/*
 * Runs the collected commands in a DOSBox child process and waits for it under a time limit. The
 * run writes batch and configuration into the session folder, forks, then polls the child until it
 * ends or is killed. As that folder is drive C:, files from DOS programs show up on the host,
 * where a side thread can wait for them. The flag `running_` joins the two: it goes up before that
 * thread starts and down once the child is gone.
 */
#include "dosbox_session.h"

#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dosbox {

namespace fs = std::filesystem;

Session::Session()
    : SessionSetup("dosbox", {{"sdl", "fullscreen", "false"},
                              {"sdl", "output", "surface"},
                              {"cpu", "core", "dynamic"},
                              {"cpu", "cycles", "max"},
                              {"mixer", "nosound", "true"},
                              {"speaker", "pcspeaker", "false"}}) {}

void Session::showOn(const std::string& display) {
    display_ = display;
}

// The settings, and the autoexec lines that run the batch and end DOSBox.
std::string Session::configuration() const {
    // `call` returns here after the batch, so that `exit` is reached; a batch started without it
    // would not come back.
    return settingsText() + "[autoexec]\nmount c " + folder().string() + "\nc:\ncall SESSION.BAT\nexit\n";
}

bool Session::waitForFile(const std::string& dosPath, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The path is resolved anew each round, because the match ignoring case depends on what the
    // folder holds by then.
    while (!fs::exists(hostPath(dosPath))) {
        if (!running_ || std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

SessionResult Session::run(std::chrono::milliseconds timeLimit, const std::function<void()>& alongside) const {
    std::string batch = "@ECHO OFF\r\n";
    for (const std::string& command : commands())
        batch += command + "\r\n";
    writeHostFile(folder() / "SESSION.BAT", batch);
    const fs::path config = folder() / "dosbox.conf";
    const fs::path log = folder() / "dosbox.log";
    writeHostFile(config, configuration());

    if (!fs::exists(DOSBOX_EXECUTABLE))
        throw std::runtime_error("DOSBox not found at " DOSBOX_EXECUTABLE " (Debian package dosbox)");
    // DOSBox keeps its own settings file under HOME: one per session, so
    // that parallel sessions never share it.
    std::vector<std::string> environment = {"HOME=" + folder().string(), "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
    if (display_.empty()) {
        environment.push_back("SDL_VIDEODRIVER=dummy");
    } else {
        environment.push_back("SDL_VIDEODRIVER=x11");
        environment.push_back("DISPLAY=" + display_);
    }
    // Pointers into `environment`, which must stay unchanged until the exec.
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // A process group of its own lets the time limit below kill whatever DOSBox started as
        // well.
        setpgid(0, 0);
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, 1);
        dup2(output, 2);
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        execle(DOSBOX_EXECUTABLE, DOSBOX_EXECUTABLE, "-conf", config.c_str(), "-exit", static_cast<char*>(nullptr),
               environmentPointers.data());
        // Reached only if the exec failed; `_exit` skips the parent's exit handlers and copied
        // stdio buffers.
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
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() - start > timeLimit) {
            // The group first, then the child itself in case its setpgid has not run yet.
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleared before the join, so that a waitForFile still polling gives up instead of using its
    // whole limit.
    running_ = false;
    if (beside.joinable())
        beside.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.log = readHostFile(log);
    return result;
}

// Expects bare LF: "a\nb" becomes "a\r\nb", but an existing CR LF would get a second CR.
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
