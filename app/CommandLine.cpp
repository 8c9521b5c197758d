/*
 * Turns the program's arguments into ProgramOptions, accepting only --capture, --help and -h, in
 * any order and count, and supplies the usage text.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace vd {

std::optional<ProgramOptions> parseArguments(int argc, const char* const* argv) {
    ProgramOptions options;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument, which is unknown and so gives nullopt.
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--capture") {
            options.capture = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::string usageText() {
    return "usage: vision-desk [--capture]\n"
           "  --capture  capture a region of the screen and recognise its text; a program already\n"
           "             running in this session takes the request\n";
}

}  // namespace vd
