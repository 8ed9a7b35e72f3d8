// SPDX-License-Identifier: MIT
#include "app/cli/CommandLineProgram.h"

// dorvane-cli: the command line of dorvane without the window, for machines with no display
// and no Qt. Without arguments it says how to call it, as for any command it cannot read.
int main(int argc, char* argv[]) { return dorvane::cli::commandLineMain(argc, argv, "dorvane-cli"); }
