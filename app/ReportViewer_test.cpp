// The report viewer on the offscreen platform: how report bytes read as text, what the window
// shows and how it closes.

#include "app/ReportText.h"
#include "app/ReportViewer.h"
#include "tests/TestDisk.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

class ReportViewer_test : public QObject
{
    Q_OBJECT
private slots:
    void DecodesUtf8RunsAndLatin1Bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Datei: a.html") << QString("Datei: a.html");
        QTest::newRow("utf-8") << QByteArray("S\xC3\xBC\xC3\x9F") << QString::fromUtf8("Süß");
        QTest::newRow("latin-1") << QByteArray("S\xFC\xDF") << QString::fromUtf8("Süß");
        QTest::newRow("both in one text")
            << QByteArray("\xE4 / \xC3\xA4 / \xE2\x82\xAC") << QString::fromUtf8("ä / ä / €");
        QTest::newRow("four bytes")
            << QByteArray("\xF0\x9F\x98\x80!") << QString::fromUtf8("\xF0\x9F\x98\x80!");
        QTest::newRow("sequence cut short at the end")
            << QByteArray("x\xC3") << QString::fromUtf8("xÃ");
        QTest::newRow("sequence cut short before ascii")
            << QByteArray("\xE2\x82z") << QString::fromUtf8("â\xC2\x82z");
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯");
        QTest::newRow("surrogate")
            << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\xC2\xA0\xC2\x80");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf8("ô\xC2\x90\xC2\x80\xC2\x80");
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QString(QStringLiteral("a\0b"));
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void DecodesUtf8RunsAndLatin1Bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeReportBytes(bytes), text);
    }

    void ShowsTheReportReadOnlyAndMonospaced()
    {
        QTemporaryDir dir;
        const QString sPath = dir.filePath("Bericht mit Leerzeichen/log.txt");
        QVERIFY(QDir().mkpath(QFileInfo(sPath).path()));
        QFile file(sPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("== Linzor ==\r\n\r\nDatei: /tmp/\xC3\xA4.html\r\nL\xE4nge\r\n");
        file.close();

        QWidget owner;
        ReportViewer* viewer = ReportViewer::ShowReport(testing_support::TestDisk(), sPath, &owner);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isWindow());
        QVERIFY(viewer->windowTitle().contains(sPath));
        QCOMPARE(viewer->Text(), QString::fromUtf8("== Linzor ==\n\nDatei: /tmp/ä.html\nLänge\n"));
        auto* text = viewer->findChild<QPlainTextEdit*>();
        QVERIFY(text->isReadOnly());
        QVERIFY(QFontInfo(text->font()).fixedPitch());

        // The next report goes into the same viewer.
        file.open(QIODevice::WriteOnly);
        file.write("neu\r\n");
        file.close();
        QCOMPARE(ReportViewer::ShowReport(testing_support::TestDisk(), sPath, &owner), viewer);
        QCOMPARE(viewer->Text(), QString("neu\n"));
    }

    void MissingReportSaysWhy()
    {
        QTemporaryDir dir;
        QWidget owner;
        ReportViewer* viewer = ReportViewer::ShowReport(testing_support::TestDisk(),
                                                        dir.filePath("gone/log.txt"), &owner);
        QVERIFY(viewer->Text().isEmpty());
        auto* note = viewer->findChild<QLabel*>();
        QVERIFY(
            note->text().startsWith(QString::fromUtf8("Der Bericht kann nicht gelesen werden")));
    }

    void EscapeClosesIt()
    {
        QTemporaryDir dir;
        const QString sPath = dir.filePath("log.txt");
        QFile file(sPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x\r\n");
        file.close();
        QWidget owner;
        ReportViewer* viewer = ReportViewer::ShowReport(testing_support::TestDisk(), sPath, &owner);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QTest::keyClick(viewer->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
        QTRY_VERIFY(!viewer->isVisible());
        // Closing only hides it: it shows the next report.
        QCOMPARE(ReportViewer::ShowReport(testing_support::TestDisk(), sPath, &owner), viewer);
        QVERIFY(viewer->isVisible());
    }
};

QTEST_MAIN(ReportViewer_test)
#include "ReportViewer_test.moc"
