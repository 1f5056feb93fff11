/*
 * Shows a message and waits for the user, or passes it to one process-wide sink when that is set,
 * in which case pParent goes unused.
 */
#include "app/MessageBox.h"

#include "platform/ProgramInfo.h"

#include <QTimer>

#include <cstdio>

namespace {

MessageSink& Sink()
{
    // Built on first use, so it exists whatever order static objects are initialised in.
    static MessageSink sink;
    return sink;
}

} // namespace

void SetMessageSink(MessageSink sink)
{
    Sink() = std::move(sink);
}

void ShowMessage(QWidget* pParent, QMessageBox::Icon icon, const QString& sText)
{
    if (Sink()) {
        Sink()(icon, sText);
        return;
    }
    const QString sCaption = QString::fromStdString(platform::ProductName());
    QMessageBox box(icon, sCaption, sText, QMessageBox::Ok, pParent);
    if (qEnvironmentVariableIntValue("LINZOR_TEST_CLOSE_MESSAGES") == 1) {
        std::fprintf(stderr, "%s: %s\n", sCaption.toUtf8().constData(), sText.toUtf8().constData());
        std::fflush(stderr);
        // Runs once the box's own event loop has started, so the box really was shown.
        QTimer::singleShot(0, &box, &QMessageBox::accept);
    }
    // Runs a nested event loop, so timers and notifiers still fire while the caller waits here.
    box.exec();
}
