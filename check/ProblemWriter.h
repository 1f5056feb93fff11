#pragma once
// How the site check's problems are written: one writer per output form (text lines, JSON
// Lines, SARIF), chosen once by the command; the check itself knows no form.
//
// Pages are checked on several threads at once, each writing its problems into a piece of its
// own; the pieces are joined in the pages' order (ProblemStream). A form whose problems are
// separated from each other (SARIF's results, by commas) writes the separator before every
// problem, and says how long it is: before the first problem of the whole output it is dropped.
// A form that groups the problems of a page is told the problem written before in the same
// piece (ProblemAfter); a form held to a size (a CI job's summary) says it, and the pieces that
// would pass it are left out, the writer told so before its ending.

#include "check/CheckProblem.h"

#include <cstddef>
#include <cstdint>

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
    // One problem after previous, the one written just before it into the same piece
    // (nullptr for a piece's first): by default as Problem writes it.
    virtual bool ProblemAfter(const CheckProblem& problem, const CheckProblem* previous,
                              platform::ByteSink& sink) const
    {
        (void)previous;
        return Problem(problem, sink);
    }
    // What ends the output, after all problems.
    virtual bool End(platform::ByteSink& sink) const = 0;
    // The bytes of the separator that Problem writes first.
    virtual size_t SeparatorBytes() const { return 0; }
    // The most bytes the whole output may take, beginning and ending aside; 0 for no limit.
    virtual size_t MaxBytes() const { return 0; }
    // What stands before the ending when pieces were left out for MaxBytes: nPieces of them,
    // with nBytes.
    virtual bool LeftOut(int64_t nPieces, int64_t nBytes, platform::ByteSink& sink) const
    {
        (void)nPieces;
        (void)nBytes;
        (void)sink;
        return true;
    }
};
