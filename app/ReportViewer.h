#pragma once
// ReportViewer: a read-only window of the window's own that shows a report when no viewer of
// the desktop took it. Its title holds the report's path; the text is monospaced, its bytes
// read by DecodeReportBytes; Escape closes it. A report that cannot be read shows why instead.
//
// One viewer per owner window: ShowReport reuses it for the next report, and it goes with its
// owner (closing it only hides it). Each time it is shown anew it opens within the available
// area of its owner's screen (its preferred size, 90 columns by 36 lines, made smaller where the
// screen is smaller), centred there, its frame included: the frame a window manager puts around
// it is known only once it is shown, so it is first guessed from the owner's, and once the
// window manager has framed the viewer, a frame that does not fit is made to fit. It takes dropped
// files as the owner does: each drop that offers a local file goes to the owner's drop handler.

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
    // Once the frame is known: the whole window, frame included, within the available area.
    void FitFrameOnScreen();

    DropHandler mOnDrop;
    QSize mPreferredSize;
    // From placing the viewer until its frame has been seen to fit (or a few seconds passed).
    bool mFitting = false;
    platform::PageFiles& mFiles;
    QLabel* mNote = nullptr;
    QPlainTextEdit* mText = nullptr;
};
