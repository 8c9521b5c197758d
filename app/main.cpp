/*
 * Parses the options, then either prints usage or runs the program with a fresh state.
 */
#include <cstdio>
#include <optional>

#include "app/CommandLine.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    const std::optional<vd::ProgramOptions> options = vd::parseArguments(argc, argv);
    if (!options || options->help) {
        // Asked-for help goes to stdout with status 0; unparsable arguments send usage to stderr
        // with status 2.
        std::fputs(vd::usageText().c_str(), options ? stdout : stderr);
        return options ? 0 : 2;
    }
    vd::AppState state;
    return vd::runProgram(state, {}, *options);
}
