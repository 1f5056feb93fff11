#include "app/DroppedFiles.h"

#include "app/FileUrl.h"

#include <QDragMoveEvent>
#include <QMimeData>

bool OffersLocalFiles(const QMimeData& Data)
{
    return !FirstLocalFile(Data).empty();
}

void AnswerDrag(QDragMoveEvent& event)
{
    if (OffersLocalFiles(*event.mimeData()))
        event.acceptProposedAction();
    else
        event.ignore();
}

std::string FirstLocalFile(const QMimeData& Data)
{
    // The list's own bytes: read through QUrl as text, a byte of a name that is not UTF-8
    // would come back as U+FFFD.
    if (!Data.hasUrls())
        return {};
    return FirstLocalPathInUriList(Data.data(QStringLiteral("text/uri-list")));
}
