#pragma once
// The start-up module: Main answers --help and --version, refuses a second instance (which
// hands the file it names to the running window instead), creates the one settings accessor
// gIni (ProgramSettings.h) with the settings file next to the program, shows the main window and
// runs the program until the window is closed.

// The program's start; argc and argv as main receives them. Returns the exit code.
int Main(int argc, char** argv);
