/*
 * Forks a child that runs the body with its own standard streams, then collects the results in the
 * parent. Output and errors go through files in a temporary folder, while the snapshot text goes
 * through a memory area shared by both processes. The area must be mapped before the fork, and the
 * exit handler must be registered before the body runs, because the body may end the process
 * itself. The parent waits for the child before it reads either.
 */
#include "child_process.h"

#include <fcntl.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr size_t snapshotCapacity = 1 << 16;
// A body that comes back is ended with this code, which is how the parent tells it from one that
// called exit; a body must therefore not use 213 itself.
constexpr int bodyReturnedCode = 213;

struct SharedSnapshot {
    size_t length;
    char bytes[snapshotCapacity];
};

// An atexit handler takes no arguments, so the child leaves the area and the function here for it.
SharedSnapshot* childSnapshotArea = nullptr;
std::function<std::string()> childSnapshot;

void takeSnapshotAtExit()
{
    if (!childSnapshot)
        return;
    const std::string text = childSnapshot();
    // Longer text is cut to the 65536 bytes the area can hold.
    const size_t length = text.size() < snapshotCapacity ? text.size() : snapshotCapacity;
    memcpy(childSnapshotArea->bytes, text.data(), length);
    childSnapshotArea->length = length;
}

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            _exit(250);
        done += static_cast<size_t>(n);
    }
}

// Puts the requested source on file descriptor 0. Returns the descriptor of
// the far end (pty master) that must stay open while the child runs, or -1.
int attachStandardInput(const StandardInput& input, const std::string& folder)
{
    switch (input.kind) {
    case StandardInput::Kind::File: {
        const std::string path = folder + "/stdin";
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        writeAll(fd, input.content);
        lseek(fd, 0, SEEK_SET);
        dup2(fd, 0);
        close(fd);
        return -1;
    }
    case StandardInput::Kind::Pipe: {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(251);
        // Small contents fit the pipe buffer, so the child can fill it itself.
        writeAll(ends[1], input.content);
        close(ends[1]);
        dup2(ends[0], 0);
        close(ends[0]);
        return -1;
    }
    case StandardInput::Kind::Terminal: {
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            _exit(252);
        dup2(slave, 0);
        close(slave);
        return master;
    }
    }
    return -1;
}

} // namespace

ChildResult runInChild(const std::function<void()>& body,
                       const StandardInput& input,
                       const TemporaryFolder& folder,
                       const std::function<std::string()>& snapshot)
{
    void* area = mmap(nullptr, sizeof(SharedSnapshot), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    auto* shared = static_cast<SharedSnapshot*>(area);
    shared->length = 0;

    // The streams live apart from the child's working folder, so that a test
    // sees there only what the code under test created.
    const TemporaryFolder streams;
    const std::string outPath = streams.path() + "/stdout";
    const std::string errPath = streams.path() + "/stderr";
    // Text still buffered at the fork would be copied into the child and written a second time
    // when it exits.
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (chdir(folder.path().c_str()) != 0)
            _exit(253);
        const int master = attachStandardInput(input, streams.path());
        (void)master; // kept open until the child ends
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        clearerr(stdin);
        childSnapshotArea = shared;
        childSnapshot = snapshot;
        atexit(takeSnapshotAtExit);
        body();
        // Calling exit rather than _exit runs the snapshot handler and flushes the body's buffered
        // output into the files.
        exit(bodyReturnedCode);
    }

    int status = 0;
    waitpid(child, &status, 0);
    ChildResult result;
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.bodyReturned = result.exited && result.exitCode == bodyReturnedCode;
    readFile(outPath, result.out);
    readFile(errPath, result.err);
    // The length stays 0 from before the fork when the child ended by _exit or a signal, which
    // gives an empty snapshot.
    result.snapshot.assign(shared->bytes, shared->length);
    munmap(area, sizeof(SharedSnapshot));
    return result;
}
