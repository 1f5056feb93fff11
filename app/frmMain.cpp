#include "app/frmMain.h"

#include "analysis/ReportBudget.h"
#include "app/DropLabel.h"
#include "app/DroppedFiles.h"
#include "app/FileUrl.h"
#include "app/HandOverServer.h"
#include "app/MessageBox.h"
#include "app/OpenDialog.h"
#include "app/ProgramSettings.h"
#include "app/ReportText.h"
#include "app/ReportViewer.h"
#include "app/Twips.h"
#include "platform/AbsolutePath.h"
#include "platform/FileExists.h"
#include "platform/ProgramInfo.h"
#include "text/Text.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sizes and places of the window's design, in twips.
constexpr double kClientWidth = 3330;
constexpr double kClientHeight = 840;
constexpr double kLabelLeft = 0, kLabelTop = 600, kLabelWidth = 2595, kLabelHeight = 165;
constexpr double kIconLeft = 0, kIconTop = 360, kIconSize = 240;
// While a folder's summary runs: the progress line across the top, the stop button below it.
constexpr double kProgressTop = 45, kProgressHeight = 240;
constexpr double kStopTop = 315, kStopWidth = 1200, kStopHeight = 270;
// How often the progress line is brought up to date.
constexpr int kProgressMillis = 100;

const char* const kSection = "common";
const char* const kPositionKey = "wp_main";

// A path for the user to read: also a byte of it that is not UTF-8 shows (as Latin-1).
QString FromBytes(const std::string& s)
{
    return DecodeReportBytes(QByteArray::fromStdString(s));
}

// How much of a window must lie on a screen for the user to reach it: a piece of its title strip
// (the top rows of its frame, where it is grabbed to be moved) this wide and this high, in
// pixels.
constexpr int kTitleStripHeight = 20;
constexpr int kGripWidth = 48, kGripHeight = 8;

// True when a window with the outer geometry frame shows a piece of its title strip on the
// available area of one of the screens present.
bool TitleStripReachable(const QRect& frame)
{
    const QRect strip(frame.x(), frame.y(), frame.width(), kTitleStripHeight);
    for (const QScreen* pScreen : QGuiApplication::screens()) {
        const QRect piece = strip.intersected(pScreen->availableGeometry());
        if (piece.width() >= std::min(kGripWidth, frame.width()) && piece.height() >= kGripHeight)
            return true;
    }
    return false;
}

// The name of what sPath names, for the title: its last part, without the slashes after it.
std::string NameOf(const std::string& sPath)
{
    const size_t nEnd = sPath.find_last_not_of('/');
    if (nEnd == std::string::npos)
        return sPath.empty() ? sPath : "/";
    const size_t nSlash = sPath.rfind('/', nEnd);
    return sPath.substr(nSlash == std::string::npos ? 0 : nSlash + 1,
                        nEnd - (nSlash == std::string::npos ? 0 : nSlash + 1) + 1);
}

// The progress line of a summary: how far it has come, and how many paths wait for it.
QString ProgressText(const SummaryControl& control, size_t nWaiting)
{
    QString sText;
    if (control.bStop) {
        sText = QString::fromUtf8("Wird angehalten …");
    } else {
        switch (control.phase.load()) {
        case SummaryControl::Phase::Searching:
            sText = QString::fromUtf8("Ordner wird durchsucht …");
            break;
        case SummaryControl::Phase::Scanning:
            sText = QString::fromUtf8("Seite %1 von %2")
                        .arg(control.nScanned.load())
                        .arg(control.nPages.load());
            break;
        case SummaryControl::Phase::Writing:
            sText = QString::fromUtf8("Übersicht wird geschrieben …");
            break;
        }
    }
    if (nWaiting > 0)
        sText += QString::fromUtf8(" (%1 wartet)").arg(nWaiting);
    return sText;
}

} // namespace

