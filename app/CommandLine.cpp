#include "app/CommandLine.h"

std::string CommandLineText(const std::vector<std::string>& args)
{
    std::string sText;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            sText += ' ';
        if (args[i].find(' ') != std::string::npos)
            sText += '"' + args[i] + '"';
        else
            sText += args[i];
    }
    return sText;
}
