#pragma once
// frmMain: the program's small main window. It shows a one-line hint, takes files dropped on
// it or on its label, and owns the analysis state; each drop, and the file named on the command
// line, runs one analysis that writes the report and opens it. The window keeps its position in
// the settings file through gIni (section "common", key "wp_main", left and top in twips).
//
// The Qt handlers turn their events into the window's own handlers (Form_Load,
// Form_OLEDragDrop, labDrag_OLEDragDrop, Form_Unload), which do their steps in order.
// An analysis that fails (input unreadable, report too large or not writable) shows a message
// box in German with the path and the reason once the handler that started it has returned.
//
// While a drag that offers a local file is over the window or its label, the window shows that
// it will take it: its area is drawn in the highlight colours (DropHighlighted).

#include "analysis/AnalysisHost.h"
#include "analysis/FileAnalysis.h"
#include "platform/FileStore.h"

#include <QWidget>

#include <string>

class DropLabel;
class QLabel;
class QMimeData;

class frmMain : public QWidget, public AnalysisHost
{
    Q_OBJECT
public:
    // sProgramFolder: where the report is written; sFileArgument: the file named on the command
    // line, as it was given (see FileArgument), or empty. gIni must exist and name the settings
    // file.
    // disk: where pages are read and the report is written.
    frmMain(platform::FileStore& disk, std::string sProgramFolder, std::string sFileArgument,
            QWidget* parent = nullptr);

    // Loads the window: lays it out, places and shows it, and analyses the command-line file.
    void Form_Load();

    void SetBusy(bool bBusy) override;
    // Hands the report to the desktop's opener by its absolute path.
    void OpenDocument(const std::string& sFolder, const std::string& sFile) override;

    // A file handed over by a later start of the program (the bytes of its absolute path):
    // analysed as if dropped on the window, which then comes to the front.
    void TakeHandedOverFile(const std::string& sPath);

    // Shows the report sPath in the window's own viewer, which takes drops as the window does.
    void ShowReportItself(const std::string& sPath);

    bool DropHighlighted() const { return mDropHighlighted; }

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

    // AnalyzeFile on the file set in the analysis state, with its error shown afterwards.
    void AnalyzeFile();
    // Under Wayland the compositor places windows and keeps their position to itself.
    static bool WindowSystemPlacesWindows();
    double Dpi() const;

    platform::FileStore& mDisk;
    std::string mProgramFolder;
    std::string mFileArgument;
    FileAnalysis mAnalysis;
    DropLabel* labDrag = nullptr;
    QLabel* imgIcon = nullptr;
    bool mDropHighlighted = false;
};
