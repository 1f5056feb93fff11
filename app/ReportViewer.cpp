#include "app/ReportViewer.h"

#include "analysis/ReportBudget.h"
#include "app/ReportText.h"

#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The frame a window manager puts around a window is known only once the window is shown; the
// owner's, shown already, is the best guess for the viewer's.
QMargins FrameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    return QMargins(
        std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
        std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
}

} // namespace

ReportViewer::ReportViewer(platform::PageFiles& files, DropHandler onDrop, QWidget* parent)
    : QWidget(parent, Qt::Window), mOnDrop(std::move(onDrop)), mFiles(files)
{
    setObjectName("ReportViewer");
    setAcceptDrops(true);
    mNote = new QLabel(this);
    mNote->setWordWrap(true);
    mNote->setTextFormat(Qt::PlainText);
    mNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mText = new QPlainTextEdit(this);
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Drops go to the viewer itself, not into the text.
    mText->setAcceptDrops(false);
    mText->viewport()->setAcceptDrops(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mNote);
    layout->addWidget(mText);

    // A window shortcut, so Escape closes the viewer wherever the focus is inside it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    const QFontMetrics metrics(mText->font());
    mPreferredSize
        = QSize(metrics.horizontalAdvance(QLatin1Char('x')) * 90, metrics.lineSpacing() * 36);
    resize(mPreferredSize);
}

void ReportViewer::Load(const std::string& sPath)
{
    const QString sShown = DecodeReportBytes(QByteArray::fromStdString(sPath));
    setWindowTitle(QString::fromUtf8("%1 – Linzor").arg(sShown));
    std::string sContent;
    int64_t nLength = 0;
    // A report larger than any the analysis writes was put there by someone else, and is not
    // read.
    const platform::Status st = mFiles.ReadFile(sPath, kMaxReportBytes, sContent, nLength);
    if (!st.ok()) {
        mNote->setText(QString::fromUtf8("Der Bericht kann nicht gelesen werden:\n%1\n\nGrund: %2")
                           .arg(sShown, QString::fromLocal8Bit(st.Reason().c_str())));
        mText->clear();
        return;
    }
    if (nLength > kMaxReportBytes) {
        mNote->setText(QString::fromUtf8("Der Bericht ist zu groß zum Anzeigen:\n%1").arg(sShown));
        mText->clear();
        return;
    }
    mNote->setText(
        QString::fromUtf8("Kein Programm hat den Bericht geöffnet. Er steht in:\n%1").arg(sShown));
    QString sText = DecodeReportBytes(QByteArray::fromStdString(sContent));
    sText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    mText->setPlainText(sText);
}

void ReportViewer::PlaceOnScreenOf(const QWidget& owner)
{
    QScreen* pScreen = owner.screen();
    if (!pScreen)
        return;
    setScreen(pScreen);
    const QRect area = pScreen->availableGeometry();
    const QMargins frame = FrameOf(owner);
    const QSize size
        = mPreferredSize.boundedTo(area.size().shrunkBy(frame)).expandedTo(minimumSize());
    resize(size);
    // A window's position is that of its frame.
    const QSize outer = size.grownBy(frame);
    move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
         area.y() + std::max(0, (area.height() - outer.height()) / 2));
    mFitting = true;
}

void ReportViewer::FitFrameOnScreen()
{
    const QMargins frame = FrameOf(*this);
    const QScreen* pScreen = screen();
    // Not framed yet, or never (no window manager): the place it was given stands.
    if (!pScreen || frame.isNull())
        return;
    mFitting = false;
    const QRect area = pScreen->availableGeometry();
    const QRect outer = frameGeometry();
    if (area.contains(outer))
        return;
    // Where the frame starts, within the area; a window's position is that of its frame.
    const QPoint start(std::max(outer.x(), area.x()), std::max(outer.y(), area.y()));
    const QSize size = this->size()
                           .boundedTo(QSize(area.x() + area.width() - start.x(),
                                            area.y() + area.height() - start.y())
                                          .shrunkBy(frame))
                           .expandedTo(minimumSize());
    // Resized alone where the frame starts within the area: a window manager may take a move
    // of a framed window for one of its frame's start and shift it by the frame's top.
    if (start != outer.topLeft())
        move(start);
    if (size != this->size())
        resize(size);
}

bool ReportViewer::event(QEvent* event)
{
    const bool bHandled = QWidget::event(event);
    // The window manager's frame shows in the moves and resizes it makes once the viewer is
    // shown.
    if (mFitting && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        FitFrameOnScreen();
    return bHandled;
}

ReportViewer* ReportViewer::ShowReport(platform::PageFiles& files, const std::string& sPath,
                                       QWidget* owner, DropHandler onDrop)
{
    auto* viewer = owner->findChild<ReportViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new ReportViewer(files, std::move(onDrop), owner);
    viewer->Load(sPath);
    // One the user has placed stays where it is.
    if (!viewer->isVisible())
        viewer->PlaceOnScreenOf(*owner);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

QString ReportViewer::Text() const
{
    return mText->toPlainText();
}

void ReportViewer::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerDrag(*event);
}

void ReportViewer::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrag(*event);
}

void ReportViewer::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    if (mOnDrop)
        mOnDrop(*event->mimeData());
}
