#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "temporary_folder.h"

namespace {

// Starts `program` in `folder` with the given descriptors as its standard
// streams (closed in this process afterwards); returns its process id.
pid_t startProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& args, int in,
                   int out, int err) {
    std::vector<char*> argv;
    std::string programCopy = program;
    argv.push_back(programCopy.data());
    std::vector<std::string> argsCopy = args;
    for (std::string& arg : argsCopy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in);
    close(out);
    close(err);
    return child;
}

int waitForExit(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end with standard input and output on the given
// descriptors and standard error in a file, which the result holds.
ProcessResult runToEnd(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                       int in, int out) {
    const std::string errPath = folder + "/.stderr";
    const pid_t child =
        startProgram(program, folder, args, in, out, open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ProcessResult result;
    result.exitCode = waitForExit(child);
    readFile(errPath, result.standardError);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace

ProcessResult runProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                         const std::string& standardInput) {
    // The standard streams are files beside the case's own files, with names
    // the cases never use.
    const std::string inPath = folder + "/.stdin";
    const std::string outPath = folder + "/.stdout";
    writeFile(inPath, standardInput);
    ProcessResult result = runToEnd(program, folder, args, open(inPath.c_str(), O_RDONLY | O_CLOEXEC),
                                    open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    readFile(outPath, result.standardOutput);
    std::filesystem::remove(inPath);
    std::filesystem::remove(outPath);
    return result;
}

ProcessResult runProgramOnFiles(const std::string& program, const std::string& folder,
                                const std::vector<std::string>& args, const std::string& inputFile,
                                const std::string& outputFile) {
    return runToEnd(program, folder, args, open((folder + "/" + inputFile).c_str(), O_RDONLY | O_CLOEXEC),
                    open((folder + "/" + outputFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
}

ProcessResult runProgramThroughPipes(const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& args, const std::string& standardInput) {
    const std::string errPath = folder + "/.stderr";
    int input[2];
    int output[2];
    // Only the copies on the standard streams reach the program.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = startProgram(program, folder, args, input[0], output[1],
                                     open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    // The producer writes while the consumer reads, as the two ends of a
    // shell pipeline do; a program that stops reading early ends the write.
    std::thread producer([&]() {
        signal(SIGPIPE, SIG_IGN);
        for (size_t done = 0; done < standardInput.size();) {
            const ssize_t written = write(input[1], standardInput.data() + done, standardInput.size() - done);
            if (written <= 0)
                break;
            done += static_cast<size_t>(written);
        }
        close(input[1]);
    });
    ProcessResult result;
    char block[65536];
    for (ssize_t count; (count = read(output[0], block, sizeof block)) > 0;)
        result.standardOutput.append(block, static_cast<size_t>(count));
    close(output[0]);
    producer.join();
    result.exitCode = waitForExit(child);
    readFile(errPath, result.standardError);
    std::filesystem::remove(errPath);
    return result;
}
