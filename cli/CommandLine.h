#pragma once

#include <string>
#include <vector>

#include "vision/BatchResult.h"
#include "vision/BatchWriters.h"

namespace vd::cli {

enum class Command { text, plate, compare, account };

// What the command line asks for.
struct CommandLine {
    Command command = Command::text;
    std::vector<std::string> paths;  // compare: exactly two
    bool recursive = false;
    BatchFormat format = BatchFormat::text;
    std::string outputFolder;  // empty: standard output
    bool quiet = false;
    int requestsPerSecond = 2;
    std::string host;    // empty: the built-in host
    std::string caFile;  // empty: the built-in choice
};

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// Parses argv. Writes help to standard output, or the fault and a hint to standard error; then
// `exitStatus` holds the status to end with (0 after --help, kExitUsage after a fault) and the
// result is false.
bool parseCommandLine(int argc, char** argv, CommandLine& line, int& exitStatus);

}  // namespace vd::cli
