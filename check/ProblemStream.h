#pragma once
// The site check's output as it goes out: the pieces of the pages' problems, taken in the
// pages' order, with the writer's beginning before the first piece and its ending after the
// last, and the separator of the very first problem dropped. Past the writer's MaxBytes the
// pieces are left out, and the writer says so before its ending.

#include "check/ProblemWriter.h"

#include <string>

class ProblemStream
{
public:
    explicit ProblemStream(const ProblemWriter& writer) : mWriter(writer) { }

    // What goes out for the next piece: the beginning, when nothing went out yet, and the piece.
    std::string Next(std::string sPiece);
    // What ends the output: the beginning, when nothing went out yet, and the ending.
    std::string Last();

private:
    const ProblemWriter& mWriter;
    bool mBegun = false;
    bool mAnyProblem = false;
    size_t mBytes = 0; // of the pieces that went out
    int64_t mLeftOutPieces = 0;
    int64_t mLeftOutBytes = 0;
};
