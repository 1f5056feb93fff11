#pragma once
// The command-line argument text: Linux hands the arguments over already split, while the
// window splits one text at blanks with the double quote as delimiter. Joining them back with
// blanks, each argument holding a blank enclosed in double quotes, makes a path with blanks in
// it (as a file manager passes it) arrive whole.

#include <string>
#include <vector>

// The arguments after the program's name, joined; empty when there are none.
std::string CommandLineText(const std::vector<std::string>& args);
