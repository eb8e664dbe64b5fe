// Runs a piece of the installer in a forked child, because the installer ends
// the program itself (exit or the resident call). The child gets its own
// standard streams and working folder; the parent gets back what it wrote,
// how it ended, and a snapshot that the test takes inside the child at exit.
#pragma once
#include <functional>
#include <string>

#include "temporary_folder.h"

struct StandardInput {
    enum class Kind { File, Pipe, Terminal } kind = Kind::File;
    std::string content;

    static StandardInput file(std::string text) { return {Kind::File, std::move(text)}; }
    static StandardInput pipe(std::string text) { return {Kind::Pipe, std::move(text)}; }
    static StandardInput terminal() { return {Kind::Terminal, ""}; }
};

struct ChildResult {
    bool exited = false;       // ended through exit(), not by a signal
    int exitCode = -1;
    bool bodyReturned = false; // the body came back instead of ending the program
    std::string out;
    std::string err;
    std::string snapshot;      // what the snapshot function gave at the child's exit
};

// Runs `body` in a child whose working folder is `folder`, standard input is
// `input` and standard output and error go to files. `snapshot`, when given,
// runs in the child at exit (after body ended the program or returned).
ChildResult runInChild(const std::function<void()>& body,
                       const StandardInput& input,
                       const TemporaryFolder& folder,
                       const std::function<std::string()>& snapshot = {});
