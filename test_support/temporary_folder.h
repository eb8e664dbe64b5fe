// Files for the host tests: a fresh folder per test, and whole-file reads and
// writes in binary.
#pragma once

#include <string>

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
    // The whole content of a file in the folder; empty when it is missing.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
// False when the file cannot be opened.
bool readFile(const std::string& path, std::string& bytes);
