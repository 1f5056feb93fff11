#pragma once
// ReportViewer: a read-only window of the window's own that shows a report when no viewer of
// the desktop took it. Its title holds the report's path; the text is monospaced, its bytes
// read by DecodeReportBytes; Escape closes it. A report that cannot be read shows why instead.
//
// One viewer per owner window: ShowReport reuses it for the next report, and it goes with its
// owner (closing it only hides it).

#include "platform/PageFiles.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

class ReportViewer : public QWidget
{
    Q_OBJECT
public:
    // Reports are read through files.
    explicit ReportViewer(platform::PageFiles& files, QWidget* parent = nullptr);

    // Reads the report at sPath (a path in the file-name encoding) and shows it.
    void Load(const QString& sPath);

    // Shows sPath in the viewer of owner, made when there is none yet, and raises it.
    static ReportViewer* ShowReport(platform::PageFiles& files, const QString& sPath,
                                    QWidget* owner);

    // The text shown, line ends as LF.
    QString Text() const;

private:
    platform::PageFiles& mFiles;
    QLabel* mNote = nullptr;
    QPlainTextEdit* mText = nullptr;
};
