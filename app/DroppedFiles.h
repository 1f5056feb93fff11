#pragma once
// What a drop offers, seen as the window's file intake sees it: on Linux the list of dropped
// files arrives as a list of URLs (text/uri-list) in which local files are file: URLs.

#include <string>

class QMimeData;

// True when the data holds at least one local file (or folder); text, web addresses and the
// like give false, so that the pointer shows refusal for them.
bool OffersLocalFiles(const QMimeData& Data);

// The path of the first local file in the data, as the file system's bytes; empty when none.
std::string FirstLocalFile(const QMimeData& Data);
