#include "x_display.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dosbox {

namespace {

// Waits for `child` until `limit`; kills it when it takes longer. True when
// it ended by itself with exit status 0.
bool awaitChild(pid_t child, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 || std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

// Standard input from /dev/null, standard output and error to /dev/null.
void quietStreams() {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
}

// Starts Xvfb on display `number`; its pid once it accepts clients, -1 when it
// does not (the number is taken, or it failed).
pid_t startServer(unsigned number) {
    int readyPipe[2];
    if (pipe(readyPipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t server = fork();
    if (server < 0)
        throw std::runtime_error("fork failed");
    if (server == 0) {
        close(readyPipe[0]);
        quietStreams();
        const std::string display = ":" + std::to_string(number);
        const std::string fd = std::to_string(readyPipe[1]);
        // -noreset: a server resets when its last client leaves and turns
        // the next one away meanwhile; xdotool's runs come and go before
        // DOSBox connects.
        execl(XVFB_EXECUTABLE, XVFB_EXECUTABLE, display.c_str(), "-displayfd", fd.c_str(), "-noreset", "-screen", "0",
              "800x600x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(readyPipe[1]);
    // The server writes its display number and a line feed once it accepts
    // clients; a server that gives up closes the pipe.
    std::string written;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (written.empty() || written.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready = {readyPipe[0], POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0 || read(readyPipe[0], &c, 1) != 1)
            break;
        written += c;
    }
    close(readyPipe[0]);
    if (written != std::to_string(number) + "\n") {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        return -1;
    }
    return server;
}

}  // namespace

// A number picked at random from a range above the ones servers usually
// take, and another one when it is taken: -displayfd's own search from 0
// upwards tries, and disturbs, every server below the free number, and
// servers starting side by side then lose their display to each other.
XDisplay::XDisplay() {
    if (std::strlen(XVFB_EXECUTABLE) == 0)
        throw std::runtime_error("Xvfb not found (Debian package xvfb)");
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<unsigned> numbers(100, 999);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const unsigned number = numbers(random);
        server_ = startServer(number);
        if (server_ < 0)
            continue;
        name_ = ":" + std::to_string(number);
        if (xdotool({"getmouselocation"}))
            return;
        kill(server_, SIGTERM);
        awaitChild(server_, std::chrono::seconds(5));
    }
    server_ = -1;
    throw std::runtime_error("Xvfb did not start on any of 20 display numbers");
}

XDisplay::~XDisplay() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        awaitChild(server_, std::chrono::seconds(5));
    }
}

bool XDisplay::xdotool(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) const {
    if (std::strlen(XDOTOOL_EXECUTABLE) == 0)
        return false;
    std::vector<std::string> words = {XDOTOOL_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string display = "DISPLAY=" + name_;
    char* environment[] = {display.data(), nullptr};
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        quietStreams();
        execve(XDOTOOL_EXECUTABLE, argv.data(), environment);
        _exit(127);
    }
    return awaitChild(child, limit);
}

}  // namespace dosbox
