#pragma once
// The program's command line. Linux hands the arguments over already split, each one whole, so
// the first argument is the file to analyse, taken as it is: a name with blanks or double
// quotes in it (as a file manager passes it for "Open with Linzor") arrives unchanged. For
// every name without a double quote this is the piece that splitting the command-line text at
// blanks, with the double quote as delimiter, gives first.
//
// Four first arguments are no file: "--help" (or "-h") and "--version" (or "-V") print their
// text on standard output and end the program. A file of such a name is given with its folder,
// as "./--help".

#include <string>
#include <vector>

enum class StartRequest { Window, Help, Version };

// What the arguments after the program's name ask for.
StartRequest RequestOf(const std::vector<std::string>& args);

// The first of the arguments after the program's name; empty when there is none.
std::string FileArgument(const std::vector<std::string>& args);

// The German help text and the version line, each ending with a line end.
std::string HelpText();
std::string VersionText();
