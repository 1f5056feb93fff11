#include "app/DocumentOpener.h"

#include <QDesktopServices>
#include <QProcess>

void DocumentOpener::Install()
{
    QDesktopServices::setUrlHandler("file", this, "Open");
    mInstalled = true;
}

DocumentOpener::~DocumentOpener()
{
    if (mInstalled)
        QDesktopServices::unsetUrlHandler("file");
}

void DocumentOpener::Open(const QUrl& url)
{
    QProcess opener;
    opener.setProgram("xdg-open");
    opener.setArguments({ url.toLocalFile() });
    opener.setStandardInputFile(QProcess::nullDevice());
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    opener.startDetached();
}