frmMain::frmMain(platform::FileSystem& disk, std::string sProgramFolder, std::string sFileArgument,
                 QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      mDisk(disk), mProgramFolder(std::move(sProgramFolder)),
      mFileArgument(std::move(sFileArgument)), mAnalysis(*this, disk), mSummary(disk)
{
    setWindowTitle(QString::fromStdString(platform::ProductName()));
    setAcceptDrops(true);
    const double nDpi = Dpi();
    auto px = [nDpi](double nTwips) { return twips::ToPixels(nTwips, nDpi); };
    // A fixed size leaves nothing to resize or maximise.
    setFixedSize(px(kClientWidth), px(kClientHeight));

    labDrag = new DropLabel(
        QString::fromUtf8("Datei per Drag'n'Drop auf Fenster ziehen..."),
        [this](const QMimeData& Data) { labDrag_OLEDragDrop(Data); },
        [this](bool bOver) { SetDropHighlight(bOver); }, this);
    labDrag->setObjectName("labDrag");
    labDrag->setTextFormat(Qt::PlainText);
    labDrag->setAlignment(Qt::AlignCenter);
    // The window's small bitmap font does not exist here; a sans font of the same size does.
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(6.75);
    labDrag->setFont(font);
    labDrag->setGeometry(px(kLabelLeft), px(kLabelTop), px(kLabelWidth), px(kLabelHeight));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName("imgIcon");
    imgIcon->setPixmap(QPixmap(":/icons/linzor.xpm"));
    imgIcon->setGeometry(px(kIconLeft), px(kIconTop), px(kIconSize), px(kIconSize));
    imgIcon->hide();

    MakeProgressLine(nDpi);
    MakeKeys();
    connect(&mSummary, &SummaryTask::Finished, this, &frmMain::SummaryFinished);
}

frmMain::~frmMain() = default;

void frmMain::MakeProgressLine(double nDpi)
{
    auto px = [nDpi](double nTwips) { return twips::ToPixels(nTwips, nDpi); };
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    labProgress = new QLabel(this);
    labProgress->setObjectName("labProgress");
    labProgress->setTextFormat(Qt::PlainText);
    labProgress->setAlignment(Qt::AlignCenter);
    labProgress->setFont(font);
    labProgress->setGeometry(0, px(kProgressTop), width(), px(kProgressHeight));
    labProgress->hide();
    cmdStop = new QPushButton(QString::fromUtf8("Abbrechen"), this);
    cmdStop->setObjectName("cmdStop");
    cmdStop->setFont(font);
    cmdStop->setCursor(Qt::ArrowCursor);
    cmdStop->setGeometry((width() - px(kStopWidth)) / 2, px(kStopTop), px(kStopWidth),
                         px(kStopHeight));
    cmdStop->hide();
    connect(cmdStop, &QPushButton::clicked, this, &frmMain::StopSummary);
    mProgressTimer.setInterval(kProgressMillis);
    connect(&mProgressTimer, &QTimer::timeout, this, &frmMain::ShowProgress);
}

void frmMain::MakeKeys()
{
    // The window takes the keyboard focus, so that its keys and its context menu (the menu key)
    // work without a mouse; the stop button is reached with Tab while it shows.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromStdString(platform::ProductName()));
    setAccessibleDescription(
        QString::fromUtf8("Eine HTML-Datei oder einen Ordner auf das Fenster ziehen oder mit "
                          "Strg+O wählen. Esc oder Strg+Q schließt das Fenster."));
    auto* open = new QAction(QString::fromUtf8("Datei oder Ordner öffnen …"), this);
    open->setObjectName("actOpen");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &frmMain::ChooseFileOrFolder);
    addAction(open);
    auto* quit = new QAction(QString::fromUtf8("Schließen"), this);
    quit->setObjectName("actClose");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Not in the menu: it stops a summary that runs, else it closes the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &frmMain::EscapePressed);
}

double frmMain::Dpi() const
{
    // Twips map onto device-independent pixels at 1440 per logical inch of the window's screen.
    const QScreen* pScreen = screen();
    return pScreen ? pScreen->logicalDotsPerInch() : 96.0;
}

bool frmMain::WindowSystemPlacesWindows()
{
    return QGuiApplication::platformName().startsWith("wayland");
}

