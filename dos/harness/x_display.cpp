/*
 * Runs a private X server as a child process and sends xdotool commands to it. The constructor
 * forks the server, waits for the display number on a pipe and keeps it as the name that later
 * calls pass on in DISPLAY. Each xdotool call is a second, short-lived child with a time limit.
 * The destructor ends the server, through the same wait-or-kill helper that the xdotool calls use.
 */
#include "x_display.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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
        // WNOHANG makes this a poll, so the deadline can be checked between tries.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 || std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    // SIGKILL does not remove the process entry; this blocking wait reaps the child.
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

}  // namespace

XDisplay::XDisplay() {
    if (std::strlen(XVFB_EXECUTABLE) == 0)
        throw std::runtime_error("Xvfb not found (Debian package xvfb)");
    int numberPipe[2];
    if (pipe(numberPipe) != 0)
        throw std::runtime_error("pipe failed");
    server_ = fork();
    if (server_ < 0)
        throw std::runtime_error("fork failed");
    if (server_ == 0) {
        close(numberPipe[0]);
        quietStreams();
        const std::string fd = std::to_string(numberPipe[1]);
        execl(XVFB_EXECUTABLE, XVFB_EXECUTABLE, "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early ends the pipe, and the read below
    // fails at once instead of waiting out the ten seconds.
    close(numberPipe[1]);
    // The server writes its display number and a line feed once it accepts
    // clients.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.empty() || number.back() != '\n') {
        // Recomputed for each byte, so the limit covers the whole number.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready = {numberPipe[0], POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0 || read(numberPipe[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(numberPipe[0]);
    // A lone line feed has no digits, hence the minimum of two characters; "99" and a line feed
    // give ":99".
    if (number.size() < 2 || number.back() != '\n') {
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    number.pop_back();
    name_ = ":" + number;
}

XDisplay::~XDisplay() {
    kill(server_, SIGTERM);
    awaitChild(server_, std::chrono::seconds(5));
}

bool XDisplay::xdotool(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) const {
    if (std::strlen(XDOTOOL_EXECUTABLE) == 0)
        return false;
    std::vector<std::string> words = {XDOTOOL_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The pointers refer into `words`, which must not change before execve.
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
    // A failed execve also gives false, through exit status 127.
    return awaitChild(child, limit);
}

}  // namespace dosbox
