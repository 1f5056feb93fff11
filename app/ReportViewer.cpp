#include "app/ReportViewer.h"

#include "analysis/ReportBudget.h"
#include "app/ReportText.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("ReportViewer");
    mNote = new QLabel(this);
    mNote->setWordWrap(true);
    mNote->setTextFormat(Qt::PlainText);
    mNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mText = new QPlainTextEdit(this);
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mNote);
    layout->addWidget(mText);

    // A window shortcut, so Escape closes the viewer wherever the focus is inside it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    const QFontMetrics metrics(mText->font());
    resize(metrics.horizontalAdvance(QLatin1Char('x')) * 90, metrics.lineSpacing() * 36);
}

void ReportViewer::Load(const QString& sPath)
{
    setWindowTitle(QString::fromUtf8("%1 – Linzor").arg(sPath));
    std::string sContent;
    int64_t nLength = 0;
    // A report larger than any the analysis writes was put there by someone else, and is not
    // read.
    const platform::Status st = platform::Fs().ReadFile(QFile::encodeName(sPath).toStdString(),
                                                        kMaxReportBytes, sContent, nLength);
    if (!st.ok()) {
        mNote->setText(QString::fromUtf8("Der Bericht kann nicht gelesen werden:\n%1\n\nGrund: %2")
                           .arg(sPath, QString::fromLocal8Bit(st.Reason().c_str())));
        mText->clear();
        return;
    }
    if (nLength > kMaxReportBytes) {
        mNote->setText(QString::fromUtf8("Der Bericht ist zu groß zum Anzeigen:\n%1").arg(sPath));
        mText->clear();
        return;
    }
    mNote->setText(
        QString::fromUtf8("Kein Programm hat den Bericht geöffnet. Er steht in:\n%1").arg(sPath));
    QString sText = DecodeReportBytes(QByteArray::fromStdString(sContent));
    sText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    mText->setPlainText(sText);
}

ReportViewer* ReportViewer::ShowReport(const QString& sPath, QWidget* owner)
{
    auto* viewer = owner->findChild<ReportViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new ReportViewer(owner);
    viewer->Load(sPath);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

QString ReportViewer::Text() const
{
    return mText->toPlainText();
}
