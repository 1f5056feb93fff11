#pragma once
// Opens local files with the desktop's opener for their type (xdg-open), for
// QDesktopServices::openUrl once Install has registered it for "file" URLs.
//
// Qt's own handler starts xdg-open detached too, but the viewer inherits our standard input,
// output and error that way; here they go to /dev/null. Detached means the opener runs in a
// process of its own that nobody waits for, so a viewer that stays open keeps nobody waiting.
// Tests register their own handler for "file" instead (QDesktopServices::setUrlHandler), so they
// never reach the real opener.

#include <QObject>
#include <QUrl>

class DocumentOpener : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers this object as the handler of "file" URLs for the life of the object.
    void Install();
    ~DocumentOpener() override;

public slots:
    // Starts "xdg-open <path>"; a missing opener or a failed start is not reported.
    void Open(const QUrl& url);

private:
    bool mInstalled = false;
};
