#pragma once
// cThesaurus: a list of texts (entries), each carrying a second text (its tag), kept in sorted
// order through an array of storage positions while the texts stay where they were stored.
//
// Invariant between operations: mOrder's first mCount elements hold each storage position
// 0..mCount-1 once, in ascending order of their entries under the compare mode in which the
// entries were placed; an entry and its tag share their storage position. A new entry always
// takes storage position mCount; storage positions change only in Remove.
//
// An index is a sorted position while Sorted is true and a storage position while it is false;
// -1 means none or refused. An index out of range is never an error: reads give the empty text,
// writes change nothing.

#include "list/OrderSequence.h"

#include <cstdint>
#include <string>
#include <vector>

class cThesaurus
{
public:
    cThesaurus();

    int32_t Count() const;

    std::string Entry(int32_t iIndex) const;
    // Replaces the entry's text and moves it to its new sorted place; it keeps its tag. Refused
    // without a sign when Unique is true and an entry equal to sText exists.
    void Entry(int32_t iIndex, std::string sText);

    std::string Tag(int32_t iIndex) const;
    void Tag(int32_t iIndex, std::string sText);

    bool Unique() const;
    void Unique(bool bUnique);
    bool Sorted() const;
    void Sorted(bool bSorted);
    // True when texts compare ignoring case (the default); false for exact byte comparison.
    bool TextComp() const;
    void TextComp(bool bTextComp);

    // Adds sText with an empty tag. -1 for the empty text, or when Unique is true and an equal
    // entry exists. Otherwise the new entry's sorted position, in both index modes: while Sorted
    // is false the caller gets the place in sorted order, not the storage position (the new
    // entry's storage position is always Count() - 1 after the call).
    int32_t Add(std::string sText);
    void Remove(int32_t iIndex);
    void Clear();
    void ClearTags();

    // Index of an entry equal to sText, -1 when there is none.
    int32_t Index(std::string sText) const;
    // Index of the entry at sText's place in sorted order when it begins with sText, else -1.
    int32_t FindBest(std::string sText) const;
    // Index of the first entry from iStart on (in the order the index mode walks) whose text
    // matches sPattern; -1 when none does. A malformed pattern (an unclosed "[") matches nothing.
    int32_t Search(std::string sPattern, int32_t iStart) const;

private:
    bool OutOfRange(int32_t i) const;
    int32_t SortedPosOf(int32_t k) const;
    int32_t FindInsertPos(const std::string& sText) const;
    int Compare(const std::string& a, const std::string& b) const;
    const std::string& E(int32_t p) const;
    int32_t StoragePosOf(int32_t iIndex) const;

    std::vector<std::string> mEntries;
    std::vector<std::string> mTags;
    // Element p is the storage position of the entry with sorted position p; it holds mCount
    // elements. Kept in blocks, so that placing an entry moves a short stretch, not the rest of
    // the order.
    OrderSequence mOrder;
    int32_t mCount = 0;
    int32_t mCompare = 1;
    bool mUnique = false;
    bool mSorted = false;
};
