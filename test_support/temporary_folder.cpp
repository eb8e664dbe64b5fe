/*
 * Makes a uniquely named folder on disk, deletes it with its object, and moves whole files as
 * untranslated bytes.
 */
#include "temporary_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wheeltools-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the final path is known only after it succeeds.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::read(const std::string& name) const {
    std::string bytes;
    readFile(file(name), bytes);
    return bytes;
}

bool TemporaryFolder::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream stream(path, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, which makes the write fail.
    if (!stream) throw std::runtime_error("cannot write " + path);
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream stream(path, std::ios::binary);
    // Leaves `bytes` untouched, so read() returns its empty string.
    if (!stream) return false;
    std::ostringstream contents;
    contents << stream.rdbuf();
    bytes = contents.str();
    return true;
}
