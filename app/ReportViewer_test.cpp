// The report viewer on the offscreen platform: how report bytes read as text, what the window
// shows, where it opens, what it does with a drop and how it closes. Also run with a second
// screen and at twice the scale.

#include "app/ReportText.h"
#include "app/ReportViewer.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <sys/stat.h>

namespace {

ReportViewer* Show(const QString& sPath, QWidget* owner, DropHandler onDrop = {})
{
    return ReportViewer::ShowReport(platform::RealFileSystem(),
                                    QFile::encodeName(sPath).toStdString(), owner,
                                    std::move(onDrop));
}

void WriteReport(const QByteArray& sPath, const QByteArray& content)
{
    FILE* f = std::fopen(sPath.constData(), "wb");
    QVERIFY(f);
    QCOMPARE(std::fwrite(content.constData(), 1, content.size(), f), size_t(content.size()));
    std::fclose(f);
}

} // namespace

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
        ReportViewer* viewer = Show(sPath, &owner);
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
        QCOMPARE(Show(sPath, &owner), viewer);
        QCOMPARE(viewer->Text(), QString("neu\n"));
    }

    void MissingReportSaysWhy()
    {
        QTemporaryDir dir;
        QWidget owner;
        ReportViewer* viewer = Show(dir.filePath("gone/log.txt"), &owner);
        QVERIFY(viewer->Text().isEmpty());
        auto* note = viewer->findChild<QLabel*>();
        QVERIFY(
            note->text().startsWith(QString::fromUtf8("Der Bericht kann nicht gelesen werden")));
    }

    // A report in a folder whose name is not UTF-8 (a Latin-1 "ä"): read by its bytes, its path
    // shown readably. Turned into text first, the path lost the byte and could not be read.
    void ReportInAFolderNamedInLatin1()
    {
        QTemporaryDir dir;
        const QByteArray sFolder = QFile::encodeName(dir.path()) + "/Bericht \xE4";
        QVERIFY(::mkdir(sFolder.constData(), 0700) == 0);
        WriteReport(sFolder + "/log.txt", "Datei: x\r\n");
        QWidget owner;
        ReportViewer* viewer = ReportViewer::ShowReport(
            platform::RealFileSystem(), (sFolder + "/log.txt").toStdString(), &owner, {});
        QCOMPARE(viewer->Text(), QString("Datei: x\n"));
        QVERIFY2(viewer->windowTitle().contains(QString::fromUtf8("Bericht ä/log.txt")),
                 qPrintable(viewer->windowTitle()));
    }

    // Within the available area of the owner's screen, on whichever screen the owner is, and at
    // twice the scale too (the test's other runs). At twice the scale on a small screen the
    // viewer was taller than the screen.
    void OpensWithinTheOwnersScreen()
    {
        QTemporaryDir dir;
        const QString sPath = dir.filePath("log.txt");
        WriteReport(QFile::encodeName(sPath), "x\r\n");
        for (QScreen* pScreen : QGuiApplication::screens()) {
            QWidget owner;
            owner.setScreen(pScreen);
            owner.move(pScreen->availableGeometry().topLeft() + QPoint(10, 10));
            owner.resize(100, 50);
            owner.show();
            ReportViewer* viewer = Show(sPath, &owner);
            QCOMPARE(viewer->screen(), pScreen);
            const QRect area = pScreen->availableGeometry();
            QVERIFY2(area.contains(viewer->frameGeometry()),
                     qPrintable(QString("%1 not within %2")
                                    .arg(QDebug::toString(viewer->frameGeometry()),
                                         QDebug::toString(area))));
            // As large as the screen lets it be (less a window frame): the full size where it
            // fits.
            const QSize preferred(
                QFontMetrics(viewer->findChild<QPlainTextEdit*>()->font())
                        .horizontalAdvance(QLatin1Char('x'))
                    * 90,
                QFontMetrics(viewer->findChild<QPlainTextEdit*>()->font()).lineSpacing() * 36);
            if (area.size().shrunkBy(QMargins(20, 40, 20, 20)).expandedTo(preferred)
                == area.size().shrunkBy(QMargins(20, 40, 20, 20)))
                QCOMPARE(viewer->size(), preferred);
            else
                QVERIFY(viewer->width() >= std::min(preferred.width(), area.width() - 40)
                        && viewer->height() >= std::min(preferred.height(), area.height() - 60));
        }
    }

    // A file dropped on the viewer goes to the owner's handler; text does not.
    void TakesDroppedFilesForItsOwner()
    {
        QTemporaryDir dir;
        const QString sPath = dir.filePath("log.txt");
        WriteReport(QFile::encodeName(sPath), "x\r\n");
        QWidget owner;
        QStringList dropped;
        ReportViewer* viewer = Show(sPath, &owner, [&dropped](const QMimeData& Data) {
            dropped << QString::fromStdString(FirstLocalFile(Data));
        });
        // Over the text as well as over the note.
        for (QWidget* target : { static_cast<QWidget*>(viewer->findChild<QPlainTextEdit*>()),
                                 static_cast<QWidget*>(viewer->findChild<QLabel*>()) }) {
            QWidget* receiver = target;
            while (!receiver->acceptDrops())
                receiver = receiver->parentWidget();
            QCOMPARE(receiver, viewer);
        }
        for (bool bFile : { true, false }) {
            QMimeData data;
            if (bFile)
                data.setUrls({ QUrl::fromLocalFile("/tmp/a.html") });
            else
                data.setText("/tmp/a.html");
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(viewer, &enter);
            QCOMPARE(enter.isAccepted(), bFile);
            if (!bFile)
                continue;
            QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewer, &drop);
        }
        QCOMPARE(dropped, QStringList { "/tmp/a.html" });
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
        ReportViewer* viewer = Show(sPath, &owner);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QTest::keyClick(viewer->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
        QTRY_VERIFY(!viewer->isVisible());
        // Closing only hides it: it shows the next report.
        QCOMPARE(Show(sPath, &owner), viewer);
        QVERIFY(viewer->isVisible());
    }
};

QTEST_MAIN(ReportViewer_test)
#include "ReportViewer_test.moc"
