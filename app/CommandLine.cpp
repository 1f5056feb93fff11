#include "app/CommandLine.h"

std::string FileArgument(const std::vector<std::string>& args)
{
    // Joining the arguments into one text and splitting it again, as a single command-line
    // text has to be, loses every name that holds a double quote.
    return args.empty() ? std::string() : args.front();
}
