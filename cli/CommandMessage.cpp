/*
 * Joins the command's name and the parts into one finished line, which Say then hands to the sink
 * whole.
 */
#include "cli/CommandMessage.h"

#include "platform/ByteSink.h"

std::string MessageLine(std::initializer_list<std::string_view> parts)
{
    std::string sLine = kCommandName;
    sLine += ": ";
    for (std::string_view s : parts)
        sLine += s;
    sLine += '\n';
    return sLine;
}

void Say(platform::ByteSink& err, std::initializer_list<std::string_view> parts)
{
    err.Write(MessageLine(parts));
}