void frmMain::Form_Load()
{
    const double nDpi = Dpi();

    // 1. The window's icon from imgIcon.
    setWindowIcon(QIcon(imgIcon->pixmap()));

    // 2. The result lists are made by each run.

    // 3. The label across the whole client width at its bottom edge.
    labDrag->setGeometry(labDrag->x(), height() - labDrag->height(), width(), labDrag->height());

    // 4. The report path.
    mAnalysis.InitReportPath(mProgramFolder);

    // 5.-7. The stored position, as exactly two elements.
    const std::string sEntry = gIni->ReadEntry(kSection, kPositionKey, "");
    std::vector<std::string> position;
    gIni->String2Array(position, ",", sEntry, 94, false);
    position.resize(2);

    // 8. Place the window, keeping its size. Under Wayland a client cannot place its windows:
    // the compositor does, so the stored position is not applied there.
    if (!WindowSystemPlacesWindows()) {
        const QPoint stored(twips::ToPixels(text::LeadingNumber(position[0]), nDpi),
                            twips::ToPixels(text::LeadingNumber(position[1]), nDpi));
        // A stored position is used unchanged while the window would show its title strip on a
        // screen that is present, also on another screen than the first. Where it would not (the
        // monitor it was closed on is unplugged, or the value is far off) no one could reach the
        // window, so it is centred as on a first start.
        if (!sEntry.empty() && TitleStripReachable(QRect(stored, frameGeometry().size()))) {
            move(stored);
        } else {
            // Centred on the screen the window is on. Before the window is shown the window
            // system has not told us its frame yet, so the outer size is the client size here
            // (exact where there is no frame, a few pixels off under a window manager).
            const QRect screenArea = screen()->geometry();
            const QSize outer = frameGeometry().size();
            const int32_t nLeft = twips::CentredStart(twips::FromPixels(screenArea.width(), nDpi),
                                                      twips::FromPixels(outer.width(), nDpi));
            const int32_t nTop = twips::CentredStart(twips::FromPixels(screenArea.height(), nDpi),
                                                     twips::FromPixels(outer.height(), nDpi));
            move(screenArea.x() + twips::ToPixels(nLeft, nDpi),
                 screenArea.y() + twips::ToPixels(nTop, nDpi));
        }
    }

    // 9. Visible from now on, also while the command-line file is analysed.
    show();

    // 10. The first argument, when it names an existing file (or a folder, for its summary). It
    // arrives whole: splitting a joined command-line text again would break a name that holds a
    // double quote.
    if (!mFileArgument.empty()
        && (platform::FileExists(mDisk, mFileArgument)
            || mDisk.KindOf(mFileArgument) == platform::FileKind::Directory))
        Take(mFileArgument);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerDrag(*event);
    SetDropHighlight(event->isAccepted());
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrag(*event);
}

void frmMain::dragLeaveEvent(QDragLeaveEvent*)
{
    SetDropHighlight(false);
}

void frmMain::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    SetDropHighlight(false);
    Form_OLEDragDrop(*event->mimeData());
}

void frmMain::Form_OLEDragDrop(const QMimeData& Data)
{
    AnalyzeDroppedFile(Data);
}

void frmMain::labDrag_OLEDragDrop(const QMimeData& Data)
{
    AnalyzeDroppedFile(Data);
}

void frmMain::AnalyzeDroppedFile(const QMimeData& Data)
{
    // 1. A list of files: the first one is analysed, the others are ignored. 2. Else nothing.
    Take(FirstLocalFile(Data));
}

void frmMain::SetDropHighlight(bool bOn)
{
    if (bOn == mDropHighlighted)
        return;
    mDropHighlighted = bOn;
    // The label's text and size stay; the window and the label take the selection's colours,
    // as a list or a text field shows what it has selected.
    // A palette without colours of its own (bOn false) gives the window back the inherited one.
    QPalette colours;
    if (bOn) {
        colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
        colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    }
    setPalette(colours);
}

void frmMain::TakeHandedOverFile(const std::string& sPath)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    Take(sPath);
}

bool frmMain::HasRoomFor(const std::string& sPath) const
{
    // Taken at once when the window is free; else it must find room among the waiting.
    return (!Busy() && mWaiting.Empty()) || mWaiting.HasRoomFor(sPath);
}

void frmMain::TakeHandOversFrom(HandOverServer& server)
{
    server.SetRoomCheck([this](const std::string& sPath) { return HasRoomFor(sPath); });
    connect(&server, &HandOverServer::FileHandedOver, this, &frmMain::TakeHandedOverFile);
}

bool frmMain::Busy() const
{
    return mMessageOpen || mDialogOpen || mSummary.Running();
}

