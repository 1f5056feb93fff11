// linzor-report: the analysis of one HTML file, printed instead of opened.
//
// Standard output and standard error are byte sinks over write(2) rather than the library's
// standard streams: the command needs nothing of those but two byte sinks, and setting them up
// (eight streams with their buffers and locales) is a good part of a short run's start-up.

#include "cli/ReportCommand.h"
#include "platform/ByteSink.h"
#include "platform/FileSystem.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    platform::FdSink out(STDOUT_FILENO, true);
    platform::FdSink err(STDERR_FILENO, false); // a message shows at once
    const int nExit = RunReportCommand(std::vector<std::string>(argv + 1, argv + argc), out, err,
                                       platform::RealFileSystem());
    out.Flush();
    return nExit;
}
