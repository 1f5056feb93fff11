#pragma once
// The file named on the command line. Linux hands the arguments over already split, each one
// whole, so the first argument is the file to analyse, taken as it is: a name with blanks or
// double quotes in it (as a file manager passes it for "Open with Linzor") arrives unchanged.
// For every name without a double quote this is the piece that splitting the command-line
// text at blanks, with the double quote as delimiter, gives first.

#include <string>
#include <vector>

// The first of the arguments after the program's name; empty when there is none.
std::string FileArgument(const std::vector<std::string>& args);
