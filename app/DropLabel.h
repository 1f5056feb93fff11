#pragma once
// A label that is a drop target of its own: it accepts drags that offer local files and hands
// each drop to the function given at construction.

#include <QLabel>

#include <functional>

class QMimeData;

class DropLabel : public QLabel
{
    Q_OBJECT
public:
    using DropHandler = std::function<void(const QMimeData& Data)>;

    DropLabel(const QString& sText, DropHandler onDrop, QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropHandler mOnDrop;
};
