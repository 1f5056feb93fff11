#include "app/SingleInstance.h"

#include "platform/ProgramInfo.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdio>

QString SingleInstance::LockPath()
{
    QString sFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (sFolder.isEmpty())
        sFolder = QDir::tempPath();
    return sFolder + '/' + QString::fromStdString(platform::ProductName()) + ".lock";
}

SingleInstance::SingleInstance() : mLock(LockPath())
{
    // QLockFile also counts a lock as stale once it is older than the stale time, even when its
    // owner still runs; only the owner's flock() then keeps it from being taken over, and not
    // every file system has one. An instance kept open for an hour must still be found, so with
    // 0 only a lock whose process is gone counts as stale.
    mLock.setStaleLockTime(0);
}

bool SingleInstance::Acquire()
{
    if (mLock.tryLock(0))
        return true;
    if (mLock.error() == QLockFile::LockFailedError)
        return false;
    std::fprintf(stderr, "Linzor: cannot create the lock file %s; starting without it\n",
                 QFile::encodeName(mLock.fileName()).constData());
    return true;
}
