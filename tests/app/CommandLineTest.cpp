/*
 * Checks parseArguments against a table of argument lists, each passed like main's argc and argv,
 * and checks that the usage text names --capture. A refused list yields no options. An accepted
 * list sets capture and help as its row expects, and a repeated --capture is still accepted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/CommandLine.h"

namespace vd {
namespace {

TEST(CommandLine, ArgumentsGiveOptionsOrAreRefused) {
    struct Case {
        const char* name;
        std::vector<const char*> args;  // after the program's name
        bool accepted;
        bool capture;
        bool help;
    } cases[] = {
        {"none: the usual start", {}, true, false, false},
        {"--capture", {"--capture"}, true, true, false},
        {"--capture twice", {"--capture", "--capture"}, true, true, false},
        {"--help", {"--help"}, true, false, true},
        {"-h", {"-h"}, true, false, true},
        {"unknown option", {"--capture", "--frobnicate"}, false, false, false},
        {"a file name", {"picture.png"}, false, false, false},
        {"an empty argument", {""}, false, false, false},
        {"a single dash variant", {"-capture"}, false, false, false},
    };
    for (const Case& row : cases) {
        // The program's name comes first, as in main, so each row's own arguments start at index
        // 1.
        std::vector<const char*> argv{"vision-desk"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        const std::optional<ProgramOptions> options = parseArguments(static_cast<int>(argv.size()), argv.data());
        ASSERT_EQ(options.has_value(), row.accepted) << "case " << row.name;
        // A refused row has no options to read, so only its refusal is checked.
        if (!options) continue;
        EXPECT_EQ(options->capture, row.capture) << "case " << row.name;
        EXPECT_EQ(options->help, row.help) << "case " << row.name;
    }
}

TEST(CommandLine, UsageNamesTheCaptureOption) { EXPECT_NE(usageText().find("--capture"), std::string::npos); }

}  // namespace
}  // namespace vd
