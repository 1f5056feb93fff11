#pragma once
// The inventory of many pages: every distinct link target, image source, style-sheet URL and
// script with its total count and the number of pages naming it.
//
// For links, images and style sheets the count is the sum of the pages' counts. A page lists
// each script once, so for scripts the count is the number of pages naming it, like pages.
// A script source is listed by its source text, a function as "function NAME(PARAMETERS)".

#include "analysis/Findings.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

enum class TargetKind { Link, Image, Css, Script };

class SiteInventory
{
public:
    struct Totals
    {
        int64_t nCount = 0;
        int64_t nPages = 0;
    };
    // Ordered by kind, then by exact byte comparison of the target.
    using Entries = std::map<std::pair<TargetKind, std::string>, Totals>;

    // Adds what one scanned page names; other pages name nothing.
    void Add(const Findings& findings);
    // Adds the entries of another inventory, leaving it empty.
    void Merge(SiteInventory& other);

    const Entries& entries() const { return mEntries; }

    // The German text form: per kind a title with the number of targets, a column head and
    // one line per target (count, pages, target), an empty line between kinds; lines end in LF.
    void WriteText(std::string& sOut) const;

private:
    Entries mEntries;
};

// The text by which a script entry appears in the inventory.
std::string InventoryTarget(const ScriptEntry& entry);

// "link", "image", "css" or "script".
const char* KindName(TargetKind kind);
