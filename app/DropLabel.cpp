#include "app/DropLabel.h"

#include "app/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>

DropLabel::DropLabel(const QString& sText, DropHandler onDrop, QWidget* parent)
    : QLabel(sText, parent), mOnDrop(std::move(onDrop))
{
    setAcceptDrops(true);
}

void DropLabel::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerDrag(*event);
}

void DropLabel::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrag(*event);
}

void DropLabel::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    mOnDrop(*event->mimeData());
}
