#pragma once

namespace vd::cli {

// The whole command-line program; returns its exit status.
int runCli(int argc, char** argv);

}  // namespace vd::cli
