// The built program started as a process (offscreen): one instance per user and the file a
// later start hands to it, a lock left by a killed instance, lock files that do not count, the
// folder of the lock, and the second instance's message. Each program runs from its own copy in a
// temporary folder, so its report and settings land there; the runtime folder, home and the
// desktop's opener (a script that records what it was asked to open) are the test's own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

class basMain_test : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        QVERIFY(QDir(mDir->path()).mkpath("run"));
        // The runtime folder must belong to the user alone, or Qt will not use it.
        QVERIFY(::chmod(QFile::encodeName(Path("run")).constData(), 0700) == 0);
        QVERIFY(QDir(mDir->path()).mkpath("bin"));
        const QString sOpener = Path("bin/xdg-open");
        QFile opener(sOpener);
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\necho \"$1\" >>\"" + QFile::encodeName(Path("opened.txt"))
                     + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile page(Path("page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<a href=\"x.html\">x</a>");
    }
    void cleanup()
    {
        for (QProcess* p : mStarted) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
            delete p;
        }
        mStarted.clear();
        mEnv.clear();
        // A folder given to another user must be the test's again to be removed.
        (void)::chown(QFile::encodeName(Path("run")).constData(), ::geteuid(), ::getegid());
        mDir.reset();
    }

    // A later start that names a file hands it to the running window, which analyses it (a
    // relative path counts from the later start's folder) and opens its report; the later start
    // ends quietly. Without a file, or when the window does not answer within a second (it is
    // stopped here), the later start says that the program runs already. Before, every later
    // start only said so, and the file was not analysed.
    void SecondInstance_data()
    {
        QTest::addColumn<QStringList>("args"); // %1: the test's folder
        QTest::addColumn<bool>("bWindowStopped");
        QTest::addColumn<bool>("bHandedOver");
        QTest::newRow("with a file") << QStringList { "%1/page.html" } << false << true;
        QTest::newRow("with a relative path") << QStringList { "../page.html" } << false << true;
        QTest::newRow("without a file") << QStringList {} << false << false;
        QTest::newRow("window not answering") << QStringList { "%1/page.html" } << true << false;
    }
    void SecondInstance()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, bWindowStopped);
        QFETCH(bool, bHandedOver);
        args.replaceInStrings("%1", mDir->path());
        QProcess* first = Start("a", {});
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(LockPath()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("run/Linzor.socket")), 10000);
        if (bWindowStopped)
            QVERIFY(::kill(static_cast<pid_t>(first->processId()), SIGSTOP) == 0);

        QProcess* second = Start("b", args, Path("b"));
        QVERIFY(second->waitForFinished(10000));
        if (bWindowStopped)
            QVERIFY(::kill(static_cast<pid_t>(first->processId()), SIGCONT) == 0);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QString sErr = QString::fromUtf8(second->readAllStandardError());
        QCOMPARE(sErr.contains(QString::fromUtf8("Linzor: Anwendung ist bereits geöffnet.")),
                 !bHandedOver);
        QVERIFY(QDir(Path("b")).entryList(QDir::Files) == QStringList { "linzor" });
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(LockHeld(LockPath()));
        if (!bHandedOver) {
            QTest::qWait(200);
            QVERIFY(!QFile::exists(Path("opened.txt")));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("opened.txt")), 10000);
        QFile log(Path("a/log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray sExpected = "== Linzor v1.01 Logfile ==\r\n\r\nDatei: "
            + QFile::encodeName(args[0].startsWith("/") ? args[0] : Path("b/" + args[0])) + "\r\n";
        QVERIFY2(log.readAll().startsWith(sExpected), sExpected);
    }

    // Printed on standard output, and the program ends: no display is needed, no window, no
    // lock, nothing written; the short forms "-h" and "-V" too, which opened the window without
    // a word. A file of that name is still analysed when given as "./--help".
    void HelpAndVersionPrintAndEnd()
    {
        mEnv.insert("QT_QPA_PLATFORM", "xcb");
        mEnv.insert("DISPLAY", QString());
        mEnv.insert("WAYLAND_DISPLAY", QString());
        for (const QString& sOption : { "--help", "-h", "--version", "-V" }) {
            QProcess* p = Start("a", { sOption });
            QVERIFY(p->waitForFinished(10000));
            QCOMPARE(p->exitCode(), 0);
            const QString sOut = QString::fromUtf8(p->readAllStandardOutput());
            const bool bHelp = sOption.contains('h');
            QVERIFY2(bHelp ? sOut.startsWith("Aufruf: linzor [DATEI|ORDNER]\n")
                             && sOut.contains("  -h, --help ")
                           : sOut == "linzor (Linzor) 1.1\n",
                     qPrintable(sOption + ": " + sOut));
            QCOMPARE(p->readAllStandardError(), QByteArray());
            QCOMPARE(QDir(Path("a")).entryList(QDir::Files), QStringList { "linzor" });
            QVERIFY(!QFile::exists(LockPath()));
        }
        mEnv.clear();
        QFile page(Path("--help"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<a href=\"h.html\">");
        page.close();
        Start("a", { "./--help" }, mDir->path());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("opened.txt")), 10000);
        QFile log(Path("a/log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Datei: ./--help\r\n"));
    }

    // A lock file that is an hour old still belongs to a running instance.
    void OldLockOfRunningInstanceStillRefuses()
    {
        Start("a", {});
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(LockPath()), 10000);
        const timeval anHourAgo[2] = { { time(nullptr) - 3600, 0 }, { time(nullptr) - 3600, 0 } };
        QVERIFY(::utimes(QFile::encodeName(LockPath()).constData(), anHourAgo) == 0);

        QProcess* second = Start("b", {});
        QVERIFY(second->waitForFinished(10000));
        QVERIFY(second->readAllStandardError().contains("bereits"));
    }

    void LockOfKilledInstanceDoesNotBlock()
    {
        QProcess* first = Start("a", {});
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(LockPath()), 10000);
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(QFile::exists(LockPath())); // left behind
        QVERIFY(!LockHeld(LockPath()));

        QProcess* second = Start("b", { Path("page.html") });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("opened.txt")), 10000);
        QCOMPARE(second->state(), QProcess::Running);
        QVERIFY(!second->readAllStandardError().contains("bereits"));
        QFile log(Path("b/log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().startsWith("== Linzor v1.01 Logfile ==\r\n\r\nDatei: "
                                         + QFile::encodeName(Path("page.html")) + "\r\n"));
        QFile opened(Path("opened.txt"));
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(opened.readAll(), QFile::encodeName(Path("b/log.txt")) + "\n");
    }

    // Whatever a lock file holds, and whoever made it, only a lock that a running process holds
    // keeps the program from starting. An empty file (an instance killed between creating and
    // writing it), one naming another host, and one naming a running process (this test) all
    // blocked every later start.
    void LockFileThatNoProcessHoldsDoesNotBlock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("bOtherUser");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("another host") << QByteArray("4242\nlinzor\nother-host\n") << false;
        QTest::newRow("a running process") << QByteArray::number(QCoreApplication::applicationPid())
                + "\nlinzor\n" + QSysInfo::machineHostName().toUtf8()
                + "\n" << false;
        QTest::newRow("another user's") << QByteArray() << true;
    }
    void LockFileThatNoProcessHoldsDoesNotBlock()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, bOtherUser);
        if (bOtherUser && ::geteuid() != 0)
            QSKIP("a file of another user needs root");
        QFile lock(LockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        if (bOtherUser)
            QVERIFY(::chown(QFile::encodeName(LockPath()).constData(), 65534, 65534) == 0);

        QProcess* p = Start("b", { Path("page.html") });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("opened.txt")), 10000);
        QCOMPARE(p->state(), QProcess::Running);
        QVERIFY(!p->readAllStandardError().contains("bereits"));
        QVERIFY(QFile::exists(Path("b/log.txt")));
    }

    // The lock lives only in a folder of the user's own: the runtime folder when it is the
    // user's alone, else one below the cache folder. Without a runtime folder of its own the
    // lock went to the shared /tmp, where any user could keep everyone's program from starting.
    void LockFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("sRuntime"); // "unset", "shared" (0755) or "other user's"
        QTest::newRow("runtime folder unset") << "unset";
        QTest::newRow("runtime folder readable by others") << "shared";
        QTest::newRow("runtime folder of another user") << "other user's";
    }
    void LockFolderIsTheUsersOwn()
    {
        QFETCH(QString, sRuntime);
        if (sRuntime == "unset")
            mEnv.insert("XDG_RUNTIME_DIR", QString());
        else if (sRuntime == "shared")
            QVERIFY(::chmod(QFile::encodeName(Path("run")).constData(), 0755) == 0);
        else if (::geteuid() != 0)
            QSKIP("a folder of another user needs root");
        else
            QVERIFY(::chown(QFile::encodeName(Path("run")).constData(), 65534, 65534) == 0);
        const QString sLock = Path("cache/Linzor/Linzor.lock");

        QProcess* first = Start("a", {});
        QTRY_VERIFY_WITH_TIMEOUT(LockHeld(sLock), 10000);
        QVERIFY(!QFile::exists(LockPath()));
        QCOMPARE(QFileInfo(Path("cache/Linzor")).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                     | QFile::WriteUser | QFile::ExeUser);

        QProcess* second = Start("b", {});
        QVERIFY(second->waitForFinished(10000));
        QVERIFY(second->readAllStandardError().contains("bereits"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // The program's folder is not the user's own (writable by the group), so the per-user folder
    // is asked for, and another user has made it a link to a folder of the victim's: the window
    // says so and ends, and nothing is written there.
    void PerUserFolderThatIsALinkIsRefusedWithAMessage()
    {
        QVERIFY(QDir(mDir->path()).mkpath("a"));
        QVERIFY(::chmod(QFile::encodeName(Path("a")).constData(), 0777) == 0);
        QVERIFY(QDir(mDir->path()).mkpath("data") && QDir(mDir->path()).mkpath("victim"));
        QVERIFY(QFile::link(Path("victim"), Path("data/Linzor")));

        QProcess* p = Start("a", { Path("page.html") });
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 1);
        const QString sErr = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(sErr.contains(QString::fromUtf8("Linzor schreibt seinen Bericht und seine "
                                                 "Einstellungen nicht in den Ordner\n")
                               + Path("data/Linzor")),
                 qPrintable(sErr));
        QVERIFY2(sErr.contains("symbolic link"), qPrintable(sErr));
        QVERIFY(
            QDir(Path("victim")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(QDir(Path("a")).entryList(QDir::Files | QDir::Hidden), QStringList { "linzor" });
        QVERIFY(!QFile::exists(Path("opened.txt")));
    }

private:
    QString Path(const QString& sName) const { return mDir->path() + "/" + sName; }
    QString LockPath() const { return Path("run/Linzor.lock"); }

    // True when a process holds the kernel lock on sPath; asked without taking it, so that the
    // program is never kept from its own lock by the question.
    static bool LockHeld(const QString& sPath)
    {
        const int fd = ::open(QFile::encodeName(sPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool bHeld = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::close(fd);
        return bHeld;
    }

    // Starts a copy of the program in the folder sName with the arguments args, in the folder
    // sWorkingFolder (default: the test's).
    QProcess* Start(const QString& sName, const QStringList& args,
                    const QString& sWorkingFolder = QString())
    {
        QDir(mDir->path()).mkpath(sName);
        const QString sExe = Path(sName + "/linzor");
        if (!QFile::exists(sExe) && !QFile::copy(LINZOR_EXE, sExe))
            qFatal("cannot copy the program to %s", qPrintable(sExe));
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", Path("run"));
        env.insert("HOME", mDir->path());
        env.insert("XDG_DATA_HOME", Path("data"));
        env.insert("XDG_CACHE_HOME", Path("cache"));
        env.insert("PATH", Path("bin") + ":" + env.value("PATH"));
        env.insert("LINZOR_TEST_CLOSE_MESSAGES", "1");
        for (auto it = mEnv.cbegin(); it != mEnv.cend(); ++it) {
            if (it.value().isNull())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        p->setProcessEnvironment(env);
        // Each program in a process group of its own. The window that the test stops must not
        // sit stopped in the test's group: when that group loses its last member whose parent
        // is outside it (the shell that started the test run ends while the run goes on), the
        // kernel sends SIGHUP to the group's stopped members, and the window died of it, its
        // lock gone, although nothing was wrong with it. Its own group stays tied to the
        // session through this test, its parent, for as long as the test runs.
        p->setChildProcessModifier([] { ::setpgid(0, 0); });
        if (!sWorkingFolder.isEmpty())
            p->setWorkingDirectory(sWorkingFolder);
        p->start(sExe, args);
        if (!p->waitForStarted(10000))
            qFatal("cannot start %s", qPrintable(sExe));
        mStarted << p;
        return p;
    }

    std::unique_ptr<QTemporaryDir> mDir;
    QList<QProcess*> mStarted;
    // Changes of the programs' environment for one test; a null value removes the variable.
    QMap<QString, QString> mEnv;
};

QTEST_GUILESS_MAIN(basMain_test)
#include "basMain_test.moc"
