#pragma once

#include <optional>
#include <string>

namespace vd {

// What the command line asks for. Without arguments the program starts as usual.
struct ProgramOptions {
    bool capture = false;  // --capture: start a screen capture; a running program takes it
    bool help = false;     // --help
};

// nullopt for an argument the program does not know.
std::optional<ProgramOptions> parseArguments(int argc, const char* const* argv);

// The usage text for --help and for a wrong argument.
std::string usageText();

}  // namespace vd
