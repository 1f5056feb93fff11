// The desktop's opener as the window uses it: started without waiting, and what it tells when
// nobody shows the report. The openers are small scripts of the test's own.

#include "app/DocumentOpener.h"
#include "app/FileUrl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class DocumentOpener_test : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        mReport = mDir->filePath("Ordner mit Leerzeichen/log.txt");
    }

    void TellsWhenNobodyShowsTheReport_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no opener at all
        QTest::addColumn<bool>("bNotOpened");
        QTest::newRow("opener shows it") << QByteArray("exit 0") << false;
        QTest::newRow("opener fails") << QByteArray("exit 1") << true;
        QTest::newRow("opener finds no viewer") << QByteArray("exit 3") << true;
        QTest::newRow("opener ended by a signal") << QByteArray("kill -KILL $$") << false;
        QTest::newRow("no opener") << QByteArray() << true;
    }
    void TellsWhenNobodyShowsTheReport()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, bNotOpened);
        const QString sOpener
            = script.isEmpty() ? mDir->filePath("missing-opener") : MakeOpener(script + "\n");
        DocumentOpener opener(sOpener);
        QSignalSpy notOpened(&opener, &DocumentOpener::NotOpened);
        opener.Open(QUrl::fromLocalFile(mReport));
        // Never from within Open itself: the drop that led here has to end first.
        QCOMPARE(notOpened.count(), 0);
        if (bNotOpened) {
            QTRY_COMPARE(notOpened.count(), 1);
            QCOMPARE(notOpened.at(0).at(0).toByteArray(), QFile::encodeName(mReport));
        } else {
            QTRY_COMPARE(opener.Running(), 0); // its end was seen
            QCOMPARE(notOpened.count(), 0);
        }
    }

    // Byte for byte, also a path that is not UTF-8 (a Latin-1 "ä" in the folder's name).
    void OpenerGetsThePathAsItIs()
    {
        const QString sSeen = mDir->filePath("seen.txt");
        DocumentOpener opener(
            MakeOpener("printf '%s' \"$1\" >'" + QFile::encodeName(sSeen) + "'\n"));
        for (const QByteArray& sPath :
             { QFile::encodeName(mReport), QFile::encodeName(mDir->path()) + "/B\xE4r/log.txt" }) {
            opener.Open(FileUrlOfPath(sPath.toStdString()));
            QTRY_COMPARE(opener.Running(), 0);
            QFile seen(sSeen);
            QVERIFY(seen.open(QIODevice::ReadOnly));
            QCOMPARE(seen.readAll(), sPath);
        }
    }

    // A viewer that stays open (the opener does not return) keeps nobody waiting, and a failure
    // of a later opener is still told.
    void ViewerThatStaysOpenKeepsNobodyWaiting()
    {
        const QString sGo = mDir->filePath("go");
        DocumentOpener staying(
            MakeOpener("while [ ! -e '" + QFile::encodeName(sGo) + "' ]; do sleep 0.05; done\n"));
        QElapsedTimer timer;
        timer.start();
        staying.Open(QUrl::fromLocalFile(mReport));
        QVERIFY2(timer.elapsed() < 2000, "Open waited for the opener");

        DocumentOpener failing(MakeOpener("exit 1\n"));
        QSignalSpy notOpened(&failing, &DocumentOpener::NotOpened);
        failing.Open(QUrl::fromLocalFile(mReport));
        QTRY_COMPARE(notOpened.count(), 1);
        QCOMPARE(staying.Running(), 1);

        QFile go(sGo);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QTRY_COMPARE(staying.Running(), 0);
    }

private:
    QString MakeOpener(const QByteArray& script)
    {
        const QString sPath = mDir->filePath(QString("opener-%1").arg(++mCount));
        QFile file(sPath);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(sPath));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return sPath;
    }

    std::unique_ptr<QTemporaryDir> mDir;
    QString mReport;
    int mCount = 0;
};

QTEST_GUILESS_MAIN(DocumentOpener_test)
#include "DocumentOpener_test.moc"
