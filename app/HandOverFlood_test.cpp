// A process of the user's hands over thousands of paths that cannot be read, each of which
// makes the window show a message box. Every path handed over while a box was open opened
// another box inside it, until the window's stack overflowed and it crashed. Now one box is
// open at a time, the paths wait in a queue bounded by bytes, those past the bound are refused
// (the sender hears that its path was not taken), the window lives on, and each path that
// waited gets its box in its turn once the one before is closed.
//
// The real window, listener and boxes on the offscreen platform; the sender is another thread
// using the later start's own hand-over.

#include "app/HandOverServer.h"
#include "app/MessageBox.h"
#include "app/PathQueue.h"
#include "app/ProgramSettings.h"
#include "app/frmMain.h"
#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/HandOver.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <future>
#include <string>
#include <vector>

namespace {

// The message boxes shown now.
QList<QMessageBox*> OpenBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Runs the event loop until future is ready (QTest::qWait sleeps between its turns, which would
// make each hand-over wait for it).
template<class T> void RunUntilReady(const std::future<T>& future)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

} // namespace

class HandOverFlood_test : public QObject
{
    Q_OBJECT
public slots:
    void Opened(const QUrl&) { }

private slots:
    void OneBoxAtATimeAndTheRestWaitOrAreRefused()
    {
        QTemporaryDir dir;
        const std::string sFolder = QFile::encodeName(dir.path()).toStdString();
        gIni = std::make_unique<IniAccess>(platform::RealFileSystem());
        gIni->IniFile(sFolder + "/Linzor.ini");
        QDesktopServices::setUrlHandler("file", this, "Opened");
        // Ten pages that exist and cannot be read.
        std::vector<std::string> pages;
        for (int i = 0; i < 10; ++i) {
            pages.push_back(sFolder + "/unreadable-" + std::to_string(i) + ".html");
            QFile page(QFile::decodeName(pages.back().c_str()));
            QVERIFY(page.open(QIODevice::WriteOnly));
        }
        platform::FaultyFileSystem faulty;
        faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "unreadable-");
        frmMain form(faulty, sFolder, std::string());
        form.Form_Load();
        HandOverServer server;
        QVERIFY(server.Listen(sFolder).ok());
        form.TakeHandOversFrom(server);

        // More than the 6,600 that crashed the window, sent one after another.
        constexpr int kPaths = 7000;
        auto sending = std::async(std::launch::async, [&] {
            std::vector<bool> taken;
            for (int i = 0; i < kPaths; ++i)
                taken.push_back(platform::HandOver(sFolder, pages[i % 10], 5000).ok());
            return taken;
        });
        qsizetype nMostBoxes = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this,
                [&] { nMostBoxes = std::max(nMostBoxes, OpenBoxes().size()); });
        watch.start(1);
        RunUntilReady(sending);
        watch.stop();
        const std::vector<bool> taken = sending.get();

        // The first was taken at once and shows its box; as many as fit the bound wait; every
        // later one was refused, and nothing was taken after the first refusal.
        const size_t nFit = PathQueue::kDefaultBytes / (pages[0].size() + PathQueue::kEntryBytes);
        QCOMPARE(std::count(taken.begin(), taken.end(), true), qsizetype(1 + nFit));
        QVERIFY(std::all_of(taken.begin(), taken.begin() + 1 + nFit, [](bool b) { return b; }));
        QCOMPARE(form.Waiting(), nFit);
        QCOMPARE(nMostBoxes, qsizetype(1));
        QVERIFY(form.isVisible());

        // Closing each box shows the next path's, in the order handed over, until none waits.
        for (size_t i = 0; i <= nFit; ++i) {
            QList<QMessageBox*> boxes;
            QTRY_VERIFY((boxes = OpenBoxes()).size() == 1);
            const QString sText = boxes[0]->text();
            QVERIFY2(sText.startsWith("Die Datei kann nicht gelesen werden:\n"
                                      + QFile::decodeName(pages[i % 10].c_str()) + "\n"),
                     qPrintable(sText));
            boxes[0]->accept();
            QTRY_VERIFY(!boxes[0]->isVisible() || OpenBoxes().size() == 1);
            QVERIFY(OpenBoxes().size() <= 1);
        }
        QTRY_COMPARE(OpenBoxes().size(), qsizetype(0));
        QCOMPARE(form.Waiting(), size_t(0));

        // With room again, a path is taken again.
        auto again = std::async(std::launch::async,
                                [&] { return platform::HandOver(sFolder, pages[0], 5000).ok(); });
        RunUntilReady(again);
        QVERIFY(again.get());
        QTRY_COMPARE(OpenBoxes().size(), qsizetype(1));
        OpenBoxes()[0]->accept();

        QDesktopServices::unsetUrlHandler("file");
        gIni.reset();
    }
};

QTEST_MAIN(HandOverFlood_test)
#include "HandOverFlood_test.moc"
