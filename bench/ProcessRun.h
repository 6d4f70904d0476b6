#pragma once

// Starts a program with an argument list (no shell), waits for it and reports its wall
// time and peak memory (the kernel's maximum resident set size of the child).

#include <string>
#include <vector>

namespace morabench {

struct ProcessOutcome {
    int exitCode = -1;       // -1 when it did not exit normally
    double wallSeconds = 0.0;
    long peakKilobytes = 0;  // ru_maxrss of the child
    double cpuSeconds = 0.0; // processor time of the child, user and system
    std::string output;      // standard output, when captured
    std::string errors;      // standard error, when captured
};

// program is looked up in PATH when it has no slash. Standard output and standard error
// are captured into the outcome; the child reads nothing.
ProcessOutcome runProcess(const std::vector<std::string>& arguments);

// Throws std::runtime_error with the program's error output when it fails.
ProcessOutcome runOrThrow(const std::vector<std::string>& arguments);

} // namespace morabench
