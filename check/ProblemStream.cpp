/*
 * Turns pieces into output text call by call: Next applies the size limit and drops the first
 * separator, and Last closes the output through Next.
 */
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
    if (const size_t nMax = mWriter.MaxBytes();
        nMax > 0 && !sPiece.empty() && (mLeftOutPieces > 0 || mBytes + sPiece.size() > nMax)) {
        // Once one is left out, so are those after it: what goes out stays in order.
        ++mLeftOutPieces;
        mLeftOutBytes += static_cast<int64_t>(sPiece.size());
        sPiece.clear();
    }
    // Adds 0 for a piece left out above; the first piece counts with its separator, which is
    // dropped only afterwards.
    mBytes += sPiece.size();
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
    // The empty piece brings out the beginning if nothing has yet, and is never counted as left
    // out.
    std::string sOut = Next({});
    platform::StringSink end;
    if (mLeftOutPieces > 0)
        mWriter.LeftOut(mLeftOutPieces, mLeftOutBytes, end);
    mWriter.End(end);
    return sOut + end.Text();
}
