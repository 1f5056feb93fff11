#pragma once
// The start-up module: Main answers --help and --version, refuses a second instance (which
// hands the file it names to the running window instead), creates the one settings accessor
// gIni with the settings file next to the program, shows the main window and runs the program
// until the window is closed.

#include "settings/IniAccess.h"

#include <memory>

// The program's one settings accessor; it lives from Main's second step to the program's end.
extern std::unique_ptr<IniAccess> gIni;

// The program's start; argc and argv as main receives them. Returns the exit code.
int Main(int argc, char** argv);
