/*
 * AnswerDrag accepts or refuses a drag on enter and on each move, but mOnDragOver hears of it only
 * on enter, leave and drop.
 */
#include "app/DropLabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>

DropLabel::DropLabel(const QString& sText, DropHandler onDrop, DragOverHandler onDragOver,
                     QWidget* parent)
    : QLabel(sText, parent), mOnDrop(std::move(onDrop)), mOnDragOver(std::move(onDragOver))
{
    setAcceptDrops(true);
}

void DropLabel::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerDrag(*event);
    mOnDragOver(event->isAccepted());
}

void DropLabel::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrag(*event);
}

void DropLabel::dragLeaveEvent(QDragLeaveEvent*)
{
    mOnDragOver(false);
}

void DropLabel::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    // Qt sends no leave event after a drop, so the false must come from here.
    mOnDragOver(false);
    mOnDrop(*event->mimeData());
}
