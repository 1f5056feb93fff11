#pragma once
// ReportViewer: a read-only window of the window's own that shows a report when no viewer of
// the desktop took it. Its title holds the report's path; the text is monospaced, its bytes
// read by DecodeReportBytes; Escape closes it. A report that cannot be read shows why instead.
//
// One viewer per owner window: ShowReport reuses it for the next report, and it goes with its
// owner (closing it only hides it). Each time it is shown anew it opens within the available
// area of its owner's screen (its preferred size, 90 columns by 36 lines, made smaller where the
// screen is smaller), centred there, the frame a window manager puts around it included. That
// frame is known only once the viewer is shown: the owner's stands for it until then (an owner
// that has just been shown may have none yet, and a window manager gives a window that can be
// resized a larger frame), and once the viewer's own is known a viewer reaching past the area
// is made to fit. It takes dropped files as the owner does: each drop that
// offers a local file goes to the owner's drop handler.

#include "app/DroppedFiles.h"

#include "platform/PageFiles.h"

#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;

class ReportViewer : public QWidget
{
    Q_OBJECT
public:
    // Reports are read through files; drops go to onDrop.
    ReportViewer(platform::PageFiles& files, DropHandler onDrop, QWidget* parent = nullptr);

    // Reads the report at sPath (the file system's bytes) and shows it.
    void Load(const std::string& sPath);

    // Shows sPath in the viewer of owner, made with onDrop when there is none yet, and raises
    // it.
    static ReportViewer* ShowReport(platform::PageFiles& files, const std::string& sPath,
                                    QWidget* owner, DropHandler onDrop);

    // The text shown, line ends as LF.
    QString Text() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Size and place within the available area of the owner's screen.
    void PlaceOnScreenOf(const QWidget& owner);
    // Once the viewer's own frame is known: smaller where it reaches past the available area at
    // the right or the bottom, moved where it does at the left or the top.
    void FitFrameOnScreen();

    DropHandler mOnDrop;
    QSize mPreferredSize;
    bool mFitting = false; // from being shown anew until its own frame is known
    platform::PageFiles& mFiles;
    QLabel* mNote = nullptr;
    QPlainTextEdit* mText = nullptr;
};
