#include "app/DroppedFiles.h"

#include <QDragMoveEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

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
    if (!Data.hasUrls())
        return {};
    for (const QUrl& url : Data.urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return QFile::encodeName(url.toLocalFile()).toStdString();
    }
    return {};
}
