// Runs the real mender binary as a user does: in a folder of its own, with
// files for standard input, output and error.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode;  // -1 when the program did not end by itself
    std::string standardOutput;
    std::string standardError;
};

// A fresh empty folder under the system's temporary folder, removed with its
// files when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
bool readFile(const std::string& path, std::string& bytes);

ProcessResult runMender(const std::string& folder, const std::vector<std::string>& args,
                        const std::string& standardInput);