void frmMain::Take(std::string sPath)
{
    if (sPath.empty())
        return;
    if (Busy() || !mWaiting.Empty()) {
        // No room: dropped, as a later start's path would not have been taken.
        if (mWaiting.Push(std::move(sPath)) && mSummary.Running())
            ShowProgress();
        return;
    }
    Analyze(sPath);
}

void frmMain::TakeNextLater()
{
    if (mWaiting.Empty())
        return;
    // From the event loop: each path in a turn of its own, and never one inside another's.
    QTimer::singleShot(0, this, [this] {
        if (!Busy() && !mWaiting.Empty())
            Analyze(mWaiting.Pop());
    });
}

void frmMain::Analyze(const std::string& sPath)
{
    if (mDisk.KindOf(sPath) == platform::FileKind::Directory) {
        StartSummary(sPath);
        return;
    }
    NameInTitle(sPath);
    mAnalysis.InFile(sPath);
    AnalyzeFile();
}

void frmMain::NameInTitle(const std::string& sPath)
{
    setWindowTitle(QString::fromUtf8("%1 – %2").arg(QString::fromStdString(platform::ProductName()),
                                                    FromBytes(NameOf(sPath))));
}

void frmMain::StartSummary(const std::string& sFolder)
{
    mTitleBeforeSummary = windowTitle();
    NameInTitle(sFolder);
    mSummaryFolder = sFolder;
    mSummary.Start(sFolder, mProgramFolder + "/summary.txt", 0, mProgramFolder + "/summary.html");
    // The pointer of a program at work that still takes input: the stop button is there.
    setCursor(Qt::BusyCursor);
    cmdStop->setEnabled(true);
    labProgress->show();
    cmdStop->show();
    ShowProgress();
    mProgressTimer.start();
}

void frmMain::ShowProgress()
{
    labProgress->setText(ProgressText(mSummary.Control(), mWaiting.Size()));
}

void frmMain::StopSummary()
{
    if (!mSummary.Running())
        return;
    mSummary.Stop();
    cmdStop->setEnabled(false);
    ShowProgress();
}

void frmMain::SummaryFinished(const SummaryOutcome& outcome)
{
    using End = SummaryOutcome::End;
    mProgressTimer.stop();
    labProgress->hide();
    cmdStop->hide();
    unsetCursor();
    const QString sFolder = FromBytes(mSummaryFolder);
    const QString sReason = QString::fromLocal8Bit(outcome.status.Reason().c_str());
    switch (outcome.end) {
    case End::Written:
        // The page in the desktop's browser; the text when there is no page.
        OpenDocument(mProgramFolder, outcome.bPageWritten ? "summary.html" : "summary.txt");
        if (outcome.nNotRead > 0 || outcome.nFoldersNotRead > 0) {
            QString sText = QString::fromUtf8("Die Übersicht nennt nicht alles im Ordner:\n%1\n")
                                .arg(sFolder);
            if (outcome.nNotRead > 0)
                sText += QString::fromUtf8("\n%1 von %2 Seiten nicht gelesen")
                             .arg(outcome.nNotRead)
                             .arg(outcome.nPages);
            if (outcome.nFoldersNotRead > 0)
                sText += QString::fromUtf8("\n%1 Ordner nicht lesbar").arg(outcome.nFoldersNotRead);
            ShowMessageBox(QMessageBox::Warning, sText);
        }
        break;
    case End::Stopped:
        setWindowTitle(mTitleBeforeSummary);
        break;
    case End::NoPage:
        ShowMessageBox(QMessageBox::Information,
                       QString::fromUtf8("Im Ordner ist keine HTML-Seite:\n%1").arg(sFolder));
        break;
    case End::NoneRead:
        ShowMessageBox(
            QMessageBox::Critical,
            QString::fromUtf8("Keine Seite im Ordner kann gelesen werden:\n%1").arg(sFolder));
        break;
    case End::SummaryFailed:
        ShowMessageBox(QMessageBox::Critical,
                       QString::fromUtf8("Die Übersicht kann nicht erstellt werden:\n%1\n\n"
                                         "Grund: %2")
                           .arg(sFolder, sReason));
        break;
    case End::WriteFailed:
        ShowMessageBox(QMessageBox::Critical,
                       QString::fromUtf8("Die Übersicht kann nicht geschrieben werden:\n%1\n\n"
                                         "Grund: %2")
                           .arg(FromBytes(mProgramFolder + "/summary.txt"), sReason));
        break;
    }
    TakeNextLater();
}

