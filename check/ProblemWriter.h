#pragma once
// How the site check's problems are written: one writer per output form (text lines, JSON
// Lines, SARIF), chosen once by the command; the check itself knows no form.
//
// Pages are checked on several threads at once, each writing its problems into a piece of its
// own; the pieces are joined in the pages' order (ProblemStream). A form whose problems are
// separated from each other (SARIF's results, by commas) writes the separator before every
// problem, and says how long it is: before the first problem of the whole output it is dropped.

#include "check/CheckProblem.h"

#include <cstddef>

namespace platform {
class ByteSink;
}

class ProblemWriter
{
public:
    virtual ~ProblemWriter() = default;

    // What stands before all problems, possibly nothing. False when the sink failed.
    virtual bool Begin(platform::ByteSink& sink) const = 0;
    // One problem, with its separator before it.
    virtual bool Problem(const CheckProblem& problem, platform::ByteSink& sink) const = 0;
    // What ends the output, after all problems.
    virtual bool End(platform::ByteSink& sink) const = 0;
    // The bytes of the separator that Problem writes first.
    virtual size_t SeparatorBytes() const { return 0; }
};
