// The main window on the offscreen platform: placement and the stored position, file intake by
// drop and by command line, the busy pointer and the opening of the report, failures shown; a
// folder's summary by every way in, its progress and its stop, the title, the keys and the file
// dialog.

#include "app/CommandLine.h"
#include "app/FileUrl.h"
#include "app/FolderSummary.h"
#include "app/MessageBox.h"
#include "app/OpenDialog.h"
#include "app/ProgramSettings.h"
#include "app/ReportViewer.h"
#include "app/frmMain.h"
#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

QByteArray ReadFile(const QString& sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void WriteFile(const QString& sPath, const QByteArray& content)
{
    QFile file(sPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The head of every report about sPath.
QByteArray ReportHead(const QString& sPath)
{
    return "== Linzor v1.01 Logfile ==\r\n\r\nDatei: " + QFile::encodeName(sPath) + "\r\n";
}

// The summary of sFolder as WriteFolderSummary makes it (the command's, as its test shows).
QByteArray ExpectedSummary(const QString& sFolder)
{
    QTemporaryDir dir;
    SummaryControl control;
    const QString sPath = dir.path() + "/summary.txt";
    (void)WriteFolderSummary(platform::RealFileSystem(), QFile::encodeName(sFolder).toStdString(),
                             QFile::encodeName(sPath).toStdString(), 1, control);
    return ReadFile(sPath);
}

// Holds every read of a page whose path contains "slow" until Open: a summary that runs as
// long as the test wants.
class GatedDisk final : public platform::FaultyFileSystem
{
public:
    ~GatedDisk() override { Open(); }
    platform::Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                              int64_t& nLength) override
    {
        Wait(sPath);
        return FaultyFileSystem::ReadFile(sPath, nMaxBytes, sContent, nLength);
    }
    platform::Status ReadContent(const std::string& sPath, int64_t nMaxBytes,
                                 platform::ContentBlock& content, int64_t& nLength) override
    {
        Wait(sPath);
        return FaultyFileSystem::ReadContent(sPath, nMaxBytes, content, nLength);
    }
    void Open()
    {
        {
            std::lock_guard lock(mMutex);
            mOpen = true;
        }
        mOpened.notify_all();
    }

private:
    void Wait(const std::string& sPath)
    {
        if (sPath.find("slow") != std::string::npos) {
            std::unique_lock lock(mMutex);
            mOpened.wait(lock, [this] { return mOpen; });
        }
    }

    std::mutex mMutex;
    std::condition_variable mOpened;
    bool mOpen = false;
};

// Ends the window before the disk of a test that handed it one of its own goes.
struct FormEnd
{
    std::unique_ptr<frmMain>& form;
    ~FormEnd() { form.reset(); }
};

} // namespace

class frmMain_test : public QObject
{
    Q_OBJECT
public slots:
    // The seam for the desktop's opener: "file" URLs end here instead of in a viewer.
    void Opened(const QUrl& url)
    {
        mOpenedBytes << QByteArray::fromStdString(PathOfFileUrl(url));
        mOpened << url.toLocalFile();
        mCursorWhenOpened = mForm ? mForm->cursor().shape() : Qt::BlankCursor;
    }

private slots:
    void initTestCase()
    {
        // The expected pixels below assume twips at 96 dots per inch on an 800 by 800 screen,
        // the offscreen platform's defaults.
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
    }

    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        mFolder = mDir->path();
        gIni = std::make_unique<IniAccess>(mDisk);
        gIni->IniFile(QFile::encodeName(IniPath()).toStdString());
        mOpened.clear();
        mOpenedBytes.clear();
        mMessages.clear();
        SetMessageSink([this](QMessageBox::Icon icon, const QString& sText) {
            mMessages << qMakePair(icon, sText);
        });
        QDesktopServices::setUrlHandler("file", this, "Opened");
    }

    void cleanup()
    {
        mForm.reset();
        QDesktopServices::unsetUrlHandler("file");
        SetMessageSink({});
        gIni.reset();
        mDir.reset();
        mDisk.FailOn(platform::FaultyFileSystem::Op::None);
    }

    void Layout()
    {
        Open();
        QCOMPARE(mForm->windowTitle(), QString("Linzor"));
        QCOMPARE(mForm->size(), QSize(222, 56)); // 3330 by 840 twips
        QVERIFY(mForm->minimumSize() == mForm->maximumSize());
        auto* label = mForm->findChild<QLabel*>("labDrag");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Datei per Drag'n'Drop auf Fenster ziehen..."));
        QCOMPARE(label->geometry(), QRect(0, 56 - 11, 222, 11));
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        QVERIFY(!mForm->findChild<QLabel*>("imgIcon")->isVisible());
        QVERIFY(!mForm->windowIcon().isNull());
        QVERIFY(mForm->isVisible());
    }

    void FirstStartCentresNextStartRestores()
    {
        Open();
        // (12000 - 3330) / 2 = 4335 twips = 289 px; (12000 - 840) / 2 = 5580 twips = 372 px.
        QCOMPARE(mForm->pos(), QPoint(289, 372));
        mForm->move(100, 50);
        mForm->close();
        QCOMPARE(StoredValue(), QString("1500,750"));

        Open();
        QCOMPARE(mForm->pos(), QPoint(100, 50));
    }

    void StoredPosition_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QPoint>("expected");
        auto row = [](const char* name, const QByteArray& sValue, QPoint pos) {
            QTest::newRow(name) << "[common]\r\nwp_main=" + sValue + "\r\n" << pos;
        };
        row("positive", "1500,750", { 100, 50 });
        row("negative", "1200,-45", { 80, -3 });
        row("both negative", "-1500,-45", { -100, -3 });
        row("three numbers use the first two", "1200,-45,300", { 80, -3 });
        row("one number gives top 0", "300", { 20, 0 });
        row("no numbers give 0,0", "abc,def", { 0, 0 });
        row("blanks around the numbers", " 1200 , 45 ", { 80, 3 });
        row("caret-enclosed numbers", "^1200^,^45^", { 80, 3 });
        row("partly beyond the left edge", "-1500,750", { -100, 50 });
        // Out of reach (the monitor it was closed on is gone): centred as on a first start.
        row("far beyond the screen centres", "30000,30000", { 289, 372 });
        row("far off to the upper right centres", "150000,-30000", { 289, 372 });
        row("title strip above the screen centres", "-1500,-750", { 289, 372 });
        // At the edges: a piece of the title strip 48 by 8 pixels must lie on the screen.
        row("8 pixels at the bottom edge stay", "1500,11880", { 100, 792 });
        row("7 pixels at the bottom edge centre", "1500,11895", { 289, 372 });
        row("48 pixels at the left edge stay", "-2610,750", { -174, 50 });
        row("47 pixels at the left edge centre", "-2625,750", { 289, 372 });
        QTest::newRow("no entry centres")
            << QByteArray("[other]\r\nwp_main=15,15\r\n") << QPoint(289, 372);
        QTest::newRow("empty value centres")
            << QByteArray("[common]\r\nwp_main=\r\n") << QPoint(289, 372);
    }
    void StoredPosition()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QPoint, expected);
        WriteFile(IniPath(), ini);
        Open();
        QCOMPARE(mForm->pos(), expected);
    }

    // With a second screen to the right of the first (the test's second run configures one): a
    // position on it stays as stored; one on no screen, or in the corner below the first screen
    // that the taller second one leaves uncovered, is centred on the first.
    void StoredPositionOnSeveralScreens_data()
    {
        QTest::addColumn<QByteArray>("sValue");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("on the second screen") << QByteArray("15000,1500") << QPoint(1000, 100);
        QTest::newRow("low on the taller second screen")
            << QByteArray("15000,14250") << QPoint(1000, 950);
        QTest::newRow("below the first screen, left of the second")
            << QByteArray("1500,13500") << QPoint(289, 372);
        QTest::newRow("beyond the second screen") << QByteArray("40000,1500") << QPoint(289, 372);
        QTest::newRow("48 pixels at the right edge stay")
            << QByteArray("30480,1500") << QPoint(2032, 100);
        QTest::newRow("47 pixels at the right edge centre")
            << QByteArray("30495,1500") << QPoint(289, 372);
    }
    void StoredPositionOnSeveralScreens()
    {
        QFETCH(QByteArray, sValue);
        QFETCH(QPoint, expected);
        if (QGuiApplication::screens().size() != 2)
            QSKIP("needs the second screen of the run with two screens");
        QCOMPARE(QGuiApplication::screens()[1]->geometry(), QRect(800, 0, 1280, 1024));
        WriteFile(IniPath(), "[common]\r\nwp_main=" + sValue + "\r\n");
        Open();
        QCOMPARE(mForm->pos(), expected);
    }

    void NegativePositionIsStoredAndRestored()
    {
        Open();
        mForm->move(-30, -3);
        mForm->close();
        QCOMPARE(StoredValue(), QString("-450,-45"));
        Open();
        QCOMPARE(mForm->pos(), QPoint(-30, -3));
    }

    void ClosingMinimisedStoresNormalPosition()
    {
        Open();
        mForm->move(60, 40);
        mForm->showMinimized();
        QTRY_VERIFY(mForm->isMinimized());
        mForm->close();
        QCOMPARE(StoredValue(), QString("900,600"));
        QVERIFY(!mForm->isMinimized());
    }

    void Drop_data()
    {
        QTest::addColumn<bool>("bOnLabel");
        QTest::addColumn<QString>("sKind");
        QTest::addColumn<bool>("bAccepted");
        QTest::addColumn<QString>("sReportedName"); // empty: no report at all
        QTest::addColumn<QByteArray>("sReportTail");
        for (bool bOnLabel : { false, true }) {
            const char* where = bOnLabel ? "label" : "window";
            auto name = [where](const char* what) { return QByteArray(what) + " on " + where; };
            QTest::newRow(name("three files"))
                << bOnLabel << "three files" << true << "a.html" << QByteArray("Links - HREF: 1");
            QTest::newRow(name("text")) << bOnLabel << "text" << false << "" << QByteArray();
            QTest::newRow(name("web address"))
                << bOnLabel << "web address" << false << "" << QByteArray();
        }
    }
    void Drop()
    {
        QFETCH(bool, bOnLabel);
        QFETCH(QString, sKind);
        QFETCH(bool, bAccepted);
        QFETCH(QString, sReportedName);
        QFETCH(QByteArray, sReportTail);
        const QString sPages = mFolder + "/pages";
        QVERIFY(QDir().mkpath(sPages + "/sub"));
        WriteFile(sPages + "/a.html", "<a href=\"x.html\">x</a>");
        WriteFile(sPages + "/b.html", "<img src=\"b.png\">");
        WriteFile(sPages + "/c.html", "<img src=\"c.png\">");
        Open();

        QMimeData data;
        if (sKind == "three files")
            data.setUrls({ QUrl::fromLocalFile(sPages + "/a.html"),
                           QUrl::fromLocalFile(sPages + "/b.html"),
                           QUrl::fromLocalFile(sPages + "/c.html") });
        else if (sKind == "text")
            data.setText(sPages + "/a.html");
        else if (sKind == "web address")
            data.setUrls({ QUrl("https://example.org/a.html") });

        QWidget* target
            = bOnLabel ? static_cast<QWidget*>(mForm->findChild<QLabel*>("labDrag")) : mForm.get();
        QCOMPARE(SendDrop(target, data), bAccepted);

        if (sReportedName.isEmpty()) {
            QVERIFY(!QFile::exists(LogPath()));
            QVERIFY(mOpened.isEmpty());
            return;
        }
        const QByteArray report = ReadFile(LogPath());
        QVERIFY2(report.startsWith(ReportHead(sPages + "/" + sReportedName)), report);
        QVERIFY2(report.contains(sReportTail), report);
        QVERIFY(!report.contains("b.png") && !report.contains("c.png"));
        QCOMPARE(mOpened, QStringList { LogPath() });
        QVERIFY(mMessages.isEmpty());
        // The title names the file; the label keeps its text.
        QCOMPARE(mForm->windowTitle(), QString::fromUtf8("Linzor – ") + sReportedName);
        QCOMPARE(mForm->findChild<QLabel*>("labDrag")->text(),
                 QString("Datei per Drag'n'Drop auf Fenster ziehen..."));
    }

    void BusyPointerDuringRun()
    {
        const QString sPage = mFolder + "/a.html";
        WriteFile(sPage, "<p>");
        Open(sPage.toStdString());
        QCOMPARE(mOpened, QStringList { LogPath() });
        QCOMPARE(mCursorWhenOpened, Qt::WaitCursor);
        QCOMPARE(mForm->cursor().shape(), Qt::ArrowCursor);
    }

    // The arguments as the program receives them, already split: the first is the file, taken
    // as it is. A name with a double quote and a blank ("Open with Linzor" on such a file) did
    // nothing, because the arguments were joined with quotes and split again.
    void CommandLine_data()
    {
        QTest::addColumn<QString>("sFolderName");
        QTest::addColumn<QStringList>("args"); // %1 is the folder of the pages
        QTest::addColumn<QString>("sReported"); // empty: no report
        QTest::newRow("path with blanks")
            << "my pages" << QStringList { "%1/a b.html" } << "%1/a b.html";
        QTest::newRow("double quotes and a blank in the name")
            << "my pages" << QStringList { "%1/Bericht \"neu\".html" } << "%1/Bericht \"neu\".html";
        QTest::newRow("a double quote in the folder's name")
            << "say \"hi" << QStringList { "%1/a.html", "%1/b.html" } << "%1/a.html";
        QTest::newRow("two paths, only the first")
            << "pages" << QStringList { "%1/a.html", "%1/b.html" } << "%1/a.html";
        QTest::newRow("missing file, no report") << "pages" << QStringList { "%1/none.html" } << "";
        QTest::newRow("missing first, existing second")
            << "pages" << QStringList { "%1/none.html", "%1/a.html" } << "";
    }
    void CommandLine()
    {
        QFETCH(QString, sFolderName);
        QFETCH(QStringList, args);
        QFETCH(QString, sReported);
        const QString sPages = mFolder + "/" + sFolderName;
        QVERIFY(QDir().mkpath(sPages));
        // Each page links to its own name, double quotes made underscores.
        for (const char* name : { "a b.html", "a.html", "b.html", "Bericht \"neu\".html" })
            WriteFile(sPages + "/" + name,
                      "<a href=\"" + QByteArray(name).replace('"', '_') + "\">");
        std::vector<std::string> argv;
        for (const QString& sArg : args)
            argv.push_back(QFile::encodeName(sArg.arg(sPages)).toStdString());
        Open(FileArgument(argv));
        QVERIFY(mForm->isVisible());
        if (sReported.isEmpty()) {
            QVERIFY(!QFile::exists(LogPath()));
            QVERIFY(mOpened.isEmpty());
            QVERIFY(mMessages.isEmpty());
            return;
        }
        const QString sPath = sReported.arg(sPages);
        const QByteArray report = ReadFile(LogPath());
        QVERIFY2(report.startsWith(ReportHead(sPath)), report);
        QVERIFY2(report.contains(
                     "1x " + QFile::encodeName(QFileInfo(sPath).fileName()).replace('"', '_')),
                 report);
        QCOMPARE(mOpened, QStringList { LogPath() });
    }

    // A failed run: a German message box with the path and the reason, and no viewer is asked
    // to open anything.
    void FailureIsShown_data()
    {
        QTest::addColumn<bool>("bInput");
        QTest::newRow("report not writable") << false;
        QTest::newRow("input unreadable") << true;
    }
    void FailureIsShown()
    {
        QFETCH(bool, bInput);
        const QString sPage = mFolder + "/a.html";
        WriteFile(sPage, "<p>");
        if (!bInput)
            mFolder = mDir->path() + "/missing";
        if (bInput)
            mDisk.FailOn(platform::FaultyFileSystem::Op::ReadFile, "a.html");
        Open();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(sPage) });
        QVERIFY(SendDrop(mForm.get(), data));
        QTRY_COMPARE(mMessages.size(), 1);
        QCOMPARE(mMessages[0].first, QMessageBox::Critical);
        const QString sExpected = bInput
            ? "Die Datei kann nicht gelesen werden:\n" + sPage + "\n\nGrund: "
            : "Der Bericht kann nicht geschrieben werden:\n" + LogPath() + "\n\nGrund: ";
        const QString sText = mMessages[0].second;
        QVERIFY2(sText.startsWith(sExpected) && sText.size() > sExpected.size(), qPrintable(sText));
        QVERIFY(mOpened.isEmpty());
        QCOMPARE(mForm->cursor().shape(), Qt::ArrowCursor);
    }

    // A page whose report would exceed 64 MiB: a message box, the old report kept.
    void ReportTooLargeIsShown()
    {
        QByteArray page = "<STYLE>";
        while (page.size() < 48 * 1024)
            page += "@import url(";
        page += ")</STYLE>";
        const QString sPage = mFolder + "/gross.html";
        WriteFile(sPage, page);
        WriteFile(LogPath(), "old report");
        Open();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(sPage) });
        QVERIFY(SendDrop(mForm.get(), data));
        QTRY_COMPARE(mMessages.size(), 1);
        QCOMPARE(mMessages[0].first, QMessageBox::Critical);
        QCOMPARE(mMessages[0].second,
                 QString::fromUtf8("Der Bericht zu dieser Datei wäre größer als 64 MiB und wird "
                                   "nicht geschrieben:\n")
                     + sPage);
        QCOMPARE(ReadFile(LogPath()), QByteArray("old report"));
        QVERIFY(mOpened.isEmpty());
        QCOMPARE(mForm->cursor().shape(), Qt::ArrowCursor);
    }

    // Paths are bytes from the drop to the report and the opener: a page in a folder whose name
    // holds a Latin-1 byte, and a program folder named so too. The drop's URL turned into text
    // lost the byte ("Nicht gefunden" with U+FFFD), and the opener was handed a path with U+FFFD.
    void PathsThatAreNotUtf8()
    {
        const QByteArray sBase = QFile::encodeName(mDir->path());
        const QByteArray sPages = sBase + "/Seiten \xE4", sProgram = sBase + "/Linzor \xFC";
        QVERIFY(::mkdir(sPages.constData(), 0700) == 0 && ::mkdir(sProgram.constData(), 0700) == 0);
        FILE* f = std::fopen((sPages + "/\xE4.html").constData(), "wb");
        QVERIFY(f);
        std::fputs("<a href=\"x.html\">", f);
        std::fclose(f);
        mForm = std::make_unique<frmMain>(mDisk, sProgram.toStdString(), std::string());
        mForm->Form_Load();

        QMimeData data;
        data.setData("text/uri-list", "file://" + (sPages + "/\xE4.html").toPercentEncoding("/"));
        QVERIFY(SendDrop(mForm.get(), data));
        std::string sReport;
        int64_t nLength = 0;
        QVERIFY(mDisk.ReadFile((sProgram + "/log.txt").toStdString(), 4096, sReport, nLength).ok());
        QVERIFY2(QByteArray::fromStdString(sReport).startsWith(
                     "== Linzor v1.01 Logfile ==\r\n\r\nDatei: " + sPages + "/\xE4.html\r\n"),
                 sReport.c_str());
        QVERIFY(QByteArray::fromStdString(sReport).contains("1x x.html"));
        QCOMPARE(mOpenedBytes, QList<QByteArray> { sProgram + "/log.txt" });
        QCOMPARE(mForm->windowTitle(), QString::fromUtf8("Linzor – ä.html"));
    }

    // The opener always gets an absolute path, also when the program's folder is relative: it
    // runs in a folder of its own, and a path like "-q/..." would be read as an option.
    void OpenerGetsAnAbsolutePath()
    {
        const QString sPage = mFolder + "/a.html";
        WriteFile(sPage, "<p>");
        const QString sOld = QDir::currentPath();
        QVERIFY(QDir::setCurrent(mDir->path()));
        QVERIFY(QDir().mkpath("-q"));
        mForm = std::make_unique<frmMain>(mDisk, "-q", sPage.toStdString());
        mForm->Form_Load();
        QVERIFY(QDir::setCurrent(sOld));
        QCOMPARE(mOpened, QStringList { mDir->path() + "/-q/log.txt" });
        QVERIFY(ReadFile(mDir->path() + "/-q/log.txt").startsWith(ReportHead(sPage)));
    }

    // While a drag that offers a local file is over the window or its label, the window shows
    // the highlight; it goes when the drag leaves or drops. Text is not taken and not shown so.
    void DropHighlight()
    {
        Open();
        QWidget* label = mForm->findChild<QLabel*>("labDrag");
        const QColor normal = mForm->palette().color(QPalette::Window);
        QMimeData files, text;
        files.setUrls({ QUrl::fromLocalFile(mFolder + "/a.html") });
        text.setText("a.html");
        auto enter = [](QWidget* target, QMimeData& data) {
            QDragEnterEvent e(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        };
        auto leave = [](QWidget* target) {
            QDragLeaveEvent e;
            QApplication::sendEvent(target, &e);
        };
        for (QWidget* target : { static_cast<QWidget*>(mForm.get()), label }) {
            enter(target, files);
            QVERIFY(mForm->DropHighlighted());
            QCOMPARE(mForm->palette().color(QPalette::Window),
                     mForm->palette().color(QPalette::Highlight));
            QCOMPARE(label->palette().color(QPalette::WindowText),
                     label->palette().color(QPalette::HighlightedText));
            leave(target);
            QVERIFY(!mForm->DropHighlighted());
            QCOMPARE(mForm->palette().color(QPalette::Window), normal);
            enter(target, text);
            QVERIFY(!mForm->DropHighlighted());
            enter(target, files);
            QDropEvent drop(QPoint(2, 2), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QVERIFY(!mForm->DropHighlighted());
        }
        // The label keeps its text and size.
        QCOMPARE(label->geometry(), QRect(0, 56 - 11, 222, 11));
    }

    // A file handed over by a later start is analysed as if dropped: a missing one too, whose
    // report then says so.
    void HandedOverFileIsAnalysedAsIfDropped()
    {
        const QString sPage = mFolder + "/a.html";
        WriteFile(sPage, "<a href=\"x.html\">");
        Open();
        mForm->showMinimized();
        mForm->TakeHandedOverFile(QFile::encodeName(sPage).toStdString());
        QVERIFY(!mForm->isMinimized());
        QVERIFY(ReadFile(LogPath()).startsWith(ReportHead(sPage)));
        QCOMPARE(mOpened, QStringList { LogPath() });
        mForm->TakeHandedOverFile(QFile::encodeName(mFolder + "/none.html").toStdString());
        QVERIFY(
            ReadFile(LogPath()).endsWith(ReportHead(mFolder + "/none.html") + "Nicht gefunden"));
    }

    // The window's own viewer takes a dropped file as the window does.
    void DropOnTheViewerIsAnalysed()
    {
        const QString sPage = mFolder + "/b.html";
        WriteFile(sPage, "<img src=\"b.png\">");
        WriteFile(LogPath(), "alt\r\n");
        Open();
        mForm->ShowReportItself(QFile::encodeName(LogPath()).toStdString());
        auto* viewer = mForm->findChild<ReportViewer*>();
        QVERIFY(viewer && viewer->isVisible());
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(sPage) });
        QVERIFY(SendDrop(viewer, data));
        QVERIFY(ReadFile(LogPath()).startsWith(ReportHead(sPage)));
        QCOMPARE(mOpened, QStringList { LogPath() });
    }

    // A folder, by every way in, gives the summary of its pages, the command's, as
    // "summary.txt" beside the report, opened as the report is; the report stays as it was.
    // It was reported as a file ("Datei: .../Ordner", "Nicht gefunden").
    void FolderGivesItsSummary_data()
    {
        QTest::addColumn<QString>("sWay");
        for (const char* way : { "dropped on the window", "dropped on the label",
                                 "dropped on the viewer", "handed over", "on the command line",
                                 "chosen in the dialog", "chosen by its page in the dialog" })
            QTest::newRow(way) << QString(way);
    }
    void FolderGivesItsSummary()
    {
        QFETCH(QString, sWay);
        const QString sSite = mFolder + "/site";
        QVERIFY(QDir().mkpath(sSite + "/b"));
        WriteFile(sSite + "/a.html", "<a href=\"x.html\">x</a><img src=\"p.png\">");
        WriteFile(sSite + "/b/c.htm", "<a href=\"x.html\">x</a><script src=\"s.js\"></script>");
        WriteFile(LogPath(), "old report");
        const std::string sSiteBytes = QFile::encodeName(sSite).toStdString();
        Open(sWay == "on the command line" ? sSiteBytes : std::string());
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(sSite) });
        if (sWay == "dropped on the window") {
            QVERIFY(SendDrop(mForm.get(), data));
        } else if (sWay == "dropped on the label") {
            QVERIFY(SendDrop(mForm->findChild<QLabel*>("labDrag"), data));
        } else if (sWay == "dropped on the viewer") {
            mForm->ShowReportItself(QFile::encodeName(LogPath()).toStdString());
            mOpened.clear();
            QVERIFY(SendDrop(mForm->findChild<ReportViewer*>(), data));
        } else if (sWay == "handed over") {
            mForm->TakeHandedOverFile(sSiteBytes);
        } else if (sWay.startsWith("chosen")) {
            OpenDialog* dialog = PressCtrlO();
            QVERIFY(dialog);
            // The folder shown, or the folder chosen in its parent.
            if (sWay == "chosen in the dialog") {
                dialog->setDirectory(sSite);
            } else {
                dialog->setDirectory(mFolder);
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("site");
            }
            dialog->accept();
        }
        QTRY_VERIFY(QFile::exists(SummaryPath()) && !mForm->SummaryRunning());
        QCOMPARE(ReadFile(SummaryPath()), ExpectedSummary(sSite));
        // The page of the same summary beside it is what opens.
        const QByteArray page = ReadFile(SummaryPagePath());
        QVERIFY(page.startsWith("<!DOCTYPE html>\n<html lang=\"de\">"));
        QVERIFY(page.contains("<td class=\"t\">s.js</td>"));
        QCOMPARE(mOpened, QStringList { SummaryPagePath() });
        QCOMPARE(ReadFile(LogPath()), QByteArray("old report"));
        QCOMPARE(mForm->windowTitle(), QString::fromUtf8("Linzor – site"));
        QVERIFY(mMessages.isEmpty());
        QVERIFY(!mForm->findChild<QLabel*>("labProgress")->isVisible());
        QCOMPARE(mForm->cursor().shape(), Qt::ArrowCursor);
    }

    // While the summary runs (its pages held here) the event loop goes on: the busy pointer,
    // the progress line and the stop button show, a path handed over waits its turn; Escape or
    // the button stops the run, which then writes nothing and opens nothing, the window stays
    // open with its old title, and the path that waited is taken.
    void SummaryRunsAndStops_data()
    {
        QTest::addColumn<bool>("bEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("stop button") << false;
    }
    void SummaryRunsAndStops()
    {
        QFETCH(bool, bEscape);
        const QString sSite = mFolder + "/site";
        QVERIFY(QDir().mkpath(sSite));
        for (const char* name : { "a.html", "slow.html", "z.html" })
            WriteFile(sSite + "/" + name, "<a href=\"x.html\">");
        const QString sPage = mFolder + "/page.html";
        WriteFile(sPage, "<a href=\"y.html\">");
        WriteFile(SummaryPath(), "old summary");
        GatedDisk gated;
        FormEnd end { mForm };
        Open({}, &gated);
        ActivateForm();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(sSite) });
        QVERIFY(SendDrop(mForm.get(), data));
        QVERIFY(mForm->SummaryRunning());
        auto* progress = mForm->findChild<QLabel*>("labProgress");
        auto* stop = mForm->findChild<QPushButton*>("cmdStop");
        QVERIFY(progress->isVisible() && stop->isVisible());
        // The pages in their order: the first is done, the second is held.
        QTRY_COMPARE(progress->text(), QString("Seite 1 von 3"));
        QCOMPARE(mForm->cursor().shape(), Qt::BusyCursor);
        QCOMPARE(mForm->windowTitle(), QString::fromUtf8("Linzor – site"));
        QCOMPARE(mForm->findChild<QLabel*>("labDrag")->text(),
                 QString("Datei per Drag'n'Drop auf Fenster ziehen..."));

        mForm->TakeHandedOverFile(QFile::encodeName(sPage).toStdString());
        QCOMPARE(mForm->Waiting(), size_t(1));
        QTRY_COMPARE(progress->text(), QString("Seite 1 von 3 (1 wartet)"));
        QVERIFY(!QFile::exists(LogPath()));

        if (bEscape)
            QTest::keyClick(mForm.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(progress->text(), QString::fromUtf8("Wird angehalten … (1 wartet)"));
        QVERIFY(!stop->isEnabled());
        gated.Open();
        QTRY_VERIFY(!mForm->SummaryRunning());
        QVERIFY(mForm->isVisible());
        QCOMPARE(ReadFile(SummaryPath()), QByteArray("old summary"));
        QVERIFY(!progress->isVisible() && !stop->isVisible());
        QTRY_COMPARE(mOpened, QStringList { LogPath() });
        QVERIFY(ReadFile(LogPath()).startsWith(ReportHead(sPage)));
        QCOMPARE(mForm->windowTitle(), QString::fromUtf8("Linzor – page.html"));
        QCOMPARE(mForm->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(mMessages.isEmpty());
    }

    // The ends of a summary that the user is told of, in a box; the summary is opened when it
    // was written.
    void SummaryEndsShown_data()
    {
        QTest::addColumn<QString>("sCase");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("sText"); // %1: the folder, %2: the summary
        QTest::addColumn<bool>("bWritten");
        QTest::newRow("a page not read")
            << "a page not read" << int(QMessageBox::Warning)
            << QString::fromUtf8("Die Übersicht nennt nicht alles im Ordner:\n%1\n\n"
                                 "1 von 3 Seiten nicht gelesen")
            << true;
        QTest::newRow("no page") << "no page" << int(QMessageBox::Information)
                                 << QString::fromUtf8("Im Ordner ist keine HTML-Seite:\n%1")
                                 << false;
        QTest::newRow("no page readable")
            << "no page readable" << int(QMessageBox::Critical)
            << QString::fromUtf8("Keine Seite im Ordner kann gelesen werden:\n%1") << false;
        QTest::newRow("summary not writable")
            << "not writable" << int(QMessageBox::Critical)
            << QString::fromUtf8("Die Übersicht kann nicht geschrieben werden:\n%2\n\nGrund: ")
            << false;
    }
    void SummaryEndsShown()
    {
        QFETCH(QString, sCase);
        QFETCH(int, icon);
        QFETCH(QString, sText);
        QFETCH(bool, bWritten);
        const QString sSite = mFolder + "/site";
        QVERIFY(QDir().mkpath(sSite));
        if (sCase != "no page")
            for (const char* name : { "a.html", "b.html", "c.html" })
                WriteFile(sSite + "/" + name, "<a href=\"x.html\">");
        WriteFile(SummaryPath(), "old summary");
        platform::FaultyFileSystem faulty;
        if (sCase == "a page not read")
            faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "b.html");
        if (sCase == "no page readable")
            faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, ".html");
        if (sCase == "not writable")
            faulty.FailOn(platform::FaultyFileSystem::Op::Rename, "summary.txt");
        FormEnd end { mForm };
        Open(QFile::encodeName(sSite).toStdString(), &faulty);
        QTRY_COMPARE(mMessages.size(), 1);
        QCOMPARE(int(mMessages[0].first), icon);
        const QString sExpected = QString(sText).replace("%1", sSite).replace("%2", SummaryPath());
        QVERIFY2(mMessages[0].second.startsWith(sExpected), qPrintable(mMessages[0].second));
        QCOMPARE(mOpened, bWritten ? QStringList { SummaryPagePath() } : QStringList {});
        QCOMPARE(ReadFile(SummaryPath()) == "old summary", !bWritten);
    }

    // Without its page (not writable), the text summary is what opens; a page that no browser
    // takes is shown as the text beside it in the window's own viewer.
    void SummaryTextStandsForItsPage()
    {
        const QString sSite = mFolder + "/site";
        QVERIFY(QDir().mkpath(sSite));
        WriteFile(sSite + "/a.html", "<a href=\"x.html\">");
        platform::FaultyFileSystem faulty;
        faulty.FailOn(platform::FaultyFileSystem::Op::Rename, "summary.html");
        FormEnd end { mForm };
        Open(QFile::encodeName(sSite).toStdString(), &faulty);
        QTRY_VERIFY(!mOpened.isEmpty());
        QCOMPARE(mOpened, QStringList { SummaryPath() });
        QVERIFY(mMessages.isEmpty());
        QCOMPARE(ReadFile(SummaryPath()), ExpectedSummary(sSite));

        WriteFile(SummaryPagePath(), "<p>page</p>");
        mForm->ShowReportItself(QFile::encodeName(SummaryPagePath()).toStdString());
        auto* viewer = mForm->findChild<ReportViewer*>();
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->Text(), QString::fromUtf8(ReadFile(SummaryPath())));
    }

    // Escape and Ctrl+Q close the window, which keeps its position as on any close.
    void KeysClose_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q);
    }
    void KeysClose()
    {
        QFETCH(QKeySequence, keys);
        Open();
        mForm->move(100, 50);
        ActivateForm();
        QTest::keySequence(mForm.get(), keys);
        QTRY_VERIFY(!mForm->isVisible());
        QCOMPARE(StoredValue(), QString("1500,750"));
    }

    // By keyboard alone: the window takes the focus, its context menu (the menu key) offers
    // what its keys do, and Ctrl+O opens a dialog for an HTML page or a folder, where a page
    // typed in is analysed.
    void KeyboardAlone()
    {
        const QString sPage = mFolder + "/a.html";
        WriteFile(sPage, "<a href=\"x.html\">");
        WriteFile(mFolder + "/notes.txt", "");
        Open();
        QCOMPARE(mForm->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(mForm->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList menu;
        for (const QAction* action : mForm->actions())
            menu << action->text() + " " + action->shortcut().toString();
        QCOMPARE(menu,
                 QStringList({ QString::fromUtf8("Datei oder Ordner öffnen … Ctrl+O"),
                               QString::fromUtf8("Schließen Ctrl+Q") }));

        ActivateForm();
        OpenDialog* dialog = PressCtrlO();
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(),
                 QStringList { QString::fromUtf8("HTML-Seiten (*.html *.htm *.xhtml)") });
        dialog->setDirectory(mFolder);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        QTest::keyClicks(name, "a.html");
        dialog->accept();
        QCOMPARE(mOpened, QStringList { LogPath() });
        QVERIFY(ReadFile(LogPath()).startsWith(ReportHead(sPage)));
        QTRY_VERIFY(!mForm->findChild<OpenDialog*>());
    }

private:
    QString IniPath() const { return mDir->path() + "/Linzor.ini"; }
    QString LogPath() const { return mFolder + "/log.txt"; }
    QString SummaryPath() const { return mFolder + "/summary.txt"; }
    QString SummaryPagePath() const { return mFolder + "/summary.html"; }

    void ActivateForm()
    {
        mForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mForm.get()));
    }

    // Ctrl+O on the window: its file dialog, once shown.
    OpenDialog* PressCtrlO()
    {
        ActivateForm();
        QTest::keyClick(mForm.get(), Qt::Key_O, Qt::ControlModifier);
        auto* dialog = mForm->findChild<OpenDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // The window, on the fixture's disk or on disk.
    void Open(const std::string& sFileArgument = {}, platform::FileSystem* disk = nullptr)
    {
        mForm.reset();
        mForm = std::make_unique<frmMain>(disk ? *disk : mDisk,
                                          QFile::encodeName(mFolder).toStdString(), sFileArgument);
        mForm->Form_Load();
    }

    // Enters the target with data and drops it there; true when the enter was accepted. The
    // drop follows also when it was refused, as a careless drag source may do.
    static bool SendDrop(QWidget* target, QMimeData& data)
    {
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted();
    }

    QString StoredValue() const
    {
        return QString::fromStdString(gIni->ReadEntry("common", "wp_main", "<none>"));
    }

    std::unique_ptr<QTemporaryDir> mDir;
    QString mFolder;
    // The real disk, with the faults a test asks for: the window's and the settings'.
    platform::FaultyFileSystem mDisk;
    std::unique_ptr<frmMain> mForm;
    QStringList mOpened;
    QList<QByteArray> mOpenedBytes;
    Qt::CursorShape mCursorWhenOpened = Qt::BlankCursor;
    QList<QPair<QMessageBox::Icon, QString>> mMessages;
};

QTEST_MAIN(frmMain_test)
#include "frmMain_test.moc"
