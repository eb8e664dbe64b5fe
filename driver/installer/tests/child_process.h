// Runs a piece of the installer in a forked child, because the installer ends
// the program itself (exit or the resident call). The child gets its own
// standard streams and working folder; the parent gets back what it wrote,
// how it ended, and a snapshot that the test takes inside the child at exit.
#pragma once
#include <functional>
#include <string>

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

// A fresh folder that is removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

// Runs `body` in a child whose working folder is `folder`, standard input is
// `input` and standard output and error go to files. `snapshot`, when given,
// runs in the child at exit (after body ended the program or returned).
ChildResult runInChild(const std::function<void()>& body,
                       const StandardInput& input,
                       const TemporaryFolder& folder,
                       const std::function<std::string()>& snapshot = {});
