// Runs the real mender binary as a user does: in a folder of its own, with
// files for standard input, output and error, or with pipes.
#pragma once

#include "program_run.h"
#include "temporary_folder.h"

inline ProcessResult runMender(const std::string& folder, const std::vector<std::string>& args,
                               const std::string& standardInput) {
    return runProgram(MENDER_PATH, folder, args, standardInput);
}

inline ProcessResult runMenderThroughPipes(const std::string& folder, const std::vector<std::string>& args,
                                           const std::string& standardInput) {
    return runProgramThroughPipes(MENDER_PATH, folder, args, standardInput);
}
