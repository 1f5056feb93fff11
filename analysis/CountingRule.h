#pragma once
// The counting rule of the result lists: a text already in the list gets its tag (a decimal
// count) raised by one, a new text is added with the tag "1". The list must be sorted, so that
// the index Add returns reaches the new entry.

#include <string>

class cThesaurus;

void CountOccurrence(cThesaurus& list, const std::string& sText);
