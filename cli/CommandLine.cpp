/*
 * Builds a CLI11 parser with the shared options and one subcommand per command, then fills a
 * CommandLine from the result. Through fallthrough, options given after a subcommand still reach
 * the main parser. A parse fault or a help request ends parsing with false, and the exit status is
 * derived from CLI11's own.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace vd::cli {

bool parseCommandLine(int argc, char** argv, CommandLine& line, int& exitStatus) {
    CLI::App app{"Recognises text and licence plates in many pictures, or compares two faces, through the cloud "
                 "vision service.",
                 "vision-desk-cli"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Help of every command");

    bool json = false;
    bool csv = false;
    app.add_flag("--json", json, "JSON Lines: one object per picture");
    app.add_flag("--csv", csv, "CSV with a header line");
    app.add_option("-o,--output", line.outputFolder, "One file per picture in this folder instead of standard output")
        ->check(CLI::ExistingDirectory);
    app.add_flag("-q,--quiet", line.quiet, "No progress bar");
    app.add_flag("-r,--recursive", line.recursive, "Read the pictures in folders and their subfolders");
    app.add_option("--qps", line.requestsPerSecond, "Requests started within any second, and in flight at once")
        ->check(CLI::Range(1, 1000));
    app.add_option("--host", line.host, "Host (and :port) of the service instead of the built-in one");
    app.add_option("--cacert", line.caFile, "PEM file of certificate authorities trusted beside the system's")
        ->check(CLI::ExistingFile);

    CLI::App* text = app.add_subcommand("text", "Recognise the text lines of each picture");
    CLI::App* plate = app.add_subcommand("plate", "Recognise the licence plate of each picture");
    CLI::App* compare = app.add_subcommand("compare", "Compare the faces of two pictures");
    CLI::App* account = app.add_subcommand("account", "Show which account is used and check it by fetching a token");
    for (CLI::App* batch : {text, plate}) {
        batch->add_option("paths", line.paths, "Picture files, folders (with -r), or - for paths on standard input")
            ->required();
    }
    // expected(2) makes CLI11 refuse any other count, so compare can rely on paths[0] and paths[1]
    // existing.
    compare->add_option("pictures", line.paths, "The two pictures")->required()->expected(2);
    // Lets the shared options such as --json or -o appear after the subcommand name.
    for (CLI::App* command : {text, plate, compare, account}) command->fallthrough();
    app.footer("Exit status: 0 when every picture succeeded, 1 when some failed, 2 on bad usage, 130 when interrupted.");

    try {
        app.parse(argc, argv);
        // Raised as a CLI11 ValidationError so the conflict is reported and given the usage status
        // like any other parse fault.
        if (json && csv) throw CLI::ValidationError("--json and --csv exclude each other");
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help or the fault and returns 0 only for help requests; any other
        // result becomes kExitUsage.
        exitStatus = app.exit(error) == 0 ? kExitSuccess : kExitUsage;
        return false;
    }
    line.format = json ? BatchFormat::json : csv ? BatchFormat::csv : BatchFormat::text;
    // require_subcommand(1) ensures that exactly one of these four is set.
    if (*text) line.command = Command::text;
    if (*plate) line.command = Command::plate;
    if (*compare) line.command = Command::compare;
    if (*account) line.command = Command::account;
    return true;
}

}  // namespace vd::cli
