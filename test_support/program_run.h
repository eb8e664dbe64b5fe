// Runs a program as a user does: in a folder of its own, with files for
// standard input, output and error.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode;  // -1 when the program did not end by itself
    std::string standardOutput;
    std::string standardError;
};

ProcessResult runProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
                         const std::string& standardInput);

// The same, with standard input read from `inputFile` and standard output
// appended to `outputFile`, files of the folder, as `< inputFile >>
// outputFile` gives them in a shell: the program may get the same files by
// name. Standard output is not read back (standardOutput stays empty).
ProcessResult runProgramOnFiles(const std::string& program, const std::string& folder,
                                const std::vector<std::string>& args, const std::string& inputFile,
                                const std::string& outputFile);

// The same, with standard input and standard output pipes, as in
// `producer | program ... | consumer`: streams that cannot be repositioned.
ProcessResult runProgramThroughPipes(const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& args, const std::string& standardInput);
