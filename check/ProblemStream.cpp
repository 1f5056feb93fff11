#include "check/ProblemStream.h"

#include "platform/ByteSink.h"

std::string ProblemStream::Next(std::string sPiece)
{
    std::string sOut;
    if (!mBegun) {
        platform::StringSink begin;
        mWriter.Begin(begin);
        sOut = begin.Text();
        mBegun = true;
    }
    if (!sPiece.empty() && !mAnyProblem) {
        sPiece.erase(0, mWriter.SeparatorBytes());
        mAnyProblem = true;
    }
    if (sOut.empty())
        return sPiece; // moved, not copied
    return sOut + sPiece;
}

std::string ProblemStream::Last()
{
    std::string sOut = Next({});
    platform::StringSink end;
    mWriter.End(end);
    return sOut + end.Text();
}