void frmMain::ShowMessageBox(QMessageBox::Icon icon, const QString& sText)
{
    mMessageOpen = true;
    OpenMessage(this, icon, sText, [this] {
        mMessageOpen = false;
        TakeNextLater();
    });
}

void frmMain::ChooseFileOrFolder()
{
    if (mDialogOpen)
        return;
    auto* dialog = new OpenDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] {
        mDialogOpen = false;
        TakeNextLater();
    });
    connect(dialog, &OpenDialog::Chosen, this, [this](const std::string& sPath) { Take(sPath); });
    mDialogOpen = true;
    dialog->open();
}

void frmMain::EscapePressed()
{
    if (mSummary.Running())
        StopSummary();
    else
        close();
}

void frmMain::ShowReportItself(const std::string& sPath)
{
    // The summary's page that no browser took is shown as the text beside it.
    const bool bSummaryPage = sPath == platform::AbsolutePath(mProgramFolder + "/summary.html");
    ReportViewer::ShowReport(mDisk, bSummaryPage ? mProgramFolder + "/summary.txt" : sPath, this,
                             [this](const QMimeData& Data) { AnalyzeDroppedFile(Data); });
}

void frmMain::AnalyzeFile()
{
    const AnalysisResult result = mAnalysis.AnalyzeFile();
    QString sText;
    const QString sReason = QString::fromLocal8Bit(result.status.Reason().c_str());
    switch (result.failed) {
    case AnalysisResult::Step::None:
        TakeNextLater();
        return;
    case AnalysisResult::Step::ReadInput:
        sText = QString::fromUtf8("Die Datei kann nicht gelesen werden:\n%1\n\nGrund: %2")
                    .arg(FromBytes(mAnalysis.InFile()), sReason);
        break;
    case AnalysisResult::Step::ScanInput:
        sText
            = QString::fromUtf8("Der Bericht zu dieser Datei wäre größer als %1 und wird "
                                "nicht geschrieben:\n%2")
                  .arg(QString::fromStdString(MaxReportSizeText()), FromBytes(mAnalysis.InFile()));
        break;
    case AnalysisResult::Step::WriteReport:
        // The report's own path, not that of the temporary file it is written through.
        sText = QString::fromUtf8("Der Bericht kann nicht geschrieben werden:\n%1\n\nGrund: %2")
                    .arg(FromBytes(mAnalysis.LogFile()), sReason);
        break;
    }
    unsetCursor();
    // The box does not wait: a drag source is not kept waiting for the end of its drop while
    // it is open, and what arrives meanwhile waits in the queue.
    ShowMessageBox(QMessageBox::Critical, sText);
}

void frmMain::SetBusy(bool bBusy)
{
    if (bBusy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmMain::OpenDocument(const std::string& sFolder, const std::string& sFile)
{
    // Handed on without waiting; when no viewer takes the report, the opener says so later
    // and the report is shown in a window of our own (see basMain).
    // An absolute path by its bytes: the opener runs in another folder, a path beginning with
    // "-" would be taken for an option, and a name that is not UTF-8 must arrive unchanged.
    QDesktopServices::openUrl(FileUrlOfPath(platform::AbsolutePath(sFolder + "/" + sFile)));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A summary still going ends without writing; its thread is waited for when the window goes.
    mSummary.Stop();
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    // Under Wayland the window never learns where the compositor put it (its position reads as
    // 0,0), so storing it would only overwrite a real position stored under X11.
    if (WindowSystemPlacesWindows())
        return;
    const double nDpi = Dpi();

    // 1. A minimised window yields its normal position.
    setWindowState(windowState()
                   & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));

    // 2.-4. Left and top of the frame, in whole twips, joined and stored.
    const std::vector<std::string> position
        = { text::DecimalText(static_cast<int64_t>(twips::FromPixels(x(), nDpi))),
            text::DecimalText(static_cast<int64_t>(twips::FromPixels(y(), nDpi))) };
    gIni->WriteEntry(kSection, kPositionKey, gIni->Array2String(position, ",", 94));
}
