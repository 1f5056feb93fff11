#pragma once
// A forward search for one fixed text that remembers its last answer.
//
// The scanners search the same text again and again from places that only move forward, and
// often from a place that still lies before the occurrence they found last time (a "}" or a
// "function " far behind the current block). Knowing the first occurrence at or after some
// start s answers every later start between s and that occurrence at once, so a run of such
// searches costs one pass over the text. The answers are exactly those of text::InStr, or with
// bAnyCase those of FindCase.

#include <cstdint>
#include <string_view>

class ForwardFind
{
public:
    // Both texts must outlive this object.
    // With bAnyCase, sFind is given in upper case and matches in any case (FindCase).
    ForwardFind(std::string_view sText, std::string_view sFind, bool bAnyCase = false);

    // 1-based position of the first occurrence at or after iStart, 0 when there is none.
    int32_t From(int32_t iStart);

private:
    std::string_view mText;
    std::string_view mFind;
    bool mAnyCase;
    int32_t mFrom = 0; // start of the remembered search; 0 when nothing is remembered
    int32_t mFound = 0; // its answer
};
