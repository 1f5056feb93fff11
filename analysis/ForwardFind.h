#pragma once
// A forward search for one fixed text that remembers its last answer.
//
// The scanners search the same text again and again from places that only move forward, and
// often from a place that still lies before the occurrence they found last time (a "}" or a
// "function " far behind the current block). Knowing the first occurrence at or after some
// start s answers every later start between s and that occurrence at once, so a run of such
// searches costs one pass over the text. The answers are exactly those of text::InStr, or with
// bAnyCase those of FindCase.

#include <climits>
#include <cstdint>
#include <string_view>

class ForwardFind
{
public:
    // Both texts must outlive this object.
    // With bAnyCase, sFind is given in upper case and matches in any case (FindCase).
    ForwardFind(std::string_view sText, std::string_view sFind, bool bAnyCase = false);

    // 1-based position of the first occurrence at or after iStart, 0 when there is none. With
    // iLastStart, an occurrence that begins after it counts as none; the search stops there,
    // unless the limited searches before it found nothing: then it looks on, ever further.
    int32_t From(int32_t iStart, int32_t iLastStart = INT32_MAX);

private:
    int32_t Search(int32_t iStart, int32_t iLastStart) const;
    // How far a search limited to iLastStart looks.
    int32_t Reach(int32_t iLastStart) const;
    // The remembered answer for a search limited to iLastStart; counts the misses in a row.
    int32_t Answer(int32_t iLastStart);

    std::string_view mText;
    std::string_view mFind;
    bool mAnyCase;
    // What the searches so far have shown: no occurrence begins from mFrom up to mFound - 1, and
    // one begins at mFound; or, with mFound 0, none begins from mFrom to mSearchedTo.
    int32_t mFrom = 0; // 0 when nothing is known
    int32_t mFound = 0;
    int32_t mSearchedTo = 0;
    int32_t mMisses = 0; // limited searches in a row that found nothing
};
