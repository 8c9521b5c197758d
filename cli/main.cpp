/*
 * Runs the command-line program and hands its status back to the shell.
 */
#include "cli/CliProgram.h"

int main(int argc, char** argv) { return vd::cli::runCli(argc, argv); }
