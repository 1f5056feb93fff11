#pragma once
// frmMain: the program's small main window. It shows a one-line hint, takes files dropped on
// it or on its label, and owns the analysis state; each drop, and the file named on the command
// line, runs one analysis that writes the report and opens it. The window keeps its position in
// the settings file through gIni (section "common", key "wp_main", left and top in twips).
//
// The Qt handlers turn their events into the window's own handlers (Form_Load,
// Form_OLEDragDrop, labDrag_OLEDragDrop, Form_Unload), which do their steps in order.
// An analysis that fails (input unreadable, report too large or not writable) shows a message
// box in German with the path and the reason.
//
// A folder (dropped, chosen, handed over or named on the command line) gets the summary of the
// pages below it instead (FolderSummary), "summary.txt" beside the report, opened as the report
// is. It runs on a thread of its own, with the busy pointer and a progress line in the window
// and a button to stop it (Escape stops it too).
//
// The window's title names the file or folder analysed last ("Linzor – seite.html"). Keys:
// Ctrl+O chooses a file or folder (OpenDialog), Escape and Ctrl+Q close the window (as its close
// button does); both are also in its context menu (the menu key, or the right mouse button).
//
// One thing at a time: while a message box is open, a summary runs or the file dialog is open,
// what is dropped, chosen or handed over waits in a queue bounded by bytes (PathQueue) and is
// taken in its turn; a later start whose path finds no room is refused (HasRoomFor). One
// message box is open at most, and none runs inside another's event loop.
//
// While a drag that offers a local file is over the window or its label, the window shows that
// it will take it: its area is drawn in the highlight colours (DropHighlighted).

#include "analysis/AnalysisHost.h"
#include "analysis/FileAnalysis.h"
#include "app/PathQueue.h"
#include "app/SummaryTask.h"
#include "platform/FileSystem.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <string>

class DropLabel;
class HandOverServer;
class QLabel;
class QMimeData;
class QPushButton;

class frmMain : public QWidget, public AnalysisHost
{
    Q_OBJECT
public:
    // sProgramFolder: where the report is written; sFileArgument: the file named on the command
    // line, as it was given (see FileArgument), or empty. gIni must exist and name the settings
    // file.
    // disk: where pages are read and the report is written.
    frmMain(platform::FileSystem& disk, std::string sProgramFolder, std::string sFileArgument,
            QWidget* parent = nullptr);
    ~frmMain() override;

    // Loads the window: lays it out, places and shows it, and analyses the command-line file.
    void Form_Load();

    void SetBusy(bool bBusy) override;
    // Hands the report to the desktop's opener by its absolute path.
    void OpenDocument(const std::string& sFolder, const std::string& sFile) override;

    // A file or folder handed over by a later start of the program (the bytes of its absolute
    // path): analysed as if dropped on the window, which comes to the front; while the window
    // is busy it waits its turn.
    void TakeHandedOverFile(const std::string& sPath);
    // Whether a path handed over now would be taken: false when it would pass the bound of the
    // waiting paths.
    bool HasRoomFor(const std::string& sPath) const;
    // Takes the paths server is handed, as far as there is room for them.
    void TakeHandOversFrom(HandOverServer& server);

    // Shows the report sPath in the window's own viewer, which takes drops as the window does.
    void ShowReportItself(const std::string& sPath);

    bool DropHighlighted() const { return mDropHighlighted; }
    // While a folder's summary runs.
    bool SummaryRunning() const { return mSummary.Running(); }
    // How many paths wait for their turn.
    size_t Waiting() const { return mWaiting.Size(); }
    // Stops a folder's summary that runs; it ends without writing anything.
    void StopSummary();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_OLEDragDrop(const QMimeData& Data);
    void labDrag_OLEDragDrop(const QMimeData& Data);
    void Form_Unload();
    // The two steps both drop handlers take.
    void AnalyzeDroppedFile(const QMimeData& Data);
    void SetDropHighlight(bool bOn);
    void MakeKeys();
    void MakeProgressLine(double nDpi);

    // sPath analysed now when the window is free and nothing waits, else queued (dropped when
    // there is no room).
    void Take(std::string sPath);
    // The next waiting path, from the event loop, once the window is free.
    void TakeNextLater();
    bool Busy() const;
    // A folder's summary, else the file's report.
    void Analyze(const std::string& sPath);
    // AnalyzeFile on the file set in the analysis state, with its error shown afterwards.
    void AnalyzeFile();
    void StartSummary(const std::string& sFolder);
    void SummaryFinished(const SummaryOutcome& outcome);
    void ShowProgress();
    // The one message box; the waiting paths go on once it is closed.
    void ShowMessageBox(QMessageBox::Icon icon, const QString& sText);
    // The title naming what was analysed last.
    void NameInTitle(const std::string& sPath);
    void ChooseFileOrFolder();
    void EscapePressed();
    // Under Wayland the compositor places windows and keeps their position to itself.
    static bool WindowSystemPlacesWindows();
    double Dpi() const;

    platform::FileSystem& mDisk; // its report, its settings, the pages and summaries of folders
    std::string mProgramFolder;
    std::string mFileArgument;
    FileAnalysis mAnalysis;
    DropLabel* labDrag = nullptr;
    QLabel* imgIcon = nullptr;
    bool mDropHighlighted = false;

    SummaryTask mSummary;
    QString mTitleBeforeSummary;
    std::string mSummaryFolder;
    QLabel* labProgress = nullptr;
    QPushButton* cmdStop = nullptr;
    QTimer mProgressTimer;
    PathQueue mWaiting;
    bool mMessageOpen = false;
    bool mDialogOpen = false;
};
