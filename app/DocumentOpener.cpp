#include "app/DocumentOpener.h"

#include "app/FileUrl.h"
#include "platform/DetachedProcess.h"

#include <QDesktopServices>
#include <QFile>
#include <QSocketNotifier>

namespace {

// One started opener: the end of its pipe, watched until it has ended; then it goes.
class OpenerWatch : public QObject
{
    Q_OBJECT
public:
    OpenerWatch(platform::DetachedProcess process, QByteArray sPath, DocumentOpener* opener)
        : QObject(opener), mProcess(std::move(process)), mPath(std::move(sPath)),
          mNotifier(mProcess.EndFd(), QSocketNotifier::Read, this)
    {
        connect(&mNotifier, &QSocketNotifier::activated, this, [this, opener] {
            mNotifier.setEnabled(false);
            const int nEnd = mProcess.ReadEnd();
            if (nEnd > 0)
                emit opener->NotOpened(mPath);
            deleteLater();
        });
    }

private:
    platform::DetachedProcess mProcess;
    QByteArray mPath;
    QSocketNotifier mNotifier;
};

} // namespace

DocumentOpener::DocumentOpener(QString sProgram, QObject* parent)
    : QObject(parent), mProgram(std::move(sProgram))
{ }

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

int DocumentOpener::Running() const
{
    return static_cast<int>(
        findChildren<OpenerWatch*>(QString(), Qt::FindDirectChildrenOnly).size());
}

void DocumentOpener::Open(const QUrl& url)
{
    // Always an absolute path: one beginning with "-" would be read as an option, and a relative
    // one counts from the opener's folder, not ours.
    const QByteArray sPath = QByteArray::fromStdString(PathOfFileUrl(url));
    if (sPath.isEmpty())
        return;
    platform::DetachedProcess process;
    const platform::Status st = platform::DetachedProcess::Start(
        QFile::encodeName(mProgram).toStdString(), { sPath.toStdString() }, process);
    if (!st.ok()) {
        QMetaObject::invokeMethod(
            this, [this, sPath] { emit NotOpened(sPath); }, Qt::QueuedConnection);
        return;
    }
    new OpenerWatch(std::move(process), sPath, this);
}

#include "DocumentOpener.moc"
