#pragma once
// What a drop offers, seen as the window's file intake sees it: on Linux the list of dropped
// files arrives as a list of URLs (text/uri-list) in which local files are file: URLs.

#include <functional>
#include <string>

class QDragMoveEvent;
class QMimeData;

// What a drop target does with a drop it took.
using DropHandler = std::function<void(const QMimeData& Data)>;
// Told true when a drag that the target takes comes over it, false when it leaves or drops.
using DragOverHandler = std::function<void(bool bOver)>;

// True when the data holds at least one local file (or folder); text, web addresses and the
// like give false, so that the pointer shows refusal for them.
bool OffersLocalFiles(const QMimeData& Data);

// Accepts a drag that enters or moves over a drop target when it offers local files, and
// refuses it otherwise (a drag-enter event is a drag-move event too).
void AnswerDrag(QDragMoveEvent& event);

// The path of the first local file in the data, exactly the bytes the file system knows it by
// (see FirstLocalPathInUriList); empty when none.
std::string FirstLocalFile(const QMimeData& Data);
