/*
 * Prepares a session's folder on the host and gathers, in memory, the commands and settings that a
 * run will use. DOS paths are first resolved to host paths without regard to case, then read or
 * written byte for byte. Launches become command lines for RUN.COM, whose result file is parsed
 * after the run. The folder lives as long as the object, unless the environment asks to keep it.
 */
#include "session_setup.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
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

// Splits at either slash and drops empty parts: `\SUB\\A.TXT` gives SUB and A.TXT. A drive letter
// is not removed, so paths are given from the root of C: without one.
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

}  // namespace

// Takes, for each part, the entry that matches ignoring case, else the part in capitals. With a
// folder `Out` that is empty, `out\log.txt` gives `Out/LOG.TXT`. Nothing is created here.
fs::path SessionSetup::hostPath(const std::string& dosPath) const {
    fs::path path = folder_;
    for (const std::string& part : components(dosPath)) {
        fs::path found = path / upper(part);
        // With an error code, a folder that does not exist yet lists as empty instead of throwing,
        // so new paths resolve too.
        std::error_code error;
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

// A file that cannot be opened reads as empty; callers that must tell the two apart check first.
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
    // Also catches a failed open, since the stream then stays in its failed state through the
    // write.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

fs::path createFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the real, unique name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a session folder: " + std::string(std::strerror(errno)));
    return pattern;
}

bool keepFolders() {
    const char* keep = std::getenv("DOSBOX_KEEP");
    return keep != nullptr && std::strcmp(keep, "1") == 0;
}

SessionSetup::SessionSetup(const std::string& folderPrefix, std::vector<Setting> settings)
    : folder_(createFolder(folderPrefix)), settings_(std::move(settings)), keep_(keepFolders()) {}

SessionSetup::~SessionSetup() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!keep_)
        fs::remove_all(folder_, ignored);
}

void SessionSetup::writeFile(const std::string& dosPath, const std::string& bytes) const {
    // An existing file whose name differs only in case is overwritten, so no two host files
    // compete for one DOS name.
    writeHostFile(hostPath(dosPath), bytes);
}

void SessionSetup::copyFile(const fs::path& hostFile, const std::string& dosPath) const {
    if (!fs::exists(hostFile))
        throw std::runtime_error("no file " + hostFile.string());
    writeHostFile(hostPath(dosPath), readHostFile(hostFile));
}

std::optional<std::string> SessionSetup::readFile(const std::string& dosPath) const {
    const fs::path path = hostPath(dosPath);
    // Keeps a missing file (no value) distinct from an empty one (an empty string).
    if (!fs::is_regular_file(path))
        return std::nullopt;
    return readHostFile(path);
}

void SessionSetup::installLauncher() const {
    copyFile(DOS_LAUNCHER_COM, "RUN.COM");
}

void SessionSetup::addCommand(const std::string& line) {
    commands_.push_back(line);
}

// Joins the fields with spaces and quotes none, so their order matters and a space inside one
// would split it. The line needs RUN.COM in C:, which installLauncher puts there.
void SessionSetup::addLaunch(const Launch& launch) {
    std::string line = "C:\\RUN.COM " + launch.standardOutput + " " + launch.standardError + " " +
                       launch.standardInput + " " + launch.result + " " + launch.program;
    for (const std::string& argument : launch.arguments)
        line += " " + argument;
    // The count includes `C:\RUN.COM` and its space, 11 characters, which leaves 115 for the rest.
    if (line.size() > 126)
        throw std::runtime_error("DOS command line longer than 126 characters: " + line);
    addCommand(line);
}

// Replaces a setting already there, which is how a test overrides a constructor's default. Section
// and name must match in case, or a second entry is added.
void SessionSetup::configure(const std::string& section, const std::string& name, const std::string& value) {
    for (Setting& setting : settings_) {
        if (setting.section == section && setting.name == name) {
            setting.value = value;
            return;
        }
    }
    settings_.push_back(Setting{section, name, value});
}

// Writes each section once, in order of first appearance, even if its settings were added apart:
// cpu core, sdl output, cpu cycles gives [cpu] with both its lines, then [sdl].
std::string SessionSetup::settingsText() const {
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
    return text;
}

LaunchResult readLaunchResult(const SessionSetup& session, const std::string& resultFile) {
    LaunchResult result;
    const std::optional<std::string> text = session.readFile(resultFile);
    if (!text)
        return result;
    result.text = *text;
    std::istringstream words(*text);
    std::string first;
    words >> first;
    // Only a first word made of digits counts as an exit code; otherwise `started` is left alone
    // and the text is kept for the caller to show. The check also keeps stoi from meeting a word
    // that is no number.
    if (first.empty() || first.find_first_not_of("0123456789") != std::string::npos)
        return result;
    result.started = true;
    result.exitCode = std::stoi(first);
    words >> result.ending;
    return result;
}

}  // namespace dosbox
