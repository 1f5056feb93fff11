#pragma once
// What the summaries for people (HTML, Markdown) show, gathered in one pass over the inventory
// in bounded memory: per kind the number of targets and of references, its most named targets,
// how many targets are named by how many pages, and the first rows of the full table in the
// form's own markup, up to a number of bytes per kind; the rows past it are only counted. The
// page is written once the pass is over, the charts before the table.

#include "inventory/InventorySource.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SummaryFacts : public InventoryVisitor
{
public:
    static constexpr size_t kTop = 50;
    // A target in a chart is shown by its first bytes.
    static constexpr size_t kShownTargetBytes = 300;
    // A target in the full table: longer ones are cut, so that one long script cannot crowd
    // out the rows after it.
    static constexpr size_t kRowTargetBytes = 2000;
    // Buckets of pages: 1, 2-3, 4-7, ..., 2^k to 2^(k+1)-1.
    static constexpr size_t kBuckets = 63;

    struct Top
    {
        std::string sTarget; // cut to kShownTargetBytes
        bool bCut = false;
        int64_t nCount = 0, nPages = 0;
        int64_t nOrder = 0; // the entry's place in the inventory: of equal counts the earlier first
    };
    struct Kind
    {
        int64_t nEntries = 0, nReferences = 0, nMaxCount = 0, nMaxPages = 0;
        std::vector<Top> top; // a heap while gathering; the most named first after Finish
        std::array<int64_t, kBuckets> pagesBuckets {};
        std::string sRows; // the first rows of the full table
        int64_t nRows = 0, nLeftOut = 0;
    };

    explicit SummaryFacts(size_t nRowBytesPerKind) : mRowBytes(nRowBytesPerKind) { }

    void Section(TargetKind kind, int64_t nEntries, int64_t nMaxCount, int64_t nMaxPages) override;
    void Entry(TargetKind kind, std::string_view sTarget, int64_t nCount, int64_t nPages) override;
    // Sorts the most named, once every entry is in.
    void Finish();

    const std::array<Kind, 4>& Kinds() const { return mKinds; }
    static size_t BucketOf(int64_t nPages);
    // The lowest and highest number of pages of bucket b.
    static std::pair<int64_t, int64_t> BucketRange(size_t b);

protected:
    // Appends the row of an entry of the full table to sOut.
    virtual void AppendRow(std::string& sOut, TargetKind kind, std::string_view sTarget,
                           int64_t nCount, int64_t nPages) const = 0;

private:
    const size_t mRowBytes;
    std::array<Kind, 4> mKinds {};
    int64_t mOrder = 0;
};

// The German title of a kind's section, as in the text summary: "Links - HREF" and so on.
std::string_view KindTitle(TargetKind kind);

// The start of sText of at most nMaxBytes, cut before a UTF-8 sequence that does not fit whole.
std::string_view CutBeforeSequence(std::string_view sText, size_t nMaxBytes);
