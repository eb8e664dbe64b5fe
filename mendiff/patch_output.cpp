#include "patch_output.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input_file.h"

namespace {

// Comparing device and inode also catches an input reached by another path or a hard link.
bool sameFile(const struct stat& output, const InputFile& input) {
    struct stat file;
    return input.identity(file) && file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

// The temporary file that a signal removes; empty while there is none. A
// plain array, as the signal handler may read it at any moment.
char removedOnSignal[PATH_MAX];
const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeAndEnd(int signal) {
    if (removedOnSignal[0] != '\0')
        unlink(removedOnSignal);
    // The handler was reset on entry: the signal, raised again, ends the
    // program as it would have without one.
    raise(signal);
}

// Keeps the ending signals away while the name of the temporary file and
// the file itself change together.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : endingSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

void removeOnEndingSignals() {
    for (int signal : endingSignals) {
        struct sigaction action = {};
        sigaction(signal, nullptr, &action);
        // A signal that was ignored when mendiff started (nohup) stays so.
        if (action.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = removeAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

// The mode of a new file that open() would have made: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

PatchOutput::~PatchOutput() {
    if (named_ && descriptor_ >= 0)
        close(descriptor_);
    removeTemporary();
}

PatchOutput::Opened PatchOutput::open(const char* name, const InputFile& original, const InputFile& changed) {
    named_ = strcmp(name, "-") != 0;
    struct stat status;
    const bool exists = named_ ? stat(name, &status) == 0 : fstat(STDOUT_FILENO, &status) == 0;
    if (exists && (sameFile(status, original) || sameFile(status, changed)))
        return isAnInput;
    if (!named_) {
        descriptor_ = STDOUT_FILENO;
        return exists ? opened : notOpened;
    }
    if (exists && S_ISDIR(status.st_mode))
        return notOpened;
    if (exists && !S_ISREG(status.st_mode)) {
        descriptor_ = ::open(name, O_WRONLY);
        return descriptor_ >= 0 ? opened : notOpened;
    }
    // A link to a file is replaced where the file is.
    std::string target = name;
    if (exists) {
        char* resolved = realpath(name, nullptr);
        if (resolved == nullptr)
            return notOpened;
        target = resolved;
        free(resolved);
    }
    if (!openTemporary(target))
        return notOpened;
    fchmod(descriptor_, exists ? status.st_mode & 07777 : newFileMode());
    return opened;
}

bool PatchOutput::openTemporary(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    if (pattern.size() >= sizeof removedOnSignal)
        return false;
    removeOnEndingSignals();
    SignalsHeld held;
    descriptor_ = mkstemp(&pattern[0]);
    if (descriptor_ < 0)
        return false;
    target_ = target;
    temporary_ = pattern;
    memcpy(removedOnSignal, pattern.c_str(), pattern.size() + 1);
    return true;
}

void PatchOutput::removeTemporary() {
    if (temporary_.empty())
        return;
    SignalsHeld held;
    unlink(temporary_.c_str());
    temporary_.clear();
    removedOnSignal[0] = '\0';
}

bool PatchOutput::write(const uint8_t* bytes, size_t length) {
    while (!failed_ && length > 0) {
        ssize_t written = ::write(descriptor_, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, or the loop could repeat without progress.
        if (written <= 0) {
            failed_ = true;
            break;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return !failed_;
}

bool PatchOutput::finish() {
    if (named_) {
        if (close(descriptor_) != 0)
            failed_ = true;
        descriptor_ = -1;
    }
    if (!failed_ && !temporary_.empty()) {
        SignalsHeld held;
        if (rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
            removedOnSignal[0] = '\0';
        } else {
            failed_ = true;
        }
    }
    removeTemporary();
    return !failed_;
}
