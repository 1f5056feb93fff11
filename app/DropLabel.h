#pragma once
// A label that is a drop target of its own: it accepts drags that offer local files, tells
// onDragOver when such a drag comes over it and when it leaves, and hands each drop to onDrop.

#include "app/DroppedFiles.h"

#include <QLabel>

class DropLabel : public QLabel
{
    Q_OBJECT
public:
    DropLabel(const QString& sText, DropHandler onDrop, DragOverHandler onDragOver,
              QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropHandler mOnDrop;
    DragOverHandler mOnDragOver;
};
