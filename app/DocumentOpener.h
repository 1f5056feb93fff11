#pragma once
// Opens local files with the desktop's opener for their type (xdg-open), for
// QDesktopServices::openUrl once Install has registered it for "file" URLs.
//
// The opener runs detached (platform::DetachedProcess): its input and output are /dev/null, it
// holds nothing of ours, and a viewer that stays open keeps nobody waiting. Its end is watched
// in the event loop, never waited for: when there is no opener, or it ends with an error status,
// NotOpened tells which file nobody shows, so the window can show it itself. An opener ended by
// a signal was ended on purpose and is not reported.
// Tests register their own handler for "file" instead (QDesktopServices::setUrlHandler), so they
// never reach the real opener.

#include <QObject>
#include <QString>
#include <QUrl>

class DocumentOpener : public QObject
{
    Q_OBJECT
public:
    // sProgram: the opener, looked up on the PATH when it is started.
    explicit DocumentOpener(QString sProgram = QStringLiteral("xdg-open"),
                            QObject* parent = nullptr);

    // Registers this object as the handler of "file" URLs for the life of the object.
    void Install();
    ~DocumentOpener() override;

    // How many started openers have not ended yet (as far as we have seen).
    int Running() const;

signals:
    // sPath (a local path, the file system's bytes) could not be handed to a viewer. Sent from
    // the event loop, never from within Open.
    void NotOpened(const QByteArray& sPath);

public slots:
    // Starts "<opener> <path>" and returns at once; the path is the exact bytes of the file
    // URL's path (see PathOfFileUrl). A URL that names no local file by an absolute path is not
    // handed on.
    void Open(const QUrl& url);

private:
    QString mProgram;
    bool mInstalled = false;
};
