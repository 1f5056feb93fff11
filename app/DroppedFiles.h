#pragma once
// What a drop offers, seen as the window's file intake sees it: on Linux the list of dropped
// files arrives as a list of URLs (text/uri-list) in which local files are file: URLs.

#include <string>

class QDragMoveEvent;
class QMimeData;

// True when the data holds at least one local file (or folder); text, web addresses and the
// like give false, so that the pointer shows refusal for them.
bool OffersLocalFiles(const QMimeData& Data);

// Accepts a drag that enters or moves over a drop target when it offers local files, and
// refuses it otherwise (a drag-enter event is a drag-move event too).
void AnswerDrag(QDragMoveEvent& event);

// The path of the first local file in the data, as the file system's bytes; empty when none.
std::string FirstLocalFile(const QMimeData& Data);
